/*
 * Tests DropboxClient against the fixture's fake Dropbox, which records every request and can be
 * given a scripted answer per endpoint. Each test calls the client and then waits on a
 * RecordingDelegate. Its wait() gives the name of the next callback and keeps that callback's
 * metadata, error, progress and paths for the checks. Covered are folder listing across pages,
 * error kinds, revisions, plain and chunked uploads with conflicts, downloads that replace a local
 * file only when complete, checks on numbers in answers, token renewal and unlinking, and when
 * answers arrive.
 */
#include "dropbox_fixture.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

using kit::services::DropboxClient;
using kit::services::DropboxError;
using kit::services::DropboxSession;
using Kind = DropboxError::Kind;

// Gives "<missing>" for a file that cannot be opened, so a comparison with expected content fails
// instead of matching an empty read.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The ASSERT here returns from this helper only; the calling test goes on.
void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

class DropboxClientTest : public DropboxFixture {
protected:
    // Members are built in declaration order, so the session exists before the client bound to it.
    // The client is destroyed first.
    DropboxClientTest() : linked(linkedSession()), client(*linked, &delegate) {}

    QString local(const QString& name) const { return dir.filePath(name); }
    // Hidden and system files are listed too, so a leftover temporary file whose name starts with
    // a dot still shows up.
    QStringList filesInDir() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System); }

    std::unique_ptr<DropboxSession> linked;
    RecordingDelegate delegate;
    DropboxClient client;
};

TEST_F(DropboxClientTest, ListingTheFolderGivesItsPlainNamedEntriesInOrderAcrossPages)
{
    fake.addFile("/a.pdf", "A");
    fake.addFolder("/Sub");
    fake.addFile("/Sub/inner.pdf", "I");
    fake.addFile("/b.PDF", "B");
    // Names no Dropbox should send, and that must never reach a local folder.
    for (const char* odd : {"../escape.pdf", "..", "", "back\\slash.pdf", "line\nbreak.pdf"})
        fake.entries.push_back({"", QString::fromLatin1(odd), false, "x", {"0123456789abc"}});
    fake.addFile("/c.Pdf", "C");
    // With two entries per page, the nine entries at the root make five pages: one first request
    // and four continuations.
    fake.listPageSize = 2;

    client.loadMetadata("/");
    ASSERT_EQ(delegate.wait(), "loadedMetadata");
    const auto& folder = *delegate.metadata;
    EXPECT_TRUE(folder.isDirectory);
    EXPECT_EQ(folder.path, "/");
    QStringList names;
    for (const auto& entry : folder.contents)
        names << entry.filename + (entry.isDirectory ? "/" : "");
    EXPECT_EQ(names, QStringList({"a.pdf", "Sub/", "b.PDF", "c.Pdf"}));
    EXPECT_EQ(folder.contents[0].path, "/a.pdf");
    EXPECT_EQ(folder.contents[0].totalBytes, 1);
    EXPECT_FALSE(folder.contents[0].rev.isEmpty());
    EXPECT_TRUE(folder.contents[0].lastModifiedDate.isValid());

    // The application's folder is asked for as "", then the pages follow their cursor.
    const auto first = fake.requestsTo("/api/2/files/list_folder");
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].json().value("path").toString(), "");
    // The default of true makes a missing recursive field fail this check.
    EXPECT_EQ(first[0].json().value("recursive").toBool(true), false);
    EXPECT_EQ(first[0].header("Authorization"), "Bearer " + fake.accessToken.toLatin1());
    EXPECT_EQ(fake.requestsTo("/api/2/files/list_folder/continue").size(), 4u);
    // No requests are left under way once the listing has been answered.
    EXPECT_EQ(client.requestCount(), 0);

    // A path that names a file gives its entry, without contents.
    client.loadMetadata("/a.pdf");
    ASSERT_EQ(delegate.wait(), "loadedMetadata");
    EXPECT_FALSE(delegate.metadata->isDirectory);
    EXPECT_EQ(delegate.metadata->filename, "a.pdf");
    EXPECT_TRUE(delegate.metadata->contents.empty());
}

