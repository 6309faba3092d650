/*
 * Turns integer flags in the user defaults into the maintenance passes a load runs and the one
 * first-use screen it shows. maintenancePassesDue only reads the flags. takeFirstUseScreen also
 * writes them, so each call that picks a screen records it, and a later call answers the next
 * screen or None.
 */
#include "shell/library/load_schedule.h"

#include "kit/foundation/user_defaults.h"

namespace library {

const char* maintenanceFlag(MaintenancePass pass)
{
    switch (pass) {
    case MaintenancePass::MakeThumbnails:
        return "MakeThumbnails3";
    case MaintenancePass::ChangeReturns:
        return "ChangeLineReturns2";
    case MaintenancePass::AddTitlesToNotebooks:
        return "AddTitlesToNotebooks";
    }
    return "";
}

std::vector<MaintenancePass> maintenancePassesDue(const kit::UserDefaults& defaults, bool topLevelHasNotebooks)
{
    std::vector<MaintenancePass> due;
    if (!topLevelHasNotebooks)
        return due;
    // The braced list fixes the order of the result. A flag that is absent (0) or holds any value
    // but 1 counts as not done.
    for (MaintenancePass pass :
         {MaintenancePass::MakeThumbnails, MaintenancePass::ChangeReturns, MaintenancePass::AddTitlesToNotebooks})
        if (defaults.integerForKey(maintenanceFlag(pass)) != 1)
            due.push_back(pass);
    return due;
}

FirstUseScreen takeFirstUseScreen(kit::UserDefaults& defaults)
{
    FirstUseScreen screen = FirstUseScreen::None;
    // An absent flag reads as 0, so a fresh install gets the welcome screen now and the stylus
    // announcement only at the next launch, because of the else.
    if (defaults.integerForKey("FirstStart2") < 1) {
        defaults.setInteger("FirstStart2", 1);
        defaults.synchronize();
        screen = FirstUseScreen::FirstStart;
    } else if (defaults.integerForKey("JaJaAnnouncement") != 1) {
        defaults.setInteger("JaJaAnnouncement", 1);
        defaults.synchronize();
        screen = FirstUseScreen::JaJaAnnouncement;
    }
    // Set whichever screen was chosen, so it is 1 after any first call.
    if (defaults.integerForKey("FirstStart") < 1) {
        defaults.setInteger("FirstStart", 1);
        defaults.synchronize();
    }
    return screen;
}

} // namespace library
