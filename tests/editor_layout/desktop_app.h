#pragma once
// The real application on the desk screen of the test run, with a notebook open: what the tests of
// the desktop routes (window fit, keys, pointer) start from.

#include "app/features.h"
#include "editor/page_editor/ind_pad_view_cont.h"
#include "ink/draw_view/draw_view.h"
#include "kit/foundation/clock.h"
#include "kit/foundation/notification_center.h"
#include "kit/foundation/user_defaults.h"
#include "kit/services/dropbox_session.h"
#include "kit/ui/application.h"
#include "kit/ui/button.h"
#include "kit/ui/navigation_bar.h"
#include "kit/ui/navigation_controller.h"
#include "kit/ui/scroll_view.h"
#include "kit/ui/window.h"
#include "shell/app_delegate/tessaron_app_delegate.h"
#include "shell/library/library_hooks.h"
#include "shell/library/root_view_controller.h"
#include "shell/store/model.h"
#include "tests/support/running_app.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace test_support {

class DesktopApp : public RunningAppTest {
protected:
    void SetUp() override
    {
        RunningAppTest::SetUp();
        skipFirstUseScreens();
    }
    void TearDown() override
    {
        running.reset();
        RunningAppTest::TearDown();
    }

    // Time passing on the virtual clock. The store's writer thread is let finish what was asked of
    // it first and again at the end, so a row written "in the background" has landed, however
    // busy the machine.
    void wait(double seconds) override
    {
        settleStore();
        advance(seconds);
        settleStore();
    }
    void settleStore()
    {
        if (running)
            running->app.store().waitForBlockSaves();
        clock.runPosted();
        QCoreApplication::sendPostedEvents(nullptr, 0);
    }

    // Whether a notification has come since this was made.
    struct Heard {
        explicit Heard(const QString& name) { observers.on(name, [this] { posted = true; }); }
        bool posted = false;
        kit::Observers observers;
    };

    // The application launched, showing the library.
    RootViewController* launchApp()
    {
        running = startApp();
        QCoreApplication::processEvents();
        wait(1.0);
        return libraryOf(running->app);
    }

    // The application launched, a notebook made and opened, the pen chosen.
    editor::indPadViewCont* openNotebookToDraw()
    {
        if (!running)
            launchApp();
        const QString padId = newNotebook(running->app, QStringLiteral("Fitted"));
        if (padId.isEmpty())
            return nullptr;
        auto* screen = openNotebook(running->app, padId);
        if (screen)
            screen->setStateDraw();
        wait(0.5);
        return screen;
    }

    kit::ui::Window* window() const { return running->app.window(); }

    // Keys pressed on the desk: through the window, as the desktop hands them over.
    void press(QKeySequence keys)
    {
        const QKeyCombination k = keys[0];
        QTest::keyClick(window()->windowHandle(), k.key(), k.keyboardModifiers());
        wait(1.5);
    }

    // A point of a view in the window's pixels, wherever the screen area is shown and at what scale.
    QPointF inWindow(QWidget* view, QPointF point) const
    {
        return window()->mapFromScreenArea(view->mapTo(window()->screenView(), point));
    }

    // The page point shown at a point of the window, through the page scroll view and its zoom.
    QPointF windowPointOfPage(kit::ui::ScrollView* scroll, QPointF pagePoint) const
    {
        const QPointF origin = scroll->zoomedViewFrame().topLeft() - scroll->contentOffset();
        return inWindow(scroll->viewport(), origin + pagePoint * scroll->zoomScale());
    }

    // A mouse stroke given to the window as the desktop gives it, from one window point to another.
    void strokeInWindow(QPointF from, QPointF to)
    {
        QWindow* native = window()->windowHandle();
        QTest::mousePress(native, Qt::LeftButton, {}, from.toPoint());
        for (int i = 1; i <= 10; ++i)
            QTest::mouseMove(native, (from + (to - from) * (i / 10.0)).toPoint(), 5);
        QTest::mouseRelease(native, Qt::LeftButton, {}, to.toPoint(), 5);
    }

    std::unique_ptr<RunningApp> running;
};

} // namespace test_support
