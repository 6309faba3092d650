// The Box client against a Box of our own on 127.0.0.1: signing in through the browser's answer on
// the loopback redirect, keeping and refreshing the tokens, uploads with their result codes, and a
// same-named file kept as an earlier version instead of being refused.
#include "event_loop.h"
#include "fake_service_server.h"

#include "kit/foundation/credentials.h"
#include "kit/services/box_client.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <optional>

namespace {

using kit::services::BoxAddresses;
using kit::services::BoxClient;
namespace box = kit::services::box;

// A port of this computer nobody listens on now.
int freePort()
{
    // Listening on port 0 lets the system pick an unused port. The probe closes when it goes out
    // of scope, so the number is free when it is returned but nothing keeps it reserved.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// Each test installs its own memory credential store as the global store and resets the global
// store to nullptr on teardown, so no later test reads these tokens. Each test also gets its own
// fake server.
class BoxClientTest : public ::testing::Test {
protected:
    BoxClientTest() { kit::setCredentialStore(&secrets); }
    ~BoxClientTest() override { kit::setCredentialStore(nullptr); }

    // All three service roots sit on one fake server under distinct prefixes, so a request's path
    // shows which address the client used. For example, an upload lands on
    // "/upload/2.0/files/content". The redirect is a loopback http URL on a port nobody listens
    // on.
    BoxAddresses addresses()
    {
        BoxAddresses a;
        a.authorize = QUrl(server.address("/authorize"));
        a.api = QUrl(server.address("/api"));
        a.upload = QUrl(server.address("/upload"));
        a.redirect = QUrl(QStringLiteral("http://127.0.0.1:%1/box").arg(freePort()));
        return a;
    }
    // Stores a token record in the same shape the client reads: JSON with the access token, a
    // fixed refresh token and expires_at in epoch seconds. The upload test keeps the default 0 and
    // sees no token request, so 0 does not count as expired.
    void keepTokens(const QString& access, qint64 expiresAt = 0)
    {
        const QJsonObject kept{{QStringLiteral("access_token"), access},
                               {QStringLiteral("refresh_token"), QStringLiteral("refresh-1")},
                               {QStringLiteral("expires_at"), double(expiresAt)}};
        secrets.write(BoxClient::kTokenCredential, QString::fromUtf8(QJsonDocument(kept).toJson()), {});
    }
    // Reads the access token the client left in the store. This lets a test see whether a refresh
    // replaced the kept token.
    QString keptAccess() const
    {
        return QJsonDocument::fromJson(secrets.value(BoxClient::kTokenCredential).toUtf8())
            .object()
            .value(QStringLiteral("access_token"))
            .toString();
    }
    // Uploads data as "a-b.pdf" into folder id "0" and runs the event loop until the callback has
    // given a result code. If the loop gives up first, the expectation fails and -1 is returned.
    int upload(BoxClient& client, const QByteArray& data = "%PDF-1.4 pages")
    {
        std::optional<int> code;
        client.upload(data, QStringLiteral("a-b.pdf"), QStringLiteral("0"), [&](int c) { code = c; });
        EXPECT_TRUE(runUntil([&] { return code.has_value(); }));
        return code.value_or(-1);
    }
    // For example, ("access-1","refresh-1") gives
    // {"access_token":"access-1","refresh_token":"refresh-1","expires_in":3600}.
    static QByteArray tokenAnswer(const char* access, const char* refresh)
    {
        return QByteArray("{\"access_token\":\"") + access + "\",\"refresh_token\":\"" + refresh + "\",\"expires_in\":3600}";
    }

    kit::MemoryCredentialStore secrets;
    FakeServiceServer server;
};

TEST_F(BoxClientTest, SignInTradesTheBrowsersCodeAndKeepsTheTokensOnlyForItsOwnAnswer)
{
    server.reply("/api/oauth2/token", {200, tokenAnswer("access-1", "refresh-1")});
    BoxClient client(QStringLiteral("client-id"), QStringLiteral("client-secret"), addresses());
    ASSERT_TRUE(client.isConfigured());
    EXPECT_FALSE(client.isLoggedIn());

    QUrl opened;
    // The opener only records the authorize URL, so the test plays the browser itself below.
    client.setUrlOpener([&](const QUrl& url) { opened = url; return true; });
    std::optional<bool> signedIn;
    ASSERT_TRUE(client.startLogin([&](bool ok) { signedIn = ok; }));
    const QUrlQuery page(opened);
    EXPECT_EQ(opened.path(), "/authorize");
    EXPECT_EQ(page.queryItemValue("client_id"), "client-id");
    EXPECT_EQ(page.queryItemValue("response_type"), "code");
    // The redirect arrives percent-encoded inside the authorize query, so it is read fully decoded
    // before being used as the browser's return address.
    const QString redirect = page.queryItemValue("redirect_uri", QUrl::FullyDecoded);
    const QString state = page.queryItemValue("state");
    ASSERT_FALSE(state.isEmpty());

    // The browser comes back: first with another sign-in's state, which is not taken, then with ours.
    QNetworkAccessManager browser;
    // The forged state goes first. After its reply has finished, no callback has run and no token
    // request has reached the server, so a mismatched state is dropped. The test's own state then
    // starts the trade.
    for (const QString& answerState : {QStringLiteral("forged"), state}) {
        QUrl back(redirect);
        back.setQuery(QStringLiteral("code=the-code&state=") + answerState);
        QNetworkReply* reply = browser.get(QNetworkRequest(back));
        // Each browser request must finish before the next one, so the checks after the forged
        // answer see everything it caused.
        ASSERT_TRUE(runUntil([&] { return reply->isFinished(); }));
        reply->deleteLater();
        if (answerState == "forged") {
            EXPECT_FALSE(signedIn.has_value());
            EXPECT_TRUE(server.requestsTo("/api/oauth2/token").empty());
        }
    }
    // The code trade runs after the browser's reply, so the test waits again for the sign-in
    // callback.
    ASSERT_TRUE(runUntil([&] { return signedIn.has_value(); }));
    EXPECT_TRUE(*signedIn);
    EXPECT_TRUE(client.isLoggedIn());
    EXPECT_EQ(keptAccess(), "access-1");
    // There is exactly one trade, and it sends an authorization-code grant with the browser's code
    // and the client secret as form values.
    const auto trade = server.requestsTo("/api/oauth2/token").at(0);
    EXPECT_EQ(trade.formValue("grant_type"), "authorization_code");
    EXPECT_EQ(trade.formValue("code"), "the-code");
    EXPECT_EQ(trade.formValue("client_secret"), "client-secret");

    // A new client, as at the next start, is signed in from the credential store.
    BoxClient again(QStringLiteral("client-id"), QStringLiteral("client-secret"), addresses());
    // No request is needed here: the tokens kept by the first client make a fresh one count as
    // signed in.
    EXPECT_TRUE(again.isLoggedIn());
}

TEST_F(BoxClientTest, AClientWithoutKeysOrWithAForeignRedirectStaysSignedOutAndSendsNothing)
{
    keepTokens("access-1");
    // An https redirect on an outside host is what makes the second client unconfigured, even
    // though it has a client id.
    BoxAddresses foreign = addresses();
    foreign.redirect = QUrl(QStringLiteral("https://example.com/box"));
    // Both clients find tokens already in the store, yet neither is logged in, starts a sign-in or
    // uploads. The empty request list checked after the loop covers both cases.
    for (auto [id, a] : {std::pair{QString(), addresses()}, std::pair{QStringLiteral("client-id"), foreign}}) {
        BoxClient client(id, QStringLiteral("client-secret"), a);
        EXPECT_FALSE(client.isConfigured());
        EXPECT_FALSE(client.isLoggedIn());
        EXPECT_FALSE(client.startLogin([](bool) {}));
        EXPECT_EQ(upload(client), kit::services::kBoxNotLoggedIn);
    }
    EXPECT_TRUE(server.requests.empty());
}

TEST_F(BoxClientTest, UploadGoesToTheFolderWithItsNameAndASameNamedFileGetsANewVersion)
{
    keepTokens("access-1");
    BoxClient client(QStringLiteral("client-id"), QStringLiteral("client-secret"), addresses());
    ASSERT_TRUE(client.isLoggedIn());
    // The first upload is refused with 409 item_name_in_use, and the refusal names file 4711 as
    // the conflict. The scripted 201 then answers the new-version upload to that file's own
    // content address.
    server.reply("/upload/2.0/files/content",
                 {409, R"({"type":"error","code":"item_name_in_use","context_info":{"conflicts":{"type":"file","id":"4711"}}})"});
    server.reply("/upload/2.0/files/4711/content", {201, R"({"entries":[{"id":"4711"}]})"});

    // One upload call makes two requests, and only their combined result is reported.
    EXPECT_EQ(upload(client, "%PDF-1.4 the range"), kit::services::kBoxSuccess);
    ASSERT_EQ(server.requests.size(), 2u);
    const auto& first = server.requests[0];
    EXPECT_EQ(first.method, "POST");
    EXPECT_EQ(first.header("authorization"), "Bearer access-1");
    // The first body carries the attributes JSON with the name and parent folder id "0", followed
    // by the file bytes.
    EXPECT_TRUE(first.body.contains(R"({"name":"a-b.pdf","parent":{"id":"0"}})"));
    EXPECT_TRUE(first.body.contains("%PDF-1.4 the range"));
    // The new version names the file, not the folder.
    EXPECT_TRUE(server.requests[1].body.contains(R"({"name":"a-b.pdf"})"));
    EXPECT_TRUE(server.requests[1].body.contains("%PDF-1.4 the range"));
}

TEST_F(BoxClientTest, AnExpiredTokenIsRefreshedFirstAndARefusedOneSignsTheUserOut)
{
    // An expiry ten seconds in the past makes the client refresh before it uploads.
    keepTokens("old", QDateTime::currentSecsSinceEpoch() - 10);
    server.reply("/api/oauth2/token", {200, tokenAnswer("fresh", "refresh-2")});
    server.reply("/upload/2.0/files/content", {201, "{}"});
    BoxClient client(QStringLiteral("client-id"), QStringLiteral("client-secret"), addresses());
    EXPECT_EQ(upload(client), kit::services::kBoxSuccess);
    // The refresh uses a refresh_token grant, the upload carries the fresh token, and the fresh
    // token replaces "old" in the store.
    EXPECT_EQ(server.requestsTo("/api/oauth2/token").at(0).formValue("grant_type"), "refresh_token");
    EXPECT_EQ(server.requestsTo("/upload/2.0/files/content").at(0).header("authorization"), "Bearer fresh");
    EXPECT_EQ(keptAccess(), "fresh");

    // Box no longer takes the token, nor the refresh: signed out, and said so.
    FakeServiceServer refusing;
    BoxAddresses a = addresses();
    a.api = QUrl(refusing.address("/api"));
    a.upload = QUrl(refusing.address("/upload"));
    refusing.reply("/upload/2.0/files/content", {401, R"({"code":"unauthorized"})"});
    refusing.reply("/api/oauth2/token", {400, R"({"error":"invalid_grant"})"});
    BoxClient refused(QStringLiteral("client-id"), QStringLiteral("client-secret"), a);
    EXPECT_EQ(upload(refused), kit::services::kBoxNotLoggedIn);
    EXPECT_FALSE(refused.isLoggedIn());
    EXPECT_FALSE(secrets.contains(BoxClient::kTokenCredential));
}

// Each row maps an HTTP status and a Box error code to a result code. Status 0 gives
// kBoxUnknownError, and a 400 whose code has no row of its own gives kBoxUnspecifiedError.
TEST(BoxProtocol, ResultCodesOfBoxAnswers)
{
    const struct {
        int status;
        const char* code;
        int expected;
    } cases[] = {
        {201, "", kit::services::kBoxSuccess},
        {0, "", kit::services::kBoxUnknownError},
        {401, "unauthorized", kit::services::kBoxNotLoggedIn},
        {403, "access_denied_insufficient_permissions", kit::services::kBoxNoPermission},
        {403, "storage_limit_exceeded", kit::services::kBoxDiskError},
        {400, "item_name_invalid", kit::services::kBoxInvalidName},
        {404, "not_found", kit::services::kBoxFolderNotFound},
        {503, "unavailable", kit::services::kBoxInternalProblem},
        {400, "bad_request", kit::services::kBoxUnspecifiedError},
    };
    for (const auto& c : cases)
        EXPECT_EQ(box::resultCodeFor(c.status, QString::fromLatin1(c.code)), c.expected) << c.status << " " << c.code;

    // Conflicts may come as an array (here) or as a single object (as in the upload test). A
    // non-digit id or a folder conflict yields no id.
    EXPECT_EQ(box::conflictingFileId(R"({"context_info":{"conflicts":[{"type":"file","id":"12"}]}})"), "12");
    // Only digits go into an address.
    EXPECT_FALSE(box::conflictingFileId(R"({"context_info":{"conflicts":{"type":"file","id":"../x"}}})"));
    EXPECT_FALSE(box::conflictingFileId(R"({"context_info":{"conflicts":{"type":"folder","id":"12"}}})"));
}

} // namespace
