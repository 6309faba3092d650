/*
 * Each pass moves through three holding places. start puts it in starting_ and shows the overlay,
 * the delayed work call moves it to the waiting_ queue, and runNext makes it current_ and steps it
 * on zero-delay timers until it reports done. finish clears current_ before starting the next
 * queued pass, so isBusy sees that pass, or the ones still waiting, when the delayed overlay
 * removal fires.
 */
#include "shell/maintenance/maintenance_runner.h"

#include <algorithm>

namespace maintenance {

using library::MaintenancePass;

MaintenanceRunner::MaintenanceRunner(MaintenanceScreen& screen, kit::store::Store& store, kit::UserDefaults& defaults,
                                     StepSizes steps)
    : screen_(screen), store_(store), defaults_(defaults), steps_(steps)
{
}

bool MaintenanceRunner::isKnown(MaintenancePass pass) const
{
    return isRunning(pass) || std::find(starting_.begin(), starting_.end(), pass) != starting_.end() ||
           std::find(waiting_.begin(), waiting_.end(), pass) != waiting_.end();
}

bool MaintenanceRunner::isBusy() const
{
    return current_ || !starting_.empty() || !waiting_.empty();
}

void MaintenanceRunner::start(MaintenancePass pass)
{
    if (isKnown(pass))
        return;
    screen_.showActivity(QString::fromLatin1(kProcessingData));
    starting_.push_back(pass);
    // The lambda erases the pass from starting_ before calling work, so the pass is never in
    // starting_ and waiting_ at once, and isBusy stays true across the hand-over.
    timers_.after(kWorkDelay, [this, pass] {
        std::erase(starting_, pass);
        work(pass);
    });
}

void MaintenanceRunner::work(MaintenancePass pass)
{
    if (isRunning(pass) || std::find(waiting_.begin(), waiting_.end(), pass) != waiting_.end())
        return;
    waiting_.push_back(pass);
    if (!current_)
        runNext();
}

void MaintenanceRunner::runNext()
{
    if (waiting_.empty())
        return;
    const MaintenancePass pass = waiting_.front();
    waiting_.pop_front();
    current_ = std::make_unique<MaintenancePassWork>(pass, store_, defaults_, steps_.limits);
    step();
}

void MaintenanceRunner::step()
{
    if (!current_->step(stepSize(current_->pass()))) {
        // A zero delay returns to the main loop between steps, so the window repaints before the
        // next batch of rows.
        timers_.after(0, [this] { step(); });
        return;
    }
    finish();
}

void MaintenanceRunner::finish()
{
    const MaintenancePass pass = current_->pass();
    // The pass is reset before runNext, so the next pass can take its place. The removal timer
    // reads isBusy only when it fires, after runNext has already started or queued the next pass.
    current_.reset();
    if (pass == MaintenancePass::MakeThumbnails)
        screen_.reloadTable();
    timers_.after(kRemoveActivityDelay, [this] {
        if (!isBusy())
            screen_.removeActivity();
    });
    runNext();
}

int MaintenanceRunner::stepSize(MaintenancePass pass) const
{
    switch (pass) {
    case MaintenancePass::MakeThumbnails:
        return steps_.thumbnails;
    case MaintenancePass::ChangeReturns:
        return steps_.lineBreaks;
    case MaintenancePass::AddTitlesToNotebooks:
        return steps_.titles;
    }
    return 1;
}

} // namespace maintenance
