#include "store_fixture.h"

#include <sqlite3.h>

#include <fstream>

using kit::store::Predicate;
using kit::store::Status;
using kit::store::Store;
using storetest::StoreFixture;

namespace {

bool onDisk(const std::filesystem::path& p)
{
    return std::filesystem::exists(p);
}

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
    std::ofstream(snap) << "old content to be replaced";
    ASSERT_TRUE(store.copySnapshot(snap).ok());
    EXPECT_FALSE(onDisk(suffixed(snap, "-wal")));
    EXPECT_FALSE(onDisk(suffixed(snap, ".partial")));
    EXPECT_TRUE(Store::validateFile(snap, storetest::noteModel()).ok());

    ASSERT_TRUE(store.save().ok()); // still usable
    Store other;
    ASSERT_TRUE(other.open(snap, storetest::noteModel()).ok());
    EXPECT_EQ(other.count("Note"), 1);
    EXPECT_EQ(other.fetchFirst("Note").text("key"), "saved");
}

TEST_F(StoreFixture, ReplacementRefusesBadFilesAndLeavesTheStoreOpen)
{
    addNote("mine");
    ASSERT_TRUE(store.save().ok());
    const auto garbage = path("garbage.sqlite");
    std::ofstream(garbage) << std::string(8192, 'z');
    const auto foreign = path("foreign.sqlite");
    {
        sqlite3* db = nullptr;
        sqlite3_open(foreign.c_str(), &db);
        sqlite3_exec(db, "CREATE TABLE Other (a TEXT)", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    for (const auto& bad : {garbage, foreign, path("missing.sqlite")}) {
        EXPECT_FALSE(store.replaceWith(bad).ok()) << bad;
        EXPECT_TRUE(store.isOpen());
        EXPECT_EQ(store.fetchFirst("Note").text("key"), "mine");
    }
    EXPECT_FALSE(Store::replaceFile(file, garbage, storetest::noteModel()).ok());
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
    sqlite3_exec(holder, "PRAGMA wal_autocheckpoint = 0", nullptr, nullptr, nullptr);
    sqlite3_exec(holder, "BEGIN; INSERT INTO Note (key) VALUES ('old-b'); COMMIT;", nullptr, nullptr, nullptr);
    ASSERT_GT(std::filesystem::file_size(suffixed(file, "-wal")), 0u);
    const auto savedWal = path("saved-wal");
    std::filesystem::copy_file(suffixed(file, "-wal"), savedWal);
    store.close();
    sqlite3_close(holder);
    std::filesystem::copy_file(savedWal, suffixed(file, "-wal"), std::filesystem::copy_options::overwrite_existing);

    ASSERT_TRUE(Store::replaceFile(file, incoming, storetest::noteModel()).ok());
    EXPECT_FALSE(onDisk(suffixed(file, "-wal")));
    EXPECT_FALSE(onDisk(suffixed(file, "-shm")));
    EXPECT_FALSE(onDisk(suffixed(file, ".incoming")));
    EXPECT_TRUE(onDisk(incoming)); // left as it was

    ASSERT_TRUE(store.open(file, storetest::noteModel()).ok());
    QStringList keys;
    for (const auto& o : store.fetchAll("Note", "key", true))
        keys << o.text("key");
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
    EXPECT_FALSE(store.isOpen());
    ASSERT_TRUE(store.open(file, storetest::noteModel()).ok());
    EXPECT_EQ(store.count("Note"), 1);
    EXPECT_EQ(store.count("Note", Predicate("(key == %@)", {"before"})), 1);
}

} // namespace
