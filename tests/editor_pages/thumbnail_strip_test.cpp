// The page-thumbnail strip: what it shows for a notebook, how a turn changes it, the jump from a
// thumbnail, and the Pages button's drag that uncovers it.

#include "editor/pages/strip_geometry.h"
#include "tests/editor_pages/pages_fixture.h"

#include "kit/ui/label.h"
#include "kit/ui/shadow.h"
#include "shell/store/image_transformers.h"

#include <gmock/gmock.h>

namespace {

using namespace pagestest;
using editor::Control;
using ::testing::ElementsAre;

// The colour and blur of a thumbnail's glow.
std::pair<QColor, double> glowOf(const QWidget* thumbnail)
{
    // shadowOf can return nothing. A thumbnail with no shadow then yields a default pair with an
    // invalid colour and blur 0, which equals neither glow below, so a missing glow fails the
    // comparison instead of crashing.
    const auto shadow = kit::ui::shadowOf(thumbnail);
    if (!shadow)
        return {};
    return {shadow->color, shadow->blur};
}
// The current page glows blue at 0.8 alpha with blur 3. Every other page gets the black glow with
// blur 8.
const std::pair<QColor, double> kBlueGlow{QColor::fromRgbF(0, 0, 1, 0.8f), 3};
const std::pair<QColor, double> kBlackGlow{QColor::fromRgbF(0, 0, 0, 0.8f), 8};

struct ThumbnailStripTest : PagesFixture {
    // Adds a pad, then one page row per number in the given order. Page 2 gets GraphPaper.png as
    // its paper and the rest get Whiteboard. Only the row whose number equals `current` is passed
    // to show. If `current` is not in the list, no row is shown, but currentPage is still set.
    void notebook(const std::vector<int>& numbers, int current)
    {
        addPad();
        for (int n : numbers) {
            auto row = addPage(n, inkImage(colourOf(n)), {},
                               n == 2 ? QStringLiteral("GraphPaper.png") : QStringLiteral("Whiteboard"));
            if (n == current)
                show(row);
        }
        state.currentPage = current;
    }
    // Hue is n * 40, so pages 1 to 5 get hues 40 to 200. Each thumbnail's ink can then be told
    // apart from its neighbours'.
    static QColor colourOf(int n) { return QColor::fromHsv(n * 40, 255, 255).toRgb(); }
    // Dereferences thumbnail n without a check, so callers must first know that it exists.
    QColor thumbnailInk(int n) { return inkColour(pages->thumbnails().thumbnail(n)->image(kit::ui::Button::State::Normal).pixels()); }
};

TEST(StripGeometry, PlacesFollowPageNumbers)
{
    // Each page number adds 114 to y, an 84-high frame plus a 30 gap: page 4 sits at 30 + 3 * 114
    // = 372. Five rows give 5 * 114 + 30 = 600 for the content height.
    EXPECT_EQ(editor::thumbnailFrame(1), QRectF(30, 30, 60, 84));
    EXPECT_EQ(editor::thumbnailFrame(4), QRectF(30, 372, 60, 84));
    EXPECT_EQ(editor::pageNumberLabelFrame(4), QRectF(30, 402, 60, 24));
    EXPECT_EQ(editor::insertButtonFrame(4), QRectF(90, 448, 44, 43));
    EXPECT_EQ(editor::stripContentSize(5), QSizeF(120, 600));
    // Only a file name with an extension maps to a "Thumb" picture. Whiteboard, which has no
    // extension, and a path that climbs with "../" both give an empty string.
    EXPECT_EQ(editor::paperThumbnailPicture(QStringLiteral("LinedPaperYellow.png")), QStringLiteral("LinedPaperYellowThumb.png"));
    EXPECT_EQ(editor::paperThumbnailPicture(QStringLiteral("Whiteboard")), QString());
    EXPECT_EQ(editor::paperThumbnailPicture(QStringLiteral("../x.png")), QString());
    // The reveal rectangle, or the content's last point when the content ends before it.
    EXPECT_EQ(editor::stripRevealRect(2, 2000), QRectF(30, 600, 60, 84));
    // With content only 500 high, the rectangle collapses to a 1x1 square at the content's last
    // point, y 499.
    EXPECT_EQ(editor::stripRevealRect(2, 500), QRectF(30, 499, 1, 1));
}

TEST_F(ThumbnailStripTest, ShowsEveryNumberedPageAtItsPlaceWithTheCurrentOneGlowing)
{
    // The rows are out of order, include a row numbered 0 and leave a gap at 4, while page 2 is
    // current.
    notebook({3, 1, 2, 5, 0}, 2);

    pages->makePageThumbs();

    const auto& thumbs = pages->thumbnails();
    for (int n : {1, 2, 3, 5}) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(thumbs.thumbnail(n));
        EXPECT_EQ(kit::ui::frame(thumbs.thumbnail(n)), editor::thumbnailFrame(n));
        EXPECT_EQ(thumbs.numberLabel(n)->text(), QString::number(n));
        EXPECT_EQ(kit::ui::frame(thumbs.numberLabel(n)), editor::pageNumberLabelFrame(n));
        EXPECT_EQ(thumbnailInk(n), colourOf(n));
        EXPECT_EQ(glowOf(thumbs.thumbnail(n)), n == 2 ? kBlueGlow : kBlackGlow);
    }
    // No thumbnail for the gap at 4 nor for the row numbered 0; every row counts for the height.
    EXPECT_FALSE(thumbs.thumbnail(4));
    EXPECT_FALSE(thumbs.thumbnail(0));
    // Five rows counted, including the row numbered 0, give 114 * 5 + 30 = 600, although only four
    // thumbnails are drawn.
    EXPECT_EQ(strip->contentSize().height(), 114 * 5 + 30);
    EXPECT_EQ(thumbs.thumbnail(2)->backgroundImage(kit::ui::Button::State::Normal).name(), QStringLiteral("GraphPaperThumb.png"));
    EXPECT_TRUE(thumbs.thumbnail(1)->backgroundImage(kit::ui::Button::State::Normal).isNull());
    EXPECT_EQ(kit::ui::frame(thumbs.insertButton()), editor::insertButtonFrame(2));
}

