// The Google documents service's answers, through a service on 127.0.0.1: the login answer (with
// its "Auth=" line), the feed and the upload answers. The input's parts are the answers, in order.
// The oracle: every call ends in exactly one answer.
#include "fuzz/support/fuzz_support.h"

#include "kit/services/google_docs_client.h"

namespace {

using namespace kit::services;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1 || size > 256 * 1024)
        return 0;
    fuzz::ensureApplication();
    static fuzz::AnswerServer server;
    server.setAnswers(fuzz::parts(fuzz::bytes(data + 1, size - 1)));
    GoogleDocsAddresses addresses;
    addresses.login = QUrl(server.address(QStringLiteral("/login")));
    addresses.feed = QUrl(server.address(QStringLiteral("/feed")));
    addresses.upload = QUrl(server.address(QStringLiteral("/upload")));
    GoogleDocsClient client(QStringLiteral("someone@example.com"), QStringLiteral("secret"), addresses);
    int answers = 0;
    if (data[0] & 1)
        client.uploadPdf("%PDF-1.4 pages", QStringLiteral("a.pdf"), QStringLiteral("A"), [&](const auto&) { ++answers; });
    else
        client.fetchDocsFeed([&](const auto&) { ++answers; });
    fuzz::expect(fuzz::runUntil([&] { return answers > 0; }), "every call is answered");
    fuzz::expect(answers == 1, "every call is answered once");
    (void)google_docs::authKeyOf(fuzz::bytes(data, size));
    return 0;
}
