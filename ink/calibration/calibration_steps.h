#pragma once
// The calibration screen's rules, without widgets: where the crosshair stands for each crosshair
// (spot) and calibration orientation, where the instruction text goes, and which turn of the
// interface each step of the walk allows.
//
// Calibration orientations (the shared `orientation`), in walking order: 0 portrait, 1 landscape
// left, 2 portrait upside down, 3 landscape right. Spots: 0 top left, 1 top right, 2 bottom left,
// 3 bottom right.

#include "kit/ui/geometry.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace ink::calibration {

inline constexpr QSizeF kCrosshairSize{45, 45};

// The crosshair's frame origin, in points; none for a spot or orientation outside 0..3.
std::optional<QPointF> crosshairOrigin(int spot, int orientation);

// The instruction text's frame: (234, 300, 300, 300) upright, (362, 200, 300, 300) in landscape.
QRectF descriptionFrame(bool landscape);

// What a turn of the interface to `to` means in calibration orientation `orientation`: allowed
// only when it is that step's orientation; then the text moves to the orientation's frame, and is
// emptied except in portrait (where the introduction stays).
struct RotationStep {
    bool allowed = false;
    QRectF descriptionFrame;
    bool emptiesText = false;
    bool operator==(const RotationStep&) const = default;
};
RotationStep rotationStep(kit::ui::InterfaceOrientation to, int orientation);

} // namespace ink::calibration
