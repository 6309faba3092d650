/*
 * Fits the pen's raw coordinates to canvas coordinates, one scale and offset per axis for each of
 * four interface orientations, from the sixteen recorded crosshair points. computeCalibration
 * reads the walk's steps in the order calibrationOrientation gives and refuses the whole table if
 * any axis cannot be fitted. mapPenPoint applies a table to a raw point, swapping axes in
 * landscape. loadCalibration and storeCalibration keep the table in user defaults under one key
 * per value and orientation, with non-finite stored values read back as zero.
 */
#include "ink/accessory/calibration_table.h"

#include "kit/foundation/user_defaults.h"

#include <cmath>

namespace ink::pen {

// Orientations outside the four listed fall back to slot 0, the portrait slot.
std::size_t CalibrationTable::tableIndex(InterfaceOrientation o)
{
    switch (o) {
    case InterfaceOrientation::Portrait:
        return 0;
    case InterfaceOrientation::PortraitUpsideDown:
        return 1;
    case InterfaceOrientation::LandscapeLeft:
        return 2;
    case InterfaceOrientation::LandscapeRight:
        return 3;
    }
    return 0;
}

// Flattens the table four floats per orientation slot, in the order xOff, yOff, xScale, yScale, so
// slot 1's xScale lands at index 6.
std::array<float, 16> CalibrationTable::values() const
{
    std::array<float, 16> v{};
    for (std::size_t i = 0; i < orientations.size(); ++i) {
        v[i * 4 + 0] = orientations[i].xOff;
        v[i * 4 + 1] = orientations[i].yOff;
        v[i * 4 + 2] = orientations[i].xScale;
        v[i * 4 + 3] = orientations[i].yScale;
    }
    return v;
}

// Walk steps go portrait, landscape left, upside down, then landscape right; any other step is
// treated as portrait.
InterfaceOrientation calibrationOrientation(int step)
{
    switch (step) {
    case 1:
        return InterfaceOrientation::LandscapeLeft;
    case 2:
        return InterfaceOrientation::PortraitUpsideDown;
    case 3:
        return InterfaceOrientation::LandscapeRight;
    default:
        return InterfaceOrientation::Portrait;
    }
}

namespace {

// One axis: the two averaged sides and the two canvas coordinates they must land on.
struct AxisFit {
    float scale = 0;
    float offset = 0;
};

// Fails on a non-finite side or on sides closer than kMinimumRawSpan, which would make the scale
// blow up.
std::optional<AxisFit> fitAxis(float a, float b, float targetA, float targetB)
{
    if (!std::isfinite(a) || !std::isfinite(b) || std::fabs(b - a) < kMinimumRawSpan)
        return std::nullopt;
    AxisFit fit;
    // Example: sides 100 and 900 fitted to 68 and 701 give a scale of 633 / 800 = 0.79125.
    fit.scale = (targetB - targetA) / (b - a);
    // Both ends give the same offset in exact arithmetic (here 68 − 79.125 = 701 − 712.125 =
    // −11.125); averaging them splits the float rounding between the two ends.
    fit.offset = ((targetA - a * fit.scale) + (targetB - b * fit.scale)) / 2;
    if (!std::isfinite(fit.scale) || !std::isfinite(fit.offset))
        return std::nullopt;
    return fit;
}

float avg(float a, float b) { return (a + b) / 2; }

// Target canvas coordinates of the crosshairs' centres, per axis.
struct Targets {
    float xa, xb, ya, yb;
};
// Portrait and landscape crosshairs sit at different canvas positions, so each kind of step fits
// against its own targets.
constexpr Targets kPortraitTargets{68, 701, 23, 892};
constexpr Targets kLandscapeTargets{44, 698, 68, 937};

} // namespace

std::optional<CalibrationTable> computeCalibration(const RawCalibrationPoints& points)
{
    CalibrationTable table;
    for (int step = 0; step < kCalibrationSteps; ++step) {
        const auto& r = points[static_cast<std::size_t>(step)];
        const InterfaceOrientation o = calibrationOrientation(step);
        const bool landscape = kit::ui::isLandscape(o);
        const Targets t = landscape ? kLandscapeTargets : kPortraitTargets;
        // In portrait the left side is spots 0 and 2, the top 0 and 1; in landscape the pen's x
        // runs down the screen, so its pairs are the other way round.
        const float xa = landscape ? avg(r[0].x, r[1].x) : avg(r[0].x, r[2].x);
        const float xb = landscape ? avg(r[2].x, r[3].x) : avg(r[1].x, r[3].x);
        const float ya = landscape ? avg(r[0].y, r[2].y) : avg(r[0].y, r[1].y);
        const float yb = landscape ? avg(r[1].y, r[3].y) : avg(r[2].y, r[3].y);
        const auto x = fitAxis(xa, xb, t.xa, t.xb);
        const auto y = fitAxis(ya, yb, t.ya, t.yb);
        if (!x || !y)
            return std::nullopt;
        // The result is stored under the step's orientation, not the step number, so step 1 fills
        // the LandscapeLeft slot.
        table[o] = OrientationCalibration{x->offset, y->offset, x->scale, y->scale};
    }
    return table;
}

Vec2 mapPenPoint(const CalibrationTable& table, InterfaceOrientation o, RawPoint raw, double h, double v)
{
    const OrientationCalibration& c = table[o];
    // Example: with xOff −11.125 and xScale 0.79125, a raw x of 500 maps to 384.5 before h is
    // taken off.
    const double sx = c.xOff + raw.x * c.xScale;
    const double sy = c.yOff + raw.y * c.yScale;
    // In landscape the scaled y becomes the canvas x and the scaled x the canvas y, and v is added
    // instead of subtracted.
    if (kit::ui::isLandscape(o))
        return {static_cast<float>(sy - h), static_cast<float>(sx + v)};
    return {static_cast<float>(sx - h), static_cast<float>(sy - v)};
}

QString orientationKeySuffix(InterfaceOrientation o)
{
    switch (o) {
    case InterfaceOrientation::Portrait:
        return QStringLiteral("portrait");
    case InterfaceOrientation::PortraitUpsideDown:
        return QStringLiteral("portraitupsidedown");
    case InterfaceOrientation::LandscapeLeft:
        return QStringLiteral("landscapeleft");
    case InterfaceOrientation::LandscapeRight:
        return QStringLiteral("landscaperight");
    }
    return {};
}

namespace {

// The same order as the walk's steps; it sets only the order in which keys are read and written.
constexpr std::array<InterfaceOrientation, 4> kStoreOrder{
    InterfaceOrientation::Portrait, InterfaceOrientation::LandscapeLeft, InterfaceOrientation::PortraitUpsideDown,
    InterfaceOrientation::LandscapeRight};

// Builds keys such as "XOff_portrait" from a value name and the orientation suffix.
QString key(const char* value, InterfaceOrientation o)
{
    return QLatin1String(value) + QLatin1Char('_') + orientationKeySuffix(o);
}

float finiteFloat(const kit::UserDefaults& defaults, const QString& k)
{
    const float value = static_cast<float>(defaults.floatForKey(k));
    // A non-finite stored value becomes 0.
    return std::isfinite(value) ? value : 0.0f;
}

} // namespace

CalibrationTable loadCalibration(const kit::UserDefaults& defaults)
{
    CalibrationTable table;
    // Each orientation's four values are read on their own, so one orientation can load while
    // another stays at zero.
    for (InterfaceOrientation o : kStoreOrder) {
        OrientationCalibration& c = table[o];
        c.xOff = finiteFloat(defaults, key("XOff", o));
        c.xScale = finiteFloat(defaults, key("XScale", o));
        c.yOff = finiteFloat(defaults, key("YOff", o));
        c.yScale = finiteFloat(defaults, key("YScale", o));
    }
    return table;
}

void storeCalibration(kit::UserDefaults& defaults, const CalibrationTable& table)
{
    for (InterfaceOrientation o : kStoreOrder) {
        const OrientationCalibration& c = table[o];
        defaults.setFloat(key("XOff", o), c.xOff);
        defaults.setFloat(key("XScale", o), c.xScale);
        defaults.setFloat(key("YOff", o), c.yOff);
        defaults.setFloat(key("YScale", o), c.yScale);
        defaults.synchronize();
    }
    // The calibrated flag is written only after all sixteen values have been set and synchronised.
    defaults.setInteger(QLatin1String(kCalibratedKey), 1);
    defaults.synchronize();
}

} // namespace ink::pen
