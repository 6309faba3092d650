#include "kit/ui/application.h"
#include "kit/ui/file_dialog.h"
#include "kit/ui/guarded_application.h"
#include "kit/ui/pasteboard.h"
#include "kit/ui/single_instance.h"

#include "ui_fixture.h"

#include "kit/foundation/notification_center.h"
#include "kit/foundation/paths.h"
#include "tests/support/run_events.h"

#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <thread>

#include <unistd.h>

namespace {

using State = kit::ui::LifeCycle::State;

class JournalDelegate : public kit::ui::ApplicationDelegate {
public:
    bool didFinishLaunchingWithOptions(const kit::ui::LaunchOptions& options) override
    {
        calls << "launch";
        launchUrl = options.url;
        return true;
    }
    void applicationDidBecomeActive() override { calls << "active"; }
    void applicationWillResignActive() override { calls << "resign"; }
    void applicationDidEnterBackground() override { calls << "background"; }
    void applicationWillEnterForeground() override { calls << "foreground"; }
    void applicationWillTerminate() override { calls << "terminate"; }
    bool handleOpenURL(const QUrl& url) override
    {
        calls << "open " + url.toString();
        return true;
    }
    void didRegisterForRemoteNotificationsWithDeviceToken(const QByteArray& token) override
    {
        calls << "token";
        this->token = token;
    }
    QStringList calls;
    QUrl launchUrl;
    QByteArray token;
};

// The desktop's states in, the delegate's calls out.
TEST(LifeCycle, DesktopStatesBecomeTheDelegatesCalls)
{
    struct Step {
        bool focused;
        bool visible;
        QStringList calls;
        State state;
    };
    const std::vector<Step> steps = {
        {true, true, {"active"}, State::Active},
        {true, true, {}, State::Active},                           // no repeat
        {false, true, {"resign"}, State::Inactive},                // another program has the focus
        {true, true, {"active"}, State::Active},
        {true, false, {"resign", "background"}, State::Background}, // minimised
        {false, false, {}, State::Background},
        {false, true, {"foreground"}, State::Inactive},            // restored, not yet focused
        {true, true, {"active"}, State::Active},
    };
    JournalDelegate delegate;
    kit::ui::LifeCycle life(delegate);
    life.platformChanged(true, true);
    EXPECT_TRUE(delegate.calls.isEmpty()) << "nothing before the launch";
    life.launched();
    for (size_t i = 0; i < steps.size(); ++i) {
        delegate.calls.clear();
        life.platformChanged(steps[i].focused, steps[i].visible);
        EXPECT_EQ(delegate.calls, steps[i].calls) << "step " << i;
        EXPECT_EQ(life.state(), steps[i].state) << "step " << i;
    }
}

TEST(LifeCycle, QuittingPassesThroughTheBackgroundOnce)
{
    JournalDelegate delegate;
    kit::ui::LifeCycle life(delegate);
    life.launched();
    life.platformChanged(true, true);
    delegate.calls.clear();
    life.terminate();
    life.terminate();
    life.platformChanged(true, true);
    EXPECT_EQ(delegate.calls, (QStringList{"resign", "background", "terminate"}));

    JournalDelegate minimised;
    kit::ui::LifeCycle hidden(minimised);
    hidden.launched();
    hidden.platformChanged(false, false);
    minimised.calls.clear();
    hidden.terminate();
    EXPECT_EQ(minimised.calls, QStringList{"terminate"});
}

class ApplicationObject : public test::VirtualClockTest {};

TEST_F(ApplicationObject, LaunchRoutesAURLOfTheSchemeButLeavesAFileToTheOptions)
{
    JournalDelegate withFile;
    kit::ui::Application app1(withFile);
    app1.launch({QUrl::fromLocalFile("/tmp/a.pdf")});
    EXPECT_EQ(withFile.launchUrl, QUrl::fromLocalFile("/tmp/a.pdf"));
    EXPECT_FALSE(withFile.calls.contains("open file:///tmp/a.pdf"));

    JournalDelegate withScheme;
    kit::ui::Application app2(withScheme);
    app2.launch({QUrl("inkwright:///importDatabase")});
    EXPECT_EQ(withScheme.calls.mid(0, 2), (QStringList{"launch", "open inkwright:///importDatabase"}));
}

TEST_F(ApplicationObject, RemoteRegistrationDeliversAStableTokenOnTheNextTurn)
{
    JournalDelegate delegate;
    kit::ui::Application app(delegate);
    app.registerForRemoteNotificationTypes(kit::ui::Application::Badge | kit::ui::Application::Alert);
    EXPECT_FALSE(delegate.calls.contains("token"));
    clock.advance(0);
    EXPECT_TRUE(delegate.calls.contains("token"));
    EXPECT_EQ(delegate.token, kit::ui::Application::deviceToken());
    EXPECT_EQ(delegate.token.size(), 32);
    EXPECT_EQ(app.remoteNotificationTypes(), kit::ui::Application::Badge | kit::ui::Application::Alert);
    app.setApplicationIconBadgeNumber(-3);
    EXPECT_EQ(app.applicationIconBadgeNumber(), 0);
}

// The display going away: Qt warns, on the main thread, then ends the process. Such a warning
// while the display is lost makes the application save as quitting does, once; a warning while
// the display is there, or one from another thread, does nothing.
TEST_F(ApplicationObject, AWarningOnceTheDisplayIsLostSavesAsQuittingDoesOnce)
{
    JournalDelegate delegate;
    bool lost = false;
    {
        kit::ui::Application app(delegate);
        app.launch({});
        app.saveWhenDisplayIsLost([&lost] { return lost; });
        delegate.calls.clear();

        qWarning("a warning while the display is there");
        lost = true;
        std::thread([] { qWarning("a warning from another thread"); }).join();
        EXPECT_TRUE(delegate.calls.isEmpty());

        qWarning("The X11 connection broke (error 1). Did the X11 server die?");
        EXPECT_TRUE(delegate.calls.contains("background"));
        EXPECT_EQ(delegate.calls.value(delegate.calls.size() - 1), "terminate");
        EXPECT_EQ(app.applicationState(), State::Terminated);
        qWarning("The X11 connection broke (error 1). Did the X11 server die?");
        EXPECT_EQ(delegate.calls.count("terminate"), 1);
    }
    delegate.calls.clear();
    qWarning("a warning once the application has gone");
    EXPECT_TRUE(delegate.calls.isEmpty());
}

// ---- crash guard ----

class Thrower : public QObject {
protected:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::User)
            throw std::runtime_error("page index out of range");
        return QObject::event(e);
    }
};

