/*
 * Exercises DropboxSession's link flow against the fake server: link() hands an authorize URL to
 * an injected opener, handleOpenURL feeds back the redirect, and the session trades the code for a
 * token kept in the credential store. The tests check the PKCE and form fields sent, refusal of
 * unsolicited or mismatched answers, reading back and revoking a kept link, and how
 * DropboxAddresses filters addresses read from user settings. Captured log lines are checked never
 * to contain the secrets involved.
 */
#include "dropbox_fixture.h"

#include "tests/support/log_capture.h"

#include "kit/foundation/user_defaults.h"
#include "kit/services/service_settings.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSignalSpy>
#include <QUrlQuery>

namespace {

using kit::services::DropboxAddresses;
using kit::services::DropboxSession;

class DropboxSessionTest : public DropboxFixture {
protected:
    // A session whose authorize page is recorded instead of opened.
    std::unique_ptr<DropboxSession> recordingSession()
    {
        auto made = session();
        // The opener returns true, so link() counts the page as opened; every URL goes into
        // opened, which all sessions made in one test share.
        made->setUrlOpener([this](const QUrl& url) {
            opened.push_back(url);
            return true;
        });
        return made;
    }
    // The query is appended verbatim to the app's redirect address, as the authorize page would
    // send it back.
    QUrl answer(const QString& query) const { return QUrl(QStringLiteral("inkwright://dropbox/auth?") + query); }
    // Empty when the URL has no state item.
    static QString stateOf(const QUrl& page) { return QUrlQuery(page).queryItemValue(QStringLiteral("state")); }

    std::vector<QUrl> opened;
};

TEST_F(DropboxSessionTest, LinkingOpensTheAuthorizePageAndTradesItsCodeForATokenKeptInTheCredentialStore)
{
    LogCapture log;
    auto s = recordingSession();
    ASSERT_TRUE(s->isConfigured());
    EXPECT_FALSE(s->isLinked());
    QSignalSpy linked(s.get(), &DropboxSession::linkedChanged);
    QSignalSpy ended(s.get(), &DropboxSession::linkAttemptEnded);

    ASSERT_TRUE(s->link());
    ASSERT_EQ(opened.size(), 1u);
    const QUrl page = opened[0];
    // RemoveQuery strips the parameters so the rest can be compared with the fake's authorize
    // address.
    EXPECT_EQ(page.toString(QUrl::RemoveQuery), fake.base() + "/authorize");
    const QUrlQuery asked(page);
    EXPECT_EQ(asked.queryItemValue("client_id"), kAppKey);
    EXPECT_EQ(asked.queryItemValue("response_type"), "code");
    EXPECT_EQ(asked.queryItemValue("redirect_uri", QUrl::FullyDecoded), "inkwright://dropbox/auth");
    EXPECT_EQ(asked.queryItemValue("code_challenge_method"), "S256");
    EXPECT_EQ(asked.queryItemValue("token_access_type"), "offline");
    const QString state = stateOf(page);
    // Only the length is checked here; the value itself must come back unchanged in the answer.
    EXPECT_GE(state.size(), 16);

    EXPECT_TRUE(s->handleOpenURL(answer("code=the-code&state=" + state)));
    // The code exchange runs over the network asynchronously, so the loop runs until the session
    // reports linked.
    runUntil([&] { return s->isLinked(); });

    const auto traded = fake.requestsTo("/api/oauth2/token");
    ASSERT_EQ(traded.size(), 1u);
    const QUrlQuery form = traded[0].form();
    EXPECT_EQ(form.queryItemValue("grant_type"), "authorization_code");
    EXPECT_EQ(form.queryItemValue("code"), "the-code");
    EXPECT_EQ(form.queryItemValue("client_id"), kAppKey);
    EXPECT_EQ(form.queryItemValue("client_secret"), kAppSecret);
    EXPECT_EQ(form.queryItemValue("redirect_uri", QUrl::FullyDecoded), "inkwright://dropbox/auth");
    // The verifier sent with the code is the one the page's challenge was made from.
    const QByteArray verifier = form.queryItemValue("code_verifier").toLatin1();
    // S256 rule: the challenge is the base64url SHA-256 of the verifier without '=' padding,
    // recomputed here from what the fake received.
    EXPECT_EQ(QCryptographicHash::hash(verifier, QCryptographicHash::Sha256)
                  .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals),
              asked.queryItemValue("code_challenge").toLatin1());

