#pragma once
// "Open in": hands a file to another application of the desktop, the one the desktop opens files of
// that kind with (a PDF reader for a PDF). The file stays where it is; the other application
// works on it from there.

#include <QString>
#include <QUrl>

#include <functional>

namespace kit::services {

class DocumentOpener {
public:
    virtual ~DocumentOpener() = default;
    // Asks the desktop to open the file at path; false when the path names no readable file or the
    // desktop has no application for it.
    virtual bool open(const QString& path) = 0;
};

class DesktopDocumentOpener final : public DocumentOpener {
public:
    // Opens a URL the way the desktop does; QDesktopServices::openUrl unless given (tests).
    using UrlOpener = std::function<bool(const QUrl&)>;

    // The opener of the running application.
    static DesktopDocumentOpener& standard();

    explicit DesktopDocumentOpener(UrlOpener opener = {});
    bool open(const QString& path) override;

private:
    UrlOpener opener_;
};

} // namespace kit::services
