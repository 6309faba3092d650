/*
 * Tests the credential helpers that read and write a secret through a store while a copy may sit
 * in the settings file, and the desktop keychain store with and without a secret service. The
 * fixture installs a virtual clock, so answers a store posts for later run only when runPosted is
 * called, and read collects the one callback answer. The settings-copy cases are table-driven,
 * with a fresh memory store for each case. Each desktop-store test changes environment variables
 * and creates a QCoreApplication, so it runs in a child process that exits with 0 only if no
 * expectation failed.
 */
#include "kit/foundation/credentials.h"

#include "kit/foundation/clock.h"
#include "kit/foundation/user_defaults.h"
#include "tests/support/run_events.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QEventLoop>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include <unistd.h>

namespace {

using kit::CredentialStatus;

// The status and value that one read callback delivered.
struct Answer {
    CredentialStatus status;
    QString value;
};

class Credentials : public ::testing::Test {
protected:
    // SetUp makes the fixture's virtual clock the global one, and TearDown clears it, so no
    // pointer to this clock outlives the fixture.
    void SetUp() override { kit::setClock(&clock); }
    void TearDown() override { kit::setClock(nullptr); }

    // Returns nullopt if the callback never ran, even after posted work was flushed. The lambda
    // captures answer by reference, so the answer has to arrive within this call, which is what
    // runPosted ensures for stores that answer later.
    std::optional<Answer> read(kit::CredentialStore& from, const QString& key)
    {
        std::optional<Answer> answer;
        kit::readCredential(from, defaults, key, [&](CredentialStatus s, const QString& v) { answer = Answer{s, v}; });
        clock.runPosted();
        return answer;
    }

