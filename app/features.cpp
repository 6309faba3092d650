/*
 * Wires every feature into the library and page editor at start-up. standardEnvironment gives the
 * delegate's environment a library-screen factory and pen accessory events; installFeatures runs
 * each installer, then fills the editor's hooks.
 */
#include "app/features.h"

#include "editor/bookmarks/bookmark_view_controller.h"
#include "editor/page_editor/ind_pad_view_cont.h"
#include "exchange/dropbox_backup/install_dropbox_backup.h"
#include "exchange/sync_screen/install_sync_screen.h"
#include "shell/accessory/pen_accessory_events.h"
#include "shell/app_delegate/tessaron_app_delegate.h"
#include "shell/help/install_help.h"
#include "shell/library/root_view_controller.h"
#include "shell/help/first_draw.h"
#include "shell/lock/app_lock.h"
#include "shell/maintenance/library_maintenance.h"
#include "shell/pickers/install_pickers.h"
#include "shell/search/library_search.h"
#include "shell/tasks/install_tasks.h"
#include "shell/tasks/task_view_controller.h"

namespace app {

AppEnvironment standardEnvironment()
{
    AppEnvironment env = AppEnvironment::standard();
    // The screen is built only when this factory runs, from whatever appDelegate() returns at that
    // moment.
    env.makeLibraryScreen = [] { return std::make_unique<RootViewController>(appDelegate()); };
    env.accessories = std::make_unique<accessory::PenAccessoryEvents>();
    return env;
}

void installFeatures()
{
    editor::installPageEditor();
    installHelp();
    installMaintenance();
    installSearch();
    installLock();
    tasks::installTasks();
    installPickers();
    installDropboxBackup();
    installSyncScreen();

    // These hooks are set after the installers run, so they replace anything an installer put in
    // the same fields.
    auto& editorHooks = editor::pageEditorHooks();
    editorHooks.makeFirstDrawTip = [] { return help::makeFirstDrawTip(); };
    // Only Tasks and Bookmarks get a screen; any other popover yields nullptr.
    editorHooks.makePopoverScreen = [](editor::Popover which) -> std::unique_ptr<kit::ui::ViewController> {
        switch (which) {
        case editor::Popover::Tasks:
            return tasks::makeTaskScreen();
        case editor::Popover::Bookmarks:
            return std::make_unique<editor::BookmarkViewController>(appDelegate(), appDelegate().store());
        default:
            return nullptr;
        }
    };
}

} // namespace app
