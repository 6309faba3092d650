#pragma once
// The running application's account backup client, for the backup and sync screen's account pane:
//
//     auto& backup = exchange::account::accountBackup();
//     backup.setPane(this);                       // on building the pane; setPane(nullptr) when it goes
//     backup.readStoredAccount([this](const QString& email, const QString& password) { ...prefill... });
//     backup.checkAccount(email->text(), password->text());   // "Sync" and the return key
//     backup.restore(email->text(), password->text());        // "Restore"
//     backup.newAccount();                                    // "Signup"
//
// It works on the application delegate's store and its Application Support file, the settings and
// the credential store of the application, shows its alerts as CustomAlertViews, opens the sign-up
// page in the desktop's browser and ends the process through the delegate. Made on first use for
// the running application delegate and kept while the application object lives; needs a running
// application delegate.

namespace exchange::account {

class AccountBackup;

AccountBackup& accountBackup();

} // namespace exchange::account
