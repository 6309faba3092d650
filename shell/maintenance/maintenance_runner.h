#pragma once
// Runs the one-time maintenance passes the library schedules when it loads (see
// maintenance_pass.h for what each does).
//
// A start operation puts up the "ProcessingData" overlay (replacing the one shown) and hands the
// pass to its work operation 0.1 s later. Work operations run one pass at a time, in the order
// they were handed over, each in steps on the main loop; when a pass has finished (the thumbnail
// pass also reloads the library's table), the overlay is taken down 0.5 s later unless another
// pass is still due or running by then, so the library stays covered until the last pass is done.
//
// A pass that is already waiting or running is not started twice. Main thread only; the screen
// and the store must outlive the runner. Everything still scheduled is dropped with the runner.

#include "shell/library/load_schedule.h"
#include "shell/maintenance/maintenance_pass.h"

#include "kit/foundation/clock.h"

#include <QString>

#include <deque>
#include <memory>
#include <vector>

namespace kit {
class UserDefaults;
}
namespace kit::store {
class Store;
}

namespace maintenance {

// What the passes need of the library screen.
class MaintenanceScreen {
public:
    virtual ~MaintenanceScreen() = default;
    // A bezel activity overlay labelled with the text of labelKey, in place of any shown.
    virtual void showActivity(const QString& labelKey) = 0;
    // Removes whatever activity overlay is shown.
    virtual void removeActivity() = 0;
    // Rebuilds the library's table (the notebook covers show the new thumbnails).
    virtual void reloadTable() = 0;
};

// Rows visited in one step of each pass: a step stays short enough for the window to keep up.
struct StepSizes {
    int thumbnails = 2; // pages: each decodes and scales a whole-page ink image
    int lineBreaks = 100; // pages
    int titles = 100;     // notebooks
    PassLimits limits{};
};

class MaintenanceRunner {
public:
    static constexpr double kWorkDelay = 0.1;
    static constexpr double kRemoveActivityDelay = 0.5;
    static constexpr char kProcessingData[] = "ProcessingData";

    MaintenanceRunner(MaintenanceScreen& screen, kit::store::Store& store, kit::UserDefaults& defaults,
                      StepSizes steps = {});

    // Start operations.
    void start(library::MaintenancePass pass);
    void makeThumbnails() { start(library::MaintenancePass::MakeThumbnails); }
    void ChangeReturns() { start(library::MaintenancePass::ChangeReturns); }
    void addTitlesToNotebooks() { start(library::MaintenancePass::AddTitlesToNotebooks); }

    // Work operations: the pass runs now, or after the passes handed over before it.
    void work(library::MaintenancePass pass);
    void makeThumbnails2() { work(library::MaintenancePass::MakeThumbnails); }
    void ChangeReturns2() { work(library::MaintenancePass::ChangeReturns); }
    void addTitlesToNotebooks2() { work(library::MaintenancePass::AddTitlesToNotebooks); }

    // Whether a pass is started, waiting or running.
    bool isBusy() const;
    bool isRunning(library::MaintenancePass pass) const { return current_ && current_->pass() == pass; }

private:
    bool isKnown(library::MaintenancePass pass) const;
    void runNext();
    void step();
    void finish();
    int stepSize(library::MaintenancePass pass) const;

    MaintenanceScreen& screen_;
    kit::store::Store& store_;
    kit::UserDefaults& defaults_;
    StepSizes steps_;
    std::vector<library::MaintenancePass> starting_; // started, not yet handed to work
    std::deque<library::MaintenancePass> waiting_;
    std::unique_ptr<MaintenancePassWork> current_;
    kit::Timers timers_;
};

} // namespace maintenance
