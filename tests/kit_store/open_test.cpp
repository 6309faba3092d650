// Opening a file as a store: what is refused, before anything is written, leaves the file as it
// was and nothing beside it; what is ours opens, marked as ours; damage inside the content is
// found by the full check, off the calling thread.

#include "store_fixture.h"
#include "tests/kit_store/faulty_disk.h"

#include <QDeadlineTimer>
#include <QFile>

#include <sqlite3.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>

using kit::store::Predicate;
using kit::store::Status;
using kit::store::Store;
using storetest::FaultyDisk;
using storetest::StoreFixture;
namespace fs = std::filesystem;

namespace {

void sql(const fs::path& file, const char* statements)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, statements, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

QByteArray bytesOf(const fs::path& file)
{
    QFile f(QString::fromStdString(file.string()));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList filesIn(const fs::path& folder)
{
    QStringList names;
    for (const auto& entry : fs::directory_iterator(folder))
        names << QString::fromStdString(entry.path().filename().string());
    names.sort();
    return names;
}

std::int64_t applicationId(const fs::path& file)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    std::int64_t id = -1;
    if (sqlite3_prepare_v2(db, "PRAGMA application_id", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        id = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return id;
}

struct Refusal {
    const char* what;
    Status::Code code;
    std::function<void(const fs::path&)> make; // puts the thing at the path
    bool needsUserOtherThanRoot = false;
};

TEST_F(StoreFixture, WhatCannotBeAStoreIsRefusedBeforeAnythingIsWrittenAndNothingIsLeftBesideIt)
{
    store.close();
    const fs::path folder = path("refusals");
    const std::vector<Refusal> cases = {
        {"not a database", Status::Code::Corrupt, [](const fs::path& f) { std::ofstream(f) << std::string(4096, 'x'); }},
        {"another program's file with a table of our name", Status::Code::NotAStore,
         [](const fs::path& f) { sql(f, "CREATE TABLE Note (id INTEGER, key TEXT); INSERT INTO Note VALUES (1, 'a');"); }},
        {"another program's file in WAL mode, keyed as we key", Status::Code::NotAStore,
         [](const fs::path& f) {
             sql(f, "PRAGMA journal_mode = WAL; CREATE TABLE Note (\"_pk\" INTEGER PRIMARY KEY, key TEXT, total REAL);"
                    "CREATE TABLE invoices (id INTEGER PRIMARY KEY); INSERT INTO Note (key) VALUES ('a');");
         }},
        {"our tables, another program's mark", Status::Code::NotAStore,
         [](const fs::path& f) { sql(f, "PRAGMA application_id = 42; CREATE TABLE Tag (\"_pk\" INTEGER PRIMARY KEY, name TEXT);"); }},
        {"our table with a trigger", Status::Code::NotAStore,
         [](const fs::path& f) {
             sql(f, "CREATE TABLE Tag (\"_pk\" INTEGER PRIMARY KEY, name TEXT);"
                    "CREATE TRIGGER t AFTER INSERT ON Tag BEGIN DELETE FROM Tag; END;");
         }},
        {"an empty database with a schema version of its own", Status::Code::NotAStore,
         [](const fs::path& f) { sql(f, "PRAGMA user_version = 7;"); }},
        {"another program's only table, of one of our names, with some of our columns", Status::Code::NotAStore,
         [](const fs::path& f) {
             sql(f, "CREATE TABLE Note (\"_pk\" INTEGER PRIMARY KEY, key TEXT, body TEXT);"
                    "INSERT INTO Note (key, body) VALUES ('theirs', 'kept');");
         }},
        {"our mark on a table with a trigger", Status::Code::NotAStore,
         [](const fs::path& f) {
             sql(f, "PRAGMA application_id = 1231973239; CREATE TABLE Tag (\"_pk\" INTEGER PRIMARY KEY, name TEXT);"
                    "CREATE TRIGGER t AFTER INSERT ON Tag BEGIN DELETE FROM Tag; END;");
         }},
        {"a folder", Status::Code::NotAFile, [](const fs::path& f) { fs::create_directory(f); }},
        {"a named pipe", Status::Code::NotAFile, [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }},
        {"a store the user may only read", Status::Code::ReadOnly,
         [](const fs::path& f) {
             sql(f, "CREATE TABLE Tag (\"_pk\" INTEGER PRIMARY KEY, name TEXT);");
             fs::permissions(f, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         },
         true},
        {"a new store in a folder the user may only read", Status::Code::ReadOnly,
         [](const fs::path& f) {
             fs::permissions(f.parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
         },
         true},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsUserOtherThanRoot && ::geteuid() == 0)
            continue; // the system lets root write anything; the next test makes SQLite refuse
        fs::remove_all(folder);
        fs::create_directory(folder);
        const fs::path file = folder / "Test.sqlite";
        c.make(file);
        const QStringList filesBefore = filesIn(folder);
        const QByteArray bytesBefore = fs::is_regular_file(file) ? bytesOf(file) : QByteArray();

        const Status s = store.open(file, storetest::noteModel());
        EXPECT_EQ(s.code, c.code) << kit::store::describe(s).toStdString();
        EXPECT_FALSE(store.isOpen());
        EXPECT_EQ(filesIn(folder), filesBefore);
        if (fs::is_regular_file(file)) {
            EXPECT_EQ(bytesOf(file), bytesBefore);
        }
        fs::permissions(folder, fs::perms::owner_all);
    }
    fs::remove_all(folder);
}

// A new store on a disk with no room left: the engine reports the journal's index it could not
// grow as an I/O error, but the user must hear that the disk is full; nothing is left behind.
TEST_F(FaultyDisk, ANewStoreOnAFullDiskIsRefusedAsAFullDisk)
{
    store.close();
    const fs::path folder = path("new");
    fs::create_directory(folder);
    storetest::faults::failShmWith = SQLITE_IOERR_SHMSIZE;
    storetest::faults::failErrno = ENOSPC;
    const Status s = store.open(folder / "Test.sqlite", storetest::noteModel());
    storetest::faults::failShmWith = 0;
    storetest::faults::failErrno = 0;
    EXPECT_EQ(s.code, Status::Code::Full) << kit::store::describe(s).toStdString();
    EXPECT_TRUE(filesIn(folder).isEmpty()) << filesIn(folder).join(", ").toStdString();
}

// Whoever runs it, root included: the engine itself opens the file for reading only, as it does
// for a file of another owner or on a read-only disk.
TEST_F(FaultyDisk, AStoreTheEngineOpensForReadingOnlyIsRefusedUnchanged)
{
    addNote("kept", "v1");
    ASSERT_TRUE(store.save().ok());
    store.close();
    const QByteArray before = bytesOf(file);

    storetest::faults::readOnlyOpens = true;
    const Status s = store.open(file, storetest::noteModel());
    storetest::faults::readOnlyOpens = false;
    EXPECT_EQ(s.code, Status::Code::ReadOnly) << kit::store::describe(s).toStdString();
    EXPECT_FALSE(store.isOpen());
    EXPECT_EQ(bytesOf(file), before);
    EXPECT_FALSE(fs::exists(path("Test.sqlite-wal")));
    EXPECT_FALSE(fs::exists(path("Test.sqlite-shm")));

    ASSERT_TRUE(store.open(file, storetest::noteModel()).ok());
    EXPECT_EQ(store.count("Note"), 1);
}

TEST_F(StoreFixture, OurStoresOpenAndAreMarkedUnmarkedOrFromALaterVersion)
{
    // Made by a version that did not mark its stores yet.
    addNote("old", "kept");
    ASSERT_TRUE(store.save().ok());
    store.close();
    sql(file, "PRAGMA application_id = 0;");
    ASSERT_TRUE(store.open(file, storetest::noteModel()).ok());
    EXPECT_EQ(store.count("Note"), 1);
    store.close();
    EXPECT_NE(applicationId(file), 0);

    // Marked, with a table, an index on it and a column of a later version: all kept.
    sql(file, "CREATE TABLE Later (\"_pk\" INTEGER PRIMARY KEY, x TEXT); CREATE INDEX Later_x ON Later (x);"
              "ALTER TABLE Note ADD COLUMN later TEXT;");
    ASSERT_TRUE(store.open(file, storetest::noteModel()).ok());
    EXPECT_EQ(store.fetchFirst("Note").text("body"), "kept");
    addNote("new");
    ASSERT_TRUE(store.save().ok());
    store.close();
    sql(file, "INSERT INTO Later (x) VALUES ('still there');");
    EXPECT_TRUE(Store::validateFile(file, storetest::noteModel()).ok());

    // A new store in an empty file, and in a fresh database that holds nothing.
    const fs::path empty = path("Empty.sqlite");
    std::ofstream{empty};
    const fs::path fresh = path("Fresh.sqlite");
    sql(fresh, "CREATE TABLE scratch (a); DROP TABLE scratch;");
    ASSERT_GT(fs::file_size(fresh), 0u);
    for (const fs::path& f : {empty, fresh}) {
        SCOPED_TRACE(f.filename().string());
        ASSERT_TRUE(store.open(f, storetest::noteModel()).ok());
        EXPECT_EQ(store.count("Note"), 0);
        store.close();
        EXPECT_NE(applicationId(f), 0);
    }
}

// What another user's run that was killed leaves: the store, and its journal (holding the run's
// last committed row, "unsettled") and the journal's index beside it.
void leaveJournalOfAKilledRun(const fs::path& file)
{
    const fs::path running = file.parent_path() / "running" / file.filename();
    fs::create_directories(running.parent_path());
    {
        Store store;
        ASSERT_TRUE(store.open(running, storetest::noteModel()).ok());
        store.create("Note").setText("key", "settled");
        ASSERT_TRUE(store.save().ok());
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(running.c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "PRAGMA wal_autocheckpoint = 0; INSERT INTO Note (key) VALUES ('unsettled');", nullptr, nullptr,
                 nullptr);
    for (const char* suffix : {"", "-wal", "-shm"})
        fs::copy_file(fs::path(running).concat(suffix), fs::path(file).concat(suffix),
                      fs::copy_options::overwrite_existing);
    sqlite3_close(db);
    fs::remove_all(running.parent_path());
}

// A store that cannot be written, for whatever cause, is refused when it opens, not at the first
// save: the refusal names what blocks it and changes nothing; once the cause is gone it opens, with
// all the killed run left in its journal.
TEST_F(FaultyDisk, AStoreThatCannotBeWrittenIsRefusedAtOpenNamingWhatBlocksIt)
{
    namespace faults = storetest::faults;
    struct Case {
        const char* what;
        std::function<void(bool on)> cause;
        bool journalFilesNamed; // else the store file itself
        bool needsUserOtherThanRoot = false;
    };
    const fs::path wal = fs::path(file).concat("-wal");
    const fs::path shm = fs::path(file).concat("-shm");
    const std::vector<Case> cases = {
        {"another user's journal files, which the system will not let us write",
         [](bool on) { faults::refuseWritingJournals = on; }, true},
        {"journal files the user may only read",
         [&](bool on) {
             const auto perms = on ? fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read
                                   : fs::perms::owner_read | fs::perms::owner_write;
             fs::permissions(wal, perms);
             fs::permissions(shm, perms);
         },
         true, true},
        {"a journal the engine would only read, for a cause the system does not tell",
         [](bool on) { faults::readOnlyJournalOpens = on; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsUserOtherThanRoot && ::geteuid() == 0)
            continue; // root may write any file: the system call refusing it is the case before
        store.close();
        for (const char* suffix : {"", "-wal", "-shm"})
            fs::remove(fs::path(file).concat(suffix));
        leaveJournalOfAKilledRun(file);
        const QStringList filesBefore = filesIn(file.parent_path());
        const QByteArray storeBefore = bytesOf(file);
        const QByteArray journalBefore = bytesOf(wal);

        c.cause(true);
        const Status s = store.open(file, storetest::noteModel());
        c.cause(false);
        EXPECT_EQ(s.code, Status::Code::ReadOnly) << kit::store::describe(s).toStdString();
        EXPECT_FALSE(store.isOpen());
        const QStringList named = c.journalFilesNamed ? QStringList{QString::fromStdString(wal.string()),
                                                                    QString::fromStdString(shm.string())}
                                                      : QStringList{QString::fromStdString(file.string())};
        EXPECT_EQ(s.files, named);
        EXPECT_EQ(filesIn(file.parent_path()), filesBefore);
        EXPECT_EQ(bytesOf(file), storeBefore);
        EXPECT_EQ(bytesOf(wal), journalBefore);

        ASSERT_TRUE(store.open(file, storetest::noteModel()).ok());
        EXPECT_EQ(store.count("Note"), 2);
        store.create("Note").setText("key", "mine");
        EXPECT_TRUE(store.save().ok());
    }
}

// Damage in the middle of a large file is not looked for at open, which reads no more than the
// schema: the full check finds it, and no copy of the damaged store goes out.
TEST_F(StoreFixture, DamageInsideTheContentIsFoundByTheFullCheckNotAtOpenAndIsNeverCopiedOut)
{
    for (int i = 0; i < 400; ++i)
        addNote(QStringLiteral("note %1").arg(i), QString(600, QLatin1Char('a' + i % 26)), i);
    ASSERT_TRUE(store.save().ok());
    EXPECT_TRUE(fullCheck().ok());
    ASSERT_TRUE(store.checkOutcome().has_value());
    EXPECT_TRUE(backgroundCopy(path("sound-copy.sqlite")).ok());
    EXPECT_TRUE(Store::validateFile(path("sound-copy.sqlite"), storetest::noteModel()).ok());
    store.close();

    // A page in the middle of the file, away from the header, the schema and the last rows.
    const auto size = fs::file_size(file);
    {
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(std::streamoff(size / 3 / 4096 * 4096));
        const std::string garbage(4096, '\x5a');
        f.write(garbage.data(), std::streamsize(garbage.size()));
    }
    ASSERT_TRUE(store.open(file, storetest::noteModel()).ok());
    EXPECT_FALSE(store.checkOutcome().has_value()) << "a file opened anew is checked anew";
    // Asked for twice while it runs, the check runs once and tells both.
    std::vector<Status> told;
    store.whenChecked([&](const Status& s) { told.push_back(s); });
    store.whenChecked([&](const Status& s) { told.push_back(s); });
    const Status found = fullCheck();
    EXPECT_EQ(found.code, Status::Code::Corrupt) << kit::store::describe(found).toStdString();
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[0].code, Status::Code::Corrupt);
    EXPECT_EQ(store.checkOutcome().value_or(Status()).code, Status::Code::Corrupt);

    const Status copied = backgroundCopy(path("copy.sqlite"));
    EXPECT_EQ(copied.code, Status::Code::Corrupt) << kit::store::describe(copied).toStdString();
    EXPECT_FALSE(fs::exists(path("copy.sqlite")));
    EXPECT_FALSE(fs::exists(path("copy.sqlite.partial")));

    // A check cut short by closing never reports.
    bool reported = false;
    store.checkIntegrityInBackground([&](const Status&) { reported = true; });
    store.close();
    clock.runPosted();
    EXPECT_FALSE(reported);
}

} // namespace
