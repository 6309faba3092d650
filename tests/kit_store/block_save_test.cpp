/*
 * Tests of the store's background saves. Blocks given to saveInBlock run off the main thread on
 * their own Context, in the order they were asked for, and their writes reach the main context by
 * waitForBlockSaves, while each completion waits in the main thread's queue until
 * clock.runPosted(). saveValuesInBackground shows handed values in the main context at once and
 * leaves their writing to the writer thread, whose result the main context then takes in. Each
 * test reopens the file to check what was written rather than what is in memory, and close is
 * expected to wait for every requested block.
 */
#include "store_fixture.h"

#include <atomic>
#include <future>
#include <thread>

using kit::store::Context;
using kit::store::Object;
using kit::store::Predicate;
using kit::store::Status;
using storetest::StoreFixture;

namespace {

TEST_F(StoreFixture, BlockSavesLandInRequestOrderAndReachTheMainContextAfterwards)
{
    auto note = addNote("k", "start", 1);
    // The row must be in the file, since each block looks it up by id in its own context.
    ASSERT_TRUE(store.save().ok());
    const auto id = note.id();
    const auto mainThread = std::this_thread::get_id();
    std::vector<std::string> trace;
    // Starts true and is ANDed in each block, so a single block run on the main thread leaves it
    // false.
    bool ranOffMain = true;

    store.saveInBlock(
        [id, &ranOffMain, mainThread](Context& c) {
            ranOffMain = ranOffMain && std::this_thread::get_id() != mainThread;
            auto row = c.object(id);
            row.setText("body", row.text("body") + "+one");
        },
        [&](const Status& s) { trace.push_back(s.ok() ? "one" : "one failed"); });
    store.saveInBlock(
        [id, &ranOffMain, mainThread](Context& c) {
            ranOffMain = ranOffMain && std::this_thread::get_id() != mainThread;
            auto row = c.object(id);
            row.setText("body", row.text("body") + "+two"); // sees the first block's write
        },
        [&](const Status& s) { trace.push_back(s.ok() ? "two" : "two failed"); });
    store.waitForBlockSaves();

    // Written and taken into the main context; the completions wait for the main thread's queue.
    EXPECT_EQ(note.text("body"), "start+one+two");
    // The body already holds both writes, yet no completion has run: they are only posted.
    EXPECT_TRUE(trace.empty());
    clock.runPosted();
    // Completions run in the order the blocks were requested.
    EXPECT_EQ(trace, (std::vector<std::string>{"one", "two"}));
    EXPECT_TRUE(ranOffMain);
    EXPECT_EQ(note.text("body"), "start+one+two");
    // Values taken in from the writer do not count as unsaved changes of the main context.
    EXPECT_FALSE(store.hasChanges());

    store.close();
    ASSERT_TRUE(store.open(file, storetest::noteModel()).ok());
    EXPECT_EQ(store.fetchFirst("Note").text("body"), "start+one+two");
}

TEST_F(StoreFixture, MergingKeepsTheMainContextsOwnUnsavedChanges)
{
    auto note = addNote("k", "start", 1);
    ASSERT_TRUE(store.save().ok());
    note.setText("body", "typed"); // unsaved, like text typed into the page
    const auto id = note.id();
    QImage ink(4, 4, QImage::Format_ARGB32);
    ink.fill(Qt::red);
    // The block writes body, pic and n; the merge keeps the main context's unsaved body but takes
    // the other two.
    store.saveInBlock([id, ink](Context& c) {
        auto row = c.object(id);
        row.setText("body", "from block");
        row.setImage("pic", ink);
        row.setInteger("n", 7);
    });
    store.waitForBlockSaves();
    clock.runPosted();
    EXPECT_EQ(note.text("body"), "typed");
    EXPECT_EQ(note.integer("n"), 7);
    EXPECT_EQ(note.image("pic").pixel(1, 1), ink.pixel(1, 1));
    ASSERT_TRUE(store.save().ok()); // writes only what the main context changed
    store.close();
    ASSERT_TRUE(store.open(file, storetest::noteModel()).ok());
    auto back = store.fetchFirst("Note");
    EXPECT_EQ(back.text("body"), "typed");
    EXPECT_EQ(back.integer("n"), 7);
    EXPECT_FALSE(back.image("pic").isNull());
}

TEST_F(StoreFixture, ABlockThatDeletesOrCreatesRowsIsSeenByTheMainContext)
{
    auto a = addNote("a");
    addNote("b");
    ASSERT_TRUE(store.save().ok());
    const auto id = a.id();
    store.saveInBlock([id](Context& c) {
        // One block both removes a row and creates one; the main context sees both after the
        // posted merge.
        c.remove(c.object(id));
        c.create("Tag").setText("name", "new");
    });
    store.waitForBlockSaves();
    clock.runPosted();
    EXPECT_TRUE(a.isDeleted());
    // Two notes were saved and the block removed one, leaving 1.
    EXPECT_EQ(store.count("Note"), 1);
    EXPECT_EQ(store.fetchFirst("Tag").text("name"), "new");
    // A row unknown to the file comes back as nothing, and a block without changes writes nothing.
    Status seen = Status::failure(Status::Code::Error, "not run");
    // Once the row is removed, c.object(id) is false; the block then changes nothing and its
    // completion still reports ok.
    store.saveInBlock([id](Context& c) { EXPECT_FALSE(c.object(id)); }, [&](const Status& s) { seen = s; });
    store.waitForBlockSaves();
    clock.runPosted();
    EXPECT_TRUE(seen.ok());
}

QImage picture(QColor colour)
{
    // 16 by 16 leaves room for the pixel(3, 3) reads below.
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

TEST_F(StoreFixture, ValuesHandedToTheWriterAreWrittenThereOnceAndThenLetGoByTheMainContext)
{
    auto note = addNote("k", "start", 1);
    auto other = addNote("o", "other", 2);
    ASSERT_TRUE(store.save().ok());
    const QImage ink = picture(Qt::red);
    // Atomic because onEncode may run on the writer thread while the main thread reads the count.
    std::atomic<int> mainThreadEncodes = 0;
    const auto mainThread = std::this_thread::get_id();
    // Adds 1 only for an encode on the main thread; encodes on the writer are not counted.
    storetest::PngTransformer::onEncode = [&] { mainThreadEncodes += std::this_thread::get_id() == mainThread; };

    Status seen = Status::failure(Status::Code::Error, "not run");
    store.saveValuesInBackground(note, {{"pic", ink}, {"body", "handed"}}, [&](const Status& s) { seen = s; });
    // Every reader on the main thread sees the values at once.
    EXPECT_EQ(note.text("body"), "handed");
    // An equal cacheKey means the main context shows the very image handed over, not a decoded
    // copy.
    EXPECT_EQ(note.image("pic").cacheKey(), ink.cacheKey());
    EXPECT_TRUE(note.hasChanges());
    // A save of the main context while they are on their way writes what else changed, not them.
    other.setText("body", "typed");
    ASSERT_TRUE(store.save().ok());
    // The main context's save wrote other's body without encoding the handed picture.
    EXPECT_EQ(mainThreadEncodes, 0);

    store.waitForBlockSaves();
    clock.runPosted();
    EXPECT_TRUE(seen.ok());
    EXPECT_FALSE(note.hasChanges());
    EXPECT_FALSE(store.hasChanges());
    // The picture is not held in memory any more; it is read from the file when wanted.
    const auto held = note.storedImage("pic");
    // Only the stored bytes are kept; image() decodes them again, as the pixel check shows.
    EXPECT_TRUE(held.image.isNull());
    EXPECT_FALSE(held.data.isEmpty());
    EXPECT_EQ(note.image("pic").pixel(3, 3), ink.pixel(3, 3));
    ASSERT_TRUE(store.save().ok());
    EXPECT_EQ(mainThreadEncodes, 0);
    // Clears the hook so later tests run without it.
    storetest::PngTransformer::onEncode = {};

    store.close();
    ASSERT_TRUE(store.open(file, storetest::noteModel()).ok());
    auto back = store.fetchFirst("Note", Predicate("(key == %@)", {"k"}));
    EXPECT_EQ(back.text("body"), "handed");
    EXPECT_EQ(back.image("pic").pixel(3, 3), ink.pixel(3, 3));
    EXPECT_EQ(store.fetchFirst("Note", Predicate("(key == %@)", {"o"})).text("body"), "typed");
}

TEST_F(StoreFixture, AValueSetOverAHandedOneIsWrittenAfterItAndKept)
{
    auto note = addNote("k", "start", 1);
    ASSERT_TRUE(store.save().ok());
    // The writer is busy with something else until the main context saves.
    std::promise<void> gate;
    // The block holds the writer until the gate opens, so the handed values wait behind it.
    store.saveInBlock([opened = gate.get_future().share()](Context&) { opened.wait(); });
    store.saveValuesInBackground(note, {{"body", "older"}});
    note.setText("body", "newer"); // typed after the save was asked for
    std::thread opener([&] { gate.set_value(); });
    ASSERT_TRUE(store.save().ok());
    opener.join();
    store.waitForBlockSaves();
    clock.runPosted();
    // The value typed after the request wins, though the handed one is written later.
    EXPECT_EQ(note.text("body"), "newer");
    EXPECT_FALSE(store.hasChanges());
    store.close();
    ASSERT_TRUE(store.open(file, storetest::noteModel()).ok());
    EXPECT_EQ(store.fetchFirst("Note").text("body"), "newer");
}

TEST_F(StoreFixture, HandedValuesOfARowNotYetSavedStayItsChanges)
{
    auto note = addNote("k", "start", 1);
    // The row has never been saved before its values are handed over.
    store.saveValuesInBackground(note, {{"body", "handed"}});
    store.waitForBlockSaves();
    clock.runPosted();
    // The row is not in the file yet, so the handed values remain its changes, and the next save
    // writes them.
    EXPECT_TRUE(note.hasChanges());
    ASSERT_TRUE(store.save().ok());
    store.close();
    ASSERT_TRUE(store.open(file, storetest::noteModel()).ok());
    EXPECT_EQ(store.fetchFirst("Note").text("body"), "handed");
}

TEST_F(StoreFixture, CloseWaitsForRequestedBlockSaves)
{
    addNote("k");
    ASSERT_TRUE(store.save().ok());
    // Each of the 20 blocks creates one Tag; the reopened file holding 20 shows close waited for
    // all of them.
    for (int i = 0; i < 20; ++i)
        store.saveInBlock([](Context& c) { c.create("Tag").setText("name", "t"); });
    store.close();
    ASSERT_TRUE(store.open(file, storetest::noteModel()).ok());
    EXPECT_EQ(store.count("Tag"), 20);
}

} // namespace
