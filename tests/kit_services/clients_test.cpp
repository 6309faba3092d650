/*
 * Tests the local service clients and the checks on their keys. Each client refuses to start
 * unless its keys have the form its service issues. Once started, a client writes its events as
 * tab-separated lines to a ServiceLog file, and never writes the keys. Also covers reading the
 * service keys from user settings, and which open URLs a DropboxSession claims, with its token
 * read from an in-memory credential store.
 */
#include "kit/foundation/credentials.h"
#include "kit/foundation/user_defaults.h"
#include "kit/services/clients.h"
#include "kit/services/dropbox_session.h"
#include "kit/services/service_log.h"
#include "kit/services/service_settings.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace kit::services;

// Forty characters that mix capitals and digits into lowercase letters, so a check on case or
// length alone cannot pass it.
const QString kPush40 = QString(40, 'a').replace(0, 10, "ABCDEF0123");
const QString kHex32 = "0123456789abcdef0123456789ABCDEF";
const QString kHex64 = kHex32 + kHex32;
const QString kHex24 = "0123456789abcdef01234567";
const QString kLower28 = "abcdefghijklmnopqrstuvwxyz01";
const QString kLower32 = "abcdefghijklmnopqrstuvwxyz012345";

TEST(ServiceKeyForms, EachServiceIssuesItsOwnForm)
{
    // The second argument is the exact length required. 39 characters fail, and so does a single
    // non-alphanumeric character at the end.
    EXPECT_TRUE(key_form::alphanumeric(kPush40, 40));
    EXPECT_FALSE(key_form::alphanumeric(kPush40.left(39), 40));
    EXPECT_FALSE(key_form::alphanumeric(QString(39, 'a') + "-", 40));
    EXPECT_FALSE(key_form::alphanumeric(QString(39, 'a') + QChar(0x00E9), 40)); // letters are ASCII only
    EXPECT_TRUE(key_form::hexadecimal(kHex32, 32));
    EXPECT_FALSE(key_form::hexadecimal(QString(32, 'g'), 32));
    EXPECT_TRUE(key_form::lowercaseAlphanumeric(kLower28, 28));
    EXPECT_FALSE(key_form::lowercaseAlphanumeric(kLower28.toUpper(), 28));
    // A store page id must be nonempty and made only of digits.
    EXPECT_TRUE(key_form::storePageId("123456789"));
    EXPECT_FALSE(key_form::storePageId(""));
    EXPECT_FALSE(key_form::storePageId("12a"));
}

class LocalClients : public ::testing::Test {
protected:
    // Reads back what the clients logged. A log file that was never created gives an empty list,
    // which is how the first test sees that nothing was recorded.
    QStringList lines() const
    {
        QFile f(QString::fromStdString(log.file().string()));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList out;
        for (const QByteArray& line : f.readAll().split('\n'))
            if (!line.isEmpty())
                out << QString::fromUtf8(line).section('\t', 1); // without the time
        return out;
    }
    QTemporaryDir dir;
    // The log sits in a logs subfolder of a fresh temporary directory, so each test starts without
    // a log file.
    ServiceLog log{std::filesystem::path(dir.path().toStdString()) / "logs" / "services.log"};
};

TEST_F(LocalClients, WithoutKeysOfTheRightFormNothingIsRecorded)
{
    LocalUsageAnalytics analytics(log);
    analytics.start("not-a-token");
    analytics.logEvent("Open");
    LocalCrashReporter crash(log);
    crash.start(kHex24, kLower28, kLower28); // the secret is too short
    crash.leaveBreadcrumb("Open");
    // The callback fails the test if a message is shown by a push client that never started.
    LocalPushNotifications push(log, [](const QString&) { FAIL() << "nothing is shown"; });
    push.start(QString(), QString());
    push.handlePush({{"aps", QVariantMap{{"alert", "Hi"}}}});
    EXPECT_FALSE(analytics.isStarted() || crash.isStarted() || push.isStarted());
    EXPECT_TRUE(lines().isEmpty());
}

