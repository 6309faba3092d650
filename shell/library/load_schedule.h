#pragma once
// What the library schedules when it loads, besides itself: the one-time data maintenance passes
// and the first-use screens. Both are guarded by integer flags in the user defaults; these
// functions read (and for the first-use screens, write) them and answer what to run, so the
// screen only has to run it.

#include <vector>

namespace kit {
class UserDefaults;
}

namespace library {

// The maintenance passes, in the order they run.
enum class MaintenancePass {
    MakeThumbnails,       // "MakeThumbnails3": ink thumbnails of every page
    ChangeReturns,        // "ChangeLineReturns2": line breaks in page text
    AddTitlesToNotebooks, // "AddTitlesToNotebooks": default notebook titles
};

const char* maintenanceFlag(MaintenancePass pass);

// The passes whose flag is not 1, in table order; none when the library's top level shows no
// notebook (a store whose notebooks all lie in folders waits for a later start).
std::vector<MaintenancePass> maintenancePassesDue(const kit::UserDefaults& defaults, bool topLevelHasNotebooks);

enum class FirstUseScreen { None, FirstStart, JaJaAnnouncement };

// Decides which first-use screen this launch shows (at most one; the welcome screen first) and
// records it at once: "FirstStart2" below 1 -> set to 1, welcome screen; else "JaJaAnnouncement"
// not 1 -> set to 1, stylus announcement. Then "FirstStart" below 1 is set to 1. Every write is
// synchronised before the screen is shown, so a crash cannot show a screen twice.
FirstUseScreen takeFirstUseScreen(kit::UserDefaults& defaults);

} // namespace library