    // One successful link gives exactly one linkedChanged and one linkAttemptEnded.
    EXPECT_EQ(linked.count(), 1);
    EXPECT_EQ(ended.count(), 1);
    EXPECT_EQ(keptToken(), fake.accessToken);
    EXPECT_TRUE(secrets.value(DropboxSession::kTokenCredential).contains(fake.refreshToken));

    // The same answer a second time is not a new link.
    EXPECT_TRUE(s->handleOpenURL(answer("code=the-code&state=" + state)));
    // Gives the session a chance to send a second exchange before the count is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(fake.requestsTo("/api/oauth2/token").size(), 1u);

    // Every captured line is scanned for the two tokens, the code, the app secret and the state.
    for (const QString& line : log.lines) {
        EXPECT_FALSE(line.contains(fake.accessToken) || line.contains(fake.refreshToken) || line.contains("the-code")
                     || line.contains(kAppSecret) || line.contains(state))
            << line.toStdString();
    }
}

TEST_F(DropboxSessionTest, LinkAnswersThatTheSessionDidNotAskForLinkNothing)
{
    // One unsolicited or mismatched redirect, whether a link was started first, and whether the
    // attempt must end.
    struct Case {
        const char* what;
        bool startLink;
        QString query;    // "STATE" stands for the state of the link under way
        bool endsTheLink; // the answer belongs to the link under way, which ends unlinked
    };
    const Case cases[] = {
        {"no link under way", false, "code=the-code&state=abc", false},
        {"another state", true, "code=the-code&state=not-the-one", false},
        {"no state", true, "code=the-code", false},
        {"refused by the user", true, "error=access_denied&error_description=no&state=STATE", true},
        {"no code", true, "state=STATE", true},
        {"a code Dropbox does not know", true, "code=forged&state=STATE", true},
    };
    // Each case gets a new session, but opened keeps growing, so a case that skips link() takes
    // the state of an earlier case's page or, for the first case, none.
    for (const Case& c : cases) {
        auto s = recordingSession();
        QSignalSpy ended(s.get(), &DropboxSession::linkAttemptEnded);
        if (c.startLink)
            s->link();
        const QString state = opened.empty() ? QString() : stateOf(opened.back());
        QString query = c.query;
        // Each of these is a redirect to the link address, so handleOpenURL claims it whether or
        // not it links anything.
        EXPECT_TRUE(s->handleOpenURL(answer(query.replace("STATE", state)))) << c.what;
        if (c.endsTheLink) {
            // An ended attempt must report false as the signal's first argument.
            runUntil([&] { return ended.count() > 0; });
            EXPECT_FALSE(ended.at(0).at(0).toBool()) << c.what;
        }
        QCoreApplication::processEvents();
        EXPECT_FALSE(s->isLinked()) << c.what;
        // No case may leave a token in the store or a linked session.
        EXPECT_FALSE(secrets.contains(DropboxSession::kTokenCredential)) << c.what;
        if (!c.endsTheLink) {
            EXPECT_EQ(ended.count(), 0) << c.what;
        }
    }
    // Only the forged code reached the token endpoint.
    EXPECT_EQ(fake.requestsTo("/api/oauth2/token").size(), 1u);

    auto s = recordingSession();
    // Another path, another scheme or a local file is not a link answer, so handleOpenURL returns
    // false.
    EXPECT_FALSE(s->handleOpenURL(QUrl("inkwright:///importDatabase")));
    EXPECT_FALSE(s->handleOpenURL(QUrl("https://dropbox/auth?code=x")));
    EXPECT_FALSE(s->handleOpenURL(QUrl::fromLocalFile("/tmp/dropbox.pdf")));
}

