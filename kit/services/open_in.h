#pragma once
// "Open in": hands a file to another application of the desktop, the one the desktop opens files of
// that kind with (a PDF reader for a PDF). The file stays where it is; the other application
// works on it from there.
//
// The desktop's opener, `xdg-open`, is run without waiting for it, and its exit status tells
// whether an application took the file: it ends with a failure when the desktop has none for
// files of that kind. (Asking the desktop to open a URL says only that the opener was started.)

#include "kit/services/desktop_program.h"

#include <QString>

#include <functional>

namespace kit::services {

class DocumentOpener {
public:
    using Done = std::function<void(bool opened)>;
    virtual ~DocumentOpener() = default;
    // Hands the file at path to the desktop. done runs once, later, on the main thread: true when
    // an application took the file; false when the path names no readable file, the opener could
    // not be started or it ended with a failure (no application for the file).
    virtual void open(const QString& path, Done done) = 0;
};

class DesktopDocumentOpener final : public DocumentOpener {
public:
    // The opener of the running application.
    static DesktopDocumentOpener& standard();

    // program is looked up on the PATH; the launcher defaults to runDesktopProgram.
    explicit DesktopDocumentOpener(QString program = QStringLiteral("xdg-open"), ProgramLauncher launcher = {});
    void open(const QString& path, Done done) override;

private:
    QString program_;
    ProgramLauncher launcher_;
};

} // namespace kit::services
