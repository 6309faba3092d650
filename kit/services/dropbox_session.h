#pragma once
// The Dropbox session: the application's key, secret and access root, made once at launch from
// the settings and shared by everything that talks to Dropbox, and the link to the user's account.
//
// Linking. link() opens Dropbox's authorize page in the desktop's browser (OAuth 2 with a code
// challenge). When the user allows it, the page sends the browser to the redirect address, a URL
// of the application's own scheme with the host "dropbox" (inkwright://dropbox/...), which the
// desktop hands to the application; handleOpenURL() takes those URLs and no others, checks that
// the answer belongs to the link this session started, and trades its code for a token. The token
// lives in the credential store (never in the settings or the log); a session made at the next
// start reads it back and is linked again. unlinkAll() forgets it and withdraws it at Dropbox.
//
// The request clients (dropbox_client.h) ask the session for a usable access token before every
// call; it refreshes an expired one with the refresh token, and drops the link when Dropbox no
// longer accepts it, so that the user can link again.
//
// Addresses: every one is a setting (service_settings.h); an absent setting takes Dropbox's public
// address. Only https addresses are used, or http ones of this computer (tests, development).
//
// Threading: main thread only; every answer comes on the main thread.

#include "kit/services/dropbox_types.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QNetworkAccessManager;
class QNetworkReply;

namespace kit {
class UserDefaults;
}

namespace kit::services {

struct DropboxAddresses {
    QUrl authorize; // the page on which the user allows the link
    QUrl api;       // the calls and the token endpoint
    QUrl content;   // uploads and downloads
    QUrl redirect;  // where the authorize page sends the user back: inkwright://dropbox/...

    // The settings' addresses; an absent one is Dropbox's public address. An address that may not
    // be used (see above) stays empty, and keeps the session from linking.
    static DropboxAddresses fromSettings(const kit::UserDefaults& defaults);
    bool isComplete() const;
};

class DropboxSession : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kUrlScheme = "inkwright";
    static constexpr const char* kLinkHost = "dropbox";
    // The credential store's item that holds the link's tokens.
    static constexpr const char* kTokenCredential = "DropboxToken";
    // A token is refreshed this many seconds before Dropbox says it expires.
    static constexpr qint64 kExpiryMarginSeconds = 300;
    // A transfer that receives and sends nothing for this long is given up.
    static constexpr int kTransferTimeoutMs = 60000;

    // key and secret: 15 lowercase letters and digits each; root: "sandbox" (the application's
    // own folder in the user's Dropbox). The addresses come from the standard settings. When the
    // session is configured it reads the link kept in the credential store.
    DropboxSession(QString appKey, QString appSecret, QString root);
    DropboxSession(QString appKey, QString appSecret, QString root, DropboxAddresses addresses);
    ~DropboxSession() override;

    // The session in use (null until the shell makes one).
    static DropboxSession* sharedSession();
    static void setSharedSession(std::unique_ptr<DropboxSession> session);

    // Whether the key and secret have the form Dropbox issues and every address may be used; a
    // session that is not configured never links.
    bool isConfigured() const { return configured_; }
    const QString& appKey() const { return key_; }
    const QString& appSecret() const { return secret_; }
    const QString& root() const { return root_; }
    const DropboxAddresses& addresses() const { return addresses_; }

    // Whether an account is linked (false until the kept link has been read back).
    bool isLinked() const { return token_.has_value(); }

    // ---- linking ----
    using UrlOpener = std::function<bool(const QUrl&)>;
    // How the authorize page is opened; the desktop's browser unless set (tests record it).
    void setUrlOpener(UrlOpener opener) { opener_ = std::move(opener); }
    // Starts linking: opens the authorize page. False when the session is not configured or the
    // page could not be opened. A later link() replaces the one under way.
    bool link();
    // Whether url belongs to this session's link flow; such a URL is taken (and finishes the
    // flow when it answers the link under way), any other is left alone.
    bool handleOpenURL(const QUrl& url);
    static bool isLinkUrl(const QUrl& url);
    // Forgets the link here and withdraws its token at Dropbox.
    void unlinkAll();

    // ---- for the request clients ----
    QNetworkAccessManager& network();
    // done gets a usable access token, or an error (NotLinked, Unauthorized, Network...). It runs
    // at once when the token in hand is good, else once the kept link has been read or the token
    // refreshed.
    using TokenHandler = std::function<void(const QString& token, const std::optional<DropboxError>& error)>;
    void withAccessToken(TokenHandler done);
    // A call was answered that token has expired: done gets a refreshed one (or an error).
    void refreshExpiredToken(const QString& token, TokenHandler done);
    // A call was answered that token is not valid any more: the link is dropped.
    void tokenRejected(const QString& token);

signals:
    // The account was linked or unlinked (also when the kept link has been read back).
    void linkedChanged(bool linked);
    // The link started with link() has ended, with the account linked or not (refused by the
    // user, or its code not accepted).
    void linkAttemptEnded(bool linked);

private:
    struct Token {
        QString access;
        QString refresh;
        qint64 expiresAt = 0; // seconds since 1970, UTC; 0 when Dropbox gave no expiry
    };
    struct PendingLink {
        QString state;
        QString verifier;
    };

    void restoreLink();
    void finishLink(const QString& code);
    void requestToken(const QList<std::pair<QString, QString>>& form, std::function<void(QNetworkReply*)> done);
    void refresh();
    void answerWaiters(const std::optional<DropboxError>& error);
    void keep(Token token);
    void forget();
    bool tokenIsFresh() const;

    QString key_;
    QString secret_;
    QString root_;
    DropboxAddresses addresses_;
    bool configured_ = false;
    std::optional<Token> token_;
    std::optional<PendingLink> pending_;
    bool restoring_ = false;
    bool refreshing_ = false;
    std::vector<TokenHandler> waiters_;
    UrlOpener opener_;
    std::unique_ptr<QNetworkAccessManager> network_;
};

} // namespace kit::services
