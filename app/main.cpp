// The entry point: one running application per data folder. The first start takes the folder's
// lock and starts the application delegate, which opens the store and shows the window. A later
// start never opens the store while the lock is held: it hands the files it was given to the
// running one and waits for it to take them; when that one does not answer, it says so and ends
// without touching anything. An exception that escapes the main loop is logged ("CRASH: ...",
// "Stack Trace: ...") and ends the process.

#include "app/features.h"
#include "kit/foundation/clock.h"
#include "kit/foundation/instance_lock.h"
#include "kit/foundation/log.h"
#include "kit/foundation/paths.h"
#include "kit/foundation/screen_lock_watch.h"
#include "kit/foundation/workers.h"
#include "kit/ui/application.h"
#include "kit/ui/guarded_application.h"
#include "kit/ui/single_instance.h"
#include "kit/ui/window.h"
#include "shell/app_delegate/tessaron_app_delegate.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QMessageBox>
#include <QThread>
#include <QSocketNotifier>
#include <QUrl>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Every command-line argument as a URL, in order: "scheme:..." as it stands, anything else a file
// path.
QList<QUrl> launchUrls(const QStringList& arguments)
{
    QList<QUrl> urls;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        if (arg.startsWith('-'))
            continue; // Qt's own options
        const QUrl url(arg, QUrl::StrictMode);
        if (url.isValid() && url.scheme().size() > 1)
            urls << url;
        else
            urls << QUrl::fromLocalFile(QFileInfo(arg).absoluteFilePath());
    }
    return urls;
}

// The hand-over message: the URLs, encoded (so without spaces), separated by spaces; empty when the
// second start was given nothing and only brings the window up.
QByteArray handOverMessage(const QList<QUrl>& urls)
{
    QByteArrayList parts;
    for (const QUrl& url : urls)
        parts << url.toEncoded();
    return parts.join(' ');
}

QList<QUrl> urlsOfMessage(const QByteArray& message)
{
    QList<QUrl> urls;
    for (const QByteArray& part : message.split(' ')) {
        const QUrl url = QUrl::fromEncoded(part, QUrl::StrictMode);
        if (!part.isEmpty() && url.isValid())
            urls << url;
    }
    return urls;
}

// How long a second start waits for the running one to take its files. A busy store write can hold
// the running one's main thread for a while; INKWRIGHT_HANDOVER_WAIT_MS shortens it for tests.
int handOverWaitMs()
{
    bool ok = false;
    const int fromEnvironment = qEnvironmentVariableIntValue("INKWRIGHT_HANDOVER_WAIT_MS", &ok);
    return ok && fromEnvironment > 0 ? fromEnvironment : 15000;
}

// Tells the user something went wrong before any window exists: on standard error, and in a
// message box when there is a screen to show it on.
void tellUser(const QString& title, const QString& message)
{
    kit::log(QStringLiteral("%1: %2").arg(title, message));
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        QMessageBox::warning(nullptr, title, message);
}

// The running application could not make the socket that later starts hand their files to: said
// over its window, since files opened with it from elsewhere will not reach it.
void tellCannotListen(QWidget* window, const QString& why)
{
    const QString title = QStringLiteral("Inkwright cannot receive files from elsewhere");
    const QString message =
        QStringLiteral("While this window is open, files opened with Inkwright from a file manager or another "
                       "program cannot reach it: the way to hand them over could not be made (%1). Import them "
                       "from the library instead, or quit Inkwright and start it again.")
            .arg(why);
    kit::log(QStringLiteral("%1: %2").arg(title, message));
    if (QGuiApplication::platformName() == QLatin1String("offscreen") || !window)
        return;
    auto* box = new QMessageBox(QMessageBox::Warning, title, message, QMessageBox::Ok, window);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

enum class Start { First, HandedOver, Refused, NoAnswer, FolderUnusable };

// Becomes the running instance (the lock is taken) or hands the files to the one holding it. Two
// starts at once: one takes the lock; the other finds the lock held and keeps trying to reach the
// winner until it listens. A holder that has gone leaves a stale lock, which the next try takes.
Start claimOrHandOver(kit::InstanceLock& lock, kit::ui::SingleInstance& instance, const QByteArray& message)
{
    QDeadlineTimer deadline(handOverWaitMs());
    for (;;) {
        switch (lock.tryLock()) {
        case kit::InstanceLock::Result::Acquired:
            return Start::First;
        case kit::InstanceLock::Result::Unusable:
            return Start::FolderUnusable;
        case kit::InstanceLock::Result::HeldByAnother:
            break;
        }
        const int left = static_cast<int>(deadline.remainingTime());
        if (left <= 0)
            return Start::NoAnswer;
        switch (instance.handToRunningInstance(message, left)) {
        case kit::ui::SingleInstance::HandOver::Taken:
            return Start::HandedOver;
        case kit::ui::SingleInstance::HandOver::Refused:
            return Start::Refused;
        case kit::ui::SingleInstance::HandOver::NoAnswer:
            break;
        }
        if (deadline.hasExpired())
            return Start::NoAnswer;
        // Not listening yet (it is starting) or not answering: look again shortly.
        QThread::msleep(50);
    }
}

// A desktop logout or `kill` ends the application as closing its window does, so that the open
// page and the store are saved on the way out. The signal only writes a byte; the main loop quits.
int signalPipe[2] = {-1, -1};

void onTerminationSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
}