TEST_F(DropboxClientTest, RefusalsAndBrokenAnswersEndTheCallWithTheirKind)
{
    struct Case {
        const char* what;
        FakeDropbox::Response answer;
        Kind kind;
    };
    // Each scripted answer replaces the fake's reply for list_folder. The 409 and 429 refusals
    // carry an error summary, while the rest differ by status or by what the body holds.
    const Case cases[] = {
        {"no such folder", refusal(409, "path/not_found/.."), Kind::NotFound},
        {"odd path", refusal(409, "path/malformed_path/.."), Kind::InvalidPath},
        {"busy", refusal(429, "too_many_requests/.."), Kind::RateLimited},
        {"server trouble", {500, "oops", {}}, Kind::Service},
        {"not JSON", {200, "<html>", {}}, Kind::BadReply},
        {"no entries", {200, "{}", {}}, Kind::BadReply},
        {"cut off", {200, "{\"entries\": []}", {}, false, 3}, Kind::Network},
    };
    for (const Case& c : cases) {
        fake.script("/api/2/files/list_folder", c.answer);
        client.loadMetadata("/Sub");
        ASSERT_EQ(delegate.wait(), "loadMetadataFailed") << c.what;
        EXPECT_EQ(delegate.error->kind, c.kind) << c.what;
        EXPECT_EQ(delegate.error->path, "/Sub") << c.what;
        // None of these refusals ends the link.
        EXPECT_TRUE(linked->isLinked()) << c.what;
    }

    // Nobody listening at the address at all.
    kit::services::DropboxAddresses nowhere = fake.addresses();
    // Port 1 on the loopback address serves as an address with nothing listening. keepLink stores
    // a token so the new session starts linked.
    nowhere.api = QUrl("http://127.0.0.1:1/api");
    keepLink(fake.accessToken);
    DropboxSession offline(kAppKey, kAppSecret, "sandbox", nowhere);
    DropboxClient unreachable(offline, &delegate);
    unreachable.loadMetadata("/");
    ASSERT_EQ(delegate.wait(), "loadMetadataFailed");
    EXPECT_EQ(delegate.error->kind, Kind::Network);
}

TEST_F(DropboxClientTest, RevisionsComeNewestFirstUpToTheLimit)
{
    fake.addFile("/a.pdf", "1");
    // Revisions are listed oldest first here, so a limit of one must give the last one, ccc.
    fake.entries.back().revs = {"0123456789aaa", "0123456789bbb", "0123456789ccc"};

    client.loadRevisions("/a.pdf", 1);
    ASSERT_EQ(delegate.wait(), "loadedRevisions");
    ASSERT_EQ(delegate.revisions.size(), 1u);
    EXPECT_EQ(delegate.revisions[0].rev, "0123456789ccc");
    EXPECT_EQ(delegate.revisionsPath, "/a.pdf");
    const auto asked = fake.requestsTo("/api/2/files/list_revisions").back().json();
    EXPECT_EQ(asked.value("path").toString(), "/a.pdf");
    EXPECT_EQ(asked.value("limit").toInt(), 1);

    client.loadRevisions("/missing.pdf", 1);
    ASSERT_EQ(delegate.wait(), "loadRevisionsFailed");
    EXPECT_EQ(delegate.error->kind, Kind::NotFound);
}

