#pragma once
// The calibration points the pen records while the calibration screen lets it: the screen shows
// one crosshair (the shared `spot`) in one calibration orientation (the shared `orientation`),
// posts "allowCalibrate" when a pen-down may count and "disallowCalibrate" when not. Each recorded
// pen-down is kept as that crosshair's raw point and answers what comes next.
//
// A walk starts afresh at the first crosshair of the first orientation: the points of an earlier,
// abandoned walk never reach a table. After every recorded point recording pauses by itself until
// the screen allows it again (once the next crosshair stands where it goes, or after the turn), so
// a double tap or a pen bounce while the crosshair moves or fades counts for no crosshair. The
// table is made only from sixteen points of one walk.

#include "ink/accessory/calibration_table.h"

namespace ink::pen {

class CalibrationRecorder {
public:
    enum class Next {
        Nothing,         // not recorded (not allowed, or no such crosshair)
        Spot2,           // crosshair 0 taken: show crosshair 1 ("calibrateSpot2")
        Spot3,           // "calibrateSpot3"
        Spot4,           // "calibrateSpot4"
        NextOrientation, // last crosshair of orientation 0..2: turn to the next ("calibrateSpot1")
        Complete,        // last crosshair of the last orientation: the table can be made
        Incomplete,      // last crosshair of the last orientation, but some points are not of this walk
    };

    void allowCalibrate() { allowed_ = true; }
    void disallowCalibrate() { allowed_ = false; }
    bool isAllowed() const { return allowed_; }

    // Keeps raw as the point of crosshair spot in calibration orientation `orientation`, when
    // allowed and both lie in 0..3; recording is then not allowed until allowCalibrate().
    Next record(int orientation, int spot, RawPoint raw);

    const RawCalibrationPoints& points() const { return points_; }
    // Forgets every point: the next walk starts with none.
    void reset();

private:
    bool allowed_ = false;
    RawCalibrationPoints points_{};
    std::array<std::array<bool, kCalibrationSpots>, kCalibrationSteps> fresh_{};
};

} // namespace ink::pen
