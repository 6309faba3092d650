#pragma once
// Calibration taps of a made-up pen: the raw points a pen whose units relate to the screen by a
// known table reports when the four crosshairs of each orientation are tapped.

#include "ink/accessory/calibration_table.h"

namespace ink::pen::testing {

using O = kit::ui::InterfaceOrientation;

// Where the crosshairs' centres must land on the screen, per orientation.
struct Targets {
    float left, right, top, bottom;
};
inline Targets targetsFor(O o)
{
    return kit::ui::isLandscape(o) ? Targets{68, 937, 44, 698} : Targets{68, 701, 23, 892};
}

// The raw points a pen whose units relate to the screen by `truth` would report when tapped on the
// four crosshairs of each calibration orientation (a small wobble per tap, averaging out).
inline RawCalibrationPoints tapsFor(const CalibrationTable& truth)
{
    RawCalibrationPoints points{};
    for (int step = 0; step < kCalibrationSteps; ++step) {
        const O o = calibrationOrientation(step);
        const OrientationCalibration& c = truth[o];
        const Targets t = targetsFor(o);
        for (int spot = 0; spot < 4; ++spot) {
            const bool right = spot == 1 || spot == 3, bottom = spot >= 2;
            // Screen coordinates of the spot, then the raw axes they come from.
            const float sx = right ? t.right : t.left, sy = bottom ? t.bottom : t.top;
            // Wobbles that cancel within each averaged pair: top against bottom, left against right.
            const float topBottom = spot < 2 ? 1.0f : -1.0f, leftRight = spot % 2 ? 1.0f : -1.0f;
            RawPoint r;
            if (kit::ui::isLandscape(o)) { // screen x comes from raw y, screen y from raw x
                r.y = (sx - c.yOff) / c.yScale + topBottom;
                r.x = (sy - c.xOff) / c.xScale + leftRight;
            } else {
                r.x = (sx - c.xOff) / c.xScale + topBottom;
                r.y = (sy - c.yOff) / c.yScale + leftRight;
            }
            points[static_cast<std::size_t>(step)][static_cast<std::size_t>(spot)] = r;
        }
    }
    return points;
}

inline CalibrationTable someTruth()
{
    CalibrationTable t;
    t[O::Portrait] = {-30, 12, 0.5f, 0.25f};
    t[O::PortraitUpsideDown] = {800, 1000, -0.5f, -0.25f}; // the pen is upside down too
    t[O::LandscapeLeft] = {5, -40, 0.75f, 0.5f};
    t[O::LandscapeRight] = {700, 1100, -0.75f, -0.5f};
    return t;
}

} // namespace ink::pen::testing