TEST_F(DropboxClientTest, UploadsReplaceOnlyTheRevisionTheyNameAndKeepEverythingElse)
{
    writeFile(local("a.pdf"), "first");
    // A bare name goes into the folder given. With no parent revision, the upload asks to
    // overwrite.
    client.uploadFile("a.pdf", "/", "", local("a.pdf"));
    ASSERT_EQ(delegate.wait(), "uploadedFile");
    EXPECT_EQ(delegate.uploadedTo, "/a.pdf");
    EXPECT_EQ(delegate.uploadedFrom, local("a.pdf"));
    EXPECT_EQ(delegate.metadata->path, "/a.pdf");
    ASSERT_FALSE(delegate.progress.empty());
    EXPECT_DOUBLE_EQ(delegate.progress.back(), 1.0);
    EXPECT_EQ(delegate.progressPath, "/a.pdf");
    const auto sent = fake.requestsTo("/content/2/files/upload").back();
    EXPECT_EQ(sent.header("Content-Type"), "application/octet-stream");
    EXPECT_EQ(sent.arg().value("path").toString(), "/a.pdf");
    EXPECT_EQ(sent.arg().value("mode").toString(), "overwrite");
    EXPECT_EQ(fake.entryAt("/a.pdf")->content, "first");
    const QString firstRev = delegate.metadata->rev;

    // With the newest revision as parent the file is replaced.
    writeFile(local("a.pdf"), "second");
    // A name with a leading slash is taken as the same file. A name with a slash inside it is
    // refused further down.
    client.uploadFile("/a.pdf", "/", firstRev, local("a.pdf"));
    ASSERT_EQ(delegate.wait(), "uploadedFile");
    EXPECT_EQ(delegate.metadata->path, "/a.pdf");
    EXPECT_EQ(fake.entryAt("/a.pdf")->content, "second");

    // A parent that is not the newest any more: both are kept, the upload under a name of its own.
    writeFile(local("a.pdf"), "third");
    client.uploadFile("a.pdf", "/", firstRev, local("a.pdf"));
    ASSERT_EQ(delegate.wait(), "uploadedFile");
    // The stale parent makes the upload land beside the file under a conflicted-copy name, and the
    // content at the path stays "second".
    EXPECT_EQ(delegate.metadata->path, "/a (conflicted copy).pdf");
    EXPECT_FALSE(kit::services::sameDropboxPath(delegate.metadata->path, "/a.pdf"));
    EXPECT_EQ(fake.entryAt("/a.pdf")->content, "second");

    // No parent while the file is there: the file at the path is replaced, not kept beside.
    writeFile(local("a.pdf"), "fourth");
    client.uploadFile("a.pdf", "/", "", local("a.pdf"));
    ASSERT_EQ(delegate.wait(), "uploadedFile");
    EXPECT_EQ(delegate.metadata->path, "/a.pdf");
    EXPECT_EQ(fake.entryAt("/a.pdf")->content, "fourth");
    // Three revisions: first, second and fourth. The third went to the conflicted copy.
    EXPECT_EQ(fake.entryAt("/a.pdf")->revs.size(), 3u);
    EXPECT_EQ(fake.entryAt("/a (1).pdf"), nullptr);

    // Names outside ASCII travel escaped in the header and arrive as they are.
    const QString name = QString::fromUtf8("Notizen Ü \xE2\x98\x83 \xF0\x9F\x93\x9D.pdf");
    writeFile(local("u.pdf"), "u");
    client.uploadFile(name, "/", "", local("u.pdf"));
    ASSERT_EQ(delegate.wait(), "uploadedFile");
    const QByteArray header = fake.requestsTo("/content/2/files/upload").back().header("Dropbox-API-Arg");
    // Every byte of the argument header is printable ASCII, so the non-ASCII characters in the
    // name must be escaped there.
    EXPECT_TRUE(std::all_of(header.begin(), header.end(), [](char ch) { return ch >= 0x20 && ch < 0x7f; })) << header.constData();
    ASSERT_NE(fake.entryAt("/" + name), nullptr);

    // Refused before anything is sent: a missing local file, a name that is a path.
    client.uploadFile("gone.pdf", "/", "", local("gone.pdf"));
    ASSERT_EQ(delegate.wait(), "uploadFileFailed");
    EXPECT_EQ(delegate.error->kind, Kind::LocalFile);
    client.uploadFile("sub/a.pdf", "/", "", local("a.pdf"));
    ASSERT_EQ(delegate.wait(), "uploadFileFailed");
    EXPECT_EQ(delegate.error->kind, Kind::InvalidPath);
}

TEST_F(DropboxClientTest, LargeFilesGoUpInPiecesThatDropboxPutsTogether)
{
    struct Case {
        int size;
        std::vector<int> pieces; // bytes of start, appends..., finish
    };
    // For 18 bytes: a start of 4, three appends of 4 and a finish of 2. For 12 the finish carries
    // the last 4 bytes instead of being empty. For 11 it carries 3.
    const Case cases[] = {
        {18, {4, 4, 4, 4, 2}},
        {12, {4, 4, 4}},
        {11, {4, 4, 3}},
    };
    // Files larger than the first limit, ten bytes here, go up in pieces of the second limit, four
    // bytes.
    client.setUploadLimits(10, 4);
    for (const Case& c : cases) {
        QByteArray content;
        for (int i = 0; i < c.size; ++i)
            content += char('a' + i % 26);
        writeFile(local("big.bin"), content);
        // Only the requests made by this upload are counted, from this index on.
        const size_t before = fake.requests.size();
        client.uploadFile(QStringLiteral("big-%1.bin").arg(c.size), "/", "", local("big.bin"));
        ASSERT_EQ(delegate.wait(), "uploadedFile") << c.size;
        EXPECT_EQ(fake.entryAt(QStringLiteral("/big-%1.bin").arg(c.size))->content, content);

        std::vector<int> pieces;
        std::vector<QString> endpoints;
        for (size_t i = before; i < fake.requests.size(); ++i) {
            pieces.push_back(int(fake.requests[i].body.size()));
            // The last segment of the target names the step: start, append or finish.
            endpoints.push_back(fake.requests[i].target.section('/', -1));
        }
        EXPECT_EQ(pieces, c.pieces) << c.size;
        EXPECT_EQ(endpoints.front(), "start");
        EXPECT_EQ(endpoints.back(), "finish");
        EXPECT_DOUBLE_EQ(delegate.progress.back(), 1.0);
    }
}

