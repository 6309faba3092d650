#include "kit/net/http_get.h"
#include "kit/net/query.h"
#include "kit/net/redact.h"
#include "kit/net/reply_length.h"

#include "tests/kit_services_share/event_loop.h"
#include "fake_http_server.h"
#include "forgotten_requests.h"

#include "kit/foundation/clock.h"

#include <QNetworkReply>

#include <gtest/gtest.h>

#include <optional>

namespace {

class HttpGetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kit::setClock(&clock);
        ASSERT_TRUE(server.isListening());
    }
    void TearDown() override { kit::setClock(nullptr); }

    // Sends GET url and runs the event loop until the answer.
    kit::net::HttpResponse fetch(const QUrl& url, qint64 bodyLimit = kit::net::HttpGet::kDefaultBodyLimit)
    {
        std::optional<kit::net::HttpResponse> answer;
        kit::net::HttpGet request;
        request.get(url, 60, [&](const kit::net::HttpResponse& r) { answer = r; }, bodyLimit);
        EXPECT_FALSE(answer.has_value()) << "answered before get() returned";
        EXPECT_TRUE(runUntil([&] { return answer.has_value(); }));
        return answer.value_or(kit::net::HttpResponse{});
    }

    kit::VirtualClock clock;
    FakeHttpServer server;
};

// An error status is still the server's answer; only a success status counts as success.
TEST_F(HttpGetTest, AnswersCarryStatusAndBody)
{
    struct Case {
        int status;
        QByteArray body;
        bool succeeded;
    };
    const Case cases[] = {{200, "1", true}, {200, "", true}, {204, "", true}, {400, "1", false}, {404, "x", false},
                           {418, "1", false}, {500, "oops", false}, {503, "", false}};
    for (const Case& c : cases) {
        server.fallback = FakeHttpServer::answer(c.status, c.body);
        const kit::net::HttpResponse answer = fetch(QUrl(server.address("/s.php")));
        EXPECT_TRUE(answer.received) << c.status;
        EXPECT_EQ(answer.status, c.status);
        EXPECT_EQ(answer.body, c.body);
        EXPECT_EQ(answer.succeeded(), c.succeeded);
    }
}

TEST_F(HttpGetTest, QueryValuesArriveAsTyped)
{
    const QString email = QString::fromUtf8("me+you@exa&mple.com");
    const QString password = QString::fromUtf8("p#ss=w rd+%/?ü");
    const QUrl url = kit::net::withQuery(QUrl(server.address("/check.php")),
                                         {{"key", "k"}, {"email", email}, {"password", password}});
    ASSERT_TRUE(fetch(url).received);
    ASSERT_EQ(server.targets.size(), 1);
    const QString target = server.targets.first();
    EXPECT_EQ(FakeHttpServer::queryNames(target), QStringList({"key", "email", "password"}));
    EXPECT_EQ(FakeHttpServer::queryValue(target, "email"), email);
    EXPECT_EQ(FakeHttpServer::queryValue(target, "password"), password);
}

// A query holding a login never travels to another server, however the first one redirects.
TEST_F(HttpGetTest, RedirectsStayWithinTheOrigin)
{
    FakeHttpServer elsewhere;
    elsewhere.fallback = FakeHttpServer::answer(200, "1");
    server.replies["/moved.php"] = FakeHttpServer::answer(302, "", "Location: /here.php\r\n");
    server.replies["/here.php"] = FakeHttpServer::answer(200, "1");
    server.replies["/away.php"] =
        FakeHttpServer::answer(302, "", "Location: " + elsewhere.address("/steal.php").toLatin1() + "\r\n");

    const kit::net::HttpResponse followed = fetch(QUrl(server.address("/moved.php?password=p")));
    EXPECT_TRUE(followed.received);
    EXPECT_EQ(followed.body, "1");

    const kit::net::HttpResponse refused = fetch(QUrl(server.address("/away.php?password=p")));
    EXPECT_FALSE(refused.received);
    EXPECT_TRUE(elsewhere.targets.isEmpty());
}

TEST_F(HttpGetTest, NoAnswerEndsWhenTheKitClockSaysSo)
{
    server.fallback.silent = true;
    std::optional<kit::net::HttpResponse> answer;
    kit::net::HttpGet request;
    request.get(QUrl(server.address("/s.php")), 60, [&](const kit::net::HttpResponse& r) { answer = r; });
    ASSERT_TRUE(runUntil([&] { return server.targets.size() == 1; }));
    clock.advance(59.9);
    EXPECT_FALSE(answer.has_value());
    clock.advance(0.1);
    ASSERT_TRUE(answer.has_value());
    EXPECT_FALSE(answer->received);
    EXPECT_FALSE(request.isRunning());
}

