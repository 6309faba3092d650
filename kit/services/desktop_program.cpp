/*
 * Starts a helper program in a QProcess owned by the application object and turns its end into one
 * call of finished. The result is true only for a normal exit with status 0, and false for a
 * crash, any other status or a failed start.
 */
#include "kit/services/desktop_program.h"

#include "kit/foundation/log.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

#include <memory>
#include <utility>

namespace kit::services {

void runDesktopProgram(const QString& program, const QStringList& arguments, std::function<void(bool succeeded)> finished)
{
    auto* process = new QProcess(QCoreApplication::instance());
    // told is shared by both signal handlers, and std::exchange lets only the first report
    // through, so finished and the process's deleteLater each happen once.
    auto told = std::make_shared<bool>(false);
    auto tell = [process, told, finished = std::move(finished)](bool ok) {
        if (std::exchange(*told, true))
            return;
        process->deleteLater();
        if (finished)
            finished(ok);
    };
    const QString name = QFileInfo(program).fileName();
    QObject::connect(process, &QProcess::finished, process, [tell, name](int code, QProcess::ExitStatus status) {
        if (status != QProcess::NormalExit || code != 0)
            kit::log(QStringLiteral("%1 ended with status %2.").arg(name).arg(code));
        tell(status == QProcess::NormalExit && code == 0);
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [tell, name](QProcess::ProcessError error) {
        // Other errors, such as a crash, arrive through the finished signal, so only a failed
        // start is handled here.
        if (error == QProcess::FailedToStart) {
            kit::log(QStringLiteral("%1 could not be started.").arg(name));
            tell(false);
        }
    });
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start(program, arguments);
}

} // namespace kit::services