TEST_F(DropboxClientTest, ADownloadReplacesItsTargetOnlyWhenTheWholeFileHasArrived)
{
    fake.addFile("/a.pdf", "the new content");
    writeFile(local("a.pdf"), "old");

    struct Case {
        const char* what;
        std::optional<FakeDropbox::Response> answer;
        Kind kind;
    };
    // An announced size of 100 against a seven-byte body makes the case that is shorter than
    // announced.
    const QByteArray announced = R"({"name": "a.pdf", "size": 100})";
    const Case failures[] = {
        {"not there", refusal(409, "path/not_found/.."), Kind::NotFound},
        {"cut off", FakeDropbox::Response{200, "the new content", {}, false, 5}, Kind::Network},
        {"shorter than announced", FakeDropbox::Response{200, "the new", {{"Dropbox-API-Result", announced}}}, Kind::BadReply},
        {"server trouble", FakeDropbox::Response{503, "busy", {}}, Kind::Service},
    };
    for (const Case& c : failures) {
        fake.script("/content/2/files/download", *c.answer);
        client.loadFile("/a.pdf", local("a.pdf"));
        ASSERT_EQ(delegate.wait(), "loadFileFailed") << c.what;
        EXPECT_EQ(delegate.error->kind, c.kind) << c.what;
        // Each failure leaves the old local content in place.
        EXPECT_EQ(readFile(local("a.pdf")), "old") << c.what;
        EXPECT_EQ(filesInDir(), QStringList({"a.pdf"})) << c.what; // no temporary file left behind
    }

    client.loadFile("/a.pdf", local("a.pdf"));
    ASSERT_EQ(delegate.wait(), "loadedFile");
    EXPECT_EQ(delegate.loadedInto, local("a.pdf"));
    EXPECT_EQ(readFile(local("a.pdf")), "the new content");
    EXPECT_EQ(filesInDir(), QStringList({"a.pdf"}));
    ASSERT_FALSE(delegate.progress.empty());
    EXPECT_DOUBLE_EQ(delegate.progress.back(), 1.0);
    const auto asked = fake.requestsTo("/content/2/files/download").back();
    EXPECT_EQ(asked.arg().value("path").toString(), "/a.pdf");
    // A download sends no Content-Type header.
    EXPECT_TRUE(asked.header("Content-Type").isEmpty());

    // A target in a folder that is not there.
    client.loadFile("/a.pdf", local("no-such-folder/a.pdf"));
    ASSERT_EQ(delegate.wait(), "loadFileFailed");
    // A target whose folder is missing is a local-file error.
    EXPECT_EQ(delegate.error->kind, Kind::LocalFile);
}

