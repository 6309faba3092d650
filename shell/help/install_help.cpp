/*
 * Connects the help screens to the library's hooks. installHelp stores factories for the support
 * screen and for the first-use screens. makeFirstUseScreen maps each FirstUseScreen value to a new
 * sheet that uses the desktop browser, and gives null for None.
 */
#include "shell/help/install_help.h"

#include "shell/help/first_start.h"
#include "shell/help/ja_ja_announcement.h"
#include "shell/help/support.h"

#include "shell/library/library_hooks.h"

namespace help {

std::unique_ptr<kit::ui::ViewController> makeFirstUseScreen(library::FirstUseScreen screen)
{
    switch (screen) {
    case library::FirstUseScreen::FirstStart:
        return std::make_unique<FirstStart>();
    case library::FirstUseScreen::JaJaAnnouncement:
        return std::make_unique<JaJaAnnouncement>();
    case library::FirstUseScreen::None:
        break;
    }
    // Also reached for a value outside the enum.
    return nullptr;
}

} // namespace help

void installHelp()
{
    library::hooks().makeSupport = [] { return std::make_unique<help::Support>(); };
    // A plain function pointer is assigned, so the hook calls the same mapping that the editor
    // uses.
    library::hooks().makeFirstUseScreen = help::makeFirstUseScreen;
}
