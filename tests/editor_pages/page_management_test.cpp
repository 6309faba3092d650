// Clearing, deleting and inserting pages through the page management, on the virtual clock, with
// the saves of the page-save road and a fake editor.

#include "editor/pages/clear_page_view_controller.h"
#include "tests/editor_pages/pages_fixture.h"

#include "kit/ui/activity_overlay.h"

#include <gmock/gmock.h>

namespace {

using namespace pagestest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Adds two helpers that put the editor on a page: one builds the notebook, one moves to a page of
// it.
struct PageManagementTest : PagesFixture {
    // The editor shows page n of a notebook of `count` pages, each with ink and text, saved clean.
    void showPage(int n, int count)
    {
        addPad();
        for (int i = 1; i <= count; ++i) {
            auto row = addPage(i, inkImage(Qt::red), QStringLiteral("text %1").arg(i));
            if (i == n)
                show(row);
        }
        state.currentPage = n;
        state.clean = true;
        canvas.drawing = inkImage(Qt::red);
        text.value = QStringLiteral("text %1").arg(n);
    }
    // The editor turns to page n of the notebook, which it shows as stored.
    void fetchAndShow(int n)
    {
        show(store.fetchFirst(entity::Page, kit::store::Predicate("(pagePadID == %@) AND (pageNO == %i)", {kPadId, n})));
        state.currentPage = n;
        state.clean = true;
        canvas.drawing = inkImage(Qt::red);
        text.value = QStringLiteral("text %1").arg(n);
    }
};

TEST_F(PageManagementTest, ClearingWritesTheClearedLayerAndKeepsTheOther)
{
    struct Case {
        const char* name;
        void (editor::PageManagement::*action)();
        bool textCleared;
        bool inkCleared;
    };
    const Case cases[] = {
        {"text", &editor::PageManagement::clearText, true, false},
        {"drawing", &editor::PageManagement::clearDrawing, false, true},
        {"both", &editor::PageManagement::clearBoth, true, true},
    };
    // One notebook of three pages serves all cases: case i clears page i+1, so each case works on
    // a page no earlier case touched.
    showPage(1, 3);
    for (int i = 0; i < 3; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const int n = i + 1;
        fetchAndShow(n);
        host->popoverVisible = true;

        (pages.get()->*c.action)();

        EXPECT_FALSE(host->popoverVisible);
        const auto stored = storedPage(n);
        EXPECT_EQ(stored.text, c.textCleared ? QString() : QStringLiteral("text %1").arg(n));
        // A cleared layer is stored empty (no text, transparent ink), and the layer not cleared
        // keeps "text n" or red ink.
        EXPECT_EQ(inkColour(stored.drawing), c.inkCleared ? QColor(Qt::transparent) : QColor(Qt::red));
        // The thumbnail is made from the same snapshot as the ink.
        EXPECT_EQ(inkColour(stored.thumbnail), inkColour(stored.drawing));
    }
    EXPECT_THAT(storedPages(), ElementsAre(1, 2, 3));
}

TEST_F(PageManagementTest, DeletingRenumbersAtOnceAndTurnsWithoutSavingTheDeletedPage)
{
    // Four pages and a bookmark on page 3; page 2 is shown and will be deleted.
    showPage(2, 4);
    addBookmark(3);
    host->popoverVisible = true;

    pages->deletePage();

    // The deletion dirties the state, sets deleteTurn and drops the open page and page array. The
    // rows are renumbered at once: 1,2,3,4 minus 2 leaves 1,2,3, with old page 3 now page 2. The
    // bookmark on 3 moves to 2.
    EXPECT_FALSE(state.clean);
    EXPECT_TRUE(state.deleteTurn);
    EXPECT_FALSE(host->popoverVisible);
    EXPECT_FALSE(open.page);
    EXPECT_THAT(open.pageArray, IsEmpty());
    EXPECT_THAT(storedPages(), ElementsAre(1, 2, 3));
    EXPECT_EQ(storedPage(2).text, QStringLiteral("text 3"));
    EXPECT_THAT(storedBookmarks(), ElementsAre(2));

    // A save asked before the turn (the autosave) has no page to write into.
    persistence->saveBoth();
    clock.advance(1.0);
    // The popover closes at once, the turn runs at 0.3 s and deleteTurn is reset at 1.0 s. Page 2
    // still holds "text 3", so the pending save did not write the deleted page's text over it.
    EXPECT_THAT(host->log, ElementsAre("0.0 dismissPopover", "0.3 rightTurn", "1.0 resetDeletePage"));
    EXPECT_EQ(storedPage(2).text, QStringLiteral("text 3"));
}

TEST_F(PageManagementTest, ASecondDeletionBeforeThePageAtTheNumberIsShownIsIgnored)
{
    showPage(1, 3);
    // The second call finds deleteTurn still set from the first, so only page 1 goes; the row at 1
    // now holds "text 2".
    pages->deletePage();
    pages->deletePage();

    EXPECT_THAT(storedPages(), ElementsAre(1, 2));
    EXPECT_EQ(storedPage(1).text, QStringLiteral("text 2"));
}

TEST_F(PageManagementTest, DeletingEmptiesTheStripForTheTurnToBuildIt)
{
    showPage(2, 3);
    // The strip is filled before deleting, so the test can show that deleting empties it.
    pages->makePageThumbs();
    ASSERT_FALSE(pages->thumbnails().isEmpty());

    pages->deletePage();

    EXPECT_TRUE(pages->thumbnails().isEmpty());
}

TEST_F(PageManagementTest, InsertingShowsTheOverlayThenMakesRoomAndTurnsOntoTheFreeNumber)
{
    showPage(2, 4);
    addBookmark(3);
    pages->makePageThumbs();
    int removeActivity = 0;
    kit::Observers observers;
    observers.on(QStringLiteral("removeActivity"), [&] { ++removeActivity; });
    // The check runs inside the turn, so by the time the editor turns the rows at 3 and 4 have
    // already moved to 4 and 5, leaving 3 free for the new page.
    host->onRightTurn = [&] { EXPECT_THAT(storedPages(), ElementsAre(1, 2, 4, 5)); };

    // Insertion first only shows the activity overlay. The store changes and the turn wait for the
    // clock, and nothing is logged before it runs.
    pages->insertPage();
    EXPECT_EQ(kit::ui::ActivityOverlay::visibleOverlays().size(), 1u);
    EXPECT_THAT(host->log, IsEmpty());

    // Advancing by zero runs the deferred work. The state is dirtied, the editor turns right onto
    // 3, the bookmark moves from 3 to 4, "removeActivity" is posted once, the overlay goes and the
    // strip is emptied.
    clock.advance(0);
    EXPECT_FALSE(state.clean);
    EXPECT_THAT(host->log, ElementsAre("0.0 rightTurn"));
    EXPECT_THAT(storedBookmarks(), ElementsAre(4));
    EXPECT_EQ(removeActivity, 1);
    EXPECT_THAT(kit::ui::ActivityOverlay::visibleOverlays(), IsEmpty());
    EXPECT_TRUE(pages->thumbnails().isEmpty());
}

TEST_F(PageManagementTest, InsertingOrDeletingDuringATurnBeforeADeletionsTurnOrWhilePlacingIsRefused)
{
    // During a turn the page number runs ahead of the page shown; before a deletion's turn the page
    // at the number has not been shown yet; a photo being placed belongs to the page shown.
    const struct {
        const char* name;
        bool editor::EditorState::*flag;
    } moments[] = {
        {"a turn under way", &editor::EditorState::turnInProgress},
        {"a deletion's turn pending", &editor::EditorState::deleteTurn},
        {"a photo being placed", &editor::EditorState::imagePlacing},
    };
    showPage(2, 3);
    for (const auto& m : moments) {
        SCOPED_TRACE(m.name);
        // The flag is set through a member pointer, then an insert and a delete are tried. 2.0 s
        // is past the deletion's turn at 0.3 s and its reset at 1.0 s seen above. The flag is
        // cleared again before the next moment.
        state.*m.flag = true;
        pages->insertPage();
        clock.advance(0);
        pages->deletePage();
        clock.advance(2.0);
        state.*m.flag = false;

        EXPECT_THAT(host->log, IsEmpty());
        EXPECT_THAT(storedPages(), ElementsAre(1, 2, 3));
        EXPECT_THAT(kit::ui::ActivityOverlay::visibleOverlays(), IsEmpty());
    }
}

// For 1.5 s after a jump turns do not step: an insertion's turn would show page c again and leave
// the number it freed empty. A deletion's turn stays on its number anyway and goes ahead.
TEST_F(PageManagementTest, InsertingWhileAJumpHoldsTurnsIsRefusedAndDeletingIsNot)
{
    showPage(2, 3);
    // With step false a jump holds the turns, so an insertion is refused before any overlay shows.
    state.step = false;
    pages->insertPage();
    clock.advance(0);
    EXPECT_THAT(host->log, IsEmpty());
    EXPECT_THAT(storedPages(), ElementsAre(1, 2, 3));
    EXPECT_THAT(kit::ui::ActivityOverlay::visibleOverlays(), IsEmpty());

    // A jump between the tap and the insertion itself.
    state.step = true;
    pages->insertPage();
    state.step = false;
    clock.advance(0);
    EXPECT_THAT(host->log, IsEmpty());
    EXPECT_THAT(storedPages(), ElementsAre(1, 2, 3));
    EXPECT_THAT(kit::ui::ActivityOverlay::visibleOverlays(), IsEmpty());

    // The deletion goes ahead while step is false: page 2 is removed and the turn is logged at
    // kDeleteTurnDelaySeconds, 0.3 s.
    pages->deletePage();
    clock.advance(editor::PageManagement::kDeleteTurnDelaySeconds);
    EXPECT_THAT(storedPages(), ElementsAre(1, 2));
    EXPECT_THAT(host->log, ElementsAre("0.3 rightTurn"));
}

TEST_F(PageManagementTest, TheClearPopoverOffersTheFourActionsAndClosesWhenShown)
{
    showPage(2, 3);
    pages->clearPage();

    ASSERT_TRUE(host->popoverVisible);
    // Opening the popover hides the keyboard first and presents a 360 by 255 popover.
    EXPECT_THAT(host->log, ElementsAre("0.0 hideKeyboard", "0.0 presentPopover"));
    EXPECT_EQ(host->placement.contentSize, QSizeF(360, 255));
    auto* popover = static_cast<editor::ClearPageViewController*>(host->popover.get());
    popover->view();
    using C = editor::ClearPageViewController;
    const QString titles[] = {"Clear Text", "Clear Drawing", "Clear Text and Drawing", "Delete Page"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(popover->button(C::Choice(i))->title(kit::ui::Button::State::Normal), titles[i]);
        // The four buttons are stacked 60 apart, each 340 by 40 at x 15: y 20, 80, 140 and 200.
        EXPECT_EQ(kit::ui::frame(popover->button(C::Choice(i))), QRectF(15, 20 + 60 * i, 340, 40));
    }
    // Delete Page starts the deletion (deleteTurn) and closes the popover.
    popover->button(C::DeletePage)->click();
    EXPECT_TRUE(state.deleteTurn);
    EXPECT_FALSE(host->popoverVisible);

    // A second tap of the clear button while a popover shows only closes it.
    host->log.clear();
    host->popoverVisible = true;
    pages->clearPage();
    EXPECT_THAT(host->log, ElementsAre("0.0 hideKeyboard", "0.0 dismissPopover"));
}

TEST(ClearPopoverPlacement, FromTheBarInPortraitAndBesideTheMenuInLandscape)
{
    using editor::PopoverArrow;
    struct Case {
        bool landscape;
        int toolSide;
        QRectF anchor;
        PopoverArrow arrows;
    };
    // Portrait anchors on the bar at x 413 with any arrow. Landscape anchors at y 405, at x 90
    // with a left arrow when toolSide is 1, and at x 820 with a right arrow when toolSide is 0.
    // The size is the same in all three.
    for (const Case& c : {Case{false, 1, QRectF(413, 0, 1, 1), PopoverArrow::Any},
                          Case{true, 1, QRectF(90, 405, 1, 1), PopoverArrow::Left},
                          Case{true, 0, QRectF(820, 405, 1, 1), PopoverArrow::Right}}) {
        const auto placement = editor::clearPopoverPlacement(c.landscape, c.toolSide);
        EXPECT_EQ(placement.anchor, c.anchor);
        EXPECT_EQ(placement.arrows, c.arrows);
        EXPECT_EQ(placement.contentSize, QSizeF(360, 255));
    }
}

TEST_F(PageManagementTest, AThumbnailChosenWhileATurnOrJumpIsUnderWayOrAPhotoIsPlacedChangesNothing)
{
    const struct {
        const char* name;
        bool editor::EditorState::*flag;
        bool value;
    } moments[] = {
        {"a turn under way", &editor::EditorState::turnInProgress, true},
        {"a jump under way", &editor::EditorState::step, false},
        {"a photo being placed", &editor::EditorState::imagePlacing, true},
    };
    showPage(2, 3);
    // previousPage is set to 1 so the test can see whether a jump changed it.
    state.previousPage = 1;
    for (const auto& m : moments) {
        SCOPED_TRACE(m.name);
        // Each flag is set to its busy value (for step that is false), a thumbnail is chosen, and
        // the flag is put back.
        state.*m.flag = m.value;
        pages->pagesGoToPage(3);
        state.*m.flag = !m.value;
        EXPECT_THAT(host->log, IsEmpty());
        EXPECT_EQ(state.previousPage, 1);
    }
    pages->pagesGoToPage(3);
    // With nothing busy, the chosen page is set as the jump target before bookmarkTurnPage, so the
    // log shows 3. checkState follows, and previousPage becomes the page that was shown, 2.
    EXPECT_THAT(host->log, ElementsAre("0.0 bookmarkTurnPage 3", "0.0 checkState"));
    EXPECT_EQ(state.previousPage, 2);
}

TEST_F(PageManagementTest, AThumbnailChosenBringsBackTheButtonTheStripTookAway)
{
    showPage(1, 3);
    for (const bool pen : {false, true}) {
        SCOPED_TRACE(pen ? "the pen connected" : "no pen");
        host->penConnected = pen;
        kit::ui::setAlpha(zoomButton, 0);
        kit::ui::setAlpha(penButton, 0);
        pages->pagesGoToPage(2);
        // Both buttons were faded to 0; choosing a page brings back the pen button when a pen is
        // connected, or else the zoom button, and leaves the other at 0.
        EXPECT_EQ(kit::ui::alpha(zoomButton), pen ? 0.0 : 1.0);
        EXPECT_EQ(kit::ui::alpha(penButton), pen ? 1.0 : 0.0);
    }
}

} // namespace
