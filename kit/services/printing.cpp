#include "kit/services/printing.h"

#include "kit/foundation/clock.h"
#include "kit/foundation/workers.h"
#include "kit/ui/activity_overlay.h"
#include "kit/ui/scaled_stage.h"
#include "kit/ui/strings.h"

#include <QPagedPaintDevice>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

#include <pthread.h>

namespace kit::services {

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
    const auto* module = kit::print::printModule();
    return module ? module->drawPdfPages(path, device, progress, cancelled) : PrintOutcome::Failed;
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
    const auto* module = kit::print::printModule();
    return !module || module->hasPrinter();
}

void DesktopPrintController::printPdf(const QString& path, const QString& jobName, QWidget* host, const QRectF& anchor,
                                      Done done)
{
    (void)anchor; // the dialog is a window of its own, centred on the host's window
    const auto* module = kit::print::printModule();
    if (!module) {
        if (done)
            done(PrintOutcome::Failed);
        return;
    }
    const auto chosen = [this, path, done, host = QPointer<QWidget>(host)](std::shared_ptr<QPagedPaintDevice> printer) {
        if (!printer) {
            if (done)
                done(PrintOutcome::Cancelled);
            return;
        }
        printInBackground(std::move(printer), path, host, done);
    };
    module->printDialog(jobName, kit::ui::topLevelShowing(host), chosen);
}

void DesktopPrintController::printInBackground(std::shared_ptr<QPagedPaintDevice> device, const QString& path,
                                               QWidget* host, Done done)
{
    // Opened here on the main thread, not first by the printing thread; without it the pages fail
    // to print as any other failure does.
    kit::print::printModule();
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
