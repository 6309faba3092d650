#pragma once
// The lock password and the recovery e-mail address in the application's credential store
// (kit::credentialStore()), items "LockedPassword" and "RecoveryEmail". A value that an older
// version left under the same key in the settings is moved into the store when it is read.
//
// The answers come on the main thread, at once or later (see kit/foundation/credentials.h).

#include "kit/foundation/credentials.h"

#include <QString>

#include <functional>

namespace lock {

struct StoredItem {
    kit::CredentialStatus status = kit::CredentialStatus::Unavailable;
    QString value; // empty unless status is Ok

    bool ok() const { return status == kit::CredentialStatus::Ok; }
};

struct StoredLock {
    StoredItem password;
    StoredItem email;
};

// Reads the password.
void readLockPassword(std::function<void(const StoredItem&)> done);
// Reads the password and the e-mail address; done runs once both have answered.
void readStoredLock(std::function<void(const StoredLock&)> done);

// Stores both (the e-mail address first); done gets Ok only when the store took both.
void storeLock(const QString& password, const QString& email, std::function<void(kit::CredentialStatus)> done);

} // namespace lock
