#include "shell/lock/recovery_request.h"

#include "tests/kit_net/fake_http_server.h"
#include "tests/support/run_events.h"

#include "kit/foundation/clock.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTcpServer>

#include <gtest/gtest.h>

namespace {

TEST(RecoveryUrl, ScriptUnderTheBaseWithEveryValueEscaped)
{
    // Every reserved character in the values is escaped, including '+', '&', '=', '%', '#', '?'
    // and '/'. A space becomes %20 and ü becomes its UTF-8 bytes, so a server decoding '+' as a
    // space still reads the exact values.
    const auto url = lock::recoveryUrl("https://service.example.com/app", "me+you@example.com",
                                       QString::fromUtf8("p&ss=w rd+%#?/ü"));
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(url->toEncoded(), "https://service.example.com/app/sendrecovery.php"
                                "?email=me%2Byou%40example.com&password=p%26ss%3Dw%20rd%2B%25%23%3F%2F%C3%BC");

    struct Case {
        const char* base;
        const char* expected; // empty: refused
    };
    const Case cases[] = {
        {"https://service.example.com", "https://service.example.com/sendrecovery.php"},
        {"https://service.example.com/", "https://service.example.com/sendrecovery.php"},
        {"https://service.example.com/app/?x=1#top", "https://service.example.com/app/sendrecovery.php"},
        {"  https://service.example.com  ", "https://service.example.com/sendrecovery.php"},
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080/sendrecovery.php"},
        {"http://localhost", "http://localhost/sendrecovery.php"},
        {"http://service.example.com", ""}, // the password never travels in clear
        {"ftp://service.example.com", ""},
        {"service.example.com", ""},
        {"", ""},
        {"https://", ""},
    };
    for (const Case& c : cases) {
        const auto made = lock::recoveryUrl(QString::fromUtf8(c.base), "a", "b");
        // An empty expected string marks a base that must be refused.
        if (*c.expected == '\0') {
            EXPECT_FALSE(made.has_value()) << c.base;
            continue;
        }
        ASSERT_TRUE(made.has_value()) << c.base;
        // The path is compared with the query removed, and the query is checked on its own as the
        // two plain values.
        EXPECT_EQ(made->toString(QUrl::RemoveQuery), QString::fromUtf8(c.expected)) << c.base;
        EXPECT_EQ(made->query(QUrl::FullyEncoded), "email=a&password=b");
    }
}

class RecoveryRequestTest : public ::testing::Test {
protected:
    // Timeouts run on virtual time while this clock is installed; it is reset to null after each
    // test.
    void SetUp() override { kit::setClock(&clock); }
    void TearDown() override { kit::setClock(nullptr); }

    // Sends to url and runs the event loop until one of the two outcomes.
    QString sendAndWait(lock::RecoveryRequest& request, const QUrl& url)
    {
        QString outcome;
        // Each callback appends its own word, so more than one report before the loop stops shows
        // up as a joined string such as "responsenone".
        request.send(url, [&] { outcome += "response"; }, [&] { outcome += "none"; });
        // The real socket needs the event loop, but the virtual clock does not move here, so no
        // timeout can end this wait.
        test_support::runEventsUntil([&] { return !outcome.isEmpty(); });
        return outcome;
    }

    kit::VirtualClock clock;
    FakeHttpServer server;
};

// Whatever the status (a redirect included, which is never followed), a response is a response.
TEST_F(RecoveryRequestTest, AnyResponseCountsAndTheValuesArriveIntact)
{
    ASSERT_TRUE(server.isListening());
    const QString password = QString::fromUtf8("p&ss=w rd+%ü");
    int expectedRequests = 0;
    // Each status gets a fresh request. server.targets keeps growing, so its size must rise by
    // exactly one per status.
    for (int status : {200, 404, 500, 302}) {
        server.fallback = FakeHttpServer::answer(status, "ok", "Location: http://127.0.0.1:1/\r\n");
        lock::RecoveryRequest request;
        const auto url = lock::recoveryUrl(server.address("/svc"), "me+you@example.com", password);
        ASSERT_TRUE(url.has_value());
        EXPECT_EQ(sendAndWait(request, *url), "response") << status;
        ++expectedRequests;
        ASSERT_EQ(server.targets.size(), expectedRequests);
        const QString target = server.targets.last();
        EXPECT_TRUE(target.startsWith("/svc/sendrecovery.php?email=")) << target.toStdString();
        // queryValue turns '+' into a space before percent-decoding, so an address whose '+' went
        // unescaped would come back with a space and fail here.
        EXPECT_EQ(FakeHttpServer::queryValue(target, "email"), "me+you@example.com");
        EXPECT_EQ(FakeHttpServer::queryValue(target, "password"), password);
        EXPECT_FALSE(request.isRunning());
    }
}

TEST_F(RecoveryRequestTest, NoConnectionWhenNothingListens)
{
    QTcpServer closed;
    // Listening and then closing takes a port with nothing behind it, so the connection is refused
    // and "none" is reported.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    lock::RecoveryRequest request;
    const auto url = lock::recoveryUrl(QStringLiteral("http://127.0.0.1:%1").arg(port), "a@b.cd", "abcd");
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(sendAndWait(request, *url), "none");
}

// A service that takes the request and never answers gives up after 60 s on the clock; a late
// answer is not reported any more.
TEST_F(RecoveryRequestTest, SilentServiceTimesOutOnce)
{
    server.fallback.silent = true;
    lock::RecoveryRequest request;
    QStringList outcomes;
    const auto url = lock::recoveryUrl(server.address(), "a@b.cd", "abcd");
    ASSERT_TRUE(url.has_value());
    request.send(*url, [&] { outcomes << "response"; }, [&] { outcomes << "none"; });
    // Waiting for the server to hold the request means the silence comes from the server, not from
    // a connection still being made.
    server.waitForRequests(1);
    // One second short of the timeout nothing has been reported and the request still runs; the
    // last second then reports "none".
    clock.advance(lock::kRecoveryTimeout - 1);
    EXPECT_TRUE(outcomes.isEmpty());
    EXPECT_TRUE(request.isRunning());
    clock.advance(1);
    EXPECT_EQ(outcomes, QStringList{"none"});
    EXPECT_FALSE(request.isRunning());
    // A further full timeout and a round of events show that no second report follows the first.
    clock.advance(lock::kRecoveryTimeout);
    QCoreApplication::processEvents();
    EXPECT_EQ(outcomes, QStringList{"none"});
}

// A request going away with its owner reports nothing.
TEST_F(RecoveryRequestTest, NothingIsReportedAfterTheRequestIsGone)
{
    server.fallback.silent = true;
    bool reported = false;
    {
        // The request is destroyed while the server keeps silent. Moving the clock past the
        // timeout must then call neither callback, and both capture the local flag by reference.
        lock::RecoveryRequest request;
        request.send(*lock::recoveryUrl(server.address(), "a@b.cd", "abcd"), [&] { reported = true; },
                     [&] { reported = true; });
        server.waitForRequests(1);
    }
    clock.advance(lock::kRecoveryTimeout);
    QCoreApplication::processEvents();
    EXPECT_FALSE(reported);
}

} // namespace
