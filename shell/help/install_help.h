#pragma once
// Plugs the help and first-use screens into the library: its help button's screen and the
// first-use screen its load schedules (the welcome screen or the stylus announcement). The page
// editor asks the library's first-use hook for its welcome screen too, and makes its first-drawing
// tip with help::makeFirstDrawTip() (first_draw.h).

#include "shell/library/load_schedule.h"

#include "kit/ui/view_controller.h"

#include <memory>

namespace help {

// A new screen for a first-use screen the library or the editor decided on; null for None.
std::unique_ptr<kit::ui::ViewController> makeFirstUseScreen(library::FirstUseScreen screen);

} // namespace help

// Fills library::hooks().makeSupport and makeFirstUseScreen; called once at start-up.
void installHelp();
