/*
 * Builds the running application's ShareServices by binding each reference member to a
 * process-wide service. It supplies factories that create the Dropbox client, Google Docs service
 * and tweet sheet only when called.
 */
#include "editor/share/share_services.h"

#include "editor/share/dropbox_share.h"
#include "kit/foundation/credentials.h"
#include "kit/foundation/paths.h"
#include "kit/foundation/user_defaults.h"
#include "kit/services/box_client.h"
#include "kit/services/dropbox_session.h"
#include "kit/services/google_docs_client.h"
#include "kit/services/mail.h"
#include "kit/services/open_in.h"
#include "kit/services/printing.h"

namespace editor {

ShareServices ShareServices::fromApplication()
{
    // Aggregate initialization: the values must follow the member order of ShareServices, or
    // references and factories land in the wrong fields or fail to compile.
    return ShareServices{
        kit::services::XdgEmailComposer::standard(),
        kit::services::DesktopPrintController::standard(),
        kit::services::DesktopDocumentOpener::standard(),
        kit::services::BoxClient::shared(),
        kit::credentialStore(),
        kit::UserDefaults::standard(),
        [] { return std::make_unique<DropboxShareClient>(kit::services::DropboxSession::sharedSession()); },
        [](const QString& user, const QString& password) { return kit::services::GoogleDocsClient::make(user, password); },
        [] { return kit::services::TweetComposeViewController::canSendTweet(); },
        [](const QImage& picture, const QString& text, TweetDone done) -> std::unique_ptr<kit::ui::ViewController> {
            return std::make_unique<kit::services::TweetComposeViewController>(picture, text, std::move(done));
        },
        kit::paths::applicationSupport() / "Mail",
    };
}

} // namespace editor
