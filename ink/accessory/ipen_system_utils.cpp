/*
 * Keeps the process's one calibration table in a function-local static. It is loaded from the user
 * defaults at each canvas creation and again on every "calibrateFinished", and handed out by const
 * reference for mapping.
 */
#include "ink/accessory/ipen_system_utils.h"

#include "kit/foundation/notification_center.h"
#include "kit/foundation/user_defaults.h"

namespace ink::pen {

namespace {

CalibrationTable& currentTable()
{
    static CalibrationTable table;
    return table;
}

kit::Observers& observers()
{
    kit::NotificationCenter::defaultCenter(); // made first, so it outlives the observers below
    static kit::Observers o;
    return o;
}

} // namespace

void iPenSystemUtils::initSystem()
{
    // Without a stored calibration the table is zeroed, so every raw point maps to a point made of
    // the page offsets alone.
    if (kit::UserDefaults::standard().integerForKey(QLatin1String(kCalibratedKey)) != 0)
        recalibrate();
    else
        currentTable() = CalibrationTable{};
    // One observer however many canvases were made.
    observers().removeAll();
    observers().on(QStringLiteral("calibrateFinished"), [] { recalibrate(); });
}

void iPenSystemUtils::recalibrate() { currentTable() = loadCalibration(kit::UserDefaults::standard()); }

const CalibrationTable& iPenSystemUtils::table() { return currentTable(); }

} // namespace ink::pen