TEST_F(LocalClients, StartedClientsRecordTheirEventsLocallyAndNeverTheirKeys)
{
    QStringList shown;
    LocalPushNotifications push(log, [&](const QString& text) { shown << text; });
    LocalUsageAnalytics analytics(log);
    LocalRatingPrompt rating(log);
    LocalCrashReporter crash(log);
    push.start(kPush40, kPush40);
    analytics.start(kHex32);
    // The rating client logs its store page id, which is not a key. The other clients' start lines
    // end empty.
    rating.start(kHex64, "123456");
    crash.start(kHex24, kLower28, kLower32);
    // The two token bytes are logged as lowercase hex, "abcd".
    push.registerDeviceToken(QByteArray("\xAB\xCD", 2));
    // An empty channel name is logged as (broadcast).
    push.subscribeToChannel(QString());
    // The tab in the alert becomes a space in the log, so the line keeps its three fields. The
    // text that is shown keeps the tab.
    push.handlePush({{"aps", QVariantMap{{"alert", "New\tfeature"}}}});
    analytics.logEvent("Open Notebook");
    rating.appLaunched(true, nullptr);
    rating.userDidSignificantEvent(false, nullptr);
    crash.leaveBreadcrumb("Open Notebook");

    const QStringList expected = {
        "push\tstart\t",
        "analytics\tstart\t",
        "rating\tstart\t123456",
        "crash\tstart\t",
        "push\tdevice token\tabcd",
        "push\tsubscribe\t(broadcast)",
        "push\tmessage\tNew feature",
        "analytics\tevent\tOpen Notebook",
        "rating\tlaunch\tmay prompt",
        "rating\tsignificant event\tno prompt",
        "crash\tbreadcrumb\tOpen Notebook",
    };
    EXPECT_EQ(lines(), expected);
    EXPECT_EQ(shown, QStringList{"New\tfeature"});
    const QString all = lines().join('\n');
    // None of the keys given appears anywhere in the log.
    for (const QString& key : {kPush40, kHex32, kHex64, kHex24, kLower28, kLower32})
        EXPECT_FALSE(all.contains(key));
}

TEST(ServiceKeys, ReadFromTheSettingsWithTheDropboxRootSandboxByDefault)
{
    QTemporaryDir dir;
    kit::UserDefaults defaults(dir.filePath("prefs.ini").toStdString());
    // The spaces around the token show that values are trimmed when they are read.
    defaults.setString(settings::kAnalyticsProjectToken, " " + kHex32 + " ");
    defaults.setString(settings::kDropboxAppKey, "abcdefghijklmno");
    ServiceKeys keys = ServiceKeys::fromSettings(defaults);
    EXPECT_EQ(keys.analyticsProjectToken, kHex32);
    EXPECT_EQ(keys.dropboxAppKey, "abcdefghijklmno");
    EXPECT_TRUE(keys.dropboxAppSecret.isEmpty());
    // With no root set, sandbox is used. Setting the root changes what the next read gives.
    EXPECT_EQ(keys.dropboxRoot, "sandbox");
    defaults.setString(settings::kDropboxRoot, "dropbox");
    EXPECT_EQ(ServiceKeys::fromSettings(defaults).dropboxRoot, "dropbox");
}

TEST(DropboxSessionTest, TakesOnlyItsOwnLinkURLs)
{
    // A session reads its token as it is made: from a store of the test's own, never the keychain
    // of whoever runs the tests.
    kit::MemoryCredentialStore secrets;
    kit::setCredentialStore(&secrets);
    struct Reset {
        // Restores the global store even when an ASSERT below returns early, so later tests never
        // reach this test's store.
        ~Reset() { kit::setCredentialStore(nullptr); }
    } reset;
    DropboxSession session("abcdefghijklmno", "onmlkjihgfedcba", "sandbox");
    EXPECT_TRUE(session.isConfigured());
    EXPECT_FALSE(session.isLinked());
    EXPECT_TRUE(session.handleOpenURL(QUrl("inkwright://dropbox/connect?oauth_token=x")));
    // Scheme and host are matched without regard to case.
    EXPECT_TRUE(session.handleOpenURL(QUrl("INKWRIGHT://Dropbox/cancel")));
    // Rejected: a URL with no dropbox host, another scheme, a file URL and an empty URL.
    EXPECT_FALSE(session.handleOpenURL(QUrl("inkwright:///importDatabase")));
    EXPECT_FALSE(session.handleOpenURL(QUrl("https://dropbox/connect")));
    EXPECT_FALSE(session.handleOpenURL(QUrl::fromLocalFile("/tmp/dropbox.pdf")));
    EXPECT_FALSE(session.handleOpenURL(QUrl()));

    // A five-character key leaves the session unconfigured.
    EXPECT_FALSE(DropboxSession("short", "onmlkjihgfedcba", "sandbox").isConfigured());
    // The shared session is kept even when it is unconfigured, here with a one-character secret.
    // Setting null clears it.
    DropboxSession::setSharedSession(std::make_unique<DropboxSession>("abcdefghijklmno", "x", "sandbox"));
    ASSERT_NE(DropboxSession::sharedSession(), nullptr);
    EXPECT_FALSE(DropboxSession::sharedSession()->isConfigured());
    DropboxSession::setSharedSession(nullptr);
    EXPECT_EQ(DropboxSession::sharedSession(), nullptr);
}

} // namespace
