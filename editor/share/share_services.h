#pragma once
// The outside services sharing hands a rendered page range to: mail, print, "Open in", Box,
// Dropbox, Google Docs and the tweet sheet, with the credential store and the settings. The
// running application's come from fromApplication(); tests put fakes in their place.

#include "editor/share/share_dropbox.h"

#include "kit/services/tweet_sheet.h"

#include <QImage>
#include <QString>

#include <filesystem>
#include <functional>
#include <memory>

namespace kit {
class CredentialStore;
class UserDefaults;
} // namespace kit
namespace kit::services {
class BoxService;
class DocumentOpener;
class GoogleDocsService;
class MailComposer;
class PrintController;
} // namespace kit::services
namespace kit::ui {
class ViewController;
}

namespace editor {

struct ShareServices {
    using TweetDone = std::function<void(kit::services::TweetResult)>;

    kit::services::MailComposer& mail;
    kit::services::PrintController& printer;
    kit::services::DocumentOpener& opener;
    kit::services::BoxService& box;
    kit::CredentialStore& credentials;
    kit::UserDefaults& defaults;
    // The Dropbox request client, made on first use and kept as long as the share controller; a
    // null result means no Dropbox session (never linked).
    std::function<std::unique_ptr<ShareDropbox>()> makeDropbox;
    // A Google Docs service for the account typed in.
    std::function<std::unique_ptr<kit::services::GoogleDocsService>(const QString& user, const QString& password)>
        makeGoogleDocs;
    // Whether the tweet sheet can send, and the sheet with its picture and text.
    std::function<bool()> canSendTweet;
    std::function<std::unique_ptr<kit::ui::ViewController>(const QImage& picture, const QString& text, TweetDone done)>
        makeTweetSheet;
    // Where a mailed PDF waits under its attachment name for the mail program to pick it up.
    std::filesystem::path mailFolder;

    // The running application's services.
    static ShareServices fromApplication();
};

} // namespace editor
