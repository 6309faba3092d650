#include "kit/services/open_in.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace kit::services {

DesktopDocumentOpener& DesktopDocumentOpener::standard()
{
    static DesktopDocumentOpener opener;
    return opener;
}

DesktopDocumentOpener::DesktopDocumentOpener(UrlOpener opener) : opener_(std::move(opener))
{
    if (!opener_)
        opener_ = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

bool DesktopDocumentOpener::open(const QString& path)
{
    // Only a local file ever goes out, so the desktop never reads the text as a web address or
    // a command.
    const QFileInfo file(path);
    if (path.isEmpty() || !file.isFile() || !file.isReadable())
        return false;
    return opener_(QUrl::fromLocalFile(file.absoluteFilePath()));
}

} // namespace kit::services