TEST_F(ThumbnailStripTest, AfterATurnTheLeftPageShowsItsNewInkAndTheInsertButtonMoves)
{
    notebook({1, 2, 3}, 2);
    pages->makePageThumbs();
    // Kept so the rebuild can be checked to reuse page 1's widget rather than make a new one.
    auto* unchanged = pages->thumbnails().thumbnail(1);

    // The turn from 2 to 3 saved page 2 with new ink.
    auto row = store.fetchFirst(entity::Page, kit::store::Predicate("(pageNO == %i)", {2}));
    // The turn is imitated by hand: page 2's stored thumbnail gets green ink, then previousPage
    // and currentPage are set before the strip is rebuilt.
    row.setImage(page::thumbdrawdata, shell::store::inkThumbnail(inkImage(Qt::green)));
    state.previousPage = 2;
    state.currentPage = 3;
    pages->makePageThumbs();

    const auto& thumbs = pages->thumbnails();
    EXPECT_EQ(thumbnailInk(2), QColor(Qt::green));
    EXPECT_EQ(glowOf(thumbs.thumbnail(2)), kBlackGlow);
    EXPECT_EQ(glowOf(thumbs.thumbnail(3)), kBlueGlow);
    EXPECT_EQ(kit::ui::frame(thumbs.insertButton()), editor::insertButtonFrame(3));
    EXPECT_EQ(thumbs.thumbnail(1), unchanged);
}

