// Deleting, inserting and jumping through the real page turner: the page that is shown afterwards,
// what is saved on the way and what the strip shows after the turn.

#include "editor/pages/strip_geometry.h"
#include "editor/turning/page_turner.h"
#include "tests/editor_pages/pages_fixture.h"

#include <gmock/gmock.h>

namespace {

using namespace pagestest;
using ::testing::ElementsAre;

// The editor's side of the turn road over the fixture's store: fetching, creating and showing
// pages and the saves; the layers on screen are left out.
struct TurningEditor : editor::TurningHost {
    // Held by reference, so this adapter must not outlive the fixture.
    PagesFixture& f;
    explicit TurningEditor(PagesFixture& fixture) : f(fixture) {}

    void saveBoth() override { f.persistence->saveBoth(); }
    void saveBothMainThread() override { f.persistence->saveBothMainThread(); }
    void makeAndSaveNewPage(int n) override { f.persistence->makeAndSaveNewPage(n); }
    // Clears pageArray, then adds at most the one row matching this pad and number. The result is
    // Found exactly when such a row was added.
    editor::PageLookup fetchPage(int n) override
    {
        f.open.pageArray.clear();
        if (auto row = f.store.fetchFirst(entity::Page, kit::store::Predicate("(pagePadID == %@) AND (pageNO == %i)", {kPadId, n})))
            f.open.pageArray.push_back(row);
        return f.open.pageArray.empty() ? editor::PageLookup::Absent : editor::PageLookup::Found;
    }
    void tellPageNotReadable(int) override {}
    // Counts only this pad's rows, so the other notebook's pages never change the turner's page
    // count.
    int pageRowCount() override { return f.store.count(entity::Page, kit::store::Predicate("(pagePadID == %@)", {kPadId})); }
    // Uses the front of pageArray without a check, so it must follow a fetchPage that returned
    // Found.
    void adoptFetchedPage() override
    {
        // The canvas and the text layer now show the page.
        f.show(f.open.pageArray.front());
        f.canvas.drawing = f.open.page.image(page::drawdata);
        f.text.value = f.open.page.text(page::text);
    }
    void setNotebookLastPage(int) override {}
    void setCurrentPadPage(int) override {}
    void forgetLastHTML() override {}
    void checkState() override {}
    void stopTextLoading() override {}
    void loadPageText() override {}
    void updateImages() override {}
    QString currentPageBackground() const override { return {}; }
    void showPaperPicture(const QString&) override {}
    // Returns a callable that does nothing, so the turner can call it without any picture being
    // shown.
    std::function<void()> pdfPictureShower() override { return [] {}; }
    void eraseCanvas() override {}
    void drawStoredInk() override {}
    void clearUndo() override {}
    void capturePageForTransition() override {}
    void animatePageTransition(editor::TurnDirection, double) override {}
    void setTurnArrowsEnabled(bool) override {}
    void setLeftArrowAlpha(double) override {}
    void setPageLabel(int) override {}
    // The layout is fixed at portrait, and padState and currentState both at 1, whatever the
    // turner sets.
    bool isPortrait() const override { return true; }
    void clearThumbnailStrip() override { f.pages->clearThumbnailStrip(); }
    void makePageThumbs() override { f.pages->makePageThumbs(); }
    void dismissPopoverIfShown() override {}
    int padState() const override { return 1; }
    int currentState() const override { return 1; }
    void setStateText() override {}
    void setStateDraw() override {}
    void setStateEraseNoPopup() override {}
    // The target is the page of the last thumbnail clicked, which the host records.
    int bookmarkTurnTarget() const override { return f.host->bookmarkTarget; }
};

// Routes the host's rightTurn and jump requests into a real PageTurner, so the strip's buttons
// drive the full turn.
struct TurnRoad : PagesFixture {
    std::unique_ptr<TurningEditor> turning;
    std::unique_ptr<editor::PageTurner> turner;

