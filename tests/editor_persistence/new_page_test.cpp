// Creating a missing page with its paper, and marking the open notebook not synced.

#include "persistence_fixture.h"

namespace {

using namespace persistencetest;

TEST_F(PersistenceFixture, ANewPageGetsItsPaperFromTheNotebook)
{
    struct Case {
        const char* type;
        const char* notebookDefault; // "" for none
        bool loadedFirst;            // the editor has loaded the notebook already
        const char* paper;
        const char* defaultAfter;
    };
    // A PDF always gets WhitePaper.png and leaves the notebook's default as it was, even when that
    // default is empty. A Notebook with a default uses it. With no default, a Notebook or a
    // Whiteboard gets LinedPaper.png, and that paper is then stored as the notebook's default.
    const Case cases[] = {
        {"PDF", "GraphPaper.png", false, "WhitePaper.png", "GraphPaper.png"},
        {"PDF", "", true, "WhitePaper.png", ""},
        {"Notebook", "GraphPaper.png", false, "GraphPaper.png", "GraphPaper.png"},
        {"Notebook", "GraphPaper.png", true, "GraphPaper.png", "GraphPaper.png"},
        {"Whiteboard", "", false, "LinedPaper.png", "LinedPaper.png"},
        {"Notebook", "", true, "LinedPaper.png", "LinedPaper.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " default '" << c.notebookDefault << "' loaded " << c.loadedFirst);
        // All pads and pages are removed and saved so each case starts with an empty file; without
        // this, page 4 from the previous case would still be found.
        for (auto& row : store.fetchAll(entity::Pad))
            store.remove(row);
        for (auto& row : store.fetchAll(entity::Page))
            store.remove(row);
        ASSERT_TRUE(store.save().ok());
        // Resetting the open state drops the pad and page list left by the previous case, so only
        // loadedFirst decides whether the notebook is already loaded.
        open = {};
        state.newPage = false;
        addPad(c.type, c.notebookDefault);
        handOver.type = c.type;
        // updateSyncBool is what puts the notebook row into the open state, as the last test of
        // this file shows.
        if (c.loadedFirst)
            persistence->updateSyncBool();

        auto created = persistence->makeAndSaveNewPage(4);

        EXPECT_TRUE(state.newPage);
        ASSERT_FALSE(open.pageArray.empty());
        EXPECT_EQ(open.pageArray.front(), created);
        // The main context has no pending changes, which shows the new page was saved inside
        // makeAndSaveNewPage and not left for a later save.
        EXPECT_FALSE(store.hasChanges()); // written at once, before any ink or text
        const auto stored = storedPage(4);
        ASSERT_TRUE(stored.exists);
        EXPECT_EQ(stored.background, c.paper);
        EXPECT_TRUE(stored.drawing.isNull());
        EXPECT_FALSE(stored.hasText);
        // A separate reader sees only what reached the file, so this checks the stored default and
        // not the editor's in-memory row.
        kit::store::Store reader;
        EXPECT_EQ(storedPadIn(reader).text(pad::DefaultPageBG), c.defaultAfter);
    }
}

TEST_F(PersistenceFixture, ANewPageGoesFirstInThePageList)
{
    addPad();
    auto old = addPage(1);
    open.pageArray = {old};
    // The new page is inserted before the existing entry, so index 0 is the created row and the
    // list grows to two.
    auto created = persistence->makeAndSaveNewPage(2);
    ASSERT_EQ(open.pageArray.size(), 2u);
    EXPECT_EQ(open.pageArray[0], created);
    EXPECT_EQ(created.integer(page::pageNO), 2);
    EXPECT_EQ(created.text(page::pagePadID), kPadId);
}

TEST_F(PersistenceFixture, ANotebookMissingFromTheStoreStillGetsItsPageButNoDefault)
{
    // No addPad was done here, so no notebook row exists. The page is still written with
    // LinedPaper.png, but no pad is loaded and no default is written.
    auto created = persistence->makeAndSaveNewPage(1);
    EXPECT_EQ(created.text(page::background), "LinedPaper.png");
    EXPECT_TRUE(storedPage(1).exists);
    EXPECT_FALSE(open.pad);

    // With no matching notebook row, the pad stays empty and the pad list has nothing in it.
    persistence->updateSyncBool();
    EXPECT_FALSE(open.pad);
    EXPECT_TRUE(open.padArray.empty());
}

TEST_F(PersistenceFixture, OpeningMarksTheNotebookNotSyncedInTheFile)
{
    addPad();
    persistence->updateSyncBool();
    ASSERT_TRUE(open.pad);
    EXPECT_EQ(open.padArray.size(), 1u);
    // The notebook is looked up by its PadID, and the id is passed as the predicate's argument.
    EXPECT_EQ(open.padPredicate.format(), "(PadID == %@)");
    kit::store::Store reader;
    auto stored = storedPadIn(reader);
    ASSERT_TRUE(stored);
    EXPECT_FALSE(stored.boolean(pad::synced));
}

} // namespace
