#include "app/features.h"

#include "editor/page_editor/ind_pad_view_cont.h"
#include "shell/app_delegate/tessaron_app_delegate.h"
#include "shell/help/install_help.h"
#include "shell/library/root_view_controller.h"
#include "shell/lock/app_lock.h"
#include "shell/maintenance/library_maintenance.h"
#include "shell/search/library_search.h"

namespace app {

AppEnvironment standardEnvironment()
{
    AppEnvironment env = AppEnvironment::standard();
    env.makeLibraryScreen = [] { return std::make_unique<RootViewController>(appDelegate()); };
    return env;
}

void installFeatures()
{
    editor::installPageEditor();
    installHelp();
    installMaintenance();
    installSearch();
    installLock();
}

} // namespace app
