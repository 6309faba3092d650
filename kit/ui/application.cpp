/*
 * Turns the desktop's signals into the application's life. Qt's state changes, the watched
 * window's minimising and the screen lock all lead to platformStateChanged(), which works out
 * whether the application is focused and visible and hands that to LifeCycle. LifeCycle moves
 * between its states and calls the delegate once for each step. Quitting, a window destroyed from
 * outside and a lost display all go through terminate(). A process-wide message handler watches
 * Qt's warnings for the loss of the display.
 */
#include "kit/ui/application.h"

#include "kit/foundation/clock.h"
#include "kit/foundation/lazy_library.h"
#include "kit/foundation/log.h"
#include "kit/foundation/workers.h"
#include "kit/ui/window.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QGuiApplication>
#include <QSysInfo>
#include <QThread>
#include <QtGui/qguiapplication_platform.h>

namespace kit::ui {

namespace {
// The last Application made; only its own destructor clears it.
Application* sharedApplication = nullptr;
} // namespace

// ---- LifeCycle ----

void LifeCycle::launched()
{
    // Only the first call after construction counts.
    if (state_ == State::NotRunning)
        state_ = State::Inactive;
}

// Ignored before launch and after termination. Losing visibility passes through each state: from
// Active, a minimise calls willResignActive and then didEnterBackground.
void LifeCycle::platformChanged(bool focused, bool visible)
{
    if (state_ == State::NotRunning || state_ == State::Terminated)
        return;
    if (!visible) {
        if (state_ == State::Active) {
            delegate_.applicationWillResignActive();
            state_ = State::Inactive;
        }
        if (state_ != State::Background) {
            state_ = State::Background;
            delegate_.applicationDidEnterBackground();
        }
        return;
    }
    // Coming back from the background calls willEnterForeground first; with the focus,
    // didBecomeActive follows.
    if (state_ == State::Background) {
        state_ = State::Inactive;
        delegate_.applicationWillEnterForeground();
    }
    if (focused && state_ != State::Active) {
        state_ = State::Active;
        delegate_.applicationDidBecomeActive();
    } else if (!focused && state_ == State::Active) {
        state_ = State::Inactive;
        delegate_.applicationWillResignActive();
    }
}

// Never launched: terminated at once, with no delegate calls.
void LifeCycle::terminate()
{
    if (state_ == State::Terminated)
        return;
    if (state_ == State::NotRunning) {
        state_ = State::Terminated;
        return;
    }
    if (state_ == State::Active) {
        state_ = State::Inactive;
        delegate_.applicationWillResignActive();
    }
    if (state_ != State::Background) {
        state_ = State::Background;
        delegate_.applicationDidEnterBackground();
    }
    state_ = State::Terminated;
    delegate_.applicationWillTerminate();
}

// ---- Application ----

Application::Application(ApplicationDelegate& delegate, QObject* parent)
    : QObject(parent)
    , delegate_(delegate)
    , lifeCycle_(delegate)
{
    sharedApplication = this;
    // Without a QGuiApplication nothing is wired, and tests call platformStateChanged()
    // themselves.
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(gui, &QGuiApplication::applicationStateChanged, this, &Application::platformStateChanged);
        connect(gui, &QCoreApplication::aboutToQuit, this, &Application::terminate);
    }
}

Application::~Application()
{
    // Nothing the application started may go on drawing, writing or posting once it has gone.
    kit::stopWorkers();
    if (sharedApplication == this)
        sharedApplication = nullptr;
}

Application* Application::shared()
{
    return sharedApplication;
}

// The life cycle counts as launched even when the delegate fails; the URL goes to handleOpenURL
// only after a launch that succeeded. The last step moves the new Inactive state to the desktop's
// state.
bool Application::launch(const LaunchOptions& options)
{
    const bool ok = delegate_.didFinishLaunchingWithOptions(options);
    lifeCycle_.launched();
    if (ok && !options.url.isEmpty() && !options.url.isLocalFile())
        delegate_.handleOpenURL(options.url);
    platformStateChanged();
    return ok;
}

bool Application::openURL(const QUrl& url)
{
    return delegate_.handleOpenURL(url);
}

void Application::setApplicationIconBadgeNumber(int number)
{
    // Negative numbers are kept as 0.
    badge_ = std::max(0, number);
}

void Application::registerForRemoteNotificationTypes(int types)
{
    remoteTypes_ = types;
    // The delayed call checks that the application still lives; terminate() also cancels it
    // through cancelAll.
    QPointer<Application> self(this);
    kit::clock().schedule(this, 0, [self] {
        if (self)
            self->delegate_.didRegisterForRemoteNotificationsWithDeviceToken(deviceToken());
    });
}

