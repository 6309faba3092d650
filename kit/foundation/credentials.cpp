/*
 * Credential stores share one interface. The process-wide accessor returns an installed store or a
 * QtKeychain store. The QtKeychain store starts a self-deleting job for each operation and maps
 * the job's error to a CredentialStatus when it finishes. An in-memory store answers at once or
 * through clock().postToMain. readCredential and writeCredential wrap any store to move a settings
 * copy into it. They remove the settings key only inside a handler that saw Ok. A non-empty
 * settings value stands in for an item that is missing or cannot be reached.
 */
#include "kit/foundation/credentials.h"

#include "kit/foundation/clock.h"
#include "kit/foundation/log.h"
#include "kit/foundation/user_defaults.h"

#include <qt6keychain/keychain.h>

#include <memory>

namespace kit {

CredentialStore::~CredentialStore() = default;

namespace {

CredentialStore* installedStore = nullptr;

// What a finished job means for its caller. Failures are logged with the key and QtKeychain's
// description, which never holds the secret.
CredentialStatus statusOf(const QKeychain::Job& job, const char* operation)
{
    // Every error other than those two is logged and reported as Unavailable.
    switch (job.error()) {
    case QKeychain::NoError:
        return CredentialStatus::Ok;
    case QKeychain::EntryNotFound:
        return CredentialStatus::NotFound;
    default:
        log(QStringLiteral("Credential store: %1 %2 failed: %3")
                .arg(QString::fromLatin1(operation), job.key(), job.errorString()));
        return CredentialStatus::Unavailable;
    }
}

// A job set up the same way for every operation: deleted once it has answered, and never allowed to
// put the secret in a plain file when no secret service answers.
template <typename JobType>
JobType* makeJob(const QString& service, const QString& key)
{
    auto* job = new JobType(service);
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(key);
    return job;
}

} // namespace

CredentialStore& credentialStore()
{
    // Made on first use with the default service name; setCredentialStore(nullptr) returns to it.
    if (installedStore)
        return *installedStore;
    static KeychainCredentialStore secretService;
    return secretService;
}

void setCredentialStore(CredentialStore* store)
{
    installedStore = store;
}

// ---- KeychainCredentialStore ----

KeychainCredentialStore::KeychainCredentialStore(QString service) : service_(std::move(service)) {}

void KeychainCredentialStore::read(const QString& key, ReadHandler done)
{
    auto* job = makeJob<QKeychain::ReadPasswordJob>(service_, key);
    // The job is the connection's context, so the connection is removed when the job deletes
    // itself after finishing; done is moved in and called once.
    QObject::connect(job, &QKeychain::Job::finished, job, [done = std::move(done)](QKeychain::Job* finished) {
        const CredentialStatus status = statusOf(*finished, "read");
        // The text is taken only on Ok, so NotFound and Unavailable answer an empty value.
        const QString value = status == CredentialStatus::Ok
            ? static_cast<QKeychain::ReadPasswordJob*>(finished)->textData()
            : QString();
        if (done)
            done(status, value);
    });
    job->start();
}

void KeychainCredentialStore::write(const QString& key, const QString& value, DoneHandler done)
{
    auto* job = makeJob<QKeychain::WritePasswordJob>(service_, key);
    job->setTextData(value);
    QObject::connect(job, &QKeychain::Job::finished, job, [done = std::move(done)](QKeychain::Job* finished) {
        const CredentialStatus status = statusOf(*finished, "write");
        if (done)
            done(status == CredentialStatus::NotFound ? CredentialStatus::Unavailable : status);
    });
    job->start();
}

void KeychainCredentialStore::remove(const QString& key, DoneHandler done)
{
    auto* job = makeJob<QKeychain::DeletePasswordJob>(service_, key);
    QObject::connect(job, &QKeychain::Job::finished, job, [done = std::move(done)](QKeychain::Job* finished) {
        const CredentialStatus status = statusOf(*finished, "remove");
        // A missing item counts as removed.
        if (done)
            done(status == CredentialStatus::NotFound ? CredentialStatus::Ok : status);
    });
    job->start();
}

// ---- MemoryCredentialStore ----

void MemoryCredentialStore::answer(std::function<void()> fn)
{
    // Posted answers run only when the clock runs them (VirtualClock::runPosted or advance), never
    // before this call returns.
    if (answersLater_)
        clock().postToMain(std::move(fn));
    else
        fn();
}

QString MemoryCredentialStore::value(const QString& key) const
{
    const auto it = items_.find(key);
    return it == items_.end() ? QString() : it->second;
}

void MemoryCredentialStore::read(const QString& key, ReadHandler done)
{
    CredentialStatus status = CredentialStatus::Unavailable;
    QString value;
    if (available_) {
        // Status and value are captured at call time, so a write made before a delayed answer
        // arrives does not change that answer.
        status = contains(key) ? CredentialStatus::Ok : CredentialStatus::NotFound;
        value = this->value(key);
    }
    answer([done = std::move(done), status, value] {
        if (done)
            done(status, value);
    });
}

void MemoryCredentialStore::write(const QString& key, const QString& value, DoneHandler done)
{
    // While unavailable nothing changes, yet the handler is still called.
    if (available_)
        items_[key] = value;
    const CredentialStatus status = available_ ? CredentialStatus::Ok : CredentialStatus::Unavailable;
    answer([done = std::move(done), status] {
        if (done)
            done(status);
    });
}

void MemoryCredentialStore::remove(const QString& key, DoneHandler done)
{
    if (available_)
        items_.erase(key);
    const CredentialStatus status = available_ ? CredentialStatus::Ok : CredentialStatus::Unavailable;
    answer([done = std::move(done), status] {
        if (done)
            done(status);
    });
}

// ---- moving settings copies into the store ----

void readCredential(CredentialStore& store, UserDefaults& defaults, const QString& key,
                    CredentialStore::ReadHandler done)
{
    // store and defaults are captured by reference and used when the answer arrives, so both must
    // outlive it.
    store.read(key, [&store, &defaults, key, done = std::move(done)](CredentialStatus status, const QString& value) {
        const QString old = defaults.stringForKey(key);
        QString answer = value;
        if (status == CredentialStatus::Ok) {
            // The store's item wins; the settings copy is removed and written out.
            if (defaults.contains(key)) {
                defaults.remove(key);
                defaults.synchronize();
            }
        } else if (!old.isEmpty()) {
            // The settings copy is the answer whatever becomes of the move.
            if (status == CredentialStatus::NotFound)
                writeCredential(store, defaults, key, old, {});
            // The caller sees Ok with the settings text even while the store itself is
            // unreachable.
            status = CredentialStatus::Ok;
            answer = old;
        }
        if (done)
            done(status, answer);
    });
}

void writeCredential(CredentialStore& store, UserDefaults& defaults, const QString& key, const QString& value,
                     CredentialStore::DoneHandler done)
{
    store.write(key, value, [&defaults, key, done = std::move(done)](CredentialStatus status) {
        // An Unavailable write keeps the settings copy, so nothing is lost.
        if (status == CredentialStatus::Ok && defaults.contains(key)) {
            defaults.remove(key);
            defaults.synchronize();
        }
        if (done)
            done(status);
    });
}

} // namespace kit
