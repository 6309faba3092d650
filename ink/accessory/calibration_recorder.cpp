#include "ink/accessory/calibration_recorder.h"

namespace ink::pen {

CalibrationRecorder::Next CalibrationRecorder::record(int orientation, int spot, RawPoint raw)
{
    if (!allowed_ || orientation < 0 || orientation >= kCalibrationSteps || spot < 0 || spot >= kCalibrationSpots)
        return Next::Nothing;
    points_[static_cast<std::size_t>(orientation)][static_cast<std::size_t>(spot)] = raw;
    switch (spot) {
    case 0:
        return Next::Spot2;
    case 1:
        return Next::Spot3;
    case 2:
        return Next::Spot4;
    default:
        return orientation < kCalibrationSteps - 1 ? Next::NextOrientation : Next::Complete;
    }
}

} // namespace ink::pen
