#pragma once
// Plugs the backup and sync screen into the library: the toolbar's sync button opens it as a form
// sheet. The screen works on the running application's shared editing state, its Dropbox session
// and service (install_dropbox_backup.h) and its account backup client (install_account_backup.h).
// Called once at start-up, before the library loads.

#include "exchange/sync_screen/sync_view_controller.h"

namespace exchange {
// The running application's: the delegate's shared editing state, the library's answer to whether
// Dropbox is linked (the shared session's when the library has none), the shared session's
// unlink, the Dropbox service's restore and the account backup client. Needs a running
// application delegate.
SyncScreenServices applicationSyncServices();
} // namespace exchange

// Fills library::hooks().makeSyncScreen.
void installSyncScreen();
