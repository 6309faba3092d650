#pragma once
// The pen calibration table and its maths: how raw pen positions become canvas points in each
// interface orientation, how a four-crosshair calibration in each of four orientations makes the
// table, and how the table is kept in the user defaults.
//
// Table. Per orientation an offset and a scale for each raw axis (XOff, YOff, XScale, YScale), in
// the order portrait, portrait upside down, landscape left, landscape right. In the settings: the
// 16 floats "XOff_portrait", "XScale_portrait", "YOff_portrait", "YScale_portrait", then the same
// with "_landscapeleft", "_portraitupsidedown" and "_landscaperight", and the integer "Calibrated"
// = 1 once a calibration was stored. A missing key reads as 0; so does a stored value that is not
// a finite number, so the table is always finite.
//
// Mapping (canvas points, y downwards), with h and v the page's horizontal and vertical offsets:
//   portrait, upside down:   x = XOff + rx * XScale - h,   y = YOff + ry * YScale - v
//   landscape left, right:   x = YOff + ry * YScale - h,   y = XOff + rx * XScale + v
// In landscape the pen's raw axes lie across the screen's, and v is the page's scroll offset.
//
// Calibration. The user taps four crosshairs (0 top left, 1 top right, 2 bottom left, 3 bottom
// right) in each orientation, walked in the order portrait, landscape left, upside down, landscape
// right. For each axis the two raw values of one side are averaged (a, b), the scale maps a and b
// onto the two target coordinates, and the offset is the mean of the offsets that hit each target:
//   scale = (target_b - target_a) / (b - a),   off = ((target_a - a * scale) + (target_b - b * scale)) / 2
//   portrait, upside down  x: left 0+2 -> 68, right 1+3 -> 701;   y: top 0+1 -> 23, bottom 2+3 -> 892
//   landscape left, right  x: 0+1 -> 44, 2+3 -> 698;              y: 0+2 -> 68, 1+3 -> 937
// A calibration where the two sides of an axis lie less than one pen unit apart is refused: its
// scale would be infinite or absurd, and the table in use stays as it was.

#include "ink/accessory/pen_packet.h"
#include "ink/draw_view/curve_fit.h"
#include "kit/ui/geometry.h"

#include <QString>

#include <array>
#include <optional>

namespace kit {
class UserDefaults;
}

namespace ink::pen {

using kit::ui::InterfaceOrientation;

struct OrientationCalibration {
    float xOff = 0;
    float yOff = 0;
    float xScale = 0;
    float yScale = 0;
    bool operator==(const OrientationCalibration&) const = default;
};

struct CalibrationTable {
    // Indexed by tableIndex(): portrait, upside down, landscape left, landscape right.
    std::array<OrientationCalibration, 4> orientations{};

    const OrientationCalibration& operator[](InterfaceOrientation o) const { return orientations[tableIndex(o)]; }
    OrientationCalibration& operator[](InterfaceOrientation o) { return orientations[tableIndex(o)]; }
    // The 16 values in table order, XOff, YOff, XScale, YScale for each orientation.
    std::array<float, 16> values() const;
    bool operator==(const CalibrationTable&) const = default;

    static std::size_t tableIndex(InterfaceOrientation o);
};

// ---- the calibration walk ----

inline constexpr int kCalibrationSteps = 4; // orientations walked
inline constexpr int kCalibrationSpots = 4; // crosshairs per orientation
inline constexpr float kMinimumRawSpan = 1.0f;

// The orientation of step 0..3: portrait, landscape left, upside down, landscape right.
InterfaceOrientation calibrationOrientation(int step);

// Raw pen points, [step][spot].
using RawCalibrationPoints = std::array<std::array<RawPoint, kCalibrationSpots>, kCalibrationSteps>;

// The table the points make; none when a pair of sides coincides (within kMinimumRawSpan) or a
// value comes out non-finite.
std::optional<CalibrationTable> computeCalibration(const RawCalibrationPoints& points);

// ---- mapping ----

// Raw point to canvas point (view coordinates, y downwards) in orientation o with the page's
// offsets h and v.
Vec2 mapPenPoint(const CalibrationTable& table, InterfaceOrientation o, RawPoint raw, double h, double v);

// ---- settings ----

inline constexpr const char* kCalibratedKey = "Calibrated";
// The settings name of an orientation: "portrait", "landscapeleft", "portraitupsidedown", "landscaperight".
QString orientationKeySuffix(InterfaceOrientation o);

// Every value of the table from the settings (missing or non-finite values as 0).
CalibrationTable loadCalibration(const kit::UserDefaults& defaults);
// Writes the four groups in the order portrait, landscape left, upside down, landscape right,
// synchronizing after each, then "Calibrated" = 1, synchronized.
void storeCalibration(kit::UserDefaults& defaults, const CalibrationTable& table);

} // namespace ink::pen
