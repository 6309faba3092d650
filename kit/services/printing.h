#pragma once
// Printing a PDF of the application: the desktop's print dialog for the file, then every page of
// it on the chosen printer, each scaled to fit the printable area of the sheet without changing
// its shape, centred, on white. The job carries a name (shown in the printer's queue) and prints
// in portrait.

#include <QRectF>
#include <QString>

#include <functional>

class QPagedPaintDevice;
class QWidget;

namespace kit::services {

enum class PrintOutcome {
    Printed,   // every page went to the printer
    Cancelled, // the user closed the dialog without printing
    Failed,    // the file could not be read as a PDF, or the printer refused the job
};

class PrintController {
public:
    using Done = std::function<void(PrintOutcome outcome)>;

    virtual ~PrintController() = default;
    // Whether the desktop knows a printer at all.
    virtual bool isPrintingAvailable() const = 0;
    // Shows the print dialog for the PDF at path over host (anchor: the point of host the request
    // came from, in its points). done runs once, when the dialog has ended and the pages are out.
    virtual void printPdf(const QString& path, const QString& jobName, QWidget* host, const QRectF& anchor, Done done) = 0;
};

// The desktop's printers through Qt's print dialog.
class DesktopPrintController final : public PrintController {
public:
    static DesktopPrintController& standard();

    bool isPrintingAvailable() const override;
    void printPdf(const QString& path, const QString& jobName, QWidget* host, const QRectF& anchor, Done done) override;
};

// The finest resolution pages are drawn at, in dots per inch.
inline constexpr double kMaxPrintDpi = 300;

// Draws every page of the PDF at path onto device, one sheet a page (see above). False, with
// nothing drawn, when the file cannot be read as a PDF or has no pages.
bool printPdfPages(const QString& path, QPagedPaintDevice& device);

} // namespace kit::services