    QTemporaryDir dir;
    // The settings file lives in the temporary directory, so each test starts with its own file.
    // dir must stay declared before defaults, because members initialise in declaration order.
    kit::UserDefaults defaults{std::filesystem::path(dir.path().toStdString()) / "settings.ini"};
    kit::VirtualClock clock;
    kit::MemoryCredentialStore store;
};

// A secret left in the settings by an older version moves into the store on its first read, and
// leaves the settings only once the store has it.
TEST_F(Credentials, SettingsCopyMovesIntoTheStoreOnlyWhenTheStoreTakesIt)
{
    // Describes what the store and the settings hold before the read and whether the store is
    // reachable. It also gives the expected answer and what each side holds afterwards, where
    // nullopt means the key is absent.
    struct Case {
        const char* name;
        std::optional<QString> inStore;
        std::optional<QString> inSettings;
        bool available;
        CredentialStatus status;
        QString answer;
        std::optional<QString> storeAfter;
        std::optional<QString> settingsAfter;
    };
    const Case cases[] = {
        {"store wins, stale copy removed", "new", "old", true, CredentialStatus::Ok, "new", "new", std::nullopt},
        {"copy moved", std::nullopt, "old", true, CredentialStatus::Ok, "old", "old", std::nullopt},
        {"nothing anywhere", std::nullopt, std::nullopt, true, CredentialStatus::NotFound, "", std::nullopt,
         std::nullopt},
        {"store unreachable: copy used and kept", std::nullopt, "old", false, CredentialStatus::Ok, "old",
         std::nullopt, "old"},
        {"store unreachable, no copy", std::nullopt, std::nullopt, false, CredentialStatus::Unavailable, "",
         std::nullopt, std::nullopt},
        {"empty copy is no value", std::nullopt, "", true, CredentialStatus::NotFound, "", std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new store for each case keeps one case's items out of the next. Answering later makes
        // the read go through posted answers.
        kit::MemoryCredentialStore fresh;
        fresh.setAnswersLater(true);
        if (c.inStore)
            fresh.write("LockedPassword", *c.inStore, {});
        // The seeding write was itself posted, because this store answers later, so it is flushed
        // before the read.
        clock.runPosted();
        // The fixture's settings persist across cases, so any earlier copy is removed before this
        // case sets its own.
        defaults.remove("LockedPassword");
        if (c.inSettings)
            defaults.setString("LockedPassword", *c.inSettings);
        fresh.setAvailable(c.available);

        const auto answer = read(fresh, "LockedPassword");
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(answer->status, c.status);
        EXPECT_EQ(answer->value, c.answer);
        // The store is made reachable again so that the checks below see what it holds.
        fresh.setAvailable(true);
        EXPECT_EQ(fresh.contains("LockedPassword"), c.storeAfter.has_value());
        if (c.storeAfter) {
            EXPECT_EQ(fresh.value("LockedPassword"), *c.storeAfter);
        }
        EXPECT_EQ(defaults.contains("LockedPassword"), c.settingsAfter.has_value());
        if (c.settingsAfter) {
            EXPECT_EQ(defaults.stringForKey("LockedPassword"), *c.settingsAfter);
        }
    }
}

// The status is checked without running posted work, so this store answers inside the call. A
// failed write must leave the old settings copy in place.
TEST_F(Credentials, WritingRemovesTheSettingsCopyOnlyOnSuccess)
{
    defaults.setString("RecoveryEmail", "old@example.com");
    store.setAvailable(false);
    std::optional<CredentialStatus> status;
    kit::writeCredential(store, defaults, "RecoveryEmail", "new@example.com", [&](CredentialStatus s) { status = s; });
    EXPECT_EQ(status, CredentialStatus::Unavailable);
    EXPECT_EQ(defaults.stringForKey("RecoveryEmail"), "old@example.com");

    store.setAvailable(true);
    kit::writeCredential(store, defaults, "RecoveryEmail", "new@example.com", [&](CredentialStatus s) { status = s; });
    EXPECT_EQ(status, CredentialStatus::Ok);
    EXPECT_FALSE(defaults.contains("RecoveryEmail"));
    EXPECT_EQ(store.value("RecoveryEmail"), "new@example.com");
}

// The desktop store's tests set the home, the session bus and the application object of their
// process, and the secret service's client ends a process whose session bus goes away: each runs
// in a process of its own (this program started again for that test alone), so that none of it
// reaches the tests that run after it. Ends that process with the body's outcome.
[[noreturn]] void inAProcessOfItsOwn(const std::function<void()>& body)
{
    // A body that hangs ends its process.
    ::alarm(120);
    body();
    // _Exit ends the child at once, and its exit code carries pass or fail back to EXPECT_EXIT.
    // HasFailure covers every failure recorded in this process.
    std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
}

// Without a secret service the desktop store refuses, and writes nothing anywhere else.
void answersUnavailableWithoutASecretService()
{
    QTemporaryDir home;
    // The bus address names a socket that does not exist, so every connection to a secret service
    // fails.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/inkwright-test-bus");
    // Home and config are redirected into the temporary folder, so the scan below covers every
    // place a fall-back file could be written.
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    int argc = 1;
    char name[] = "credentials_test";
    char* argv[] = {name, nullptr};
    // The event loop of this application delivers the store's answers. argc and argv are locals
    // that live as long as it does.
    QCoreApplication app(argc, argv);

    kit::KeychainCredentialStore keychain(QStringLiteral("InkwrightTest"));
    std::optional<CredentialStatus> wrote;
    std::optional<CredentialStatus> read;
    // The read is issued from inside the write callback, so waiting for the read also waits for
    // the write.
    keychain.write("LockedPassword", "secret", [&](CredentialStatus s) {
        wrote = s;
        keychain.read("LockedPassword", [&](CredentialStatus s2, const QString&) { read = s2; });
    });
    ASSERT_TRUE(test_support::runEventsUntil([&] { return read.has_value(); }));
    EXPECT_EQ(wrote, CredentialStatus::Unavailable);
    EXPECT_EQ(read, CredentialStatus::Unavailable);
    // No plain-text fall-back: no file below the home folder holds the secret.
    QDirIterator files(home.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    // Walks every regular and hidden file in all subfolders. A file that cannot be opened fails
    // the test.
    while (files.hasNext()) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_FALSE(file.readAll().contains("secret")) << file.fileName().toStdString();
    }
}

TEST(KeychainCredentialStore, AnswersUnavailableWithoutASecretService)
{
    // The threadsafe style runs the test binary again for the child instead of forking the current
    // process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(inAProcessOfItsOwn(answersUnavailableWithoutASecretService), ::testing::ExitedWithCode(0), "");
}

// The real thing: a private session bus with a keyring daemon of its own, in a temporary home.
void keepsReadsAndRemovesItems(const QString& busProgram, const QString& keyringProgram)
{
    QTemporaryDir home;
    ASSERT_TRUE(QDir(home.path()).mkpath("run"));
    QFile::setPermissions(home.path() + "/run", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("HOME", home.path().toUtf8());
    for (const char* variable : {"XDG_RUNTIME_DIR", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        qputenv(variable, (home.path() + (std::string_view(variable) == "XDG_RUNTIME_DIR" ? "/run" : "/xdg")).toUtf8());
    int argc = 1;
    char name[] = "credentials_test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);

    QProcess bus;
    // --print-address=1 makes the daemon write its address to standard output, which is read on
    // the next lines. --nofork keeps it the QProcess child, so terminate reaches it.
    bus.start(busProgram, {"--session", "--nofork", "--print-address=1",
                           "--address=unix:path=" + home.path() + "/run/bus"});
    ASSERT_TRUE(bus.waitForReadyRead());
    const QByteArray address = bus.readLine().trimmed();
    // QProcess children inherit this environment, so the keyring daemon and the keychain store
    // both use the private bus.
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);

    QDBusConnection connection = QDBusConnection::connectToBus(QString::fromUtf8(address), "keyringWatch");
    ASSERT_TRUE(connection.isConnected());
    const QString secrets = QStringLiteral("org.freedesktop.secrets");
    QDBusServiceWatcher watcher(secrets, connection, QDBusServiceWatcher::WatchForRegistration);
    bool registered = false;
    QObject::connect(&watcher, &QDBusServiceWatcher::serviceRegistered, [&] { registered = true; });
    QProcess keyring;
    keyring.start(keyringProgram, {"--foreground", "--unlock", "--components=secrets"});
    ASSERT_TRUE(keyring.waitForStarted());
    // With --unlock, the daemon reads the keyring password from standard input, and closing the
    // channel ends that input.
    keyring.write("keyring password");
    keyring.closeWriteChannel();
    EXPECT_TRUE(connection.interface()->isServiceRegistered(secrets) ||
                test_support::runEventsUntil([&] { return registered; }));

    kit::KeychainCredentialStore keychain(QStringLiteral("InkwrightTest"));
    std::vector<Answer> answers;
    // value defaults to empty, so write and remove callbacks can pass a status alone.
    auto record = [&](CredentialStatus status, const QString& value = {}) { answers.push_back({status, value}); };
    // Each answer before the next request.
    auto answered = [&](std::size_t count) { return test_support::runEventsUntil([&] { return answers.size() >= count; }); };
    // The calls run in order: write, read back, remove, read again (NotFound), remove again.
    keychain.write("LockedPassword", "s3cret", [&](CredentialStatus s) { record(s); });
    EXPECT_TRUE(answered(1));
    keychain.read("LockedPassword", record);
    EXPECT_TRUE(answered(2));
    keychain.remove("LockedPassword", [&](CredentialStatus s) { record(s); });
    EXPECT_TRUE(answered(3));
    keychain.read("LockedPassword", record);
    EXPECT_TRUE(answered(4));
    keychain.remove("LockedPassword", [&](CredentialStatus s) { record(s); });
    EXPECT_TRUE(answered(5));

    ASSERT_EQ(answers.size(), 5u);
    EXPECT_EQ(answers[0].status, CredentialStatus::Ok);
    EXPECT_EQ(answers[1].status, CredentialStatus::Ok);
    EXPECT_EQ(answers[1].value, "s3cret");
    EXPECT_EQ(answers[2].status, CredentialStatus::Ok);
    EXPECT_EQ(answers[3].status, CredentialStatus::NotFound);
    EXPECT_EQ(answers[4].status, CredentialStatus::Ok); // nothing left to remove

    // The keyring stops before the bus it is connected to.
    keyring.terminate();
    keyring.waitForFinished();
    bus.terminate();
    bus.waitForFinished();
}

TEST(KeychainCredentialStore, KeepsReadsAndRemovesItemsInASecretService)
{
    const QString busProgram = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    const QString keyringProgram = QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon"));
    // The test is skipped when either daemon cannot be found on the executable search path.
    if (busProgram.isEmpty() || keyringProgram.isEmpty())
        GTEST_SKIP() << "needs dbus-daemon and gnome-keyring-daemon";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(inAProcessOfItsOwn([&] { keepsReadsAndRemovesItems(busProgram, keyringProgram); }),
                ::testing::ExitedWithCode(0), "");
}

} // namespace
