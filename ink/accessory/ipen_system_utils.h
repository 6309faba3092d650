#pragma once
// The pen calibration table in memory, with the pen's point decoding and mapping. Class
// operations only: the table is one for the process.
//
// initSystem() runs at every canvas creation: it loads the stored table when a calibration was
// stored ("Calibrated" not 0) and zeroes it otherwise, and from then on reloads it whenever a
// calibration finishes ("calibrateFinished").

#include "ink/accessory/calibration_table.h"
#include "ink/accessory/pen_packet.h"

namespace ink::pen {

class iPenSystemUtils {
public:
    iPenSystemUtils() = delete;

    static void initSystem();
    // Loads the 16 values from the user defaults (missing or unusable values as 0).
    static void recalibrate();
    static const CalibrationTable& table();

    // The raw point of a packet.
    static RawPoint getPoint(const Packet& packet) { return packetPoint(packet); }
    // The canvas point (view coordinates, y downwards) of a raw point in the interface orientation
    // o, with the page's horizontal and vertical offsets h and v.
    static Vec2 shiftPointToScreen(RawPoint raw, InterfaceOrientation o, double h, double v)
    {
        return mapPenPoint(table(), o, raw, h, v);
    }
};

} // namespace ink::pen
