#pragma once
// The calibration points the pen records while the calibration screen lets it: the screen shows
// one crosshair (the shared `spot`) in one calibration orientation (the shared `orientation`),
// posts "allowCalibrate" when a pen-down may count and "disallowCalibrate" when not. Each recorded
// pen-down is kept as that crosshair's raw point and answers what comes next.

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
    };

    void allowCalibrate() { allowed_ = true; }
    void disallowCalibrate() { allowed_ = false; }
    bool isAllowed() const { return allowed_; }

    // Keeps raw as the point of crosshair spot in calibration orientation `orientation`, when
    // allowed and both lie in 0..3.
    Next record(int orientation, int spot, RawPoint raw);

    const RawCalibrationPoints& points() const { return points_; }

private:
    bool allowed_ = false;
    RawCalibrationPoints points_{};
};

} // namespace ink::pen