class Counter : public QObject {
public:
    int received = 0;

protected:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::User)
            ++received;
        return QObject::event(e);
    }
};

TEST(CrashGuard, AnExceptionFromAnEventHandlerEndsTheLoopAndIsLoggedWithItsStack)
{
    const auto lines = kit::ui::crashLogLines(std::make_exception_ptr(std::runtime_error("boom")), {"frame 0", "frame 1"});
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], "CRASH: std::runtime_error: boom");
    EXPECT_EQ(lines[1], "Stack Trace: frame 0\nframe 1");
    EXPECT_FALSE(kit::ui::currentCallStack().isEmpty());

    test::LogCapture log;
    const int status = kit::ui::runGuarded([]() -> int { throw 42; });
    EXPECT_EQ(status, 1);
    EXPECT_EQ(log.count("CRASH: unknown exception"), 1);
    EXPECT_TRUE(test::LogCapture::lines().last().startsWith("Stack Trace: "));
}

// Ends the process of the test below with what the guard missed on standard error.
[[noreturn]] void missed(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::_Exit(2);
}

// A failed application delivers no event ever again, so its loop fails in a process of its own
// (this program started again for this test alone): the tests after it, in whatever order they
// run, keep an application that works. Ends that process with 0 when the guard did everything it
// should.
[[noreturn]] void failInsideTheMainLoop()
{
    // A guard that let the loop run on would hold the process for good.
    ::alarm(60);
    auto* app = qobject_cast<kit::ui::GuardedApplication*>(QCoreApplication::instance());
    if (!app)
        missed("the program runs no guarded application");
    Thrower thrower;
    Counter later;
    test::LogCapture log;
    QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
    QCoreApplication::postEvent(&later, new QEvent(QEvent::User));
    if (app->runMainLoop() != 1)
        missed("the loop did not end with status 1");
    if (!app->hasFailed())
        missed("the application does not know it failed");
    if (later.received != 0)
        missed("an event was delivered after the failure");
    if (!test::LogCapture::lines().contains("CRASH: std::runtime_error: page index out of range"))
        missed("the failure was not logged");
    if (!test::LogCapture::lines().last().startsWith("Stack Trace: "))
        missed("the stack was not logged");
    // Straight out: the application and its tests belong to the program that started this one.
    std::_Exit(0);
}

