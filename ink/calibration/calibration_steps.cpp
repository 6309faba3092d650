/*
 * Works out the calibration screen's layout from spot and orientation: the crosshair origins, the
 * instruction frame, and whether a turn of the interface matches the current step.
 */
#include "ink/calibration/calibration_steps.h"

#include "ink/accessory/calibration_table.h"

namespace ink::calibration {

std::optional<QPointF> crosshairOrigin(int spot, int orientation)
{
    // Any value outside 0..3 gives no origin, and movePoint then leaves the crosshair where it is.
    if (spot < 0 || spot > 3 || orientation < 0 || orientation > 3)
        return std::nullopt;
    // Landscape screens are wider than tall: the far column and row trade places.
    const bool landscape = orientation == 1 || orientation == 3;
    const double farX = landscape ? 914 : 678;
    const double farY = landscape ? 678 : 914;
    const bool right = spot == 1 || spot == 3;
    const bool bottom = spot >= 2;
    // Example: spot 3 in orientation 1 (landscape) gives (914, 678), and spot 2 in orientation 0
    // gives (45, 914).
    return QPointF(right ? farX : 45, bottom ? farY : 45);
}

QRectF descriptionFrame(bool landscape) { return landscape ? QRectF(362, 200, 300, 300) : QRectF(234, 300, 300, 300); }

RotationStep rotationStep(kit::ui::InterfaceOrientation to, int orientation)
{
    // Orientations out of range, and any turn other than the step's own orientation, get a default
    // step that is not allowed.
    if (orientation < 0 || orientation >= pen::kCalibrationSteps || pen::calibrationOrientation(orientation) != to)
        return {};
    // The text is emptied for every allowed orientation except portrait.
    return RotationStep{true, descriptionFrame(kit::ui::isLandscape(to)), to != kit::ui::InterfaceOrientation::Portrait};
}

} // namespace ink::calibration
