#include "kit/services/open_in.h"

#include "kit/foundation/clock.h"
#include "kit/foundation/log.h"

#include <QFileInfo>
#include <QStandardPaths>

#include <utility>

namespace kit::services {

DesktopDocumentOpener& DesktopDocumentOpener::standard()
{
    static DesktopDocumentOpener opener;
    return opener;
}

DesktopDocumentOpener::DesktopDocumentOpener(QString program, ProgramLauncher launcher)
    : program_(std::move(program)), launcher_(std::move(launcher))
{
    if (!launcher_)
        launcher_ = runDesktopProgram;
}

void DesktopDocumentOpener::open(const QString& path, Done done)
{
    auto finished = [done = std::move(done)](bool opened) {
        if (done)
            done(opened);
    };
    const QFileInfo file(path);
    const QString opener = QStandardPaths::findExecutable(program_);
    if (path.isEmpty() || !file.isFile() || !file.isReadable() || opener.isEmpty()) {
        if (opener.isEmpty())
            kit::log(QStringLiteral("Open in: no %1 on this machine").arg(program_));
        // Told later, as the opener's end would be.
        kit::clock().postToMain([finished] { finished(false); });
        return;
    }
    // Only a local file ever goes out, by its absolute path: the opener never reads it as an
    // option or a web address.
    launcher_(opener, QStringList{file.absoluteFilePath()}, [finished](bool opened) {
        if (!opened)
            kit::log(QStringLiteral("Open in: no application took the file"));
        finished(opened);
    });
}

} // namespace kit::services
