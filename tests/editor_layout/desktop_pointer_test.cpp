// The pointer in the real application: a touchpad's sideways swipe turns one page per gesture, and
// its scrolling pans a zoomed page also while the pen is the tool.

#include "tests/editor_layout/desktop_app.h"

#include <QApplication>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

using DesktopPointer = test_support::DesktopApp;

// One step of a touchpad's scrolling at a window point, given to whatever the window shows there
// and passed on to its parents until one takes it, as the desktop delivers it.
void scrollStep(kit::ui::Window* window, QPointF at, QPoint pixels, Qt::ScrollPhase phase)
{
    for (QWidget* w = window->childAt(at.toPoint()); w && w != window; w = w->parentWidget()) {
        QWheelEvent wheel(w->mapFrom(window, at), window->mapToGlobal(at), pixels, pixels * 4, Qt::NoButton,
                          Qt::NoModifier, phase, false);
        wheel.setAccepted(false);
        QCoreApplication::sendEvent(w, &wheel);
        if (wheel.isAccepted())
            return;
    }
}

TEST_F(DesktopPointer, ASidewaysSwipeTurnsOnePageAndScrollingPansAZoomedPageWithThePen)
{
    editor::indPadViewCont* screen = openNotebookToDraw();
    ASSERT_NE(screen, nullptr);
    kit::ui::ScrollView* scroll = screen->padScroll();
    const QPointF middle = windowPointOfPage(scroll, QPointF(384, 480));
    auto page = [] { return editor::editorState().currentPage; };

    // A gesture of many sideways steps, with the glide after it: one turn.
    auto swipe = [&](int dx) {
        scrollStep(window(), middle, QPoint(0, 0), Qt::ScrollBegin);
        for (int i = 0; i < 8; ++i)
            scrollStep(window(), middle, QPoint(dx, 2), Qt::ScrollUpdate);
        scrollStep(window(), middle, QPoint(0, 0), Qt::ScrollEnd);
        for (int i = 0; i < 5; ++i)
            scrollStep(window(), middle, QPoint(dx, 0), Qt::ScrollMomentum);
        wait(1.5);
    };
    swipe(-30);
    EXPECT_EQ(page(), 2) << "fingers to the left: forward, once";
    swipe(-30);
    EXPECT_EQ(page(), 3);
    swipe(30);
    EXPECT_EQ(page(), 2) << "to the right: back";

    // A short sideways brush is no swipe.
    scrollStep(window(), middle, QPoint(-20, 0), Qt::NoScrollPhase);
    wait(1.0);
    EXPECT_EQ(page(), 2);

    // Zoomed, with the pen as the tool: scrolling moves the page, and draws nothing.
    scroll->setZoomScale(1.8);
    const double before = scroll->contentOffset().y();
    for (int i = 0; i < 5; ++i)
        scrollStep(window(), windowPointOfPage(scroll, QPointF(384, 480)), QPoint(0, -40), Qt::NoScrollPhase);
    EXPECT_GT(scroll->contentOffset().y(), before + 100);
}

} // namespace
