// Opening a file as a store: what is refused, before anything is written, leaves the file as it
// was and nothing beside it; what is ours opens, marked as ours; damage inside the content is
// found by the full check, off the calling thread.

#include "store_fixture.h"
#include "tests/kit_store/fault_vfs.h"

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
        if (fs::is_regular_file(file))
            EXPECT_EQ(bytesOf(file), bytesBefore);
        fs::permissions(folder, fs::perms::owner_all);
    }
    fs::remove_all(folder);
}

struct DiskFaults : StoreFixture {
    void SetUp() override
    {
        storetest::faults::install();
        StoreFixture::SetUp();
    }
    void TearDown() override
    {
        StoreFixture::TearDown();
        storetest::faults::uninstall();
    }
};

// A new store on a disk with no room left: the engine reports the journal's index it could not
// grow as an I/O error, but the user must hear that the disk is full; nothing is left behind.
TEST_F(DiskFaults, ANewStoreOnAFullDiskIsRefusedAsAFullDisk)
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
TEST_F(DiskFaults, AStoreTheEngineOpensForReadingOnlyIsRefusedUnchanged)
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

    // Marked, with a table and a column of a later version.
    sql(file, "CREATE TABLE Later (\"_pk\" INTEGER PRIMARY KEY, x TEXT); ALTER TABLE Note ADD COLUMN later TEXT;");
    ASSERT_TRUE(store.open(file, storetest::noteModel()).ok());
    EXPECT_EQ(store.fetchFirst("Note").text("body"), "kept");

    // A new store in an empty file.
    store.close();
    const fs::path empty = path("Empty.sqlite");
    std::ofstream{empty};
    ASSERT_TRUE(store.open(empty, storetest::noteModel()).ok());
    EXPECT_EQ(store.count("Note"), 0);
}

TEST_F(StoreFixture, DamageInsideTheContentIsFoundByTheFullCheckNotAtOpen)
{
    const auto check = [this] {
        std::optional<Status> outcome;
        store.checkIntegrityInBackground([&](const Status& s) { outcome = s; });
        const QDeadlineTimer giveUp(std::chrono::minutes(1));
        while (!outcome && !giveUp.hasExpired())
            clock.runPosted();
        return outcome.value_or(Status::failure(Status::Code::Error, QStringLiteral("the check never ended")));
    };
    for (int i = 0; i < 400; ++i)
        addNote(QStringLiteral("note %1").arg(i), QString(600, QLatin1Char('a' + i % 26)), i);
    ASSERT_TRUE(store.save().ok());
    EXPECT_TRUE(check().ok());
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
    const Status found = check();
    EXPECT_EQ(found.code, Status::Code::Corrupt) << kit::store::describe(found).toStdString();

    // A check cut short by closing never reports.
    bool reported = false;
    store.checkIntegrityInBackground([&](const Status&) { reported = true; });
    store.close();
    clock.runPosted();
    EXPECT_FALSE(reported);
}

} // namespace
