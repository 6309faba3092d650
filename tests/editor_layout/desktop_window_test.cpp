// The real application's window on the desk screen of the run: turned by its command it takes the
// largest size of the turned shape, as it opens; a popover open as the window turns follows its
// tile, whole on the screen; after a file dialog the window has the keys again where they were.

#include "tests/editor_layout/desktop_app.h"

#include "editor/images/photo_services.h"
#include "editor/page_text/page_text_view_sub.h"
#include "kit/ui/key_scope.h"
#include "kit/ui/popover.h"

#include <QApplication>
#include <QFileDialog>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class DesktopWindow : public test_support::DesktopApp {
protected:
    // Runs the desktop's events until done() holds, for at most five seconds.
    static bool settle(const std::function<bool()>& done)
    {
        QDeadlineTimer deadline(5000);
        while (!done() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return done();
    }
};

TEST_F(DesktopWindow, EachOrientationFitsTheScreenAsAtTheFirstStart)
{
    launchApp();
    const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
    const QSize upright = kit::ui::openingSize(QSizeF(free.size()), QSizeF(768, 1004));
    const QSize turned = kit::ui::openingSize(QSizeF(free.size()), QSizeF(1024, 748));
    ASSERT_EQ(window()->size(), upright);
    for (const QSize expected : {turned, upright, turned}) {
        press(QKeySequence(Qt::CTRL | Qt::Key_R));
        QCoreApplication::processEvents();
        EXPECT_EQ(window()->size(), expected);
        EXPECT_TRUE(free.contains(window()->frameGeometry())) << "inside the screen";
        EXPECT_EQ(window()->interfaceOrientation(), expected == turned ? kit::ui::InterfaceOrientation::LandscapeLeft
                                                                       : kit::ui::InterfaceOrientation::Portrait);
    }

    // A window the user made smaller keeps its scale when it turns.
    window()->resize(window()->size() / 2);
    QCoreApplication::processEvents();
    const double chosen = window()->screenScale();
    press(QKeySequence(Qt::CTRL | Qt::Key_R));
    QCoreApplication::processEvents();
    EXPECT_NEAR(window()->screenScale(), chosen, 0.01);
}

TEST_F(DesktopWindow, ANewNotebookPopoverOpenAsTheWindowTurnsFollowsItsTileWholeOnTheScreen)
{
    RootViewController* library = launchApp();
    ASSERT_NE(library, nullptr);
    newNotebook(running->app, QStringLiteral("Physics"));
    window()->resize(700, 1000);
    QCoreApplication::processEvents();
    wait(1.0);
    library->addPadButton();
    wait(1.0);
    kit::ui::PopoverController* popover = library->popoverController();
    ASSERT_TRUE(popover && popover->isPopoverVisible());

    window()->resize(1000, 900);
    QCoreApplication::processEvents();
    wait(1.0);
    ASSERT_EQ(window()->interfaceOrientation(), kit::ui::InterfaceOrientation::LandscapeLeft);
    ASSERT_TRUE(popover->isPopoverVisible()) << "what was typed in it stays";
    const QRectF area = window()->bounds();
    EXPECT_TRUE(area.contains(popover->panelFrame()));
    // Every button of it (Create, Import PDF, Link Dropbox) lies on the screen, where a click reaches.
    QWidget* content = popover->contentViewController()->view();
    QWidget* screenArea = window()->screenView();
    const QList<QAbstractButton*> buttons = content->findChildren<QAbstractButton*>();
    ASSERT_FALSE(buttons.isEmpty());
    for (QAbstractButton* button : buttons) {
        if (!button->isVisibleTo(content))
            continue;
        const QRectF shown(button->mapTo(screenArea, QPointF(0, 0)), QSizeF(button->size()));
        EXPECT_TRUE(area.contains(shown)) << button->text().toStdString();
    }
    // Beside the "+" tile where the turned grid put it.
    QWidget* tile = nullptr;
    for (QWidget* w : library->tableView()->findChildren<QWidget*>(QStringLiteral("addPad")))
        if (w->isVisible())
            tile = w;
    ASSERT_NE(tile, nullptr);
    const QRectF tileShown(tile->mapTo(screenArea, QPointF(0, 0)), QSizeF(tile->size()));
    EXPECT_FALSE(popover->panelFrame().intersects(tileShown));
}

TEST_F(DesktopWindow, AfterAFileDialogTypingGoesOnInThePageWithoutAClick)
{
    for (const double shrink : {1.0, 0.8}) {
        SCOPED_TRACE(shrink < 1 ? "a scaled window" : "the window as it opened");
        editor::indPadViewCont* screen = openNotebookToDraw();
        ASSERT_NE(screen, nullptr);
        window()->resize(window()->size() * shrink);
        QCoreApplication::processEvents();
        ASSERT_TRUE(settle([&] { return QApplication::activeWindow() == window(); }));
        screen->setStateText();
        QWidget* text = screen->pageTextView()->viewport();
        QTest::mouseClick(window()->windowHandle(), Qt::LeftButton, {}, inWindow(text, QPointF(100, 15)).toPoint());
        wait(1.0);
        QWidget* typing = kit::ui::keyFocusWidget();
        ASSERT_NE(typing, nullptr);

        editor::PhotoServices::desktop().choosePhotoFile(screen->view(), [](const QString&) {});
        QPointer<QFileDialog> dialog = window()->findChild<QFileDialog*>();
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(settle([&] { return QApplication::activeWindow() == dialog; }));
        dialog->reject();
        EXPECT_TRUE(settle([&] { return QApplication::activeWindow() == window(); }));
        EXPECT_EQ(kit::ui::keyFocusWidget(), typing);
        for (const char c : QByteArrayLiteral("Mass"))
            QTest::keyClick(window()->windowHandle(), c);
        wait(1.0);
        EXPECT_TRUE(screen->pageTextView()->text().value_or(QString()).contains(QStringLiteral("Mass")));
        running.reset();
        QCoreApplication::sendPostedEvents(nullptr, 0);
        clock.runPosted();
    }
}

} // namespace
