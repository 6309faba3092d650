#pragma once
// Printing a PDF of the application: the desktop's print dialog for the file, then every page of
// it on the chosen printer, each scaled to fit the printable area of the sheet without changing
// its shape, centred, on white. The job carries a name (shown in the printer's queue) and prints
// in portrait. The pages are drawn on a thread of their own, under an overlay that shows how far
// printing has got and can stop it: a long notebook takes seconds, which the window must not
// spend frozen. Printing still going on when the application ends stops there, after the page
// being drawn (kit/foundation/workers.h). The printers, the dialog and the PDF drawing come from the
// print module (kit/print/print_module.h), opened on the first print; when it cannot be opened,
// printing fails (PrintOutcome::Failed) and the log says why.

#include "kit/print/print_module.h"

#include <QRectF>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QPagedPaintDevice;
class QWidget;

namespace kit::services {

// Printed, Cancelled, or Failed: the file could not be read as a PDF, the printer refused the job, or
// the print module is missing.
using PrintOutcome = kit::print::PrintOutcome;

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
    DesktopPrintController() = default;
    // Stops what is still printing and waits for it.
    ~DesktopPrintController() override;

    // A missing print module counts as a printer: printing then fails saying so, rather than being
    // left out of the menus without a word.
    bool isPrintingAvailable() const override;
    void printPdf(const QString& path, const QString& jobName, QWidget* host, const QRectF& anchor, Done done) override;

    // The pages of the PDF at path drawn onto device on a thread of their own, under an overlay over
    // host ("PrintingPages", how many pages are out, "Cancel"); done runs on the main thread when
    // they are out or printing stopped. Main thread only.
    void printInBackground(std::shared_ptr<QPagedPaintDevice> device, const QString& path, QWidget* host, Done done);
    // Whether pages are being drawn now.
    bool isPrinting() const { return !jobs_.empty(); }

private:
    struct Job;
    void finish(const std::shared_ptr<Job>& job);
    // Stops the job's printing for good and waits for its thread; nothing more is told.
    void stop(const std::shared_ptr<Job>& job);

    std::vector<std::shared_ptr<Job>> jobs_;
    // What the threads post back may arrive after this controller went.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The finest resolution pages are drawn at, in dots per inch.
using kit::print::kMaxPrintDpi;

// Draws every page of the PDF at path onto device, one sheet a page (see above). Failed, with
// nothing drawn, when the file cannot be read as a PDF or has no pages. progress runs after each
// page with the pages drawn and the page count; cancelled is asked before each page, and when it
// answers true the run stops there (a printer's job is aborted) and answers Cancelled. Either may
// be empty; both run on the calling thread. Failed, with nothing drawn, when the print module is
// missing.
PrintOutcome printPdfPages(const QString& path, QPagedPaintDevice& device,
                           const std::function<void(int drawn, int total)>& progress = {},
                           const std::function<bool()>& cancelled = {});

} // namespace kit::services
