/*
 * Builds the recovery address and sends it as a single GET whose outcome reaches at most one of
 * two callbacks. send starts the reply and a timeout. A status code in the metadata, the reply
 * finishing, or the timer firing each lead to finish, which stops the timer, drops and aborts the
 * reply, and runs the handler picked by whether a status code arrived. The QPointer reply_ is the
 * running state that send, finish and the destructor share.
 */
#include "shell/lock/recovery_request.h"

#include "kit/services/service_address.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace lock {

namespace {

// toPercentEncoding leaves only letters, digits and "-._~" unescaped, so "&" or "=" in an address
// or password cannot split the query.
QString queryValue(const QString& value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

} // namespace

std::optional<QUrl> recoveryUrl(const QString& serviceAddress, const QString& email, const QString& password)
{
    // Surrounding spaces are trimmed first. A base path "/svc" becomes "/svc/sendrecovery.php",
    // and an empty path becomes "/sendrecovery.php".
    QUrl base(serviceAddress.trimmed(), QUrl::StrictMode);
    if (!base.isValid() || base.isRelative() || base.host().isEmpty())
        return std::nullopt;
    const QString scheme = base.scheme().toLower();
    // HTTP passes only when isLoopbackHost accepts the host; every scheme other than HTTPS and
    // that case is refused.
    if (scheme != QLatin1String("https") && !(scheme == QLatin1String("http") && kit::services::isLoopbackHost(base.host())))
        return std::nullopt;
    // Any query or fragment of the base is dropped, so only the two values below are sent.
    base.setQuery(QString());
    base.setFragment(QString());
    QString path = base.path();
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    base.setPath(path + QStringLiteral("sendrecovery.php"));
    base.setQuery(QStringLiteral("email=") + queryValue(email) + QStringLiteral("&password=") + queryValue(password),
                  QUrl::StrictMode);
    if (!base.isValid())
        return std::nullopt;
    return base;
}

RecoveryRequest::RecoveryRequest(QObject* parent)
    : QObject(parent)
    , network_(std::make_unique<QNetworkAccessManager>())
{
}

RecoveryRequest::~RecoveryRequest()
{
    // Handlers are cleared and the reply disconnected before the abort, so nothing it emits
    // reaches this object.
    onResponse_ = nullptr;
    onNoConnection_ = nullptr;
    if (reply_) {
        reply_->disconnect(this);
        reply_->abort();
        delete reply_.data();
    }
}

void RecoveryRequest::send(const QUrl& url, std::function<void()> onResponse, std::function<void()> onNoConnection)
{
    // A running request is finished as no connection with its handlers already cleared, so the
    // abandoned request's callbacks never run.
    if (reply_) {
        onResponse_ = nullptr;
        onNoConnection_ = nullptr;
        finish(false);
    }
    onResponse_ = std::move(onResponse);
    onNoConnection_ = std::move(onNoConnection);

    QNetworkRequest request(url);
    // A redirect would carry the password to another address: the redirect itself is the response.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = network_->get(request);
    reply_ = reply;
    // Any valid HTTP status code counts as a response, whatever its value, a redirect included.
    auto responded = [reply] { return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid(); };
    // Reacts on the headers: the first status code finishes the request before any body arrives.
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, responded] {
        if (responded())
            finish(true);
    });
    connect(reply, &QNetworkReply::finished, this, [this, responded] { finish(responded()); });
    // Waits kRecoveryTimeout, 60 s; if the reply ends first, finish cancels this timer.
    timers_.after(kRecoveryTimeout, [this] { finish(false); });
}

void RecoveryRequest::finish(bool responded)
{
    timers_.cancelAll();
    // A later call finds reply_ null and both handlers empty, so it runs nothing.
    if (QNetworkReply* reply = reply_.data()) {
        reply_ = nullptr;
        reply->disconnect(this);
        // The body is of no interest: close the connection rather than read it.
        if (reply->isRunning())
            reply->abort();
        reply->deleteLater();
    }
    // The handler is moved into a local and both members are cleared, so it runs at most once,
    // even if it calls send again.
    std::function<void()> handler = responded ? std::move(onResponse_) : std::move(onNoConnection_);
    onResponse_ = nullptr;
    onNoConnection_ = nullptr;
    if (handler)
        handler(); // last: it may delete this object
}

} // namespace lock
