#include "exchange/dropbox_backup/install_dropbox_backup.h"

#include "exchange/dropbox_backup/dropbox_backup.h"
#include "kit/foundation/workers.h"
#include "kit/services/dropbox_session.h"
#include "shell/app_delegate/tessaron_app_delegate.h"
#include "shell/library/library_hooks.h"

#include <memory>

namespace exchange {

namespace {

struct BoundService {
    TessaronAppDelegate* delegate = nullptr;
    std::unique_ptr<DropboxBackup> service;
    // The service goes with the application object, not after it: the PDFs it is making, its
    // requests and its timers end while the store and Qt are still there.
    kit::WorkerRegistration ending;
};

BoundService& bound()
{
    static BoundService instance;
    return instance;
}

} // namespace

DropboxBackup& dropboxBackup()
{
    TessaronAppDelegate& delegate = appDelegate();
    BoundService& b = bound();
    // One service for the delegate that runs; a new delegate (tests make several) gets its own.
    if (!b.service || b.delegate != &delegate) {
        DropboxBackup::Environment environment;
        environment.endProcess = [] {
            if (TessaronAppDelegate* running = TessaronAppDelegate::shared())
                running->exit();
        };
        b.service = std::make_unique<DropboxBackup>(delegate, delegate.store(), std::move(environment));
        b.delegate = &delegate;
        b.ending = kit::WorkerRegistration([] {
            BoundService& ended = bound();
            ended.service.reset();
            ended.delegate = nullptr;
        });
    }
    return *b.service;
}

} // namespace exchange

void installDropboxBackup()
{
    auto& hooks = library::hooks();
    hooks.autosync = [] { exchange::dropboxBackup().autosync(); };
    hooks.backupSQLite = [] { exchange::dropboxBackup().backupSQLite(); };
    hooks.dropboxLinked = [] {
        const auto* session = kit::services::DropboxSession::sharedSession();
        return session && session->isLinked();
    };
}
