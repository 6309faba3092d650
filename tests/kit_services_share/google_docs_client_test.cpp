// The Google Docs client against a service of our own on 127.0.0.1: the sign-in form, the feed
// that checks the account, the upload's entry and file, and what is refused or never sent.
#include "event_loop.h"
#include "fake_service_server.h"

#include "kit/services/google_docs_client.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using kit::services::GoogleDocsAddresses;
using kit::services::GoogleDocsClient;
using kit::services::GoogleDocsError;
namespace docs = kit::services::google_docs;

// The sign-in, documents feed and upload-session addresses all point to one fake server under the
// service's own paths.
class GoogleDocsTest : public ::testing::Test {
protected:
    GoogleDocsAddresses addresses() const
    {
        return {QUrl(server.address("/accounts/ClientLogin")), QUrl(server.address("/feeds/default/private/full")),
                QUrl(server.address("/feeds/upload/create-session/default/private/full"))};
    }
    using Answer = std::optional<std::optional<GoogleDocsError>>;
    // Answer nests two optionals: the outer one is empty until the callback has run, and the inner
    // one is empty on success or holds the error. wait fails the test if the loop gives up before
    // the callback.
    static void wait(const Answer& answer) { EXPECT_TRUE(runUntil([&] { return answer.has_value(); })); }

    FakeServiceServer server;
};

TEST_F(GoogleDocsTest, TheAccountIsCheckedByTheFeedWithTheKeyOfTheSignIn)
{
    // The sign-in answers in key=value lines. The client must pick out the Auth value, key-123,
    // and send it with the feed request.
    server.reply("/accounts/ClientLogin", {200, "SID=x\nLSID=y\nAuth=key-123\n", "text/plain"});
    server.reply("/feeds/default/private/full", {200, "<feed/>", "application/atom+xml"});
    // The email and password hold '+', '&', '=', '%', a space and a non-ASCII letter. formValue
    // decodes them back unchanged only if the client form-encoded every character.
    const QString password = QString::fromUtf8("p&ss=w rd+%ü");
    GoogleDocsClient client(QStringLiteral("me+you@example.com"), password, addresses());

    Answer answer;
    client.fetchDocsFeed([&](const std::optional<GoogleDocsError>& e) { answer = e; });
    wait(answer);
    EXPECT_FALSE(answer->has_value());
    const auto login = server.requestsTo("/accounts/ClientLogin").at(0);
    EXPECT_EQ(login.method, "POST");
    EXPECT_EQ(login.formValue("Email"), "me+you@example.com");
    EXPECT_EQ(login.formValue("Passwd"), password);
    EXPECT_EQ(login.formValue("service"), "writely");
    const auto feed = server.requestsTo("/feeds/default/private/full").at(0);
    // The feed request carries the sign-in key in the GoogleLogin form and asks for protocol
    // version 3.0.
    EXPECT_EQ(feed.header("authorization"), "GoogleLogin auth=key-123");
    EXPECT_EQ(feed.header("gdata-version"), "3.0");
}

// A sign-in that fails never reaches the feed, and how it failed is told: a refusal, an answer cut
// short (which may end in a piece of the key) and a service without its addresses.
TEST_F(GoogleDocsTest, ARefusedAccountACutSignInAndAMissingServiceAreToldApart)
{
    // The first 20 bytes are "SID=x\nLSID=y\nAuth=ke", while Content-Length still gives the full
    // body size, so the client's read ends early.
    FakeServiceServer::Reply cut{200, "SID=x\nLSID=y\nAuth=key-123\n", "text/plain"};
    cut.cutAfter = 20; // "...Auth=ke"
    struct Case {
        const char* what;
        FakeServiceServer::Reply signIn;
        GoogleDocsError::Kind kind;
    };
    const Case cases[] = {
        {"refused", {403, "Error=BadAuthentication\n", "text/plain"}, GoogleDocsError::Kind::Refused},
        {"cut short", cut, GoogleDocsError::Kind::Network},
    };
    server.reply("/feeds/default/private/full", {200, "<feed/>", "application/atom+xml"});
    for (const Case& c : cases) {
        // replyFromNowOn replaces the queue, so each case's sign-in reply answers every sign-in
        // request rather than only the next one.
        server.replyFromNowOn("/accounts/ClientLogin", c.signIn);
        GoogleDocsClient client(QStringLiteral("me@example.com"), QStringLiteral("wrong"), addresses());
        Answer answer;
        client.fetchDocsFeed([&](const std::optional<GoogleDocsError>& e) { answer = e; });
        wait(answer);
        ASSERT_TRUE(answer->has_value()) << c.what;
        EXPECT_EQ((*answer)->kind, c.kind) << c.what;
        // In no case does a failed sign-in lead on to the feed.
        EXPECT_TRUE(server.requestsTo("/feeds/default/private/full").empty()) << c.what;
    }

    // Without the addresses in the settings the password goes nowhere.
    const size_t sent = server.requests.size();
    GoogleDocsAddresses missing = addresses();
    // Clearing the upload address alone is enough to give NotConfigured before any request leaves.
    missing.upload = QUrl();
    GoogleDocsClient unconfigured(QStringLiteral("me@example.com"), QStringLiteral("secret"), missing);
    Answer none;
    unconfigured.fetchDocsFeed([&](const std::optional<GoogleDocsError>& e) { none = e; });
    wait(none);
    ASSERT_TRUE(none->has_value());
    EXPECT_EQ((*none)->kind, GoogleDocsError::Kind::NotConfigured);
    EXPECT_EQ(server.requests.size(), sent);
}