TEST_F(ThumbnailStripTest, AThumbnailJumpsToItsPageAndPutsTheStripAway)
{
    notebook({1, 2, 3}, 3);
    pages->makePageThumbs();
    // The zoom button is hidden first, so the jump can be seen raising it back to 1.
    kit::ui::setAlpha(zoomButton, 0);

    pages->thumbnails().thumbnail(1)->click();

    EXPECT_EQ(host->bookmarkTarget, 1);
    EXPECT_EQ(state.previousPage, 3);
    EXPECT_EQ(kit::ui::alpha(zoomButton), 1.0);
    // The jump asks the host for bookmarkTurnPage and then checkState, in that order.
    EXPECT_THAT(host->log, ElementsAre("0.0 bookmarkTurnPage 1", "0.0 checkState"));
}

TEST_F(ThumbnailStripTest, TheInsertButtonInsertsAfterThePageShown)
{
    notebook({1, 2, 3}, 2);
    pages->makePageThumbs();

    pages->thumbnails().insertButton()->click();
    // The checks come only after the virtual clock is advanced by zero.
    clock.advance(0);

    // Room is made after page 2, so the old page 3 moves to 4. The new page itself is only asked
    // for through the logged rightTurn.
    EXPECT_THAT(storedPages(), ElementsAre(1, 2, 4));
    EXPECT_THAT(host->log, ElementsAre("0.0 rightTurn"));
}

TEST_F(ThumbnailStripTest, DraggingThePagesButtonFarOpensTheStripAndATapClosesIt)
{
    notebook({1, 2, 3}, 1);
    pages->makePageThumbs();

    press(30);
    EXPECT_EQ(kit::ui::alpha(strip), 1.0);
    // From the press at 30, the drag to 130 moves the page by 100. The drag to 230 would give 200,
    // but the page stops at the strip's width of 140.
    drag(130);
    EXPECT_EQ(pageX(), 100);
    drag(230);
    EXPECT_EQ(pageX(), 140);
    lift(230);
    EXPECT_TRUE(pages->isStripOpen());
    EXPECT_EQ(pageX(), 140);
    EXPECT_EQ(kit::ui::alpha(zoomButton), 0.0);
    EXPECT_TRUE(stripInFront());

    // Held off for 0.1 s after the finger left.
    press(170);
    // This tap falls inside the 0.1 s guard, so the strip stays open.
    lift(170);
    EXPECT_TRUE(pages->isStripOpen());
    clock.advance(0.1);

    // After the guard, pressing on the open strip sends it behind the page, and lifting closes it.
    press(170);
    EXPECT_FALSE(stripInFront());
    lift(170);
    EXPECT_FALSE(pages->isStripOpen());
    EXPECT_EQ(pageX(), 0);
    EXPECT_EQ(kit::ui::alpha(strip), 0.0);
    EXPECT_EQ(kit::ui::alpha(zoomButton), 1.0);
}

TEST_F(ThumbnailStripTest, AShortDragOpensFullyAndThePenButtonFadesInsteadOfZoom)
{
    notebook({1}, 1);
    pages->makePageThumbs();
    // With a pen connected, the pen button fades out instead of zoom. Zoom was already 0, so its 0
    // afterwards shows that it was not raised.
    host->penConnected = true;
    kit::ui::setAlpha(penButton, 1);
    kit::ui::setAlpha(zoomButton, 0);

    press(30);
    // A drag of only 50 still ends with the page fully open at 140.
    drag(80);
    lift(80);

    EXPECT_EQ(pageX(), 140);
    EXPECT_EQ(kit::ui::alpha(penButton), 0.0);
    EXPECT_EQ(kit::ui::alpha(zoomButton), 0.0);
}

TEST_F(ThumbnailStripTest, TheLayoutPassPutsAnOpenStripBehindThePageAndForgetsIt)
{
    notebook({1, 2}, 1);
    pages->makePageThumbs();
    press(30);
    drag(230);
    lift(230);
    ASSERT_TRUE(stripInFront());

    pages->resetStripFlags(false);

    EXPECT_FALSE(pages->isStripOpen());
    EXPECT_FALSE(stripInFront());
}

} // namespace