// Numbers in answers are checked before use: a size no file has, or a lifetime beyond reason,
// is refused or cut, never converted blindly.
TEST_F(DropboxClientTest, NumbersNoFileOrTokenCanHaveAreNotTaken)
{
    fake.addFile("/a.pdf", "the new content");
    writeFile(local("a.pdf"), "old");
    // Each of these sizes is refused. They are too large for any file, negative, fractional, a
    // string, or 2^53+1, which a double cannot hold exactly.
    for (const char* size : {"1E234", "-1E234", "-1", "1.5", "\"15\"", "9007199254740993"}) {
        const QByteArray announced = QByteArray(R"({"name": "a.pdf", "size": )") + size + "}";
        fake.script("/content/2/files/download",
                    FakeDropbox::Response{200, "the new content", {{"Dropbox-API-Result", announced}}});
        client.loadFile("/a.pdf", local("a.pdf"));
        ASSERT_EQ(delegate.wait(), "loadFileFailed") << size;
        EXPECT_EQ(delegate.error->kind, Kind::BadReply) << size;
        EXPECT_EQ(readFile(local("a.pdf")), "old") << size;
    }

    fake.script("/api/2/files/list_folder",
                {200,
                 R"({"entries": [{".tag": "file", "name": "huge.pdf", "path_display": "/huge.pdf", "size": 1E234},
                                 {".tag": "file", "name": "ok.pdf", "path_display": "/ok.pdf", "size": 7}],
                     "cursor": "c", "has_more": false})",
                 {}});
    client.loadMetadata("/");
    ASSERT_EQ(delegate.wait(), "loadedMetadata");
    // The entry with the impossible size is dropped and the valid one stays, so the listing still
    // succeeds.
    ASSERT_EQ(delegate.metadata->contents.size(), 1u);
    EXPECT_EQ(delegate.metadata->contents[0].filename, "ok.pdf");
    EXPECT_EQ(delegate.metadata->contents[0].totalBytes, 7);

    // A renewed token that says it lasts for ever is renewed again within a day; so is a kept one.
    const auto keptExpiry = [&] {
        return QJsonDocument::fromJson(secrets.value(DropboxSession::kTokenCredential).toUtf8())
            .object()
            .value("expires_at")
            .toDouble();
    };
    // A lifetime far beyond reason, or a negative one, still leaves the stored expiry no later
    // than a day from now.
    for (const double lifetime : {1E234, 1E18, -5.0}) {
        fake.tokenLifetime = lifetime;
        // The kept token expired ten seconds ago, so the session renews it first and takes the
        // fake's lifetime.
        keepLink("stale", QDateTime::currentSecsSinceEpoch() - 10);
        auto stale = session();
        DropboxClient later(*stale, &delegate);
        later.loadMetadata("/");
        ASSERT_EQ(delegate.wait(), "loadedMetadata") << lifetime;
        EXPECT_LE(keptExpiry(), double(QDateTime::currentSecsSinceEpoch() + 24 * 3600)) << lifetime;
    }
    fake.tokenLifetime = 14400;
    // An expiry of 2^62 seconds lies beyond a day, so the token is still renewed before the first
    // call.
    keepLink(fake.accessToken, qint64(1) << 62);
    auto farOff = session();
    DropboxClient kept(*farOff, &delegate);
    const size_t before = fake.requests.size();
    kept.loadMetadata("/");
    ASSERT_EQ(delegate.wait(), "loadedMetadata");
    EXPECT_EQ(fake.requests[before].target, "/api/oauth2/token");
}

TEST_F(DropboxClientTest, AnExpiredTokenIsRenewedOnceAndTheCallSentAgain)
{
    fake.addFile("/a.pdf", "A");
    // Dropbox says the token has expired although the session thought it good.
    fake.expiredTokens.insert(fake.accessToken);
    fake.accessToken = "access-unknown";
    fake.refreshToken = "refresh-1";

    client.loadMetadata("/");
    ASSERT_EQ(delegate.wait(), "loadedMetadata");
    // Three requests: the refused call, the renewal with the refresh token, and the call again
    // with the new token.
    ASSERT_EQ(fake.requests.size(), 3u);
    EXPECT_EQ(fake.requests[0].target, "/api/2/files/list_folder");
    EXPECT_EQ(fake.requests[1].target, "/api/oauth2/token");
    EXPECT_EQ(fake.requests[1].form().queryItemValue("grant_type"), "refresh_token");
    EXPECT_EQ(fake.requests[2].header("Authorization"), "Bearer " + fake.accessToken.toLatin1());
    // The credential store now holds the renewed token.
    EXPECT_EQ(keptToken(), fake.accessToken);

    // A token the session knows to be past its time is renewed before the call.
    keepLink("stale", QDateTime::currentSecsSinceEpoch() - 10);
    auto stale = session();
    DropboxClient later(*stale, &delegate);
    const size_t before = fake.requests.size();
    later.loadMetadata("/");
    ASSERT_EQ(delegate.wait(), "loadedMetadata");
    EXPECT_EQ(fake.requests[before].target, "/api/oauth2/token");
    // Only two requests: the renewal, then the call, with no refused call before them.
    EXPECT_EQ(fake.requests.size(), before + 2);
}

