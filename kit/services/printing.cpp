#include "kit/services/printing.h"

#include "kit/graphics/pdf_document.h"
#include "kit/foundation/clock.h"
#include "kit/foundation/workers.h"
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
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

#include <pthread.h>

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

// One printing under way. The thread tells the main thread through the clock it was started with,
// until the job is stopped: then it tells nothing more.
struct DesktopPrintController::Job {
    std::atomic<bool> cancelled{false};
    std::thread thread;
    QPointer<kit::ui::ActivityOverlay> overlay;
    kit::WorkerRegistration registration;

    std::mutex postMutex;
    kit::Clock* clock = nullptr; // null once stopped

    void post(std::function<void()> fn)
    {
        std::lock_guard lock(postMutex);
        if (clock)
            clock->postToMain(std::move(fn));
    }
};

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
    while (!jobs_.empty())
        stop(jobs_.back());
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
    auto job = std::make_shared<Job>();
    job->overlay = kit::ui::ActivityOverlay::show(host, kit::localized(QStringLiteral("PrintingPages")));
    job->overlay->setCancelHandler([job] { job->cancelled = true; });
    job->clock = &kit::clock();
    jobs_.push_back(job);
    // Everything the thread tells goes to the main thread in order, while the job runs.
    job->thread = std::thread([this, alive = std::weak_ptr<bool>(alive_), job, device, path, done] {
        pthread_setname_np(pthread_self(), "print");
        const PrintOutcome outcome = printPdfPages(
            path, *device,
            [job](int drawn, int total) {
                job->post([job, drawn, total] {
                    if (job->overlay)
                        job->overlay->setProgress(drawn, total);
                });
            },
            [job] { return job->cancelled.load(); });
        job->post([this, alive, job, done, outcome] {
            if (!alive.lock())
                return;
            finish(job);
            if (job->overlay)
                job->overlay->remove(true);
            if (done)
                done(outcome);
        });
    });
    // Closing the window mid-way stops the printing before the application goes.
    job->registration =
        kit::WorkerRegistration([this, alive = std::weak_ptr<bool>(alive_), weak = std::weak_ptr<Job>(job)] {
            if (const auto stopping = weak.lock(); stopping && alive.lock())
                stop(stopping);
        });
}

void DesktopPrintController::finish(const std::shared_ptr<Job>& job)
{
    const auto it = std::find(jobs_.begin(), jobs_.end(), job);
    if (it == jobs_.end())
        return;
    if (job->thread.joinable())
        job->thread.join(); // it has nothing left to do but return
    job->registration.reset();
    jobs_.erase(it);
}

void DesktopPrintController::stop(const std::shared_ptr<Job>& job)
{
    {
        std::lock_guard lock(job->postMutex);
        job->clock = nullptr;
    }
    job->cancelled = true;
    if (job->thread.joinable())
        job->thread.join();
    if (job->overlay)
        job->overlay->remove(false);
    finish(job);
}

} // namespace kit::services
