// URLs the desktop hands to the application: the Dropbox link flow's answer (with a link under
// way; the text "STATE" in the input stands for the flow's own state, so that the token exchange
// is reached too) and the PDF import's file URL. The oracle: a URL the import accepts names an
// absolute local path, and only URLs of the application's scheme and the "dropbox" host are taken
// by the link flow.
#include "fuzz/support/fuzz_support.h"

#include "kit/foundation/credentials.h"
#include "kit/services/dropbox_session.h"
#include "shell/notebooks/pdf_import.h"

#include <QUrlQuery>

namespace {

using namespace kit::services;

struct World {
    kit::MemoryCredentialStore secrets;
    fuzz::AnswerServer server;
    World()
    {
        kit::setCredentialStore(&secrets);
        server.setAnswers({QByteArray(1, '\0') + R"({"access_token":"a","refresh_token":"r","expires_in":3600})"});
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 16 * 1024)
        return 0;
    fuzz::ensureApplication();
    static World world;
    world.secrets.remove(QString::fromLatin1(DropboxSession::kTokenCredential), [](kit::CredentialStatus) {});
    DropboxAddresses addresses;
    addresses.authorize = QUrl(world.server.address(QStringLiteral("/authorize")));
    addresses.api = QUrl(world.server.address(QStringLiteral("/api")));
    addresses.content = QUrl(world.server.address(QStringLiteral("/content")));
    addresses.redirect = QUrl(QStringLiteral("inkwright://dropbox/auth"));
    DropboxSession session(QStringLiteral("abcdefghijklmno"), QStringLiteral("onmlkjihgfedcba"),
                           QStringLiteral("sandbox"), addresses);
    QUrl authorize;
    session.setUrlOpener([&](const QUrl& url) {
        authorize = url;
        return true;
    });
    session.link();
    const QString state = QUrlQuery(authorize).queryItemValue(QStringLiteral("state"));

    QByteArray text = fuzz::bytes(data, size);
    text.replace("STATE", state.toUtf8());
    for (const QUrl& url : {QUrl(QString::fromUtf8(text)), QUrl::fromEncoded(text)}) {
        const bool taken = session.handleOpenURL(url);
        if (taken)
            fuzz::expect(url.scheme().compare(QLatin1String("inkwright"), Qt::CaseInsensitive) == 0
                             && url.host().compare(QLatin1String("dropbox"), Qt::CaseInsensitive) == 0,
                         "the link flow takes its own URLs only");

        std::filesystem::path file;
        const notebooks::ImportError error = notebooks::localFileOfUrl(url.toString(QUrl::FullyEncoded), &file);
        if (error == notebooks::ImportError::None)
            fuzz::expect(file.is_absolute(), "an accepted URL names an absolute local path");
    }
    return 0;
}
