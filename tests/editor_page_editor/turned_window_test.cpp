// Keys and strokes across a turn of the window (Ctrl+R), in the real application offscreen on the
// virtual clock: typing goes on in the page text after the turn, and ink lands on the page where
// the pointer was, whether the stroke begins as the page moves into its new place or was already
// under way when the window turned.

#include "tests/editor_page_editor/real_editor.h"

#include "editor/typing/typing_controls.h"
#include "kit/ui/view.h"

#include <QWindow>

namespace {

using namespace realeditor;

class TurnedWindow : public RealEditor {
protected:
    void SetUp() override
    {
        RealEditor::SetUp();
        running = launch();
        screen = openNotebook(running->app, newNotebook(running->app, QStringLiteral("Turns")));
        ASSERT_NE(screen, nullptr);
    }

    kit::ui::Window* window() const { return running->app.window(); }
    QWindow* native() const { return window()->windowHandle(); }

    // Typed on the desk, through the window, wherever the keys are.
    void type(const QString& text)
    {
        for (const QChar c : text)
            QTest::keyClick(native(), c.toLatin1());
    }
    void turn() { QTest::keyClick(native(), Qt::Key_R, Qt::ControlModifier); }

    // A point of the page as a point of the window, through the layout shown now.
    QPoint windowPointOfPage(QPointF pagePoint) const
    {
        ink::DrawView* canvas = screen->drawView();
        return window()->mapFromScreenArea(canvas->mapTo(window()->screenView(), pagePoint)).toPoint();
    }
    // The rows of the page (in points) that hold ink in column x.
    std::pair<int, int> inkedRows(const QImage& ink, int x) const
    {
        const double sx = ink.width() / 768.0, sy = ink.height() / 960.0;
        int top = -1, bottom = -1;
        for (int y = 0; y < 960; ++y) {
            if (ink.pixelColor(int(x * sx), int(y * sy)).alpha() == 0)
                continue;
            if (top < 0)
                top = y;
            bottom = y;
        }
        return {top, bottom};
    }

    std::string pageText() const { return screen->pageTextView()->text().value_or(QString()).trimmed().toStdString(); }

    std::unique_ptr<RunningApp> running;
    editor::indPadViewCont* screen = nullptr;
};

TEST_F(TurnedWindow, TypingGoesOnInThePageTextAtTheCaretAfterEachTurn)
{
    // At one point per pixel, and shown scaled into a smaller window.
    for (const double scale : {1.0, 0.6}) {
        SCOPED_TRACE(scale);
        if (scale != 1.0) {
            window()->resize((window()->bounds().size() * scale).toSize());
            wait(0.5);
            ASSERT_LT(window()->screenScale(), 0.9);
        }
        chooseTool(*screen, 2);
        wait(0.5);
        screen->pageTextView()->clear();
        QTest::mouseClick(screen->pageTextView()->viewport(), Qt::LeftButton, {}, QPoint(100, 20));
        type(QStringLiteral("abc "));
        wait(1.0);
        ASSERT_EQ(pageText(), "abc");

        // Typed at once after the turn.
        turn();
        ASSERT_TRUE(kit::ui::isLandscape(window()->interfaceOrientation()));
        type(QStringLiteral("def "));
        wait(1.0);
        EXPECT_EQ(pageText(), "abc def");

        // The turn ends editing, as a touch elsewhere would: the key row goes.
        turn();
        wait(1.0);
        EXPECT_FALSE(editor::editorState().textEditingActive);
        EXPECT_EQ(kit::ui::alpha(screen->typingControls()->kbHolder()), 0.0);
        type(QStringLiteral("ghi"));
        wait(1.0);
        EXPECT_EQ(pageText(), "abc def ghi");
        EXPECT_TRUE(editor::editorState().textEditingActive) << "typing on is editing again";
    }
}

TEST_F(TurnedWindow, AStrokeBegunBeforeTheWindowHasItsTurnedShapeIsStraightUnderThePointer)
{
    // On a screen smaller than the screen area, as the window shows it scaled.
    window()->resize((window()->bounds().size() * 0.6).toSize());
    chooseTool(*screen, 1);
    wait(0.5);
    // Where the row of the page lies in the window once the turn is over.
    turn();
    wait(0.5);
    const QSize turnedSize = window()->size();
    const QPoint from = windowPointOfPage(QPointF(200, 400)), to = windowPointOfPage(QPointF(500, 400));
    turn();
    wait(0.5);

    // The desktop gives the window its turned shape a moment after the turn: until then the turned
    // screen shows fitted into the old shape.
    window()->setFixedSize(window()->size());
    turn();
    ASSERT_TRUE(window()->isTurning());
    QTest::mousePress(native(), Qt::LeftButton, {}, from);
    auto moveTo = [&](int i) {
        wait(0.03);
        QTest::mouseMove(native(), from + (to - from) * (i / 10.0));
    };
    for (int i = 1; i <= 5; ++i)
        moveTo(i);
    window()->setMinimumSize(120, 120);
    window()->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    window()->resize(turnedSize);
    ASSERT_FALSE(window()->isTurning());
    for (int i = 6; i <= 10; ++i)
        moveTo(i);
    QTest::mouseRelease(native(), Qt::LeftButton, {}, to);
    wait(1.0);

    const QImage ink = screen->drawView()->snapshot();
    for (int x = 220; x <= 480; x += 20) {
        SCOPED_TRACE(x);
        const auto [top, bottom] = inkedRows(ink, x);
        EXPECT_LE(top, 400);
        EXPECT_GE(bottom, 400);
        EXPECT_LT(bottom - top, 12) << "one row of ink, not a bend";
    }
}

TEST_F(TurnedWindow, AStrokeUnderWayWhenTheWindowTurnsEndsThere)
{
    chooseTool(*screen, 1);
    wait(0.5);
    const QPoint from = windowPointOfPage(QPointF(200, 400)), middle = windowPointOfPage(QPointF(350, 400));
    QTest::mousePress(native(), Qt::LeftButton, {}, from);
    for (int i = 1; i <= 5; ++i)
        QTest::mouseMove(native(), from + (middle - from) * (i / 5.0));
    turn();
    for (int i = 1; i <= 5; ++i) {
        wait(0.1);
        QTest::mouseMove(native(), middle + QPoint(30 * i, 0));
    }
    QTest::mouseRelease(native(), Qt::LeftButton, {}, middle + QPoint(150, 0));
    wait(1.0);

    const QImage ink = screen->drawView()->snapshot();
    for (int x = 220; x <= 330; x += 20) {
        const auto [top, bottom] = inkedRows(ink, x);
        EXPECT_TRUE(top <= 400 && bottom >= 400 && bottom - top < 12) << "the stroke up to the turn, at x " << x;
    }
    int inkedElsewhere = 0;
    const double sx = ink.width() / 768.0, sy = ink.height() / 960.0;
    for (int x = 0; x < 768; x += 4)
        for (int y = 0; y < 960; y += 4)
            inkedElsewhere += (y < 385 || y > 415) && ink.pixelColor(int(x * sx), int(y * sy)).alpha() > 0;
    EXPECT_EQ(inkedElsewhere, 0) << "nothing drawn after the turn";
}

} // namespace
