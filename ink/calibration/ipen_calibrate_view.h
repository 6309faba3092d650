#pragma once
// The pen calibration screen: a dimmed, full-screen modal screen that walks the user through
// tapping four crosshairs with the pen in each of four interface orientations, so that the canvas
// can compute the pen calibration table.
//
// The screen shows one crosshair (the shared `spot`) of one calibration orientation (the shared
// `orientation`) and tells the canvas when a pen-down may count ("allowCalibrate",
// "disallowCalibrate"). The canvas records each tap and answers with the next crosshair
// ("calibrateSpot2".."calibrateSpot4"), with "calibrateSpot1" once an orientation is done (the
// screen then hides the crosshair and asks the user to turn the device; only the next step's
// orientation is allowed), and with "closeCalibrateModal" when the table is made; the screen closes
// 0.2 s later.
//
//   intro (portrait, spot 0, recording) --tap--> moving (0.3 s) --> showing the next crosshair
//   (recording) ... --4th tap--> fading out (0.3 s) --> rotate (hidden, not recording)
//   --allowed turn--> step n (recording) ... --16th tap--> closing --0.2 s--> gone
//
// A tap counts only for the crosshair that is showing: the canvas stops recording after each tap,
// and the screen allows the next one once the crosshair has arrived at its new place (a pen that
// bounces, or a double tap, while it moves counts for nothing). A turn to the next orientation
// while the crosshair is still fading out is taken: the crosshair comes back on the first spot at
// once, and the end of the fade changes nothing any more. However the screen goes (its own close,
// Escape, the lock or a disconnected pen dismissing it), recording stops with it.
//
// On the desktop the user turns the interface with the window's rotate command, and Escape leaves
// the screen at any point without storing anything (the table in use stays as it was).

#include "kit/foundation/clock.h"
#include "kit/foundation/notification_center.h"
#include "kit/ui/view_controller.h"

struct SharedEditingState;

namespace help {
class SheetTextView;
}
namespace kit::ui {
class ImageView;
}

namespace ink {

class iPenCalibrateView : public kit::ui::ViewController {
    Q_OBJECT
public:
    static constexpr double kMoveSeconds = 0.3;
    static constexpr double kFadeSeconds = 0.3;
    static constexpr double kCloseDelay = 0.2;

    // appDelegate: where `spot` and `orientation` are read and written (the application delegate).
    explicit iPenCalibrateView(SharedEditingState& appDelegate, QObject* parent = nullptr);
    ~iPenCalibrateView() override;

    kit::ui::ImageView* crosshairs() const { return crosshairs_; }
    help::SheetTextView* description() const { return description_; }
    SharedEditingState& appDelegate() const { return shared_; }

    void movePointOne();
    void movePointTwo();
    void movePointThree();
    void movePointFour();
    void fadeInCrosshairs();
    void fadeOutCrosshairs();
    void calibrateComplete();
    void closeModal();

    bool shouldAutorotateToInterfaceOrientation(kit::ui::InterfaceOrientation o) override;
    // Leaving early stores nothing and tells the pen handlers the walk is over.
    bool escapePressed() override;

protected:
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    void willAnimateRotationToInterfaceOrientation(kit::ui::InterfaceOrientation, double) override {}

private:
    // Where the walk stands, as the screen shows it.
    enum class Phase {
        Showing,        // a crosshair is shown where it stays: its tap counts
        Moving,         // the crosshair slides to the next spot
        FadingOut,      // an orientation is done; the crosshair fades before the turn is asked for
        WaitingForTurn, // the crosshair is hidden until the next orientation
        Gone,           // closing or dismissed: nothing counts any more
    };

    void movePoint(int spot);
    // The fade-out has ended without a turn: ask for it.
    void waitForTurn();
    // Tells the canvas that taps no longer count, once, when the screen goes.
    void stopRecording();

    SharedEditingState& shared_;
    kit::ui::ImageView* crosshairs_ = nullptr;
    help::SheetTextView* description_ = nullptr;
    kit::Observers observers_;
    kit::Timers timers_;
    Phase phase_ = Phase::Showing;
    // Tells a move's end from a later move's.
    int moveCount_ = 0;
    bool recordingStopped_ = false;
};

} // namespace ink
