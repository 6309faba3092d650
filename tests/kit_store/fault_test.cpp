// Faults injected under the store through a file layer that fails writes on demand: a save must
// either succeed or return a clean error, with the file as it was and the changes still in hand.

#include "faulty_disk.h"
#include "store_fixture.h"

#include <sqlite3.h>

#include <atomic>

using kit::store::Predicate;
using kit::store::Status;
using kit::store::Store;
using storetest::FaultyDisk;
using storetest::StoreFixture;
namespace faults = storetest::faults;
using faults::failWith;

namespace {

TEST_F(FaultyDisk, AFailedSaveIsACleanTypedErrorAndLosesNothing)
{
    struct Case {
        int fault;
        Status::Code code;
    };
    const Case cases[] = {{SQLITE_IOERR_WRITE, Status::Code::Io}, {SQLITE_FULL, Status::Code::Full}};
    int round = 0;
    for (const auto& c : cases) {
        ++round;
        auto kept = addNote(QStringLiteral("kept%1").arg(round), "v1", round);
        ASSERT_TRUE(store.save().ok());

        kept.setText("body", "v2");
        addNote(QStringLiteral("new%1").arg(round));
        failWith = c.fault;
        const Status s = store.save();
        failWith = 0;
        EXPECT_EQ(s.code, c.code) << kit::store::describe(s).toStdString();
        EXPECT_TRUE(store.hasChanges());

        // The file still holds the state before the failed save, whole.
        {
            Store reader;
            ASSERT_TRUE(reader.open(file, storetest::noteModel()).ok());
            EXPECT_EQ(reader.fetchFirst("Note", Predicate("(key == %@)", {QStringLiteral("kept%1").arg(round)}))
                          .text("body"),
                      "v1");
            EXPECT_EQ(reader.count("Note", Predicate("(key == %@)", {QStringLiteral("new%1").arg(round)})), 0);
        }
        // The same changes go through once the disk recovers.
        ASSERT_TRUE(store.save().ok());
        EXPECT_FALSE(store.hasChanges());
    }
    store.close();
    EXPECT_TRUE(Store::validateFile(file, storetest::noteModel()).ok());
    ASSERT_TRUE(store.open(file, storetest::noteModel()).ok());
    EXPECT_EQ(store.count("Note"), 4);
    EXPECT_EQ(store.count("Note", Predicate("(body == %@)", {"v2"})), 2);
}

TEST_F(FaultyDisk, AFailedBlockSaveReportsItsErrorAndTheMainContextStaysAsItWas)
{
    auto note = addNote("k", "v1");
    ASSERT_TRUE(store.save().ok());
    const auto id = note.id();
    Status seen;
    failWith = SQLITE_IOERR_WRITE;
    store.saveInBlock([id](kit::store::Context& c) { c.object(id).setText("body", "v2"); },
                      [&](const Status& s) { seen = s; });
    store.waitForBlockSaves();
    failWith = 0;
    clock.runPosted();
    EXPECT_EQ(seen.code, Status::Code::Io);
    EXPECT_EQ(note.text("body"), "v1");
    store.close();
    ASSERT_TRUE(store.open(file, storetest::noteModel()).ok());
    EXPECT_EQ(store.fetchFirst("Note").text("body"), "v1");
}

TEST_F(FaultyDisk, HandedValuesTheWriterCouldNotWriteStayChangesOfTheMainContext)
{
    // The main context saves after the writer's failure has reached the main thread, or at once
    // after waiting for the writer, as when quitting or leaving the editor: either way it writes
    // the values itself and never answers Ok with them unwritten.
    for (const bool waitForPosted : {true, false}) {
        SCOPED_TRACE(waitForPosted ? "after the posted merge" : "right after waiting for the writer");
        auto note = addNote("k", "v1");
        ASSERT_TRUE(store.save().ok());
        Status seen;
        failWith = SQLITE_IOERR_WRITE;
        store.saveValuesInBackground(note, {{"body", "v2"}}, [&](const Status& s) { seen = s; });
        store.waitForBlockSaves();
        failWith = 0;
        if (waitForPosted) {
            clock.runPosted();
            EXPECT_EQ(seen.code, Status::Code::Io);
        }
        EXPECT_EQ(note.text("body"), "v2");
        EXPECT_TRUE(store.hasChanges());
        ASSERT_TRUE(store.save().ok()); // the main context writes them itself
        clock.runPosted();
        EXPECT_EQ(seen.code, Status::Code::Io);
        EXPECT_FALSE(store.hasChanges());
        store.close();
        ASSERT_TRUE(store.open(file, storetest::noteModel()).ok());
        EXPECT_EQ(store.fetchFirst("Note").text("body"), "v2");
        store.remove(store.fetchFirst("Note"));
        ASSERT_TRUE(store.save().ok());
    }
}

} // namespace
