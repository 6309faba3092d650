// Dropbox's answers, as a linked session's client gets them from a service on 127.0.0.1: the
// metadata, listing, revisions and upload answers (and the token endpoint's, when a call is
// refused and the token renewed). The input's parts are the answers, in order. The oracle: every
// call ends in exactly one answer, and what reaches the delegate is plain (file names without
// separators, no negative sizes).
#include "fuzz/support/fuzz_support.h"

#include "kit/foundation/credentials.h"
#include "kit/services/dropbox_client.h"
#include "kit/services/dropbox_session.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace {

using namespace kit::services;

// Counts every delegate callback, success or failure alike, so the entry point can tell no answer,
// one answer and more than one apart; only successful results are checked.
struct Answers : DropboxClientDelegate {
    int count = 0;
    // Recurses into contents, so every entry of a folder listing is checked too, at any depth.
    void check(const DropboxMetadata& m)
    {
        fuzz::expect(m.totalBytes >= 0, "no negative size");
        fuzz::expect(!m.filename.contains(QLatin1Char('/')), "a file name has no separator");
        for (const DropboxMetadata& c : m.contents)
            check(c);
    }
    void loadedMetadata(DropboxClient&, const DropboxMetadata& m) override { check(m); ++count; }
    void loadMetadataFailed(DropboxClient&, const DropboxError&) override { ++count; }
    void loadedRevisions(DropboxClient&, const std::vector<DropboxMetadata>& r, const QString&) override
    {
        for (const auto& m : r)
            check(m);
        ++count;
    }
    void loadRevisionsFailed(DropboxClient&, const DropboxError&) override { ++count; }
    void uploadedFile(DropboxClient&, const QString&, const QString&, const DropboxMetadata& m) override
    {
        check(m);
        ++count;
    }
    void uploadFileFailed(DropboxClient&, const DropboxError&) override { ++count; }
    void loadedFile(DropboxClient&, const QString&) override { ++count; }
    void loadFileFailed(DropboxClient&, const DropboxError&) override { ++count; }
};

// Built once per process and kept across inputs, so the temporary folder and the file to upload
// are made only once.
struct World {
    kit::MemoryCredentialStore secrets;
    fuzz::AnswerServer server;
    QTemporaryDir dir;
    QString upload;
    World()
    {
        kit::setCredentialStore(&secrets);
        upload = dir.filePath(QStringLiteral("Notebook.pdf"));
        QFile f(upload);
        f.open(QIODevice::WriteOnly);
        f.write("%PDF-1.4 a small file");
    }
    DropboxAddresses addresses() const
    {
        DropboxAddresses a;
        a.authorize = QUrl(server.address(QStringLiteral("/authorize")));
        a.api = QUrl(server.address(QStringLiteral("/api")));
        a.content = QUrl(server.address(QStringLiteral("/content")));
        // The redirect uses the application's own scheme, which the answer server does not serve.
        a.redirect = QUrl(QStringLiteral("inkwright://dropbox/auth"));
        return a;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1 || size > 256 * 1024)
        return 0;
    fuzz::ensureApplication();
    static World world;
    // The kept token is written again for every input, so a renewal made while handling one input
    // does not carry into the next.
    const QJsonObject token{{QStringLiteral("access_token"), QStringLiteral("access-1")},
                            {QStringLiteral("refresh_token"), QStringLiteral("refresh-1")},
                            {QStringLiteral("expires_at"), 0.0}};
    world.secrets.write(DropboxSession::kTokenCredential,
                        QString::fromUtf8(QJsonDocument(token).toJson(QJsonDocument::Compact)), {});
    // The first byte is kept for choosing the call; the remaining bytes are split into the
    // server's answers, given in order.
    world.server.setAnswers(fuzz::parts(fuzz::bytes(data + 1, size - 1)));

    DropboxSession session(QStringLiteral("abcdefghijklmno"), QStringLiteral("onmlkjihgfedcba"),
                           QStringLiteral("sandbox"), world.addresses());
    Answers answers;
    DropboxClient client(session, &answers);
    // Picks one of four calls from the first byte; for example a byte of 6 gives 2, the upload.
    switch (data[0] % 4) {
    case 0: client.loadMetadata(QStringLiteral("/")); break;
    case 1: client.loadRevisions(QStringLiteral("/Notebook.pdf"), 10); break;
    // Uploads the file the World constructor wrote, to the root folder.
    case 2: client.uploadFile(QStringLiteral("Notebook.pdf"), QStringLiteral("/"), {}, world.upload); break;
    // The download lands in the temporary folder, next to the file that was uploaded.
    case 3: client.loadFile(QStringLiteral("/Notebook.pdf"), world.dir.filePath(QStringLiteral("in.pdf"))); break;
    }
    // If the wait gives up before any callback arrives, the call ended with no answer.
    fuzz::expect(fuzz::runUntil([&] { return answers.count > 0; }), "every call is answered");
    // Checked once the wait returns, so it catches a second callback only if it came by then.
    fuzz::expect(answers.count == 1, "every call is answered once");
    return 0;
}
