// The disk filling while the user draws: every page save that fails is told to the user at once,
// with its cause, and what it should have written stays on the page, not clean, until a save
// writes it. Nothing that was not written counts as saved.

#include "persistence_fixture.h"

#include "shell/store/save_failures.h"
#include "tests/kit_store/fault_vfs.h"

#include <sqlite3.h>

namespace {

using namespace persistencetest;
namespace faults = storetest::faults;
using shell::store::Unsaved;

struct FullDisk : PersistenceFixture {
    void SetUp() override
    {
        PersistenceFixture::SetUp();
        store.close();
        faults::install();
        ASSERT_TRUE(store.open(file, model()).ok());
        shell::store::setSaveFailureTeller([this](Unsaved what, const kit::store::Status& s) { told.emplace_back(what, s.code); });
    }
    void TearDown() override
    {
        shell::store::setSaveFailureTeller({});
        PersistenceFixture::TearDown();
        faults::uninstall();
    }
    // Runs a save with the disk full, and lets its background write finish.
    void full(void (editor::PagePersistence::*save)())
    {
        faults::failWith = SQLITE_FULL;
        (persistence.get()->*save)();
        store.waitForBlockSaves();
        faults::failWith = 0;
        clock.runPosted();
    }
    std::vector<std::pair<Unsaved, kit::store::Status::Code>> told;
};

TEST_F(FullDisk, AFailedPageSaveIsToldOnceAndThePageStaysNotCleanUntilASaveWritesIt)
{
    addPad();
    show(addPage(1, inkImage(Qt::red), QStringLiteral("old")));
    canvas.drawing = inkImage(Qt::blue);
    text.value = QStringLiteral("new");
    persistence->hasDrawn();

    full(&editor::PagePersistence::saveBoth);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].first, Unsaved::Page);
    EXPECT_EQ(told[0].second, kit::store::Status::Code::Full);
    EXPECT_FALSE(state.clean) << "the next save must write the page again";
    auto stored = storedPage(1);
    EXPECT_EQ(inkColour(stored.drawing), QColor(Qt::red));
    EXPECT_EQ(stored.text, "old");

    // The autosave and leaving the editor fail the same way: not told again, still not clean.
    full(&editor::PagePersistence::saveBoth);
    full(&editor::PagePersistence::saveBothMainThread);
    EXPECT_EQ(told.size(), 1u);
    EXPECT_FALSE(state.clean);
    EXPECT_TRUE(store.hasChanges());

    // With room again the next save writes what the page shows.
    persistence->saveBoth();
    stored = storedPage(1);
    EXPECT_EQ(inkColour(stored.drawing), QColor(Qt::blue));
    EXPECT_EQ(inkColour(stored.thumbnail), QColor(Qt::blue));
    EXPECT_EQ(stored.text, "new");
    EXPECT_TRUE(state.clean);

    // A failure after a save that went through is told again.
    canvas.drawing = inkImage(Qt::green);
    persistence->hasDrawn();
    full(&editor::PagePersistence::saveImage);
    EXPECT_EQ(told.size(), 2u);
    EXPECT_FALSE(state.clean);
}

TEST_F(FullDisk, AFailedWriteOfAPageLeftMeanwhileLeavesThePageShownAlone)
{
    addPad();
    auto first = addPage(1, {}, QStringLiteral("one"));
    auto second = addPage(2, {}, QStringLiteral("two"));
    show(first);
    canvas.drawing = inkImage(Qt::blue);
    persistence->hasDrawn();
    faults::failWith = SQLITE_FULL;
    persistence->saveBoth(); // the turn's save of page 1...
    show(second);            // ...and page 2 is shown before it is written
    state.clean = true;
    store.waitForBlockSaves();
    faults::failWith = 0;
    clock.runPosted();
    EXPECT_EQ(told.size(), 1u);
    EXPECT_TRUE(state.clean) << "page 2 was not drawn on";
    // Page 1's ink waits in the main context for the next save of it.
    EXPECT_TRUE(store.save().ok());
    EXPECT_EQ(inkColour(storedPage(1).drawing), QColor(Qt::blue));
}

TEST_F(FullDisk, APaperThatCannotBeWrittenIsToldOnceForEachApplyAndStaysForTheNextSave)
{
    addPad();
    show(addPage(1));
    struct Case {
        const char* name;
        void (editor::PagePersistence::*apply)(const QString&);
    } cases[] = {
        {"this page", &editor::PagePersistence::saveChanges},
        {"all pages", &editor::PagePersistence::saveChangesAll}, // the page's and the notebook's
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        told.clear();
        faults::failWith = SQLITE_FULL;
        (persistence.get()->*c.apply)(QStringLiteral("GraphPaper.png"));
        store.waitForBlockSaves();
        faults::failWith = 0;
        clock.runPosted();
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].first, Unsaved::Page);
        EXPECT_EQ(told[0].second, kit::store::Status::Code::Full);
        EXPECT_EQ(storedPage(1).background, "LinedPaper.png");
    }

    // With room again the next save writes the paper the page shows, and the notebook's.
    ASSERT_TRUE(store.save().ok());
    EXPECT_EQ(storedPage(1).background, "GraphPaper.png");
    kit::store::Store reader;
    EXPECT_EQ(storedPadIn(reader).text(pad::DefaultPageBG), "GraphPaper.png");
}

} // namespace
