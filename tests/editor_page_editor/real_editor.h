#pragma once
// The application as people run it, every feature plugged in, offscreen on the virtual clock: a
// fixture that launches it in a temporary home, makes and opens notebooks through the library and
// drives the page editor with mouse and key events, as the end-to-end tests of the editor share it.

#include "app/features.h"
#include "editor/page_editor/ind_pad_view_cont.h"
#include "editor/page_text/page_text_view_sub.h"
#include "editor/pages/page_management.h"
#include "editor/pages/thumbnail_strip.h"

#include "ink/draw_view/draw_view.h"
#include "kit/foundation/clock.h"
#include "kit/foundation/notification_center.h"
#include "kit/foundation/user_defaults.h"
#include "kit/services/dropbox_session.h"
#include "kit/store/store.h"
#include "kit/ui/application.h"
#include "kit/ui/button.h"
#include "kit/ui/navigation_controller.h"
#include "kit/ui/popover.h"
#include "kit/ui/segmented_control.h"
#include "kit/ui/view.h"
#include "kit/ui/window.h"
#include "shell/app_delegate/tessaron_app_delegate.h"
#include "shell/library/library_hooks.h"
#include "shell/library/root_view_controller.h"
#include "shell/store/model.h"
#include "tests/support/running_app.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace realeditor {

namespace page = shell::store::page;
namespace pad = shell::store::pad;
namespace image = shell::store::image;
namespace entity = shell::store::entity;

// Ink along row y of the page (in points) between x 220 and 480, on an image of the page at any
// scale.
inline bool hasInkAlongRow(const QImage& ink, int y)
{
    if (ink.isNull())
        return false;
    const double sx = ink.width() / 768.0, sy = ink.height() / 960.0;
    int inked = 0;
    for (int x = 220; x <= 480; x += 20)
        inked += ink.pixelColor(int(x * sx), int(y * sy)).alpha() > 0;
    return inked >= 10;
}

// Ink along the stroke drawn below.
inline bool hasInkAlongTheStroke(const QImage& ink)
{
    return hasInkAlongRow(ink, 400);
}

using test_support::RunningApp;

class RealEditor : public test_support::RunningAppTest {
protected:
    // A page's stored ink is decoded on a thread of its own and comes in through the clock: time
    // passes here as though the decoding took none, so that a turn's ink is in when the turn draws
    // it in (and a decoding that starts meanwhile is in by the end).
    void wait(double seconds) override
    {
        waitForStoredInk();
        RunningAppTest::wait(seconds);
        waitForStoredInk();
        clock.runPosted();
    }
    // The page editor on screen, if any.
    static editor::indPadViewCont* shownEditor()
    {
        auto* window = kit::ui::Window::keyWindow();
        auto* nav = window ? dynamic_cast<kit::ui::NavigationController*>(window->rootViewController()) : nullptr;
        return nav ? dynamic_cast<editor::indPadViewCont*>(nav->topViewController()) : nullptr;
    }
    static void waitForStoredInk()
    {
        if (auto* screen = shownEditor())
            screen->pageInk().waitForDecoding();
    }

    std::unique_ptr<RunningApp> launch()
    {
        skipFirstUseScreens();
        kit::UserDefaults::standard().setInteger("FirstTask", 1); // the task list's tip too
        auto running = startApp();
        running->application.watchWindow(running->app.window());
        // The window comes to the front as it does on the desk, so that the text can take the keys.
        QCoreApplication::processEvents();
        EXPECT_EQ(QApplication::activeWindow(), running->app.window());
        wait(1.0);
        return running;
    }

    // Clicks a segment of one of the editor's bars in the navigation bar: the tool bar has three
    // segments, the action bar eight.
    static void clickBar(editor::indPadViewCont& screen, int segments, int segment)
    {
        QWidget* bars = screen.navigationItem()->titleView();
        ASSERT_NE(bars, nullptr);
        for (auto* control : bars->findChildren<kit::ui::SegmentedControl*>()) {
            if (control->numberOfSegments() != segments)
                continue;
            const QPoint at(20 + segment * 40, control->height() / 2);
            QTest::mouseClick(control, Qt::LeftButton, {}, at);
            return;
        }
        FAIL() << "no bar of " << segments << " segments";
    }
    // 0 eraser, 1 pen, 2 text.
    static void chooseTool(editor::indPadViewCont& screen, int segment) { clickBar(screen, 3, segment); }
    // 2 photo, 5 pen and font picker, 6 clear popover.
    static void chooseAction(editor::indPadViewCont& screen, int segment) { clickBar(screen, 8, segment); }

    // Clicks into the page's text and types.
    void typeOnPage(editor::indPadViewCont& screen, const QString& words)
    {
        PageTextViewSub* text = screen.pageTextView();
        QTest::mouseClick(text->viewport(), Qt::LeftButton, {}, QPoint(100, 20));
        QTest::keyClicks(text, words);
        wait(0.5);
    }

    // Drags the Pages button far to the right, which leaves the thumbnail strip open.
    void openStrip(editor::indPadViewCont& screen)
    {
        kit::ui::Button* button = screen.pagesButton();
        QTest::mousePress(button, Qt::LeftButton, {}, QPoint(20, 20));
        QTest::mouseMove(button, QPoint(220, 20));
        QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(220, 20));
        wait(0.5);
    }

    // A tap on the screen outside the editor's popover, which closes it.
    void tapOutsidePopover(editor::indPadViewCont& screen)
    {
        QWidget* area = kit::ui::presentationArea(screen.view());
        ASSERT_NE(area, nullptr);
        const QPoint far(area->width() - 5, area->height() - 5);
        QWidget* shield = area->childAt(far);
        ASSERT_NE(shield, nullptr);
        QTest::mouseClick(shield, Qt::LeftButton, {}, shield->mapFrom(area, far));
        wait(0.5);
    }

};

// A stroke with the mouse across row y of the page, from x 200 to 500.
inline void drawStroke(ink::DrawView* canvas, int y = 400)
{
    QTest::mousePress(canvas, Qt::LeftButton, {}, QPoint(200, y));
    for (int x = 210; x <= 500; x += 10)
        QTest::mouseMove(canvas, QPoint(x, y), 5);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, QPoint(500, y), 5);
}

} // namespace realeditor
