/*
 * Assembles the sync screen's services from application-wide singletons and registers a factory
 * that builds the screen with them. Each lambda looks its singleton up when it is called, not when
 * the services are built.
 */
#include "exchange/sync_screen/install_sync_screen.h"

#include "exchange/account_backup/install_account_backup.h"
#include "exchange/dropbox_backup/dropbox_backup.h"
#include "exchange/dropbox_backup/install_dropbox_backup.h"
#include "kit/services/dropbox_session.h"
#include "shell/app_delegate/tessaron_app_delegate.h"
#include "shell/library/library_hooks.h"

namespace exchange {

SyncScreenServices applicationSyncServices()
{
    SyncScreenServices services;
    services.state = &appDelegate();
    services.dropboxLinked = [] {
        // A library hook, when set, takes precedence over the session. With no hook and no shared
        // session, the answer is false.
        if (const auto& linked = library::hooks().dropboxLinked)
            return linked();
        const auto* session = kit::services::DropboxSession::sharedSession();
        return session && session->isLinked();
    };
    services.unlinkDropbox = [] {
        // Without a shared session there is nothing to unlink, so nothing happens.
        if (auto* session = kit::services::DropboxSession::sharedSession())
            session->unlinkAll();
    };
    services.restoreDB = [] { dropboxBackup().restoreDB(); };
    services.account = &account::accountBackup();
    return services;
}

} // namespace exchange

void installSyncScreen()
{
    library::hooks().makeSyncScreen = [] {
        return std::make_unique<exchange::syncViewController>(exchange::applicationSyncServices());
    };
}
