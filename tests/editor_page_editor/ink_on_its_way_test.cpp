// A turn never waits for the next page's stored ink: the page is shown while its ink is decoded on
// a thread of its own, and the canvas is not ready for drawing until the ink is drawn in. A stroke
// begun meanwhile is kept, over the stored ink (also when the editor is left at once), and an ink
// that arrives for a page no longer shown reaches nothing.
//
// The decoded ink comes back through the clock's main-thread queue, so until the test runs the
// clock the ink is certainly not in, whatever the machine's speed.

#include "editor_fixture.h"

#include "editor/pages/page_management.h"
#include "editor/persistence/page_ink.h"
#include "ink/draw_view/draw_view.h"
#include "kit/ui/label.h"

#include <QTest>

namespace {

using namespace editortest;

struct InkOnItsWay : EditorFixture {
    // A notebook of page 1 without ink, page 2 with a blue square at (100, 100, 100, 100) and page
    // 3 with a green one at (400, 400, 100, 100); open on page 1 with the pen.
    void SetUp() override
    {
        EditorFixture::SetUp();
        addPad();
        addPage(1);
        addPage(2, inkImage(Qt::blue));
        addPage(3, test_support::pageInk(Qt::green, QRect(400, 400, 100, 100)));
        open(1);
        editor->setStateDraw();
        advance(1.0);
    }
    void advance(double seconds)
    {
        for (double t = 0; t < seconds; t += 0.05) {
            clock.advance(0.05);
            QCoreApplication::sendPostedEvents(nullptr, 0);
        }
    }
    // The decoding finishes; what it posted back runs with the next turns of the clock.
    void inkArrives()
    {
        editor->pageInk().waitForDecoding();
        advance(1.0);
    }
    // A stroke with the mouse along row 150, from x 50 to 250: across page 2's square.
    void stroke()
    {
        ink::DrawView* canvas = editor->drawView();
        QTest::mousePress(canvas, Qt::LeftButton, {}, QPoint(50, 150));
        for (int x = 60; x <= 250; x += 10)
            QTest::mouseMove(canvas, QPoint(x, 150), 5);
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, QPoint(250, 150), 5);
    }
    QString pageShown() const { return editor->pageLabel()->text(); }
};

// The stroke (black: the pen's colour at its first use) drawn over page 2's blue square, and the
// square itself where the stroke does not pass. Drawn under the stored ink, it would not show on
// the square.
void expectStrokeOverTheBlueSquare(const QImage& ink)
{
    ASSERT_FALSE(ink.isNull());
    EXPECT_EQ(ink.pixelColor(120, 120), QColor(Qt::blue)) << "the stored ink";
    EXPECT_GT(ink.pixelColor(70, 150).alpha(), 0) << "the stroke, beside the square";
    EXPECT_LT(ink.pixelColor(150, 150).blue(), 128) << "the stroke, over the square";
}

TEST_F(InkOnItsWay, ATurnShowsThePageBeforeItsInkAndAStrokeBegunMeanwhileIsDrawnOverIt)
{
    editor->turner().rightTurn();
    EXPECT_EQ(pageShown(), "Page 2");
    EXPECT_FALSE(editor->isReadyForDrawing());

    stroke();
    EXPECT_EQ(editor->drawView()->snapshot().pixelColor(70, 150).alpha(), 0) << "held until the ink is in";
    EXPECT_TRUE(editor::editorState().clean) << "nothing drawn on the page yet";

    inkArrives();
    EXPECT_TRUE(editor->isReadyForDrawing());
    expectStrokeOverTheBlueSquare(editor->drawView()->snapshot());
    EXPECT_FALSE(editor::editorState().clean) << "the stroke is a change of the page";
    EXPECT_TRUE(editor->drawView()->undoBuffers().size() < 2) << "the first stroke on a page is not undone";

    // The next save writes the page with both.
    editor->saveBoth();
    kit::store::Store reader;
    expectStrokeOverTheBlueSquare(storedPage(reader, 2).image(page::drawdata));
}

TEST_F(InkOnItsWay, LeavingRightAfterATurnKeepsAStrokeBegunBeforeTheInkCame)
{
    editor->turner().rightTurn();
    stroke();
    goBack();
    kit::store::Store reader;
    expectStrokeOverTheBlueSquare(storedPage(reader, 2).image(page::drawdata));
}

TEST_F(InkOnItsWay, AClearBeforeTheInkCameClearsThePageAndStaysCleared)
{
    editor->turner().rightTurn();
    editor->pages().clearDrawing();

    inkArrives();
    EXPECT_EQ(editor->drawView()->snapshot().pixelColor(120, 120).alpha(), 0) << "the ink came back over the clear";
    editor->saveBoth();
    kit::store::Store reader;
    const QImage stored = storedPage(reader, 2).image(page::drawdata);
    EXPECT_TRUE(stored.isNull() || stored.pixelColor(120, 120).alpha() == 0) << "the stored ink was kept";
}

TEST_F(InkOnItsWay, ASaveBeforeTheInkCameKeepsTheStrokeOnTheCanvasAfterTheTurnEnds)
{
    editor->turner().rightTurn();
    stroke();
    editor->saveBothMainThread();
    inkArrives();
    expectStrokeOverTheBlueSquare(editor->drawView()->snapshot());
}

TEST_F(InkOnItsWay, InkThatArrivesForAPageNoLongerShownReachesNothing)
{
    // Page 3 is shown before page 2's ink has come back.
    editor->turner().rightTurn();
    editor->turner().resetPageTurning();
    editor->turner().rightTurn();
    EXPECT_EQ(pageShown(), "Page 3");

    inkArrives();
    const QImage shown = editor->drawView()->snapshot();
    EXPECT_EQ(shown.pixelColor(450, 450), QColor(Qt::green));
    EXPECT_EQ(shown.pixelColor(150, 150).alpha(), 0) << "page 2's ink on page 3";
    EXPECT_EQ(shared.drawImageNew.pixelColor(150, 150).alpha(), 0);
    EXPECT_TRUE(editor::editorState().clean);
}

} // namespace
