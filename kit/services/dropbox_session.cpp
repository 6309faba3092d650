/*
 * Holds the Dropbox link for the whole application: it reads the addresses and key checks from the
 * settings, reads a kept token back from the credential store, and runs the browser-based linking
 * flow with a code challenge. It also trades codes and refresh tokens for access tokens at the
 * token endpoint. Request clients get tokens through withAccessToken(); while the kept link is
 * being read or a refresh is under way, their handlers wait in waiters_, and answerWaiters()
 * replays them once that ends. token_, pending_ and the restoring_/refreshing_ flags are the state
 * every path shares; forget() clears both the token and any link under way.
 */
#include "kit/services/dropbox_session.h"

#include "kit/foundation/credentials.h"
#include "kit/foundation/log.h"
#include "kit/foundation/user_defaults.h"
#include "kit/services/service_address.h"
#include "kit/services/service_http.h"
#include "kit/services/service_settings.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDesktopServices>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRandomGenerator>
#include <QUrlQuery>

namespace kit::services {

namespace {

// A function-local static, so the shared session is made on first use. Assigning to it destroys
// the previous session, whose destructor ends its waiting calls with NotLinked.
std::unique_ptr<DropboxSession>& sharedSlot()
{
    static std::unique_ptr<DropboxSession> session;
    return session;
}

// Used only when the matching setting is absent.
const char kDefaultAuthorize[] = "https://www.dropbox.com/oauth2/authorize";
const char kDefaultApi[] = "https://api.dropboxapi.com";
const char kDefaultContent[] = "https://content.dropboxapi.com";
const char kDefaultRedirect[] = "inkwright://dropbox/auth";

// count characters drawn from the letters, digits and "-._~" (what a code verifier may hold).
QString randomText(int count)
{
    // sizeof counts the terminating NUL, so bounded(sizeof - 1) draws from the 66 real characters
    // and never the NUL.
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~";
    QString text;
    text.reserve(count);
    auto* random = QRandomGenerator::system();
    for (int i = 0; i < count; ++i)
        text += QLatin1Char(alphabet[random->bounded(int(sizeof alphabet) - 1)]);
    return text;
}

QString codeChallenge(const QString& verifier)
{
    // S256 challenge: the SHA-256 digest of the verifier in unpadded base64url, so 32 bytes become
    // 43 characters.
    const QByteArray digest = QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QJsonObject jsonObjectOf(const QByteArray& body)
{
    // A body that is not a JSON object gives an empty object, so every value read from it comes
    // back empty and is treated as absent.
    return QJsonDocument::fromJson(body).object();
}

// The error code of a token endpoint's refusal ("invalid_grant"...), or "".
QString oauthError(const QByteArray& body)
{
    return jsonObjectOf(body).value(QStringLiteral("error")).toString();
}

} // namespace

// ---- addresses ----

DropboxAddresses DropboxAddresses::fromSettings(const kit::UserDefaults& defaults)
{
    DropboxAddresses a;
    const QString service = QStringLiteral("Dropbox");
    a.authorize = serviceAddressSetting(defaults, settings::kDropboxAuthorizeAddress, kDefaultAuthorize, service);
    a.api = serviceAddressSetting(defaults, settings::kDropboxApiAddress, kDefaultApi, service);
    a.content = serviceAddressSetting(defaults, settings::kDropboxContentAddress, kDefaultContent, service);
    // The redirect is not read with the other addresses. It is kept only when it is a link URL
    // (inkwright scheme, dropbox host); otherwise it stays empty, and isComplete() then leaves the
    // session unconfigured.
    QString redirect = defaults.stringForKey(QString::fromLatin1(settings::kDropboxRedirectAddress)).trimmed();
    if (redirect.isEmpty())
        redirect = QString::fromLatin1(kDefaultRedirect);
    const QUrl url(redirect, QUrl::StrictMode);
    if (url.isValid() && DropboxSession::isLinkUrl(url))
        a.redirect = url;
    else
        kit::logOnce(QStringLiteral("dropbox-redirect"),
                     QStringLiteral("Dropbox: the redirect address setting is not an inkwright://dropbox/ address; Dropbox stays off"));
    return a;
}

bool DropboxAddresses::isComplete() const
{
    // Any address refused by its setting check is empty here, so one bad setting turns all of
    // Dropbox off.
    return !authorize.isEmpty() && !api.isEmpty() && !content.isEmpty() && !redirect.isEmpty();
}

// ---- the session ----

DropboxSession::DropboxSession(QString appKey, QString appSecret, QString root)
    : DropboxSession(std::move(appKey), std::move(appSecret), std::move(root),
                     DropboxAddresses::fromSettings(kit::UserDefaults::standard()))
{
}

DropboxSession::DropboxSession(QString appKey, QString appSecret, QString root, DropboxAddresses addresses)
    : key_(std::move(appKey))
    , secret_(std::move(appSecret))
    , root_(std::move(root))
    , addresses_(std::move(addresses))
{
    // Both the key and the secret must pass the 15-character form check; otherwise the session is
    // logged once as unconfigured.
    const bool keys = key_form::lowercaseAlphanumeric(key_, 15) && key_form::lowercaseAlphanumeric(secret_, 15);
    if (!keys)
        kit::logOnce("dropbox-keys", QStringLiteral("Dropbox: no application key and secret of the expected form in the settings"));
    configured_ = keys && addresses_.isComplete();
    opener_ = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    // An unconfigured session never reads the kept link, so token_ stays empty and every token
    // request gets NotLinked.
    if (configured_)
        restoreLink();
}

DropboxSession::~DropboxSession()
{
    // Nobody will renew a token any more: the calls waiting for one end here.
    answerWaiters(DropboxError{DropboxError::Kind::NotLinked, 0, {}, {}});
}

DropboxSession* DropboxSession::sharedSession()
{
    return sharedSlot().get();
}

void DropboxSession::setSharedSession(std::unique_ptr<DropboxSession> session)
{
    sharedSlot() = std::move(session);
}

QNetworkAccessManager& DropboxSession::network()
{
    // Made lazily, so a session that never talks to Dropbox makes no network manager.
    if (!network_)
        network_ = makeServiceNetwork(kTransferTimeoutMs); // none of Dropbox's calls redirects
    return *network_;
}

// ---- the kept link ----

void DropboxSession::restoreLink()
{
    // Set before the asynchronous read, so token requests made meanwhile wait in waiters_. The
    // QPointer makes a late answer for a destroyed session do nothing; its destructor has already
    // answered the waiters.
    restoring_ = true;
    kit::credentialStore().read(QString::fromLatin1(kTokenCredential),
                                [self = QPointer<DropboxSession>(this)](CredentialStatus status, const QString& value) {
        if (!self)
            return;
        self->restoring_ = false;
        // Any status other than Ok leaves the session unlinked, and the replayed waiters then get
        // NotLinked.
        if (status == CredentialStatus::Ok) {
            const QJsonObject kept = jsonObjectOf(value.toUtf8());
            Token token;
            token.access = kept.value(QStringLiteral("access_token")).toString();
            token.refresh = kept.value(QStringLiteral("refresh_token")).toString();
            token.expiresAt = keptExpiry(kept.value(QStringLiteral("expires_at")), QDateTime::currentSecsSinceEpoch());
            const bool refreshUsable = token.refresh.isEmpty() || isHeaderSafeToken(token.refresh);
            // A kept link with an unusable access token is still taken when a refresh token
            // exists. Example: an empty access token with a refresh token is accepted,
            // tokenIsFresh() is false, and the first request refreshes it.
            if ((isHeaderSafeToken(token.access) || !token.refresh.isEmpty()) && refreshUsable) {
                self->token_ = token;
                emit self->linkedChanged(true);
            } else {
                kit::log(QStringLiteral("Dropbox: the kept link cannot be read; link the account again"));
            }
        }
        // Runs whatever the read gave, now with restoring_ false, so every waiter is answered.
        self->answerWaiters(std::nullopt);
    });
}

void DropboxSession::keep(Token token)
{
    // The token is in use at once. A failed store write is only logged, so the link then lasts for
    // this run only.
    token_ = std::move(token);
    QJsonObject kept;
    kept.insert(QStringLiteral("access_token"), token_->access);
    if (!token_->refresh.isEmpty())
        kept.insert(QStringLiteral("refresh_token"), token_->refresh);
    // Stored as a JSON number; 0 means Dropbox gave no expiry.
    kept.insert(QStringLiteral("expires_at"), double(token_->expiresAt));
    kit::credentialStore().write(QString::fromLatin1(kTokenCredential),
                                 QString::fromUtf8(QJsonDocument(kept).toJson(QJsonDocument::Compact)),
                                 [](CredentialStatus status) {
        if (status != CredentialStatus::Ok)
            kit::log(QStringLiteral("Dropbox: the credential store did not keep the link; it lasts until the application ends"));
    });
}

void DropboxSession::forget()
{
    // Dropping pending_ makes a link answer that arrives later be ignored by handleOpenURL().
    pending_.reset();
    const bool wasLinked = token_.has_value();
    token_.reset();
    kit::credentialStore().remove(QString::fromLatin1(kTokenCredential), {});
    if (wasLinked)
        emit linkedChanged(false);
}

bool DropboxSession::tokenIsFresh() const
{
    if (!token_ || token_->access.isEmpty())
        return false;
    // An expiry of 0 never goes stale. Otherwise the token counts as fresh until 300 s before
    // expiry: with expiresAt 10000, it is fresh at 9699 and stale at 9700.
    return token_->expiresAt == 0
        || QDateTime::currentSecsSinceEpoch() < token_->expiresAt - kExpiryMarginSeconds;
}

// ---- linking ----

bool DropboxSession::isLinkUrl(const QUrl& url)
{
    // Only the scheme and host are compared, both ignoring case; the path and query are not looked
    // at.
    return url.scheme().compare(QLatin1String(kUrlScheme), Qt::CaseInsensitive) == 0
        && url.host().compare(QLatin1String(kLinkHost), Qt::CaseInsensitive) == 0;
}

bool DropboxSession::link()
{
    if (!configured_) {
        kit::log(QStringLiteral("Dropbox: linking asked for, but Dropbox is not configured"));
        return false;
    }
    // The state is checked against the redirect; the verifier stays here and is sent only in the
    // code exchange.
    PendingLink pending{randomText(32), randomText(64)};
    QUrl page = addresses_.authorize;
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("client_id"), key_);
    query.addQueryItem(QStringLiteral("response_type"), QStringLiteral("code"));
    query.addQueryItem(QStringLiteral("redirect_uri"),
                       QString::fromLatin1(QUrl::toPercentEncoding(addresses_.redirect.toString(QUrl::FullyEncoded))));
    query.addQueryItem(QStringLiteral("state"), pending.state);
    query.addQueryItem(QStringLiteral("code_challenge"), codeChallenge(pending.verifier));
    query.addQueryItem(QStringLiteral("code_challenge_method"), QStringLiteral("S256"));
    // offline asks Dropbox for a refresh token along with the access token.
    query.addQueryItem(QStringLiteral("token_access_type"), QStringLiteral("offline"));
    page.setQuery(query);
    // Stored before the page opens, so a later link() replaces the state and an answer to the
    // earlier one is ignored. pending_ stays set even when opening fails.
    pending_ = std::move(pending);
    return opener_ && opener_(page);
}

bool DropboxSession::handleOpenURL(const QUrl& url)
{
    if (!isLinkUrl(url))
        return false;
    const QUrlQuery query(url);
    const QString state = query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded);
    // Still returns true: the URL is a link URL and is taken, only not acted on.
    if (!pending_ || state.isEmpty() || state != pending_->state) {
        kit::log(QStringLiteral("Dropbox: a link answer that this application did not ask for was ignored"));
        return true;
    }
    const PendingLink pending = *pending_;
    // Cleared before the exchange, so the same URL handled twice makes only one exchange.
    pending_.reset(); // one answer per link
    if (query.hasQueryItem(QStringLiteral("error"))) {
        kit::log(QStringLiteral("Dropbox: the account was not linked (%1)")
                     .arg(query.queryItemValue(QStringLiteral("error"), QUrl::FullyDecoded).left(64)));
        emit linkAttemptEnded(false);
        return true;
    }
    const QString code = query.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
    if (code.isEmpty() || code.size() > 4096) {
        kit::log(QStringLiteral("Dropbox: a link answer without a usable code was ignored"));
        emit linkAttemptEnded(false);
        return true;
    }
    // The callback captures this. requestToken connects with the session as context, so it does
    // not run after the session is gone.
    requestToken({{QStringLiteral("code"), code},
                  {QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
                  {QStringLiteral("redirect_uri"), addresses_.redirect.toString(QUrl::FullyEncoded)},
                  {QStringLiteral("code_verifier"), pending.verifier}},
                 [this](QNetworkReply* reply) {
        const QJsonObject answer = jsonObjectOf(reply->readAll());
        Token token;
        token.access = answer.value(QStringLiteral("access_token")).toString();
        token.refresh = answer.value(QStringLiteral("refresh_token")).toString();
        const qint64 expiresIn = tokenLifetime(answer.value(QStringLiteral("expires_in")));
        // Example: expires_in 14400 gives now + 14400; an absent or non-positive lifetime gives 0,
        // which never goes stale.
        token.expiresAt = expiresIn > 0 ? QDateTime::currentSecsSinceEpoch() + expiresIn : 0;
        // Needs a transport success, HTTP 200 and a header-safe access token; a refresh token,
        // when one is given, must be header-safe too.
        const bool usable = reply->error() == QNetworkReply::NoError && httpStatusOf(reply) == 200
            && isHeaderSafeToken(token.access) && (token.refresh.isEmpty() || isHeaderSafeToken(token.refresh));
        if (!usable) {
            kit::log(QStringLiteral("Dropbox: the account could not be linked (HTTP %1)").arg(httpStatusOf(reply)));
            emit linkAttemptEnded(false);
            return;
        }
        keep(std::move(token));
        emit linkedChanged(true);
        emit linkAttemptEnded(true);
    });
    return true;
}

void DropboxSession::unlinkAll()
{
    // The revoke is sent without waiting for its answer. forget() runs right away, and the reply
    // deletes itself when finished.
    if (token_ && isHeaderSafeToken(token_->access)) {
        // Withdrawn at Dropbox as well; the answer changes nothing here.
        QNetworkRequest request(serviceEndpoint(addresses_.api, QStringLiteral("/2/auth/token/revoke")));
        request.setRawHeader("Authorization", "Bearer " + token_->access.toLatin1());
        QNetworkReply* reply = network().sendCustomRequest(request, "POST", QByteArray());
        connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
    }
    forget();
}

// ---- tokens for the request clients ----

void DropboxSession::requestToken(const QList<std::pair<QString, QString>>& form,
                                  std::function<void(QNetworkReply*)> done)
{
    // The caller's fields plus client_id and client_secret, sent as one form post to
    // /oauth2/token.
    QUrlQuery body;
    for (const auto& [name, value] : form)
        body.addQueryItem(name, QString::fromLatin1(QUrl::toPercentEncoding(value)));
    body.addQueryItem(QStringLiteral("client_id"), QString::fromLatin1(QUrl::toPercentEncoding(key_)));
    body.addQueryItem(QStringLiteral("client_secret"), QString::fromLatin1(QUrl::toPercentEncoding(secret_)));
    QNetworkRequest request(serviceEndpoint(addresses_.api, QStringLiteral("/oauth2/token")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    QNetworkReply* reply = network().post(request, body.query(QUrl::FullyEncoded).toLatin1());
    // deleteLater waits for the event loop, so done can still read the reply within this callback.
    connect(reply, &QNetworkReply::finished, this, [reply, done = std::move(done)] {
        reply->deleteLater();
        done(reply);
    });
}

void DropboxSession::withAccessToken(TokenHandler done)
{
    // Waiters are replayed by answerWaiters() when the read or the refresh ends.
    if (restoring_ || refreshing_) {
        waiters_.push_back(std::move(done));
        return;
    }
    if (!token_) {
        done(QString(), DropboxError{DropboxError::Kind::NotLinked, 0, {}, {}});
        return;
    }
    // Without a refresh token, even a stale access token is handed over, since there is nothing to
    // renew it with. If Dropbox refuses it, refreshExpiredToken() drops the link.
    if (tokenIsFresh() || token_->refresh.isEmpty()) {
        done(token_->access, std::nullopt);
        return;
    }
    // Queued before refresh() starts; calls made while refreshing_ is set queue at the top, so
    // many callers share one refresh.
    waiters_.push_back(std::move(done));
    refresh();
}

void DropboxSession::refreshExpiredToken(const QString& token, TokenHandler done)
{
    // Only the current token is expired here. A caller holding an older one simply gets the
    // current token, or waits for the refresh under way.
    if (token_ && token_->access == token) {
        if (token_->refresh.isEmpty()) {
            // Nothing to renew it with: the link is over.
            forget();
            done(QString(), DropboxError{DropboxError::Kind::Unauthorized, 401, {}, {}});
            return;
        }
        // An empty access token makes tokenIsFresh() false, so withAccessToken() refreshes.
        token_->access.clear(); // not fresh any more
    }
    withAccessToken(std::move(done));
}

void DropboxSession::tokenRejected(const QString& token)
{
    // A refusal of a token already replaced keeps the newer link.
    if (token_ && token_->access == token) {
        kit::log(QStringLiteral("Dropbox: the link was refused; link the account again"));
        forget();
    }
}

void DropboxSession::refresh()
{
    // Reads token_->refresh; withAccessToken() calls this only with a token that has a refresh
    // token.
    refreshing_ = true;
    requestToken({{QStringLiteral("grant_type"), QStringLiteral("refresh_token")},
                  {QStringLiteral("refresh_token"), token_->refresh}},
                 [this](QNetworkReply* reply) {
        refreshing_ = false;
        const int status = httpStatusOf(reply);
        const QByteArray body = reply->readAll();
        const QJsonObject answer = jsonObjectOf(body);
        const QString access = answer.value(QStringLiteral("access_token")).toString();
        // token_ is checked again because forget() may have run while the request was out. The
        // renewed token keeps the old refresh token.
        if (status == 200 && isHeaderSafeToken(access) && token_) {
            Token renewed = *token_;
            renewed.access = access;
            const qint64 expiresIn = tokenLifetime(answer.value(QStringLiteral("expires_in")));
            renewed.expiresAt = expiresIn > 0 ? QDateTime::currentSecsSinceEpoch() + expiresIn : 0;
            keep(std::move(renewed));
            answerWaiters(std::nullopt);
            return;
        }
        // invalid_grant means the refresh token itself was withdrawn, so the link is dropped and
        // every waiter gets Unauthorized.
        if ((status == 400 || status == 401) && oauthError(body) == QLatin1String("invalid_grant")) {
            kit::log(QStringLiteral("Dropbox: the link was withdrawn; link the account again"));
            forget();
            answerWaiters(DropboxError{DropboxError::Kind::Unauthorized, status, {}, {}});
            return;
        }
        // Status 0 means no HTTP answer arrived. The link is kept either way, so the next request
        // tries to refresh again.
        const auto kind = status == 0 ? DropboxError::Kind::Network : DropboxError::Kind::Service;
        answerWaiters(DropboxError{kind, status, oauthError(body).left(64), {}});
    });
}

void DropboxSession::answerWaiters(const std::optional<DropboxError>& error)
{
    // Swapped out first, so a waiter that queues again goes into the fresh waiters_, not the list
    // being walked. On success each waiter goes through withAccessToken() again: it gets the token
    // at once, or the first one starts a new refresh and the rest queue behind it.
    std::vector<TokenHandler> waiters;
    waiters.swap(waiters_);
    for (TokenHandler& waiter : waiters) {
        if (error)
            waiter(QString(), error);
        else
            withAccessToken(std::move(waiter));
    }
}

} // namespace kit::services
