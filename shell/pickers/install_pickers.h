#pragma once
// Plugs the PDF import pickers into the library: the Documents-folder picker and the Dropbox picker
// that its new-notebook popover opens, and the Dropbox account link that the popover and the other
// screens ask for ("linkDropbox"), which opens Dropbox's authorize page in the desktop's browser.
// An open page editor shows the import under it with pickers::ImportUnderEditor
// (import_under_editor.h).

#include "kit/ui/view_controller.h"

#include <memory>

namespace notebooks {
enum class ImportPicker;
}

struct SharedEditingState;

namespace pickers {

// A new picker of that kind, writing the chosen file into appDelegate's `launchURL`.
std::unique_ptr<kit::ui::ViewController> makeImportPicker(notebooks::ImportPicker picker, SharedEditingState& appDelegate);

// Starts linking the shared Dropbox session's account. When it cannot start the user is told why:
// Dropbox is not set up on this computer ("DropboxNotConfiguredTitle"), or the browser did not
// open the page ("DropBoxError").
void linkDropbox();

} // namespace pickers

// Fills library::hooks().makeImportPicker and presentDropboxLink; called once at start-up.
void installPickers();
