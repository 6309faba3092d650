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

} // namespace
