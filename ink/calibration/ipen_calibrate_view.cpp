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

iPenCalibrateView::~iPenCalibrateView() = default;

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
    if (!origin || !crosshairs_)
        return;
    kit::ui::animate(kMoveSeconds, [&] { kit::ui::setFrame(crosshairs_, QRectF(*origin, kCrosshairSize)); });
}

void iPenCalibrateView::fadeInCrosshairs()
{
    if (crosshairs_)
        kit::ui::animate(kFadeSeconds, [&] { kit::ui::setAlpha(crosshairs_, 1); });
    kit::postNotification(QStringLiteral("allowCalibrate"));
}

void iPenCalibrateView::fadeOutCrosshairs()
{
    if (!crosshairs_)
        return;
    // The screen may close without animation while the crosshair still fades (the lock does):
    // the completion belongs to the screen and goes with it.
    kit::ui::animate(this, kFadeSeconds, [&] { kit::ui::setAlpha(crosshairs_, 0); }, [this](bool) {
        movePointOne();
        if (description_)
            description_->setPlainText(kit::localized(QStringLiteral("iPenCalibrateRotate")));
        kit::postNotification(QStringLiteral("disallowCalibrate"));
    });
}

// ---- turning ----------------------------------------------------------------------------------

bool iPenCalibrateView::shouldAutorotateToInterfaceOrientation(kit::ui::InterfaceOrientation o)
{
    const RotationStep step = rotationStep(o, shared_.orientation);
    if (!step.allowed)
        return false;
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
    if (closing_)
        return;
    closing_ = true;
    timers_.cancelAll();
    kit::postNotification(QStringLiteral("disallowCalibrate"));
    observers_.removeAll();
    kit::ui::dismissViewController(this, true);
}

} // namespace ink
