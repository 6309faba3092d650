/*
 * Connects the library's hooks to the pickers: installPickers stores one hook that builds a picker
 * for the requested source and one that links Dropbox. linkDropbox tells a missing or unconfigured
 * session apart from a link that could not start.
 */
#include "shell/pickers/install_pickers.h"

#include "kit/services/dropbox_session.h"
#include "shell/app_delegate/tessaron_app_delegate.h"
#include "shell/library/library_hooks.h"
#include "shell/notebooks/notebook_manager.h"
#include "shell/pickers/import_dropbox_popup.h"
#include "shell/pickers/import_pdf_popup.h"
#include "shell/pickers/picker_parts.h"

namespace pickers {

std::unique_ptr<kit::ui::ViewController> makeImportPicker(notebooks::ImportPicker picker, SharedEditingState& appDelegate)
{
    switch (picker) {
    case notebooks::ImportPicker::DocumentsFolder:
        return std::make_unique<ImportPDFPopup>(appDelegate);
    case notebooks::ImportPicker::Dropbox:
        return std::make_unique<ImportDropboxPopup>(appDelegate);
    }
    // Reached only for a value outside the listed cases; the caller then gets null.
    return nullptr;
}

void linkDropbox()
{
    auto* session = kit::services::DropboxSession::sharedSession();
    // When link() succeeds, no message is shown.
    if (session && session->link())
        return;
    // Without the application's Dropbox keys no link can ever start: the user is told that, not
    // sent looking for a network fault.
    if (!session || !session->isConfigured())
        showDropboxNotConfigured();
    else
        showDropboxError();
}

} // namespace pickers

void installPickers()
{
    library::hooks().makeImportPicker = [](notebooks::ImportPicker picker) {
        // appDelegate() is read on each call, not when the hook is installed.
        return pickers::makeImportPicker(picker, appDelegate());
    };
    library::hooks().presentDropboxLink = [](RootViewController&) { pickers::linkDropbox(); };
}
