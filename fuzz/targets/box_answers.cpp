// Box's answers to an upload from a signed-in client, through a service on 127.0.0.1: the upload
// answer, the conflict answer and the new version's upload, the token endpoint's answer when the
// kept token has expired. The input's parts are the answers, in order. The oracle: every upload
// ends in exactly one result code.
#include "fuzz/support/fuzz_support.h"

#include "kit/foundation/credentials.h"
#include "kit/services/box_client.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>

#include <optional>

namespace {

using namespace kit::services;

struct World {
    kit::MemoryCredentialStore secrets;
    fuzz::AnswerServer server;
    World() { kit::setCredentialStore(&secrets); }
    BoxAddresses addresses() const
    {
        BoxAddresses a;
        a.authorize = QUrl(server.address(QStringLiteral("/authorize")));
        a.api = QUrl(server.address(QStringLiteral("/api")));
        a.upload = QUrl(server.address(QStringLiteral("/upload")));
        a.redirect = QUrl(QStringLiteral("http://127.0.0.1:9/box")); // never listened on here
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
    // The first byte says whether the kept token has expired, so the token answer is read first.
    const bool expired = data[0] & 1;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const QJsonObject kept{{QStringLiteral("access_token"), QStringLiteral("access-1")},
                           {QStringLiteral("refresh_token"), QStringLiteral("refresh-1")},
                           {QStringLiteral("expires_at"), double(expired ? now - 3600 : now + 3600)}};
    world.secrets.write(BoxClient::kTokenCredential, QString::fromUtf8(QJsonDocument(kept).toJson()), {});
    world.server.setAnswers(fuzz::parts(fuzz::bytes(data + 1, size - 1)));

    BoxClient client(QStringLiteral("client-id"), QStringLiteral("client-secret"), world.addresses());
    int answers = 0;
    client.upload("%PDF-1.4 pages", QStringLiteral("a-b.pdf"), QStringLiteral("0"), [&](int) { ++answers; });
    fuzz::expect(fuzz::runUntil([&] { return answers > 0; }), "every upload is answered");
    fuzz::expect(answers == 1, "every upload is answered once");
    (void)box::conflictingFileId(fuzz::bytes(data, size));
    return 0;
}
