/*
 * Tests for copying a store out and putting another file in its place. The fixture's open store
 * (`store`, over `file`) is the source of snapshots and the target of replacements. `copySnapshot`
 * and `copySnapshotInBackground` write a copy beside the running store. `replaceWith` and
 * `Store::replaceFile` check the incoming file first, then swap it in through the staging names
 * ".incoming" and ".replaced", all of which must be gone afterwards. The FaultyDisk cases make the
 * file layer refuse an open or hold a write, so a failed install and a save racing a copy can be
 * driven step by step.
 */
#include "store_fixture.h"
#include "tests/kit_store/faulty_disk.h"

#include <sqlite3.h>

#include <fstream>

using kit::store::Predicate;
using kit::store::Status;
using kit::store::Store;
using storetest::FaultyDisk;
using storetest::StoreFixture;

namespace {

bool onDisk(const std::filesystem::path& p)
{
    return std::filesystem::exists(p);
}

// Appends to the whole name, not the extension, with no separator: "Test.sqlite" with "-wal" gives
// "Test.sqlite-wal", the name SQLite gives a store's journal.
std::filesystem::path suffixed(std::filesystem::path p, const char* s)
{
    p += s;
    return p;
}

TEST_F(StoreFixture, SnapshotIsAConsistentSelfContainedStoreWhileTheStoreStaysInUse)
{
    addNote("saved", "x", 1);
    ASSERT_TRUE(store.save().ok());
    addNote("unsaved", "x", 2); // only committed content is copied
    const auto snap = path("snapshot.sqlite");
    // A file already at the destination must be overwritten by the snapshot, not appended to or
    // refused.
    std::ofstream(snap) << "old content to be replaced";
    ASSERT_TRUE(store.copySnapshot(snap).ok());
    // The snapshot must stand alone: no journal of its own and no ".partial" file left from
    // writing it.
    EXPECT_FALSE(onDisk(suffixed(snap, "-wal")));
    EXPECT_FALSE(onDisk(suffixed(snap, ".partial")));
    EXPECT_TRUE(Store::validateFile(snap, storetest::noteModel()).ok());

    ASSERT_TRUE(store.save().ok()); // still usable
    Store other;
    ASSERT_TRUE(other.open(snap, storetest::noteModel()).ok());
    // A count of one shows that the unsaved "unsaved" note stayed out of the copy.
    EXPECT_EQ(other.count("Note"), 1);
    EXPECT_EQ(other.fetchFirst("Note").text("key"), "saved");
}

TEST_F(StoreFixture, ReplacementRefusesBadFilesAndLeavesTheStoreOpen)
{
    addNote("mine");
    ASSERT_TRUE(store.save().ok());
    const auto garbage = path("garbage.sqlite");
    // 8192 bytes of 'z' have no SQLite header, so the file is not a database at all.
    std::ofstream(garbage) << std::string(8192, 'z');
    // Files that the store would refuse to open are refused as replacements too, sound as they are.
    const auto foreignFile = [this](const char* name, const char* statements) {
        const auto made = path(name);
        sqlite3* db = nullptr;
        // sqlite3_open creates the file, so each case starts from a real, sound database.
        sqlite3_open(made.c_str(), &db);
        EXPECT_EQ(sqlite3_exec(db, statements, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
        return made;
    };
    const auto foreign = foreignFile("foreign.sqlite", "CREATE TABLE Other (a TEXT)");
    const auto ourTablesAndATrigger =
        foreignFile("trigger.sqlite", "CREATE TABLE Note (\"_pk\" INTEGER PRIMARY KEY, key TEXT, body TEXT);"
                                      "CREATE TABLE Tag (\"_pk\" INTEGER PRIMARY KEY, noteKey TEXT, name TEXT);"
                                      "CREATE TRIGGER wipe AFTER INSERT ON Note BEGIN DELETE FROM Tag; END;");
    const auto ourTablesAnotherMark =
        foreignFile("marked.sqlite", "PRAGMA application_id = 42;"
                                     "CREATE TABLE Note (\"_pk\" INTEGER PRIMARY KEY, key TEXT, body TEXT);"
                                     "CREATE TABLE Tag (\"_pk\" INTEGER PRIMARY KEY, noteKey TEXT, name TEXT);");
    // The file "missing.sqlite" is never made, so a replacement that does not exist is refused as
    // well.
    for (const auto& bad : {garbage, foreign, ourTablesAndATrigger, ourTablesAnotherMark, path("missing.sqlite")}) {
        EXPECT_FALSE(Store::validateFile(bad, storetest::noteModel()).ok()) << bad;
        EXPECT_FALSE(store.replaceWith(bad).ok()) << bad;
        // After each refusal the store must stay open with its own content, so a bad file never
        // costs the running store.
        EXPECT_TRUE(store.isOpen());
        EXPECT_EQ(store.fetchFirst("Note").text("key"), "mine");
    }
    // The trigger case must be refused as NotAStore, not as damage: the file is sound SQLite but
    // not ours.
    EXPECT_EQ(Store::validateFile(ourTablesAndATrigger, storetest::noteModel()).code, Status::Code::NotAStore);
    EXPECT_FALSE(Store::replaceFile(file, garbage, storetest::noteModel()).ok());
    // The static path also refuses, and leaves no ".incoming" staging copy of the garbage behind.
    EXPECT_FALSE(onDisk(suffixed(file, ".incoming")));
}

TEST_F(StoreFixture, ReplacementInstallsTheNewFileAndNeverAppliesTheOldJournal)
{
    // The incoming store.
    const auto incoming = path("incoming.sqlite");
    {
        Store in;
        ASSERT_TRUE(in.open(incoming, storetest::noteModel()).ok());
        auto o = in.create("Note");
        o.setText("key", "restored");
        ASSERT_TRUE(in.save().ok());
    }

    // The store in use, with a journal holding changes that were never checkpointed into its
    // file (as after a crash). Applied to the new file, those frames would corrupt it.
    addNote("old-a");
    ASSERT_TRUE(store.save().ok());
    sqlite3* holder = nullptr; // keeps the journal from being checkpointed away
    sqlite3_open(file.c_str(), &holder);
    // With automatic checkpoints off, the next commit stays in the "-wal" file instead of being
    // folded into the store.
    sqlite3_exec(holder, "PRAGMA wal_autocheckpoint = 0", nullptr, nullptr, nullptr);
    sqlite3_exec(holder, "BEGIN; INSERT INTO Note (key) VALUES ('old-b'); COMMIT;", nullptr, nullptr, nullptr);
    ASSERT_GT(std::filesystem::file_size(suffixed(file, "-wal")), 0u);
    const auto savedWal = path("saved-wal");
    // The journal is copied aside because closing the last connection normally checkpoints it and
    // deletes it. Restoring it below rebuilds what a crash would leave.
    std::filesystem::copy_file(suffixed(file, "-wal"), savedWal);
    store.close();
    sqlite3_close(holder);
    std::filesystem::copy_file(savedWal, suffixed(file, "-wal"), std::filesystem::copy_options::overwrite_existing);

    // replaceFile must throw that leftover journal away. If its frames were applied to the
    // incoming file, they would carry "old-b" into it or damage it.
    ASSERT_TRUE(Store::replaceFile(file, incoming, storetest::noteModel()).ok());
    EXPECT_FALSE(onDisk(suffixed(file, "-wal")));
    EXPECT_FALSE(onDisk(suffixed(file, "-shm")));
    EXPECT_FALSE(onDisk(suffixed(file, ".incoming")));
    EXPECT_FALSE(onDisk(suffixed(file, ".replaced"))) << "the old file goes once the new one has opened";
    EXPECT_FALSE(onDisk(suffixed(file, ".replaced-wal")));
    EXPECT_TRUE(onDisk(incoming)); // left as it was

    ASSERT_TRUE(store.open(file, storetest::noteModel()).ok());
    QStringList keys;
    for (const auto& o : store.fetchAll("Note", "key", true))
        keys << o.text("key");
    // Only "restored" is left: neither "old-a" from the old file nor "old-b" from its journal came
    // through.
    EXPECT_EQ(keys, QStringList{"restored"});
    store.close();
    EXPECT_TRUE(Store::validateFile(file, storetest::noteModel()).ok());
}

TEST_F(StoreFixture, ReplaceWithClosesTheStoreAndTheNextOpenSeesTheNewContent)
{
    addNote("before");
    ASSERT_TRUE(store.save().ok());
    const auto snap = path("snap.sqlite");
    ASSERT_TRUE(store.copySnapshot(snap).ok());
    addNote("after");
    ASSERT_TRUE(store.save().ok());
    ASSERT_TRUE(store.replaceWith(snap).ok());
    // replaceWith leaves the store closed, so the caller has to open it again to see the new file.
    EXPECT_FALSE(store.isOpen());
    ASSERT_TRUE(store.open(file, storetest::noteModel()).ok());
    EXPECT_EQ(store.count("Note"), 1);
    // The note saved after the snapshot, "after", is gone with the old file.
    EXPECT_EQ(store.count("Note", Predicate("(key == %@)", {"before"})), 1);
}

// The store replaced is kept until the new one has opened: a new file that does not open gives
// way to the old one, journal and all.
TEST_F(FaultyDisk, AReplacementThatDoesNotOpenGivesTheOldStoreBack)
{
    const auto incoming = path("incoming.sqlite");
    {
        Store in;
        ASSERT_TRUE(in.open(incoming, storetest::noteModel()).ok());
        in.create("Note").setText("key", "restored");
        ASSERT_TRUE(in.save().ok());
    }
    addNote("mine");
    ASSERT_TRUE(store.save().ok());
    store.close();

    // Names the store's file for the fault layer so that the installed file will not open. It is
    // cleared right after, so the reopen below works.
    storetest::faults::refuseOpening = file.filename().string();
    const Status s = Store::replaceFile(file, incoming, storetest::noteModel());
    storetest::faults::refuseOpening.clear();
    EXPECT_FALSE(s.ok());
    // Even on failure, every staging name is removed once the old file is back in place.
    for (const char* suffix : {".incoming", ".replaced", ".replaced-wal"})
        EXPECT_FALSE(onDisk(suffixed(file, suffix))) << suffix;

    ASSERT_TRUE(store.open(file, storetest::noteModel()).ok());
    ASSERT_EQ(store.count("Note"), 1);
    EXPECT_EQ(store.fetchFirst("Note").text("key"), "mine");
}

// A copy to send away is made beside the saves, never in their way: a save asked for while the
// copy is under way is written at once, and the copy holds the file as it was when it began, with
// every save asked for before it.
TEST_F(FaultyDisk, TheSavesNeverWaitForABackgroundCopy)
{
    // Fifty notes with 2000-character bodies give the copy a good deal of content to write while
    // it is held.
    for (int i = 0; i < 50; ++i)
        addNote(QStringLiteral("before %1").arg(i), QString(2000, QLatin1Char('b')));
    ASSERT_TRUE(store.save().ok());
    // Queued with no callback before the copy starts, this save must be in the copy.
    store.saveInBlock([](kit::store::Context& c) { c.create("Note").setText("key", "asked before the copy"); });

    // Holds writes to the copy's ".partial" file, so the copy stops part way and stays stopped
    // until released.
    storetest::faults::WriteHold copying{".partial"};
    storetest::faults::hold = &copying;
    const auto destination = path("copy.sqlite");
    std::optional<Status> copied;
    store.copySnapshotInBackground(destination, [&](const Status& s) { copied = s; });
    // Nothing below may run until the copy is actually stopped inside its write.
    ASSERT_TRUE(copying.waitUntilReached());

    std::optional<Status> savedDuring;
    store.saveInBlock([](kit::store::Context& c) { c.create("Note").setText("key", "asked during the copy"); },
                      [&](const Status& s) { savedDuring = s; });
    // runPostedUntil runs posted work until savedDuring is set. It fails if the save was kept
    // waiting behind the held copy.
    EXPECT_TRUE(runPostedUntil(savedDuring)) << "the save waited for the copy";
    EXPECT_EQ(store.count("Note", Predicate("(key == %@)", {"asked during the copy"})), 1);
    // The copy is still held, so its callback must not have run yet.
    EXPECT_FALSE(copied.has_value());

    copying.release();
    ASSERT_TRUE(runPostedUntil(copied));
    storetest::faults::hold = nullptr;
    ASSERT_TRUE(copied->ok()) << kit::store::describe(*copied).toStdString();
    Store copy;
    ASSERT_TRUE(copy.open(destination, storetest::noteModel()).ok());
    // Fifty-one is the fifty bulk notes plus "asked before the copy". The save made while the copy
    // ran is not in it.
    EXPECT_EQ(copy.count("Note"), 51);
    EXPECT_EQ(copy.count("Note", Predicate("(key == %@)", {"asked before the copy"})), 1);
    EXPECT_EQ(copy.count("Note", Predicate("(key == %@)", {"asked during the copy"})), 0);
}

} // namespace
