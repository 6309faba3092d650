#pragma once
// Plugs the application's Dropbox service (dropbox_backup.h) into the library: the library's
// Dropbox check runs its automatic sync and its store backup and asks whether an account is linked
// (the pickers' installPickers() links one). Called once at start-up, before the library loads;
// the service itself is made on first use for the running application delegate.

namespace exchange {
class DropboxBackup;

// The running application's Dropbox service (for the backup and sync screen, which starts the
// restore with dropboxBackup().restoreDB() and follows "restoreSucess" / "restoreFail"). Needs a
// running application delegate.
DropboxBackup& dropboxBackup();
} // namespace exchange

// Fills library::hooks() autosync, backupSQLite and dropboxLinked.
void installDropboxBackup();