TEST(CrashGuard, GuardedApplicationCatchesAndEndsItsLoop)
{
    // The program started afresh, not forked from one that has threads running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(failInsideTheMainLoop(), ::testing::ExitedWithCode(0), "");
}

// ---- single instance ----

TEST(SingleInstance, ASecondStartHandsItsURLToTheRunningOne)
{
    const QString key = QStringLiteral("test-%1").arg(QCoreApplication::applicationPid());
    kit::ui::SingleInstance running(key);
    ASSERT_TRUE(running.listen());
    using HandOver = kit::ui::SingleInstance::HandOver;
    // The running one takes what it can use and says so; the second start learns which it was.
    for (const bool takes : {true, false}) {
        SCOPED_TRACE(takes ? "taken" : "refused");
        QByteArray received;
        running.setReceiver([&](const QByteArray& m) {
            received = m;
            return takes;
        });
        std::optional<HandOver> handed;
        std::thread second([&] { handed = kit::ui::SingleInstance(key).handToRunningInstance("file:///home/me/Notes.pdf"); });
        // The second start gives up by itself after its own wait; join() is bounded by it.
        EXPECT_TRUE(test_support::runEventsUntil([&] { return !received.isEmpty(); }));
        second.join();
        EXPECT_EQ(handed, takes ? HandOver::Taken : HandOver::Refused);
        EXPECT_EQ(received, "file:///home/me/Notes.pdf");
    }

    kit::ui::SingleInstance stranger(key + "-other");
    EXPECT_EQ(stranger.handToRunningInstance("x", 200), HandOver::NoAnswer);
    EXPECT_EQ(kit::ui::SingleInstance(key).handToRunningInstance("two\nlines", 200), HandOver::NoAnswer);
}

// ---- pasteboard ----

TEST(Pasteboard, OwnWritesCountAndNotifyNamedDataIsFoundByItsType)
{
    kit::Pasteboard& general = kit::Pasteboard::general();
    int notified = 0;
    kit::Observers observers;
    observers.on(kit::kPasteboardChangedNotification, [&] { ++notified; });
    const int before = general.changeCount();
    general.setString("plain");
    EXPECT_EQ(general.changeCount(), before + 1);
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(general.string(), QString("plain"));
    EXPECT_FALSE(general.hasRichContent());
    EXPECT_EQ(kit::Pasteboard::named("InkwrightCopySQLITE", "application/x-test-store"), nullptr);

    auto* data = new QMimeData;
    data->setData("application/x-test-store", "SQLite format 3");
    data->setHtml("<b>x</b>");
    QGuiApplication::clipboard()->setMimeData(data);
    EXPECT_EQ(general.changeCount(), before + 2);
    EXPECT_TRUE(general.hasRichContent());
    auto named = kit::Pasteboard::named("InkwrightCopySQLITE", "application/x-test-store");
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->dataForType("application/x-test-store"), "SQLite format 3");
}

// With a data home (INKWRIGHT_HOME), what Qt keeps of its own dialogs (a file dialog's last folder
// and size) lands inside it, as everything else does; the user's configuration folder stays as it
// was. The application object points Qt there at start, as this test does.
TEST(QtSettings, AFileDialogWritesNothingOutsideTheDataHome)
{
    QTemporaryDir userConfig, dataHome;
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME"), oldHome = qgetenv("INKWRIGHT_HOME");
    qputenv("XDG_CONFIG_HOME", userConfig.path().toUtf8());
    qputenv("INKWRIGHT_HOME", dataHome.path().toUtf8());
    kit::paths::keepQtSettingsInHome();

    QDir(dataHome.path()).mkpath("Documents");
    delete kit::ui::openFileDialog(nullptr, "Choose a PDF", dataHome.path() + "/Documents", "PDF files (*.pdf)");

    EXPECT_TRUE(QFileInfo::exists(dataHome.path() + "/Preferences/QtProject.conf"));
    EXPECT_TRUE(QDir(userConfig.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    for (auto [name, old] : {std::pair{"XDG_CONFIG_HOME", oldConfig}, {"INKWRIGHT_HOME", oldHome}})
        old.isNull() ? qunsetenv(name) : qputenv(name, old);
}

} // namespace