TEST_F(DropboxClientTest, ATokenDropboxNoLongerTakesEndsTheLink)
{
    // The user withdrew the link at Dropbox: calls are refused and the session forgets it.
    fake.accessToken = "another";
    client.loadMetadata("/");
    ASSERT_EQ(delegate.wait(), "loadMetadataFailed");
    EXPECT_EQ(delegate.error->kind, Kind::Unauthorized);
    EXPECT_FALSE(linked->isLinked());
    // The token is removed from the credential store as well.
    EXPECT_FALSE(secrets.contains(DropboxSession::kTokenCredential));

    client.loadMetadata("/");
    ASSERT_EQ(delegate.wait(), "loadMetadataFailed");
    // Once the session is unlinked, later calls fail as not linked.
    EXPECT_EQ(delegate.error->kind, Kind::NotLinked);

    // An expired token whose refresh is refused as well.
    keepLink("expired");
    fake.expiredTokens.insert("expired");
    // The refresh token the fake expects differs from the session's, so renewal fails and the
    // session unlinks.
    fake.refreshToken = "not-ours";
    auto s = session();
    DropboxClient other(*s, &delegate);
    other.loadMetadata("/");
    ASSERT_EQ(delegate.wait(), "loadMetadataFailed");
    EXPECT_EQ(delegate.error->kind, Kind::Unauthorized);
    EXPECT_FALSE(s->isLinked());
}

TEST_F(DropboxClientTest, AnswersComeLaterAndNeverAfterTheClientHasGone)
{
    // Refused at once, but answered only once the event loop runs.
    client.loadMetadata("no-slash");
    client.loadFile("/", local("x"));
    // Nothing is answered during the calls themselves. Answers come in call order once the event
    // loop runs.
    EXPECT_TRUE(delegate.answers.empty());
    ASSERT_EQ(delegate.wait(), "loadMetadataFailed");
    ASSERT_EQ(delegate.wait(), "loadFileFailed");
    // Only the kind of the second failure is checked.
    EXPECT_EQ(delegate.error->kind, Kind::InvalidPath);

    // A client that goes while Dropbox has not answered yet.
    fake.addFile("/a.pdf", "A");
    writeFile(local("a.pdf"), "old");
    // The fake holds this download's connection open without answering until closeConnections.
    fake.script("/content/2/files/download", FakeDropbox::Response{200, {}, {}, true});
    RecordingDelegate gone;
    {
        DropboxClient shortLived(*linked, &gone);
        shortLived.loadFile("/a.pdf", local("a.pdf"));
        // Waits until the fake has received the request, so the client goes while its request is
        // truly under way.
        fake.waitForRequests(fake.requests.size() + 1);
        EXPECT_EQ(shortLived.requestCount(), 1);
    }
    fake.closeConnections();
    // Another call that completes shows the event loop has run past anything the gone one had.
    client.loadMetadata("/");
    ASSERT_EQ(delegate.wait(), "loadedMetadata");
    EXPECT_TRUE(gone.answers.empty());
    // The gone client neither called its delegate nor touched the target file.
    EXPECT_EQ(readFile(local("a.pdf")), "old");
    EXPECT_EQ(filesInDir(), QStringList({"a.pdf"}));

    // A session that goes ends what its clients have under way, and what they ask later.
    keepLink(fake.accessToken);
    auto s = session();
    RecordingDelegate orphan;
    DropboxClient client2(*s, &orphan);
    // The listing is held unanswered, so the session is destroyed while its request is under way.
    fake.script("/api/2/files/list_folder", FakeDropbox::Response{200, {}, {}, true});
    client2.loadMetadata("/");
    fake.waitForRequests(fake.requests.size() + 1);
    s.reset();
    ASSERT_EQ(orphan.wait(), "loadMetadataFailed");
    // Destroying the session ends the pending call with a NotLinked failure sent to the client's
    // delegate.
    EXPECT_EQ(orphan.error->kind, Kind::NotLinked);
    client2.loadMetadata("/");
    ASSERT_EQ(orphan.wait(), "loadMetadataFailed");
    EXPECT_EQ(orphan.error->kind, Kind::NotLinked);
    // A later call fails as not linked without sending any request.
    EXPECT_EQ(client2.requestCount(), 0);
}

} // namespace
