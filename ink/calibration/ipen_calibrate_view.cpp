#include "ink/calibration/ipen_calibrate_view.h"

#include "ink/calibration/calibration_steps.h"
#include "kit/foundation/user_defaults.h"
#include "kit/ui/animation.h"
#include "kit/ui/image_view.h"
#include "kit/ui/modal.h"
#include "kit/ui/strings.h"
#include "kit/ui/view.h"
#include "shell/app_delegate/shared_editing_state.h"
#include "shell/help/sheet_text_view.h"

#include <QKeyEvent>

namespace ink {

using namespace ink::calibration;

iPenCalibrateView::iPenCalibrateView(SharedEditingState& appDelegate, QObject* parent)
    : kit::ui::ViewController(parent), shared_(appDelegate)
{
}

iPenCalibrateView::~iPenCalibrateView()
{
    // A screen taken down without a dismissal (its host went) must not leave the pen recording.
    if (isViewLoaded())
        stopRecording();
}

void iPenCalibrateView::viewDidLoad()
{
    if (auto* root = qobject_cast<kit::ui::View*>(view()))
        root->setBackgroundColor(QColor::fromRgbF(0, 0, 0, 0.3));

    crosshairs_ = new kit::ui::ImageView(kit::ui::Image::named(QStringLiteral("Crosshairs.png")));
    kit::ui::setFrame(crosshairs_, QRectF(QPointF(45, 45), kCrosshairSize));
    kit::ui::addSubview(view(), crosshairs_);

    const bool calibratedBefore = kit::UserDefaults::standard().integerForKey(QStringLiteral("Calibrated")) != 0;
    const QString intro = kit::localized(calibratedBefore ? QStringLiteral("iPenCalibrateRecalibrate")
                                                          : QStringLiteral("iPenCalibrateIntroFirstUse"));
    description_ = new help::SheetTextView(descriptionFrame(false), intro, Qt::AlignHCenter);
    kit::ui::addSubview(view(), description_);

    view()->setFocusPolicy(Qt::StrongFocus);
    view()->setFocus();

    phase_ = Phase::Showing;
    kit::postNotification(QStringLiteral("allowCalibrate"));
    shared_.spot = 0;
    shared_.orientation = 0;

    observers_.on(QStringLiteral("calibrateSpot1"), [this] { fadeOutCrosshairs(); });
    observers_.on(QStringLiteral("calibrateSpot2"), [this] { movePointTwo(); });
    observers_.on(QStringLiteral("calibrateSpot3"), [this] { movePointThree(); });
    observers_.on(QStringLiteral("calibrateSpot4"), [this] { movePointFour(); });
    observers_.on(QStringLiteral("closeCalibrateModal"), [this] { calibrateComplete(); });
}

// ---- crosshair --------------------------------------------------------------------------------

void iPenCalibrateView::movePointOne()
{
    shared_.spot = 0;
    if (crosshairs_)
        kit::ui::setFrame(crosshairs_, QRectF(QPointF(45, 45), kCrosshairSize));
}

void iPenCalibrateView::movePointTwo() { movePoint(1); }
void iPenCalibrateView::movePointThree() { movePoint(2); }
void iPenCalibrateView::movePointFour() { movePoint(3); }

void iPenCalibrateView::movePoint(int spot)
{
    shared_.spot = spot;
    const std::optional<QPointF> origin = crosshairOrigin(spot, shared_.orientation);
    if (!origin || !crosshairs_ || phase_ == Phase::Gone)
        return;
    // The canvas took the last tap and records none until the crosshair stands at its new place:
    // a tap on the way (a bounce, a double tap) would be taken for this spot's.
    phase_ = Phase::Moving;
    const int move = ++moveCount_;
    kit::ui::animate(
        this, kMoveSeconds, [&] { kit::ui::setFrame(crosshairs_, QRectF(*origin, kCrosshairSize)); },
        [this, move](bool) {
            if (phase_ != Phase::Moving || move != moveCount_)
                return;
            phase_ = Phase::Showing;
            kit::postNotification(QStringLiteral("allowCalibrate"));
        });
}

void iPenCalibrateView::fadeInCrosshairs()
{
    if (phase_ == Phase::Gone)
        return;
    if (crosshairs_)
        kit::ui::animate(kFadeSeconds, [&] { kit::ui::setAlpha(crosshairs_, 1); });
    // A crosshair still on its way is allowed when it arrives.
    if (phase_ == Phase::Moving)
        return;
    phase_ = Phase::Showing;
    kit::postNotification(QStringLiteral("allowCalibrate"));
}

void iPenCalibrateView::fadeOutCrosshairs()
{
    if (!crosshairs_ || phase_ == Phase::Gone)
        return;
    phase_ = Phase::FadingOut;
    // The screen may close without animation while the crosshair still fades (the lock does):
    // the completion belongs to the screen and goes with it. A turn taken meanwhile has already
    // moved the walk on.
    kit::ui::animate(this, kFadeSeconds, [&] { kit::ui::setAlpha(crosshairs_, 0); }, [this](bool) {
        if (phase_ == Phase::FadingOut)
            waitForTurn();
    });
}

void iPenCalibrateView::waitForTurn()
{
    phase_ = Phase::WaitingForTurn;
    movePointOne();
    if (description_)
        description_->setPlainText(kit::localized(QStringLiteral("iPenCalibrateRotate")));
    kit::postNotification(QStringLiteral("disallowCalibrate"));
}

// ---- turning ----------------------------------------------------------------------------------

bool iPenCalibrateView::shouldAutorotateToInterfaceOrientation(kit::ui::InterfaceOrientation o)
{
    const RotationStep step = rotationStep(o, shared_.orientation);
    if (!step.allowed)
        return false;
    // Turned before the fade-out ended: the next orientation starts on its first crosshair now.
    if (phase_ == Phase::FadingOut)
        movePointOne();
    if (description_) {
        kit::ui::setFrame(description_, step.descriptionFrame);
        if (step.emptiesText)
            description_->clear();
    }
    fadeInCrosshairs();
    return true;
}

// ---- closing ----------------------------------------------------------------------------------

void iPenCalibrateView::calibrateComplete()
{
    timers_.after(kCloseDelay, [this] { closeModal(); });
}

bool iPenCalibrateView::escapePressed()
{
    closeModal();
    return true;
}

void iPenCalibrateView::closeModal()
{
    if (recordingStopped_)
        return;
    timers_.cancelAll();
    stopRecording();
    observers_.removeAll();
    kit::ui::dismissViewController(this, true);
}

void iPenCalibrateView::viewWillDisappear(bool animated)
{
    kit::ui::ViewController::viewWillDisappear(animated);
    // Dismissed from outside (the lock, the pen going away): the walk is over.
    timers_.cancelAll();
    observers_.removeAll();
    stopRecording();
}

void iPenCalibrateView::stopRecording()
{
    phase_ = Phase::Gone;
    if (recordingStopped_)
        return;
    recordingStopped_ = true;
    kit::postNotification(QStringLiteral("disallowCalibrate"));
}

} // namespace ink
