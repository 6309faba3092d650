// The entry point: one running application per user. A second start hands the file or URL it was
// given to the running one and ends; the first starts the application delegate, which opens the
// store and shows the window. An exception that escapes the main loop is logged ("CRASH: ...",
// "Stack Trace: ...") and ends the process.

#include "app/features.h"
#include "kit/foundation/clock.h"
#include "kit/foundation/paths.h"
#include "kit/ui/application.h"
#include "kit/ui/guarded_application.h"
#include "kit/ui/single_instance.h"
#include "kit/ui/window.h"
#include "shell/app_delegate/tessaron_app_delegate.h"

#include <QFileInfo>
#include <QSocketNotifier>
#include <QUrl>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The first command-line argument as a URL: "scheme:..." as it stands, anything else a file path.
QUrl launchUrl(const QStringList& arguments)
{
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        if (arg.startsWith('-'))
            continue; // Qt's own options
        const QUrl url(arg, QUrl::StrictMode);
        if (url.isValid() && url.scheme().size() > 1)
            return url;
        return QUrl::fromLocalFile(QFileInfo(arg).absoluteFilePath());
    }
    return {};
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
    kit::ui::GuardedApplication qtApp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Inkwright"));
    QApplication::setOrganizationName(QStringLiteral("Inkwright"));
    QApplication::setDesktopFileName(QStringLiteral("inkwright"));

    const QUrl url = launchUrl(QApplication::arguments());
    kit::ui::SingleInstance instance(QString::fromStdString(kit::paths::settingsFile().string()));
    if (instance.handToRunningInstance(url.toEncoded()))
        return 0;
    if (!instance.listen())
        qWarning("Inkwright: could not listen for a second start");
    quitOnTerminationSignals(&qtApp);

    return kit::ui::runGuarded([&] {
        app::installFeatures();
        TessaronAppDelegate delegate(app::standardEnvironment());
        kit::ui::Application application(delegate);
        QObject::connect(&instance, &kit::ui::SingleInstance::messageReceived, &application, [&](const QByteArray& message) {
            if (auto* window = delegate.window()) {
                window->showNormal();
                window->raise();
                window->activateWindow();
            }
            const QUrl handed = QUrl::fromEncoded(message, QUrl::StrictMode);
            if (!message.isEmpty() && handed.isValid())
                application.openURL(handed);
        });
        application.launch(kit::ui::LaunchOptions{url});
        application.watchWindow(delegate.window());
        return qtApp.runMainLoop();
    });
}
