#include "lock_fixture.h"

#include "tests/kit_net/fake_http_server.h"

#include "kit/ui/animation.h"
#include "kit/ui/application.h"
#include "kit/ui/button.h"
#include "kit/ui/image_view.h"
#include "kit/ui/popover.h"
#include "kit/ui/view.h"
#include "shell/lock/locked.h"
#include "shell/lock/password_settings.h"
#include "tests/support/run_events.h"

#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QTcpServer>

namespace {

class AppLock : public LockFixture {
protected:
    lock::Locked* lockScreen() const { return qobject_cast<lock::Locked*>(presented()); }

    // Launches locked and waits until the lock screen is up.
    lock::Locked* launchLocked()
    {
        launch();
        clock.advance(0.1 + lock::kPresentDelay + kit::ui::kModalTransitionDuration);
        return lockScreen();
    }

    void typeAndCheck(lock::Locked* screen, const QString& text)
    {
        screen->password()->clear();
        QTest::keyClicks(screen->password(), text);
        click(screen->checkButton());
    }

    // Runs the event loop until an alert shows (the recovery request answers through the network).
    static void waitForAlert()
    {
        EXPECT_TRUE(test_support::runEventsUntil([] { return !kit::ui::AlertView::visibleAlerts().empty(); }))
            << "no alert came";
    }
};

TEST_F(AppLock, LockedLibraryIsCoveredAtLoadAndAsksForThePasswordLater)
{
    lockWith("abcd");
    launch();
    clock.advance(0.1);
    ASSERT_NE(library->lockbg(), nullptr);
    EXPECT_EQ(library->lockbg()->image().name(), "lockbg.png");
    EXPECT_EQ(kit::ui::frame(library->lockbg()), QRectF(0, 0, 1024, 1024));
    EXPECT_EQ(library->lockbg()->parentWidget(), library->view());
    // A window larger than the picture shows no notebook beside it.
    library->view()->resize(1600, 1200);
    EXPECT_EQ(kit::ui::frame(library->lockbg()), QRectF(0, 0, 1600, 1200));
    EXPECT_EQ(presented(), nullptr);
    clock.advance(lock::kPresentDelay - 0.01);
    EXPECT_EQ(presented(), nullptr);
    clock.advance(0.01);
    lock::Locked* screen = lockScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(posted, QStringList{"showLockBG"});
    EXPECT_EQ(kit::ui::frame(screen->view()).size(), QSizeF(540, 620));
    EXPECT_EQ(screen->password()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(kit::ui::frame(screen->password()), QRectF(175, 300, 200, 30));
    EXPECT_EQ(kit::ui::frame(screen->checkButton()), QRectF(175, 360, 200, 40));
    EXPECT_EQ(kit::ui::frame(screen->forgotButton()), QRectF(175, 420, 200, 40));
}

TEST_F(AppLock, RightPasswordOpensTheLockAndTheNextBackgroundLocksAgain)
{
    lockWith("abcd");
    lock::Locked* screen = launchLocked();
    ASSERT_NE(screen, nullptr);
    QPointer<QWidget> cover = library->lockbg();
    typeAndCheck(screen, "abcd");
    EXPECT_TRUE(posted.contains("lockOff"));
    EXPECT_TRUE(kit::ui::AlertView::visibleAlerts().empty());
    EXPECT_EQ(library->lockbg(), nullptr); // uncovered at once: a new lock covers again
    ASSERT_FALSE(cover.isNull());
    EXPECT_EQ(kit::ui::alpha(cover), 0.0); // fading out
    clock.advance(lock::kCoverRemoval);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(cover.isNull());
    EXPECT_EQ(presented(), nullptr);

    posted.clear();
    kit::postNotification(QStringLiteral("didEnterBackground"));
    kit::postNotification(QStringLiteral("didBecomeActive"));
    EXPECT_NE(library->lockbg(), nullptr);
    clock.advance(lock::kPresentDelay + 1);
    ASSERT_NE(lockScreen(), nullptr);
    EXPECT_EQ(posted, QStringList{"showLockBG"}); // one lock screen
}

// A popover of the library's own (the task list opens one from its item) is closed when the lock
// comes, so nothing of it stays readable around the lock screen.
TEST_F(AppLock, PopoversOfTheLibraryCloseWhenTheLockComes)
{
    launch();
    auto* popover = new kit::ui::PopoverController(std::make_unique<kit::ui::ViewController>(), library);
    popover->setPopoverContentSize(QSizeF(350, 560));
    popover->presentPopoverFromRect(QRectF(10, 10, 1, 1), library->view(), kit::ui::PopoverArrowDirection::Any, false);
    ASSERT_TRUE(popover->isPopoverVisible());
    lockWith("abcd");
    kit::postNotification(QStringLiteral("didEnterBackground"));
    clock.advance(lock::kPresentDelay + kit::ui::kModalTransitionDuration);
    EXPECT_FALSE(popover->isPopoverVisible());
    EXPECT_NE(lockScreen(), nullptr);
}

TEST_F(AppLock, WrongPasswordShowsTheErrorAndTheScreenStays)
{
    lockWith("abcd");
    lock::Locked* screen = launchLocked();
    ASSERT_NE(screen, nullptr);
    for (const char* wrong : {"ABCD", "abc", "abcde", " abcd", ""}) {
        SCOPED_TRACE(wrong);
        typeAndCheck(screen, wrong);
        expectAlert("WrongPasswordTitle", "WrongPassword", "OK", 1);
        EXPECT_EQ(screen->password()->text(), wrong);
    }
    // Escape, which closes other sheets, leaves the lock where it is.
    QTest::keyClick(screen->password(), Qt::Key_Escape);
    clock.advance(1);
    EXPECT_EQ(lockScreen(), screen);
    EXPECT_FALSE(posted.contains("lockOff"));
    EXPECT_NE(library->lockbg(), nullptr);
}

TEST_F(AppLock, PasswordLeftInTheSettingsOpensTheLockAndMovesIntoTheStore)
{
    defaults().setInteger("Locked", 1);
    defaults().setString("LockedPassword", "legacy");
    lock::Locked* screen = launchLocked();
    ASSERT_NE(screen, nullptr);
    typeAndCheck(screen, "legacy");
    EXPECT_TRUE(posted.contains("lockOff"));
    EXPECT_EQ(secrets.value("LockedPassword"), "legacy");
    EXPECT_FALSE(defaults().contains("LockedPassword"));
}

TEST_F(AppLock, UnreachableStoreKeepsTheLock)
{
    lockWith("abcd");
    lock::Locked* screen = launchLocked();
    ASSERT_NE(screen, nullptr);
    secrets.setAvailable(false);
    typeAndCheck(screen, "abcd");
    expectAlert("PasswordStoreUnavailableTitle", "PasswordStoreUnreadable", "OK", 1);
    EXPECT_FALSE(posted.contains("lockOff"));
    EXPECT_EQ(lockScreen(), screen);
    EXPECT_EQ(defaults().integerForKey("Locked"), 1);
}

// A lock whose password has gone from the store could never be opened: it is turned off.
TEST_F(AppLock, LockWithoutAPasswordIsTurnedOff)
{
    defaults().setInteger("Locked", 1);
    lock::Locked* screen = launchLocked();
    ASSERT_NE(screen, nullptr);
    typeAndCheck(screen, "anything");
    expectAlert("LockPasswordMissingTitle", "LockPasswordMissing", "OK", 1);
    EXPECT_TRUE(posted.contains("lockOff"));
    EXPECT_EQ(defaults().integerForKey("Locked"), 0);
}

// The check reads the store, which may answer later: a second click meanwhile does nothing, and an
// answer for a screen that has gone is dropped.
TEST_F(AppLock, CheckWaitsForTheStore)
{
    lockWith("abcd");
    lock::Locked* screen = launchLocked();
    ASSERT_NE(screen, nullptr);
    secrets.setAnswersLater(true);
    typeAndCheck(screen, "wrong");
    click(screen->checkButton());
    EXPECT_TRUE(kit::ui::AlertView::visibleAlerts().empty());
    clock.runPosted();
    expectAlert("WrongPasswordTitle", "WrongPassword", "OK", 1);

    typeAndCheck(screen, "abcd");
    QPointer<lock::Locked> gone(screen);
    nav.reset(); // the library and its lock screen go before the store answers
    ASSERT_TRUE(gone.isNull());
    clock.runPosted();
    EXPECT_FALSE(posted.contains("lockOff"));
}

// Several calls in a row, a screen presented meanwhile, and the lock screen still ends up shown,
// once.
TEST_F(AppLock, AnyOtherScreenGivesWayToTheLockScreen)
{
    lockWith("abcd");
    launch();
    clock.advance(0.1);
    library->showPassword(); // the preferences, while the lock screen is on its way
    ASSERT_NE(qobject_cast<lock::PasswordSettings*>(presented()), nullptr);
    kit::postNotification(QStringLiteral("didBecomeActive"));
    clock.advance(0.1);
    library->showPassword(); // and once more, after the dismissal
    ASSERT_NE(qobject_cast<lock::PasswordSettings*>(presented()), nullptr);
    clock.advance(lock::kPresentDelay + 2);
    ASSERT_NE(lockScreen(), nullptr);
    EXPECT_EQ(posted.count("showLockBG"), 1);

    // With the lock screen up, another wake-up replaces it by a fresh one, again just one.
    lock::Locked* first = lockScreen();
    kit::postNotification(QStringLiteral("didBecomeActive"));
    clock.advance(lock::kPresentDelay + 1);
    ASSERT_NE(lockScreen(), nullptr);
    EXPECT_NE(lockScreen(), first);
    EXPECT_EQ(posted.count("showLockBG"), 2);
}

// Keys typed while the lock is up never reach what lies behind it: they land in the password
// field, which has the focus, and Return checks it.
TEST_F(AppLock, TheLockScreenOwnsTheKeyboard)
{
    lockWith("abcd");
    launch();
    auto* behind = new QLineEdit(library->view()); // a page's text, a search field...
    behind->show();
    behind->setFocus();
    clock.advance(0.1 + lock::kPresentDelay + kit::ui::kModalTransitionDuration);
    lock::Locked* screen = lockScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->password()->window()->focusWidget(), screen->password());

    QTest::keyClicks(behind, "abcd");
    EXPECT_EQ(behind->text(), "") << "nothing typed reaches the page behind the lock";
    EXPECT_EQ(screen->password()->text(), "abcd");
    QTest::keyClick(behind, Qt::Key_Return);
    EXPECT_TRUE(posted.contains("lockOff")) << "Return checks the password";

    // Open again: the keys are the page's once more.
    clock.advance(1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTest::keyClicks(behind, "x");
    EXPECT_EQ(behind->text(), "x");
}

// An alert brought up by a button clicked with the mouse, and closed with the mouse: the keys are
// back in the password field, and after a wrong password its text is selected, so that the next
// try replaces it rather than running on after it.
TEST_F(AppLock, AfterAnAlertTheKeysAreBackInThePasswordField)
{
    lockWith("abcd");
    lock::Locked* screen = launchLocked();
    ASSERT_NE(screen, nullptr);
    QApplication::setActiveWindow(app->window());
    auto type = [](const QString& text) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr) << "the keys are somewhere";
        QTest::keyClicks(focus, text);
    };
    auto closeAlert = [] {
        const auto alerts = kit::ui::AlertView::visibleAlerts();
        ASSERT_EQ(alerts.size(), 1u);
        click(alerts.front()->findChild<kit::ui::Button*>());
    };