TEST_F(DropboxSessionTest, TheKeptLinkIsReadBackAndUnlinkingWithdrawsIt)
{
    keepLink("access-1");
    auto s = session();
    ASSERT_TRUE(s->isLinked());
    QSignalSpy linked(s.get(), &DropboxSession::linkedChanged);

    // Unlinking drops the credential and signals at once; the revoke request reaches the fake
    // asynchronously, hence the wait.
    s->unlinkAll();
    EXPECT_FALSE(s->isLinked());
    EXPECT_EQ(linked.count(), 1);
    EXPECT_FALSE(secrets.contains(DropboxSession::kTokenCredential));
    fake.waitForRequests(1);
    ASSERT_EQ(fake.requestsTo("/api/2/auth/token/revoke").size(), 1u);
    // The revoke is the only request this test makes, so requests[0] is it, and it carries the
    // token being withdrawn.
    EXPECT_EQ(fake.requests[0].header("Authorization"), "Bearer access-1");

    // A session made afterwards is not linked; nor is one whose kept link cannot be read.
    EXPECT_FALSE(session()->isLinked());
    // Unreadable kept text and an unavailable store both leave a new session unlinked.
    secrets.write(DropboxSession::kTokenCredential, "not json", {});
    EXPECT_FALSE(session()->isLinked());
    secrets.setAvailable(false);
    EXPECT_FALSE(session()->isLinked());
}

TEST_F(DropboxSessionTest, AddressesComeFromTheSettingsAndOnlyTrustworthyOnesAreUsed)
{
    // Settings live in a file in the fixture's temporary directory, so with nothing set the
    // standard addresses are used.
    kit::UserDefaults defaults((dir.path() + "/prefs.ini").toStdString());
    const DropboxAddresses standard = DropboxAddresses::fromSettings(defaults);
    EXPECT_EQ(standard.api.scheme(), "https");
    EXPECT_EQ(standard.content.scheme(), "https");
    EXPECT_EQ(standard.authorize.scheme(), "https");
    EXPECT_EQ(standard.redirect, QUrl("inkwright://dropbox/auth"));
    EXPECT_TRUE(standard.isComplete());

    using namespace kit::services::settings;
    defaults.setString(kDropboxApiAddress, fake.base() + "/api");
    defaults.setString(kDropboxContentAddress, "http://files.example.com");
    // Query items are dropped from an accepted address, as the expected authorize address shows.
    defaults.setString(kDropboxAuthorizeAddress, "https://login.example.com/oauth2/authorize?x=1");
    defaults.setString(kDropboxRedirectAddress, "https://example.com/back");
    const DropboxAddresses mixed = DropboxAddresses::fromSettings(defaults);
    // The API address passes because it points to the loopback interface, even though it uses
    // plain http.
    EXPECT_EQ(mixed.api, QUrl(fake.base() + "/api")); // this computer: http will do
    EXPECT_TRUE(mixed.content.isEmpty());              // another computer: only https
    EXPECT_EQ(mixed.authorize, QUrl("https://login.example.com/oauth2/authorize"));
    EXPECT_TRUE(mixed.redirect.isEmpty()); // not the application's own scheme
    EXPECT_FALSE(mixed.isComplete());

    // With incomplete addresses the session is not configured, and link() fails without calling
    // the opener.
    DropboxSession s(kAppKey, kAppSecret, "sandbox", mixed);
    EXPECT_FALSE(s.isConfigured());
    bool opened = false;
    s.setUrlOpener([&](const QUrl&) { return opened = true; });
    EXPECT_FALSE(s.link());
    EXPECT_FALSE(opened);
}

} // namespace
