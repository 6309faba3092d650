/*
 * Wraps the credential store's asynchronous reads and writes of the lock password and recovery
 * e-mail address into single calls with one done callback each. The two-item calls chain their
 * steps: readStoredLock starts the e-mail read only inside the password read's answer, and
 * storeLock starts the password write only inside the e-mail write's answer, so one call never has
 * both items in flight at once.
 */
#include "shell/lock/lock_credentials.h"

#include "kit/foundation/user_defaults.h"
#include "shell/lock/lock_rules.h"

#include <memory>

namespace lock {

void readLockPassword(std::function<void(const StoredItem&)> done)
{
    kit::readCredential(kit::credentialStore(), kit::UserDefaults::standard(), QString::fromLatin1(kPasswordItem),
                        [done = std::move(done)](kit::CredentialStatus status, const QString& password) {
                            done(StoredItem{status, password});
                        });
}

void readStoredLock(std::function<void(const StoredLock&)> done)
{
    auto& store = kit::credentialStore();
    auto& defaults = kit::UserDefaults::standard();
    // Shared so that the partial result outlives this call and both nested callbacks, which may
    // answer later; the first answer fills password, the second fills email.
    auto result = std::make_shared<StoredLock>();
    kit::readCredential(store, defaults, QString::fromLatin1(kPasswordItem),
                        [&store, &defaults, result, done = std::move(done)](kit::CredentialStatus status,
                                                                            const QString& password) {
                            result->password = {status, password};
                            // The e-mail read starts whatever the password read's status was, so
                            // done always gets both items, each with its own status.
                            kit::readCredential(store, defaults, QString::fromLatin1(kRecoveryEmailItem),
                                                [result, done](kit::CredentialStatus status, const QString& email) {
                                                    result->email = {status, email};
                                                    done(*result);
                                                });
                        });
}

void storeLock(const QString& password, const QString& email, std::function<void(kit::CredentialStatus)> done)
{
    // The e-mail address first: should the password then fail, the old password still opens the
    // lock, and a recovery sends it to the new address, which the user just chose.
    auto& store = kit::credentialStore();
    auto& defaults = kit::UserDefaults::standard();
    kit::writeCredential(store, defaults, QString::fromLatin1(kRecoveryEmailItem), email,
                         [&store, &defaults, password, done = std::move(done)](kit::CredentialStatus status) mutable {
                             // A failed e-mail write ends the call with that status; the password
                             // write never starts.
                             if (status != kit::CredentialStatus::Ok) {
                                 done(status);
                                 return;
                             }
                             // done passes straight to the password write, so its status is the
                             // final answer: Ok only after both writes succeeded.
                             kit::writeCredential(store, defaults, QString::fromLatin1(kPasswordItem), password,
                                                  std::move(done));
                         });
}

} // namespace lock