    // No service address: "No Internet".
    click(screen->forgotButton());
    waitForAlert();
    closeAlert();
    clock.advance(1);
    type("wrong");
    EXPECT_EQ(screen->password()->text(), "wrong");

    click(screen->checkButton());
    waitForAlert();
    closeAlert();
    clock.advance(1);
    EXPECT_EQ(QApplication::focusWidget(), screen->password());
    EXPECT_EQ(screen->password()->selectedText(), "wrong");
    type("abcd");
    EXPECT_EQ(screen->password()->text(), "abcd");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(posted.contains("lockOff"));
}

// With the lock on, moving the focus to another window and back is not leaving: nothing typed in
// an open sheet is lost and no password is asked. Minimising and coming back locks.
TEST_F(AppLock, FocusChangesKeepTheScreenMinimisingLocks)
{
    lockWith("abcd");
    lock::Locked* screen = launchLocked();
    ASSERT_NE(screen, nullptr);
    typeAndCheck(screen, "abcd");
    clock.advance(1);
    ASSERT_EQ(presented(), nullptr);

    kit::ui::LifeCycle life(*app);
    life.launched();
    life.platformChanged(true, true);
    clock.advance(lock::kPresentDelay + 1);
    posted.clear();
    kit::ui::presentViewController(nav.get(), std::make_unique<kit::ui::ViewController>(),
                                   {kit::ui::ModalPresentationStyle::FormSheet, kit::ui::ModalTransitionStyle::CoverVertical},
                                   false);
    kit::ui::ViewController* sheet = presented();
    for (int i = 0; i < 3; ++i) {
        life.platformChanged(false, true);
        life.platformChanged(true, true);
    }
    clock.advance(lock::kPresentDelay + 1);
    EXPECT_EQ(presented(), sheet) << "the preferences with typed entries stay";
    EXPECT_EQ(library->lockbg(), nullptr);
    EXPECT_FALSE(posted.contains("showLockBG"));

    life.platformChanged(false, false);
    life.platformChanged(true, true);
    clock.advance(lock::kPresentDelay + 1);
    EXPECT_NE(library->lockbg(), nullptr);
    EXPECT_NE(lockScreen(), nullptr);
}

