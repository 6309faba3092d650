// The bookmark list without widgets: which bookmarks it lists and in what order, and what adding,
// deleting and choosing write, post and leave in the list.

#include "editor/bookmarks/bookmark_list.h"
#include "shell/store/save_failures.h"
#include "tests/editor_bookmarks/bookmark_fixture.h"
#include "tests/kit_store/fault_vfs.h"

#include <sqlite3.h>

#include <gmock/gmock.h>

#include <memory>

namespace {

using bookmark_test::BookmarkFixture;
using editor::BookmarkList;
using testing::ElementsAre;
using testing::IsEmpty;

using BookmarkListTest = BookmarkFixture;

TEST_F(BookmarkListTest, ListsTheOpenNotebooksBookmarksByPage)
{
    addBookmark("A", 5, "five");
    addBookmark("B", 1, "other notebook");
    addBookmark("A", 2, "two");
    addBookmark("A", 9, "nine");
    BookmarkList list(store, shared);
    list.load();
    // Bookmark "B" belongs to another notebook and is not listed. Those of "A" come sorted by
    // page, not by the order they were added.
    EXPECT_THAT(titles(list.bookmarkArray()), ElementsAre("two", "five", "nine"));
}

TEST_F(BookmarkListTest, AnAddStoresTheValuesOfItsMomentAndJoinsTheFrontOnceWritten)
{
    addBookmark("A", 2, "two");
    addBookmark("A", 9, "nine");
    BookmarkList list(store, shared);
    list.load();

    shared.bookmarkTitleNew = "chapter";
    // The add captures page 4, notebook "A" and the title "chapter" at the moment it is called.
    ASSERT_TRUE(list.addBookmark());
    // The user moves on before the save is written: the bookmark keeps what was asked for.
    shared.currentPadPage = 7;
    // These changes come after the add but before the save is written. They must not reach the
    // stored row.
    shared.bookmarkTitleNew = "later";
    shared.currentPadIndex = "B";
    finishSaves();

    EXPECT_THAT(stored("A"), ElementsAre("2:two", "4:chapter", "9:nine"));
    EXPECT_THAT(stored("B"), IsEmpty());
    // First, not in page order, until the list is loaded again.
    EXPECT_THAT(titles(list.bookmarkArray()), ElementsAre("chapter", "two", "nine"));
    // The block save leaves the store with no pending changes.
    EXPECT_FALSE(store.hasChanges());
}

TEST_F(BookmarkListTest, AnEmptyNameMakesABookmarkWithAnEmptyTitle)
{
    BookmarkList list(store, shared);
    list.load();
    shared.bookmarkTitleNew.clear();
    ASSERT_TRUE(list.addBookmark());
    finishSaves();
    // An empty title still makes a row, stored as page 4 with nothing after the colon.
    EXPECT_THAT(stored(), ElementsAre("4:"));
}

TEST_F(BookmarkListTest, ASecondAddWithinTheGuardTimeIsIgnored)
{
    BookmarkList list(store, shared);
    list.load();
    shared.bookmarkTitleNew = "first";
    ASSERT_TRUE(list.addBookmark());
    // At 0.19 s the guard still blocks a second add. After 0.01 s more, at 0.2 s in all, it has
    // cleared itself and the next add goes through.
    clock.advance(0.19);
    shared.bookmarkTitleNew = "doubled";
    EXPECT_FALSE(list.addBookmark());
    clock.advance(0.01);
    EXPECT_FALSE(editor::bookmarkAddGuard().isSet());
    shared.bookmarkTitleNew = "second";
    EXPECT_TRUE(list.addBookmark());
    finishSaves();
    EXPECT_THAT(stored(), ElementsAre("4:first", "4:second"));
}

TEST_F(BookmarkListTest, TheGuardClearsItselfAndASaveFindsNoListAfterThePopoverHasGone)
{
    {
        BookmarkList list(store, shared);
        list.load();
        shared.bookmarkTitleNew = "kept";
        ASSERT_TRUE(list.addBookmark());
    }
    // The list was destroyed while its save was pending. The completion must run without it, and
    // the row is still stored.
    finishSaves(); // its completion finds the list gone
    EXPECT_THAT(stored(), ElementsAre("4:kept"));
    // Once the 0.2 s guard time has passed, a new list can add even without loading.
    clock.advance(0.2);
    BookmarkList next(store, shared);
    EXPECT_TRUE(next.addBookmark());
}

TEST_F(BookmarkListTest, ADeleteLeavesTheListAtOnceAndTheStoreWithItsSave)
{
    addBookmark("A", 2, "two");
    addBookmark("A", 5, "five");
    BookmarkList list(store, shared);
    list.load();
    const kit::store::Object five = list.bookmarkArray()[1];

    // The delete removes the row from the array at once; the store loses it only when the save
    // finishes.
    ASSERT_TRUE(list.deleteBookmark(five));
    EXPECT_THAT(titles(list.bookmarkArray()), ElementsAre("two"));
    // A bookmark already removed from the array is refused.
    EXPECT_FALSE(list.deleteBookmark(five)); // no longer listed
    finishSaves();
    EXPECT_THAT(stored(), ElementsAre("2:two"));
    EXPECT_FALSE(store.hasChanges());

    BookmarkList reopened(store, shared);
    reopened.load();
    EXPECT_THAT(titles(reopened.bookmarkArray()), ElementsAre("two"));
}

TEST_F(BookmarkListTest, ABookmarkAddedInThisListCanBeDeletedFromIt)
{
    BookmarkList list(store, shared);
    list.load();
    shared.bookmarkTitleNew = "brief";
    ASSERT_TRUE(list.addBookmark());
    finishSaves();
    ASSERT_EQ(list.bookmarkArray().size(), 1u);
    ASSERT_TRUE(list.deleteBookmark(list.bookmarkArray()[0]));
    finishSaves();
    EXPECT_THAT(stored(), IsEmpty());
}

// An add or a delete the store cannot save (a full disk) is told to the user; the list then shows
// what the store holds: no new bookmark, and the one not deleted back where it was.
TEST_F(BookmarkListTest, ASaveThatFailsIsToldAndTheListShowsWhatIsStored)
{
    namespace faults = storetest::faults;
    using shell::store::Unsaved;
    std::vector<Unsaved> told;
    shell::store::setSaveFailureTeller([&](Unsaved what, const kit::store::Status&) { told.push_back(what); });
    store.close();
    // The fault layer is installed before the store is opened again, so the store's file goes
    // through it.
    faults::install();
    ASSERT_TRUE(store.open(home() / "Tessaron.sqlite", shell::store::model()));
    addBookmark("A", 2, "two");
    addBookmark("A", 5, "five");
    BookmarkList list(store, shared);
    list.load();
    int restored = 0;
    list.setOnRestored([&] { ++restored; });

    // Every write now fails with a full disk until failWith is reset. Resetting it after
    // waitForBlockSaves lets both pending saves fail while later writes succeed.
    faults::failWith = SQLITE_FULL;
    shared.bookmarkTitleNew = "lost";
    ASSERT_TRUE(list.addBookmark());
    ASSERT_TRUE(list.deleteBookmark(list.bookmarkArray()[0]));
    // The failures have not been handled yet, so the deleted row is gone from the list.
    EXPECT_THAT(titles(list.bookmarkArray()), ElementsAre("five"));
    store.waitForBlockSaves();
    faults::failWith = 0;
    clock.runPosted();

    // Each failed save is told once, in the order the saves were requested.
    EXPECT_THAT(told, ElementsAre(Unsaved::Bookmark, Unsaved::BookmarkDeletion));
    EXPECT_THAT(titles(list.bookmarkArray()), ElementsAre("two", "five"));
    // Both failures together restore the list only once, putting "two" back before "five".
    EXPECT_EQ(restored, 1);
    EXPECT_THAT(stored(), ElementsAre("2:two", "5:five"));
    store.close();
    faults::uninstall();
    shell::store::setSaveFailureTeller({});
}

TEST_F(BookmarkListTest, ChoosingABookmarkHandsItsPageToTheEditor)
{
    addBookmark("A", 9, "nine");
    BookmarkList list(store, shared);
    list.load();
    // Choosing writes the bookmark's page to bookmarkTurnPage and posts the turn-page
    // notification. It does not post the dismiss notification.
    list.chooseBookmark(list.bookmarkArray()[0]);
    EXPECT_EQ(shared.bookmarkTurnPage, 9);
    EXPECT_THAT(posted, ElementsAre("bookmarkTurnPage"));
}

} // namespace