// SHA-256 of the machine id, or of the host name when there is no id, with a fixed suffix: 32
// bytes, the same on each call on one machine.
QByteArray Application::deviceToken()
{
    QByteArray seed = QSysInfo::machineUniqueId();
    if (seed.isEmpty())
        seed = QSysInfo::machineHostName().toUtf8();
    return QCryptographicHash::hash(seed + "/Inkwright", QCryptographicHash::Sha256);
}

void Application::deliverRemoteNotification(const QVariantMap& message)
{
    delegate_.didReceiveRemoteNotification(message);
}

void Application::watchWindow(Window* window)
{
    // Connections to the former window are cut, so it no longer drives the state.
    if (window_)
        disconnect(window_, nullptr, this, nullptr);
    window_ = window;
    if (!window_)
        return;
    connect(window_, &Window::minimizedChanged, this, &Application::platformStateChanged);
    connect(window_, &Window::destroyedFromOutside, this, [this] { exit(0); });
}

void Application::platformStateChanged()
{
    // With no gui application the application counts as focused.
    const Qt::ApplicationState s = QGuiApplication::instance() ? QGuiApplication::applicationState() : Qt::ApplicationActive;
    const bool minimized = window_ && window_->isMinimized();
    // Focus elsewhere leaves the application visible, so inactive; a minimised window, the screen
    // lock or a hidden or suspended application send it to the background.
    const bool visible = !minimized && !screenLocked_ && s != Qt::ApplicationHidden && s != Qt::ApplicationSuspended;
    lifeCycle_.platformChanged(s == Qt::ApplicationActive, visible);
}

void Application::setScreenLocked(bool locked)
{
    if (locked == screenLocked_)
        return;
    screenLocked_ = locked;
    platformStateChanged();
}

void Application::terminate()
{
    // Drops everything this object scheduled on the clock. terminating is emitted only before the
    // first termination, ahead of the delegate calls.
    kit::clock().cancelAll(this);
    if (lifeCycle_.state() != LifeCycle::State::Terminated)
        emit terminating();
    lifeCycle_.terminate();
}

void Application::exit(int status)
{
    terminate();
    // With no loop running there is nothing to end (and Qt would end the next loop as it starts).
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(status);
}

// ---- the display lost ----

namespace {

// Installed once, for the process; a message may come while statics are torn down, so it is never
// destroyed. It acts for the application that installed it while that one lives.
struct DisplayWatch {
    QtMessageHandler previous = nullptr;
    QPointer<Application> application;
    std::function<bool()> displayLost;
    bool saved = false;
};

DisplayWatch& displayWatch()
{
    static auto* watch = new DisplayWatch;
    return *watch;
}

// Whether the application's X connection has broken. libxcb is the platform plugin's, already
// loaded whenever there is such a connection.
bool x11ConnectionBroken()
{
#if QT_CONFIG(xcb)
    // No X11 connection (another platform, or no gui application) answers false.
    auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    auto* x11 = gui ? gui->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return false;
    using HasError = int(xcb_connection_t*);
    // Looked up once and kept; a missing library or function leaves it null, and the answer is
    // false.
    static HasError* hasError = [] {
        HasError* function = nullptr;
        QString error;
        if (void* xcb = kit::openLibrary(QStringLiteral("libxcb.so.1"), error))
            kit::resolveFunction(xcb, "xcb_connection_has_error", function, error);
        return function;
    }();
    return hasError && hasError(connection) != 0;
#else
    return false;
#endif
}

void watchMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    DisplayWatch& watch = displayWatch();
    // The handler installed before still sees every message first.
    if (watch.previous)
        watch.previous(type, context, message);
    if (type != QtWarningMsg && type != QtCriticalMsg)
        return;
    // Only the main thread may save; Qt ends the process from there.
    const QCoreApplication* core = QCoreApplication::instance();
    if (!core || QThread::currentThread() != core->thread())
        return;
    // Once only, and only while the application that installed the watch lives.
    if (watch.saved || !watch.application || !watch.displayLost || !watch.displayLost())
        return;
    // Set before terminate() runs, so a warning during the save does not start it again.
    watch.saved = true;
    kit::log(QStringLiteral("The display is gone: saving everything before the application ends"));
    watch.application->terminate();
    kit::stopWorkers();
}

} // namespace

// Each call arms the watch again for this application; with no function given, the check is
// x11ConnectionBroken.
void Application::saveWhenDisplayIsLost(std::function<bool()> displayLost)
{
    DisplayWatch& watch = displayWatch();
    watch.application = this;
    watch.displayLost = displayLost ? std::move(displayLost) : std::function<bool()>(x11ConnectionBroken);
    watch.saved = false;
    const QtMessageHandler before = qInstallMessageHandler(watchMessages);
    // A second call must not keep this handler as its own predecessor, which would call itself
    // without end.
    if (before != watchMessages)
        watch.previous = before;
}

} // namespace kit::ui