void quitOnTerminationSignals(QObject* context)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context, [] {
        char byte;
        [[maybe_unused]] const ssize_t read = ::read(signalPipe[0], &byte, 1);
        QCoreApplication::quit();
    });
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}

} // namespace

int main(int argc, char** argv)
{
    kit::paths::keepLibraryFilesInHome();
    kit::ui::GuardedApplication qtApp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Inkwright"));
    QApplication::setOrganizationName(QStringLiteral("Inkwright"));
    QApplication::setDesktopFileName(QStringLiteral("inkwright"));

    const QList<QUrl> urls = launchUrls(QApplication::arguments());
    kit::InstanceLock lock(kit::paths::applicationSupport());
    kit::ui::SingleInstance instance(QString::fromStdString(lock.file().string()));
    switch (claimOrHandOver(lock, instance, handOverMessage(urls))) {
    case Start::First:
        break;
    case Start::HandedOver:
        return 0;
    case Start::Refused:
        tellUser(QStringLiteral("Inkwright cannot open the files"),
                 QStringLiteral("Inkwright is already running (process %1) but cannot take the files given to this "
                                "start: its notebook store cannot be used, as its window says. Nothing was opened or "
                                "changed. Once the store can be used again, open the files once more.")
                     .arg(lock.ownerPid()));
        return 1;
    case Start::NoAnswer:
        tellUser(QStringLiteral("Inkwright is not responding"),
                 QStringLiteral("Inkwright is already running (process %1) but did not answer. Nothing was opened "
                                "or changed by this start; the files may still open when it responds. If it stays "
                                "unresponsive, end it and start Inkwright again.")
                     .arg(lock.ownerPid()));
        return 1;
    case Start::FolderUnusable:
        if (lock.error() == ENOSPC || lock.error() == EDQUOT)
            tellUser(QStringLiteral("Inkwright cannot start"),
                     QStringLiteral("The disk that holds the data folder %1 is full. Free some space on it, then "
                                    "start Inkwright again.")
                         .arg(QString::fromStdString(kit::paths::applicationSupport().string())));
        else
            tellUser(QStringLiteral("Inkwright cannot start"),
                     QStringLiteral("The data folder %1 cannot be created or written (%2). Check that it exists and "
                                    "that you may write to it, then start Inkwright again.")
                         .arg(QString::fromStdString(kit::paths::applicationSupport().string()),
                              QString::fromLocal8Bit(std::strerror(lock.error()))));
        return 1;
    }
    // The lock is ours, so a socket left under the name belongs to an instance that has ended.
    const bool listening = instance.listen();
    quitOnTerminationSignals(&qtApp);

    return kit::ui::runGuarded([&] {
        app::installFeatures();
        TessaronAppDelegate delegate(app::standardEnvironment());
        kit::ui::Application application(delegate);
        instance.setReceiver([&](const QByteArray& message) {
            if (auto* window = delegate.window())
                window->bringToFront();
            // Each file is taken or not; the second start hears whether all of them were.
            bool taken = true;
            for (const QUrl& handed : urlsOfMessage(message))
                taken = application.openURL(handed) && taken;
            return taken;
        });
        // The first is the launch URL; the rest come as though opened right after, in order.
        application.launch(kit::ui::LaunchOptions{urls.value(0)});
        for (qsizetype i = 1; i < urls.size(); ++i)
            application.openURL(urls[i]);
        application.watchWindow(delegate.window());
        // Files handed over while the application ends would be taken and never opened: from the
        // first step of quitting a second start waits for the data folder to be free instead.
        QObject::connect(&application, &kit::ui::Application::terminating, &instance, &kit::ui::SingleInstance::close);
        if (!listening)
            tellCannotListen(delegate.window(), instance.listenError());
        // A display that goes away (the X server ends, xkill) ends the process from inside Qt:
        // what quitting would write is written first.
        application.saveWhenDisplayIsLost();
        // The screen locking is leaving the application as much as minimising it is.
        kit::ScreenLockWatch screenLock;
        QObject::connect(&screenLock, &kit::ScreenLockWatch::lockedChanged, &application,
                         &kit::ui::Application::setScreenLocked);
        const int status = qtApp.runMainLoop();
        // Printing, PDFs being made and the other workers end here, while the application, its
        // window and the store they use are all still there.
        kit::stopWorkers();
        return status;
    });
}