TEST_F(HttpGetTest, NoServerIsNoAnswer)
{
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost, 0);
    const quint16 port = closed.serverPort();
    closed.close();
    const kit::net::HttpResponse answer =
        fetch(QUrl(QStringLiteral("http://127.0.0.1:%1/s.php?email=a%40b.c&password=hunter2").arg(port)));
    EXPECT_FALSE(answer.received);
    EXPECT_FALSE(answer.error.isEmpty());
    // The error text names the script, never the query that went with it.
    EXPECT_FALSE(answer.error.contains("hunter2")) << answer.error.toStdString();
    EXPECT_FALSE(answer.error.contains("a%40b.c")) << answer.error.toStdString();
}

// Whatever network text reaches a log or an alert keeps the place and loses the secrets.
TEST(Redacted, AddressesKeepTheirPlaceAndLoseTheirSecrets)
{
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"Error transferring https://u:pw@h.example/s.php?key=k1&password=p2 - server replied: Bad Request",
         "Error transferring https://h.example/s.php - server replied: Bad Request"},
        {"ftp://user:secret@files.example:2121/backups/a.pdf#x", "ftp://files.example:2121/backups/a.pdf"},
        {"token refused: access_token=abc123&expires_in=3", "token refused: access_token=(hidden)&expires_in=3"},
        {"Authorization: Bearer sl.ABC-def", "Authorization: Bearer (hidden)"},
        {"password=a b", "password=(hidden) b"},
        {"Host h.example not found", "Host h.example not found"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kit::net::redacted(QString::fromLatin1(c.text)), QString::fromLatin1(c.expected)) << c.text;
}

// Qt can end a reply without an error when its connection closes part-way through the body: the
// length the server announced tells such a body from a whole one.
TEST(AnnouncedBody, ABodyShorterThanItsAnnouncedLengthIsNotWhole)
{
    class Reply : public QNetworkReply {
    public:
        Reply(std::optional<qint64> length, const QByteArray& encoding)
        {
            if (length)
                setHeader(QNetworkRequest::ContentLengthHeader, *length);
            if (!encoding.isEmpty())
                setRawHeader("Content-Encoding", encoding);
        }
        void abort() override {}

    protected:
        qint64 readData(char*, qint64) override { return -1; }
    };
    struct Case {
        std::optional<qint64> length;
        const char* encoding;
        qint64 read;
        bool whole;
    };
    const Case cases[] = {
        {15, "", 5, false},
        {15, "identity", 14, false},
        {15, "", 15, true},
        {0, "", 0, true},
        {std::nullopt, "", 5, true}, // no length announced: the close ends the body
        {15, "gzip", 40, true},      // the length counts the bytes before they were unpacked
    };
    for (const Case& c : cases) {
        const Reply reply(c.length, c.encoding);
        EXPECT_EQ(kit::net::announcedBodyArrived(reply, c.read), c.whole)
            << c.length.value_or(-1) << " " << c.encoding << " " << c.read;
    }
}

TEST_F(HttpGetTest, LongBodiesAreCutJustPastTheLimit)
{
    server.fallback = FakeHttpServer::answer(200, QByteArray(5000, 'x'));
    const kit::net::HttpResponse answer = fetch(QUrl(server.address("/s.php")), 1);
    EXPECT_TRUE(answer.received);
    EXPECT_EQ(answer.body, "xx");
}

// A request whose owner has gone, or that was aborted, never calls back; requests sent and
// forgotten still reach the server.
TEST_F(HttpGetTest, AbandonedRequestsStaySilentAndForgottenOnesArrive)
{
    server.fallback.silent = true;
    bool called = false;
    {
        kit::net::HttpGet gone;
        gone.get(QUrl(server.address("/gone.php")), 60, [&](const kit::net::HttpResponse&) { called = true; });
        ASSERT_TRUE(runUntil([&] { return server.targets.size() == 1; }));
    }
    kit::net::HttpGet aborted;
    aborted.get(QUrl(server.address("/aborted.php")), 60, [&](const kit::net::HttpResponse&) { called = true; });
    aborted.abort();
    EXPECT_FALSE(aborted.isRunning());

    server.fallback = FakeHttpServer::answer(200, "ignored");
    kit::net::sendAndForget(QUrl(server.address("/told.php?x=1")), 60);
    ASSERT_TRUE(runUntil([&] { return !server.targetsOf("/told.php").isEmpty(); }));
    ASSERT_TRUE(forgottenRequestsEnded());
    clock.advance(120);
    EXPECT_FALSE(called);
}

} // namespace