TEST_F(AppLock, UnlockedLibraryIsLeftAlone)
{
    secrets.write("LockedPassword", "abcd", {});
    launch();
    clock.advance(1);
    library->showPassword();
    kit::postNotification(QStringLiteral("didEnterBackground"));
    kit::postNotification(QStringLiteral("didBecomeActive"));
    clock.advance(2);
    EXPECT_EQ(library->lockbg(), nullptr);
    EXPECT_NE(qobject_cast<lock::PasswordSettings*>(presented()), nullptr);
    EXPECT_TRUE(posted.isEmpty());
}

class Recovery : public AppLock {
protected:
    FakeHttpServer server;
};

// Any response, whatever its status, means the password was sent.
TEST_F(Recovery, ForgottenPasswordIsSentToTheRecoveryAddress)
{
    for (int status : {200, 500}) {
        SCOPED_TRACE(status);
        server.fallback = FakeHttpServer::answer(status, "ok");
        lockWith("ab&cd", "me+1@example.com");
        defaults().setString("ServiceWebAddress", server.address("/service/"));
        lock::Locked* screen = launchLocked();
        ASSERT_NE(screen, nullptr);
        const qsizetype before = server.targets.size();
        click(screen->forgotButton());
        waitForAlert();
        expectAlert("ForgotPassword", "PasswordSent", "OK", 2);
        ASSERT_EQ(server.targets.size(), before + 1);
        const QString target = server.targets.last();
        EXPECT_TRUE(target.startsWith("/service/sendrecovery.php?")) << target.toStdString();
        EXPECT_EQ(FakeHttpServer::queryValue(target, "email"), "me+1@example.com");
        EXPECT_EQ(FakeHttpServer::queryValue(target, "password"), "ab&cd");
        EXPECT_EQ(lockScreen(), screen);
        nav.reset();
    }
}

// A service that is not set up here is told as such; only a request that was sent and got no
// answer is a connection fault.
TEST_F(Recovery, NoServiceAndNoConnectionAreToldApart)
{
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const QString deadAddress = QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort());
    closed.close();
    struct Case {
        QString address;
        const char* titleKey;
        const char* messageKey;
        const char* button;
    };
    const Case cases[] = {
        {QString(), "ForgotPassword", "RecoveryNotConfigured", "OK"},
        // The password may not travel to it in clear.
        {QStringLiteral("http://service.example.com"), "ForgotPassword", "RecoveryNotConfigured", "OK"},
        {deadAddress, "NoInternetTitle", "NoInternet", "Close"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        lockWith("abcd");
        defaults().setString("ServiceWebAddress", c.address);
        lock::Locked* screen = launchLocked();
        ASSERT_NE(screen, nullptr);
        click(screen->forgotButton());
        waitForAlert();
        expectAlert(c.titleKey, c.messageKey, c.button, 1);
        EXPECT_EQ(lockScreen(), screen);
        nav.reset();
    }
    EXPECT_TRUE(server.targets.isEmpty());
}

} // namespace