TEST_F(GoogleDocsTest, UploadSendsTheEntryWithItsTitleAndTheFileUnderItsSlug)
{
    // A sign-in body holding only the Auth line is enough to yield the key.
    server.reply("/accounts/ClientLogin", {200, "Auth=key-123\n", "text/plain"});
    server.reply("/feeds/default/private/full", {200, "<feed/>"});
    server.reply("/feeds/upload/create-session/default/private/full", {201, "<entry/>"});
    GoogleDocsClient client(QStringLiteral("me@example.com"), QStringLiteral("secret"), addresses());
    Answer checked;
    client.fetchDocsFeed([&](const std::optional<GoogleDocsError>& e) { checked = e; });
    wait(checked);

    Answer uploaded;
    const QByteArray pdf("%PDF-1.4 two pages");
    client.uploadPdf(pdf, QString::fromUtf8("Résumé <1>.pdf"), QString::fromUtf8("Résumé <1>.pdf"),
                     [&](const std::optional<GoogleDocsError>& e) { uploaded = e; });
    wait(uploaded);
    EXPECT_FALSE(uploaded->has_value());
    // Signed in once for both calls.
    EXPECT_EQ(server.requestsTo("/accounts/ClientLogin").size(), 1u);
    const auto upload = server.requestsTo("/feeds/upload/create-session/default/private/full").at(0);
    // The slug is the UTF-8 file name percent-encoded: é becomes %C3%A9, a space %20, and < and >
    // become %3C and %3E.
    EXPECT_EQ(upload.header("slug"), "R%C3%A9sum%C3%A9%20%3C1%3E.pdf");
    EXPECT_TRUE(upload.header("content-type").startsWith("multipart/related; boundary="));
    // In the Atom entry the title stays raw UTF-8, with < and > escaped as XML entities.
    EXPECT_TRUE(upload.body.contains("<title>R\xC3\xA9sum\xC3\xA9 &lt;1&gt;.pdf</title>"));
    // The PDF part follows its own Content-Type header and blank line, byte for byte.
    EXPECT_TRUE(upload.body.contains("Content-Type: application/pdf\r\n\r\n" + pdf));
}

// authKeyOf returns the Auth line's value. With no Auth line, or a value holding a space, it
// returns empty. With a CR LF after the value, it keeps a value starting with "a" that holds no
// line feed, so no line break reaches an Authorization header.
TEST(GoogleDocsProtocol, TheSignInKeyMustBeFitForAHeader)
{
    EXPECT_EQ(docs::authKeyOf("SID=1\nAuth=abc.DEF-9\n"), "abc.DEF-9");
    EXPECT_TRUE(docs::authKeyOf("SID=1\nLSID=2\n").isEmpty());
    EXPECT_TRUE(docs::authKeyOf("Auth=a b\n").isEmpty());
    EXPECT_TRUE(docs::authKeyOf("Auth=a\r\nX-Injected: 1").startsWith("a"));
    EXPECT_FALSE(docs::authKeyOf("Auth=a\r\nX-Injected: 1").contains('\n'));
}

} // namespace
