/*
 * Records one raw point per crosshair of a four-orientation calibration walk, taking each pen-down
 * only while allowed and answering which crosshair or orientation the screen shows next.
 */
#include "ink/accessory/calibration_recorder.h"

namespace ink::pen {

CalibrationRecorder::Next CalibrationRecorder::record(int orientation, int spot, RawPoint raw)
{
    if (!allowed_ || orientation < 0 || orientation >= kCalibrationSteps || spot < 0 || spot >= kCalibrationSpots)
        return Next::Nothing;
    // Crosshair 0 of orientation 0 starts a new walk, so points from an abandoned walk are dropped
    // and cannot mark a slot as fresh.
    if (orientation == 0 && spot == 0)
        reset();
    points_[static_cast<std::size_t>(orientation)][static_cast<std::size_t>(spot)] = raw;
    fresh_[static_cast<std::size_t>(orientation)][static_cast<std::size_t>(spot)] = true;
    // Recording pauses after each point, so a second pen-down counts only after allowCalibrate().
    allowed_ = false;
    switch (spot) {
    case 0:
        return Next::Spot2;
    case 1:
        return Next::Spot3;
    case 2:
        return Next::Spot4;
    default:
        break;
    }
    if (orientation < kCalibrationSteps - 1)
        return Next::NextOrientation;
    // Each of the sixteen slots must have been written since the last reset; a walk that skipped a
    // crosshair answers Incomplete.
    for (const auto& step : fresh_)
        for (bool f : step)
            if (!f)
                return Next::Incomplete;
    return Next::Complete;
}

void CalibrationRecorder::reset()
{
    points_ = {};
    fresh_ = {};
}

} // namespace ink::pen
