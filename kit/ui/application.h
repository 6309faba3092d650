#pragma once
// The application object: it starts the application delegate and tells it of the application's
// life (becoming active, going to the background, termination), of URLs given to the application
// and of remote notifications. It also keeps the badge number.
//
// Life cycle on the desktop: the application is active while one of its windows has the focus,
// inactive while another program has it, and in the background while its window is minimised or
// hidden. Quitting passes through the background (so that everything is saved there) before
// termination. A window destroyed from outside (a desktop tool that destroys it) can never show
// again: the application then ends as quitting does, so that the open page and the store are saved
// and a later start opens a window of its own. The decisions live in LifeCycle, a plain state
// machine that tests drive directly.

#include <QByteArray>
#include <QObject>

#include <functional>
#include <QPointer>
#include <QUrl>
#include <QVariantMap>

namespace kit::ui {

class Window;

struct LaunchOptions {
    // The URL the application was started with (a file or a URL of its scheme); empty for none.
    QUrl url;
};

class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;

    virtual bool didFinishLaunchingWithOptions(const LaunchOptions& options) = 0;
    virtual void applicationDidBecomeActive() {}
    virtual void applicationWillResignActive() {}
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}
    virtual void applicationWillTerminate() {}
    // A URL given to the running application; answers whether it was taken.
    virtual bool handleOpenURL(const QUrl& url) { (void)url; return false; }
    virtual void didRegisterForRemoteNotificationsWithDeviceToken(const QByteArray& token) { (void)token; }
    virtual void didReceiveRemoteNotification(const QVariantMap& message) { (void)message; }
};

class LifeCycle {
public:
    enum class State { NotRunning, Inactive, Active, Background, Terminated };

    explicit LifeCycle(ApplicationDelegate& delegate) : delegate_(delegate) {}

    State state() const { return state_; }
    // After the delegate's launch: the application is running, not yet active.
    void launched();
    // What the desktop says: whether a window of the application has the focus, and whether it can
    // be seen at all (not minimised, not hidden).
    void platformChanged(bool focused, bool visible);
    // Quitting: resign, background (when not there yet), terminate. Only the first call counts.
    void terminate();

private:
    ApplicationDelegate& delegate_;
    State state_ = State::NotRunning;
};

class Application : public QObject {
    Q_OBJECT
public:
    enum RemoteNotificationType { Badge = 1, Sound = 2, Alert = 4 };

    explicit Application(ApplicationDelegate& delegate, QObject* parent = nullptr);
    // Stops every worker thread still registered (kit/foundation/workers.h) and waits for them.
    ~Application() override;

    // The application object of the process (the last one made), or null.
    static Application* shared();
    ApplicationDelegate& delegate() const { return delegate_; }

    // Runs the delegate's launch, then follows the desktop's states. A launch URL that is not a
    // file is also handed to handleOpenURL after the launch, as happens when the application is
    // started to open a URL of its scheme; a file URL is the delegate's to act on from the options.
    bool launch(const LaunchOptions& options);
    // A URL handed to the running application (a second start, "Open with").
    bool openURL(const QUrl& url);

    LifeCycle::State applicationState() const { return lifeCycle_.state(); }

    int applicationIconBadgeNumber() const { return badge_; }
    void setApplicationIconBadgeNumber(int number);

    // Registers for remote notifications of these kinds (RemoteNotificationType flags); the device
    // token reaches the delegate on the next turn of the clock.
    void registerForRemoteNotificationTypes(int types);
    int remoteNotificationTypes() const { return remoteTypes_; }
    // The token that identifies this installation to the push client: stable for the machine.
    static QByteArray deviceToken();
    // A push message for the running application (handed on to the delegate).
    void deliverRemoteNotification(const QVariantMap& message);

    // The window whose minimised state counts as "in the background", and whose loss ends the
    // application.
    void watchWindow(Window* window);
    // The desktop's state changed (wired to Qt's application state; tests call it directly).
    void platformStateChanged();
    // The desktop's screen lock, where the desktop reports it: while it is up, the application is
    // in the background as though its window were hidden.
    void setScreenLocked(bool locked);
    // Ends the application's life: background and termination calls, once.
    void terminate();
    // Ends the process with status: the life cycle ends, then the event loop.
    void exit(int status);

    // Where the desktop's display goes away while the application runs (the X server ends, the
    // connection is cut from outside), Qt's platform plugin says so in a warning and ends the
    // process at once, without a quit. From this call on, a warning on the main thread while
    // displayLost answers true (by default: the X connection reports an error) makes the
    // application save as quitting does (terminate()) and stop its workers, once, before Qt goes
    // on to end it. Other messages pass to the handler that was installed before.
    void saveWhenDisplayIsLost(std::function<bool()> displayLost = {});

signals:
    // Quitting has begun (the first call of terminate()): nothing new should be taken on.
    void terminating();

private:
    ApplicationDelegate& delegate_;
    LifeCycle lifeCycle_;
    QPointer<Window> window_;
    int badge_ = 0;
    bool screenLocked_ = false;
    int remoteTypes_ = 0;
};

} // namespace kit::ui