    void SetUp() override
    {
        PagesFixture::SetUp();
        handOver.title = QStringLiteral("Physics");
        turning = std::make_unique<TurningEditor>(*this);
        // The turner keeps references to the adapter and the state, so TearDown destroys it before
        // the fixture goes.
        turner = std::make_unique<editor::PageTurner>(*turning, state);
        host->onRightTurn = [this] { turner->rightTurn(); };
        host->onJump = [this] { turner->bookmarkTurnPage(); };
    }
    void TearDown() override
    {
        turner.reset();
        PagesFixture::TearDown();
    }
    // A notebook of `count` pages, each with its own ink and text, open at page n.
    void openAt(int n, int count)
    {
        addPad();
        for (int i = 1; i <= count; ++i)
            addPage(i, inkImage(QColor::fromHsv(i * 40, 255, 255).toRgb()), QStringLiteral("text %1").arg(i));
        // Loads page n into the canvas and text through the same adapter the turner uses, then
        // builds the strip.
        state.currentPage = n;
        turning->fetchPage(n);
        turning->adoptFetchedPage();
        // The jump test below clears this flag before it expects the canvas ink in page 3's
        // thumbnail.
        state.clean = true;
        pages->makePageThumbs();
    }
};

TEST_F(TurnRoad, DeletingTheLastPageShowsAnEmptyPageWithItsNumber)
{
    openAt(3, 3);
    canvas.drawing = inkImage(Qt::green); // drawn on, never to be written

    pages->deletePage();
    // 1.5 s on the virtual clock lets the delete's timed turn run to its end, after which
    // deleteTurn is false again.
    clock.advance(1.5);

    EXPECT_EQ(state.currentPage, 3);
    EXPECT_FALSE(state.deleteTurn);
    // Deleting page 3 of 3 still leaves three rows, the last being a new empty page under the same
    // number.
    EXPECT_THAT(storedPages(), ElementsAre(1, 2, 3));
    const auto shown = storedPage(3);
    EXPECT_FALSE(shown.hasText);
    EXPECT_TRUE(shown.drawing.isNull());
    // The strip was built again after the turn, with the new page glowing.
    ASSERT_TRUE(pages->thumbnails().thumbnail(3));
    EXPECT_EQ(kit::ui::frame(pages->thumbnails().insertButton()), editor::insertButtonFrame(3));
}

TEST_F(TurnRoad, DeletingTheOnlyPageLeavesAnEmptyPageOne)
{
    openAt(1, 1);
    pages->deletePage();
    clock.advance(1.5);

    EXPECT_EQ(state.currentPage, 1);
    EXPECT_THAT(storedPages(), ElementsAre(1));
    EXPECT_FALSE(storedPage(1).hasText);
}

TEST_F(TurnRoad, DeletingAMiddlePageShowsTheNextOneUnderItsNumber)
{
    openAt(2, 4);
    pages->deletePage();
    clock.advance(1.5);

    EXPECT_EQ(state.currentPage, 2);
    // The old page 3's text now shows under number 2.
    EXPECT_EQ(open.page.text(page::text), QStringLiteral("text 3"));
    EXPECT_THAT(storedPages(), ElementsAre(1, 2, 3));
}

TEST_F(TurnRoad, InsertingSavesThePageShownAndTurnsOntoANewEmptyPage)
{
    openAt(2, 4);
    canvas.drawing = inkImage(Qt::green);

    pages->insertPage();
    clock.advance(1.0);

    EXPECT_EQ(state.currentPage, 3);
    // Making room moves pages 3 and 4 to 4 and 5, and the new empty page takes number 3, giving
    // five rows.
    EXPECT_THAT(storedPages(), ElementsAre(1, 2, 3, 4, 5));
    // The green ink on the canvas was written to page 2 before the turn.
    EXPECT_EQ(inkColour(storedPage(2).drawing), QColor(Qt::green));
    EXPECT_FALSE(storedPage(3).hasText);
    EXPECT_EQ(storedPage(4).text, QStringLiteral("text 3"));
    EXPECT_EQ(storedPage(5).text, QStringLiteral("text 4"));
    ASSERT_TRUE(pages->thumbnails().thumbnail(5));
}

TEST_F(TurnRoad, AJumpFromTheStripShowsTheLeftPagesNewThumbnailAfterTheTurn)
{
    openAt(3, 3);
    canvas.drawing = inkImage(Qt::green);
    state.clean = false;

    pages->thumbnails().thumbnail(1)->click();
    clock.advance(0.5);

    EXPECT_EQ(state.currentPage, 1);
    EXPECT_EQ(state.previousPage, 3);
    const auto thumbnail = pages->thumbnails().thumbnail(3)->image(kit::ui::Button::State::Normal).pixels();
    // Page 3's thumbnail, rebuilt after the turn, shows the green ink that was still on the canvas
    // when the jump began.
    EXPECT_EQ(inkColour(thumbnail), QColor(Qt::green));
    EXPECT_EQ(kit::ui::frame(pages->thumbnails().insertButton()), editor::insertButtonFrame(1));
}

} // namespace
