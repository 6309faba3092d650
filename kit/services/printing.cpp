#include "kit/services/printing.h"

#include "kit/graphics/pdf_document.h"
#include "kit/foundation/clock.h"
#include "kit/ui/activity_overlay.h"
#include "kit/ui/scaled_stage.h"
#include "kit/ui/strings.h"

#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QWidget>

#include <algorithm>
#include <memory>

namespace kit::services {

namespace {

// Where a page of pageSize lands on an area of area's size: as large as fits, same shape, centred.
QRectF fitted(const QSizeF& pageSize, const QSizeF& area)
{
    const double scale = std::min(area.width() / pageSize.width(), area.height() / pageSize.height());
    const QSizeF size = pageSize * scale;
    return QRectF(QPointF((area.width() - size.width()) / 2, (area.height() - size.height()) / 2), size);
}

} // namespace

PrintOutcome printPdfPages(const QString& path, QPagedPaintDevice& device,
                           const std::function<void(int drawn, int total)>& progress,
                           const std::function<bool()>& cancelled)
{
    const auto document = kit::PdfDocument::open(path.toStdString());
    if (!document || document->pageCount() == 0)
        return PrintOutcome::Failed;
    QPainter painter;
    if (!painter.begin(&device))
        return PrintOutcome::Failed;
    const QSizeF area(device.width(), device.height());
    const int total = document->pageCount();
    for (int i = 0; i < total; ++i) {
        if (cancelled && cancelled()) {
            if (auto* printer = dynamic_cast<QPrinter*>(&device))
                printer->abort();
            painter.end();
            return PrintOutcome::Cancelled;
        }
        if (i > 0 && !device.newPage())
            return PrintOutcome::Failed;
        const QSizeF pageSize = document->pageSize(i);
        if (pageSize.isEmpty())
            continue;
        const QRectF target = fitted(pageSize, area);
        // The page's pixels at the device's resolution (so print keeps the ink's detail), but never
        // finer than kMaxPrintDpi: a high-resolution printer would otherwise need hundreds of
        // megabytes a page for detail the ink image does not have.
        const double dpi = std::max(1, device.logicalDpiX());
        const QImage picture = document->render(i, (target.size() * std::min(1.0, kMaxPrintDpi / dpi)).toSize());
        painter.fillRect(target, Qt::white);
        painter.drawImage(target, picture);
        if (progress)
            progress(i + 1, total);
    }
    return painter.end() ? PrintOutcome::Printed : PrintOutcome::Failed;
}

DesktopPrintController& DesktopPrintController::standard()
{
    static DesktopPrintController controller;
    return controller;
}

DesktopPrintController::~DesktopPrintController()
{
    for (const auto& job : jobs_) {
        job->cancelled = true;
        if (job->thread.joinable())
            job->thread.join();
    }
}

bool DesktopPrintController::isPrintingAvailable() const
{
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

void DesktopPrintController::printPdf(const QString& path, const QString& jobName, QWidget* host, const QRectF& anchor,
                                      Done done)
{
    (void)anchor; // the dialog is a window of its own, centred on the host's window
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(jobName);
    printer->setPageOrientation(QPageLayout::Portrait);
    auto* dialog = new QPrintDialog(printer.get(), kit::ui::topLevelShowing(host));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    const auto finished = [this, printer, path, done, host = QPointer<QWidget>(host)](int result) {
        if (result != QDialog::Accepted) {
            if (done)
                done(PrintOutcome::Cancelled);
            return;
        }
        printInBackground(printer, path, host, done);
    };
    QObject::connect(dialog, &QDialog::finished, dialog, finished);
    dialog->open();
}

void DesktopPrintController::printInBackground(std::shared_ptr<QPagedPaintDevice> device, const QString& path,
                                               QWidget* host, Done done)
{
    const QPointer<kit::ui::ActivityOverlay> overlay =
        kit::ui::ActivityOverlay::show(host, kit::localized(QStringLiteral("PrintingPages")));
    auto job = std::make_shared<Job>();
    overlay->setCancelHandler([job] { job->cancelled = true; });
    jobs_.push_back(job);
    // Everything the thread tells goes through the clock of the moment to the main thread, in order.
    kit::Clock* clock = &kit::clock();
    job->thread = std::thread([this, alive = std::weak_ptr<bool>(alive_), job, device, path, overlay, done, clock] {
        const PrintOutcome outcome = printPdfPages(
            path, *device,
            [clock, overlay](int drawn, int total) {
                clock->postToMain([overlay, drawn, total] {
                    if (overlay)
                        overlay->setProgress(drawn, total);
                });
            },
            [job] { return job->cancelled.load(); });
        clock->postToMain([this, alive, job, overlay, done, outcome] {
            if (!alive.lock())
                return;
            finish(job);
            if (overlay)
                overlay->remove(true);
            if (done)
                done(outcome);
        });
    });
}

void DesktopPrintController::finish(const std::shared_ptr<Job>& job)
{
    const auto it = std::find(jobs_.begin(), jobs_.end(), job);
    if (it == jobs_.end())
        return;
    if (job->thread.joinable())
        job->thread.join(); // it has nothing left to do but return
    jobs_.erase(it);
}

} // namespace kit::services
