#pragma once
// The secure credential store: passwords and the like, kept by the desktop's secret service
// (GNOME Keyring, KWallet, KeePassXC... through QtKeychain), never in the settings file, the log or
// the source. Items are texts under a key, within the application's own service name.
//
// Every operation answers exactly once, on the main thread, through its handler: at once (before
// the call returns) or later, as the store decides; callers handle both. A store that cannot be
// reached (no secret service on the session bus, a keyring the user keeps locked, access refused)
// answers Unavailable and keeps nothing anywhere else: there is no fall-back to a file.
//
// Older versions of the application kept some of these secrets in the settings file.
// readCredential() moves such a value into the store the first time it is read and removes it from
// the settings once the store has it; writeCredential() removes the settings copy as well.
//
// Threading: main thread only.

#include <QString>

#include <functional>
#include <map>

namespace kit {

class UserDefaults;

enum class CredentialStatus {
    Ok,          // done; a read's value is the item's text
    NotFound,    // the store was reached and holds no item under the key
    Unavailable, // the store could not be reached or refused the operation
};

class CredentialStore {
public:
    using ReadHandler = std::function<void(CredentialStatus status, const QString& value)>;
    using DoneHandler = std::function<void(CredentialStatus status)>;

    virtual ~CredentialStore();

    // The item under key; value is empty unless status is Ok.
    virtual void read(const QString& key, ReadHandler done) = 0;
    // Stores value under key, replacing any item there.
    virtual void write(const QString& key, const QString& value, DoneHandler done) = 0;
    // Removes the item under key; Ok when there was none either.
    virtual void remove(const QString& key, DoneHandler done) = 0;
};

// The store the application uses: the desktop's secret service unless another was set.
CredentialStore& credentialStore();
// Installs store (not owned) as the one in use; null restores the secret service (tests).
void setCredentialStore(CredentialStore* store);

// The desktop's secret service through QtKeychain. Items are named by the service name and the key.
class KeychainCredentialStore final : public CredentialStore {
public:
    explicit KeychainCredentialStore(QString service = QStringLiteral("Inkwright"));

    void read(const QString& key, ReadHandler done) override;
    void write(const QString& key, const QString& value, DoneHandler done) override;
    void remove(const QString& key, DoneHandler done) override;

private:
    QString service_;
};

// A store in memory, for tests: everything is gone with it. It can be made unreachable and made to
// answer later (on the next turn of the kit clock) instead of at once.
class MemoryCredentialStore final : public CredentialStore {
public:
    void read(const QString& key, ReadHandler done) override;
    void write(const QString& key, const QString& value, DoneHandler done) override;
    void remove(const QString& key, DoneHandler done) override;

    // While unavailable every operation answers Unavailable and changes nothing.
    void setAvailable(bool available) { available_ = available; }
    // While on, answers are posted to the main thread (kit::clock().postToMain) instead of given at once.
    void setAnswersLater(bool later) { answersLater_ = later; }

    bool contains(const QString& key) const { return items_.count(key) != 0; }
    QString value(const QString& key) const;

private:
    void answer(std::function<void()> fn);

    std::map<QString, QString> items_;
    bool available_ = true;
    bool answersLater_ = false;
};

// Reads key from store. When the store holds no item there (or cannot be reached) while defaults
// hold a non-empty text under the same settings key, that text is the answer; it is moved into the
// store and removed from the settings, but only once the store has confirmed the write, so that a
// store that cannot be reached loses nothing. An item in the store wins over a settings copy, which
// is then removed. defaults must outlive the answer.
void readCredential(CredentialStore& store, UserDefaults& defaults, const QString& key,
                    CredentialStore::ReadHandler done);
// Writes value under key and, once the store has it, removes any settings copy of key.
void writeCredential(CredentialStore& store, UserDefaults& defaults, const QString& key, const QString& value,
                     CredentialStore::DoneHandler done);

} // namespace kit
