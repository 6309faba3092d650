#include "kit/net/http_get.h"

#include "kit/net/redact.h"
#include "kit/net/reply_length.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace kit::net {

namespace {

// Whether the reply's error still leaves a whole response. Qt turns every HTTP error status into
// an error of its own (a 400 becomes a protocol error, a 418 a content error, a 5xx a server
// error), but each of them is the server's answer, handled by its status. Only failures of the
// connection itself (codes below 100, redirects refused included), of a proxy (1xx) and a broken
// exchange leave no answer.
bool isServerAnswer(QNetworkReply::NetworkError error)
{
    const int code = error;
    if (error == QNetworkReply::NoError)
        return true;
    if (code < 200 || error == QNetworkReply::ProtocolFailure || error == QNetworkReply::ProtocolUnknownError)
        return false;
    return true;
}

} // namespace

HttpGet::HttpGet(QObject* parent)
    : QObject(parent)
    , network_(std::make_unique<QNetworkAccessManager>())
{
}

HttpGet::~HttpGet()
{
    drop();
}

void HttpGet::get(const QUrl& url, double timeoutSeconds, Handler done, qint64 bodyLimit)
{
    drop();
    done_ = std::move(done);
    body_.clear();
    bodyLimit_ = bodyLimit;

    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    QNetworkReply* reply = network_->get(request);
    reply_ = reply;
    connect(reply, &QNetworkReply::readyRead, this, &HttpGet::readBody);
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        readBody();
        if (reply_ != reply)
            return;
        HttpResponse response;
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        response.received = status.isValid() && isServerAnswer(reply->error());
        response.status = status.toInt();
        response.body = body_;
        if (!response.received) {
            response.error = redacted(reply->errorString());
        } else if (!announcedBodyArrived(*reply, body_.size())) {
            response.received = false;
            response.error = QStringLiteral("the connection closed before the whole answer arrived");
        }
        finish(std::move(response));
    });
    timers_.after(timeoutSeconds, [this] {
        HttpResponse response;
        response.error = QStringLiteral("no answer in time");
        finish(std::move(response));
    });
}

void HttpGet::abort()
{
    drop();
}

void HttpGet::readBody()
{
    QNetworkReply* reply = reply_.data();
    if (!reply)
        return;
    body_ += reply->read(bodyLimit_ + 1 - body_.size());
    if (body_.size() > bodyLimit_) {
        // Enough to tell that the body is too long: the rest is not wanted.
        HttpResponse response;
        response.received = true;
        response.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        response.body = body_;
        finish(std::move(response));
    }
}

void HttpGet::finish(HttpResponse response)
{
    Handler done = std::move(done_);
    drop();
    if (done)
        done(response); // last: it may delete this object
}

void HttpGet::drop()
{
    timers_.cancelAll();
    done_ = nullptr;
    if (QNetworkReply* reply = reply_.data()) {
        reply_ = nullptr;
        reply->disconnect(this);
        if (reply->isRunning())
            reply->abort();
        reply->deleteLater();
    }
}

void sendAndForget(const QUrl& url, double timeoutSeconds)
{
    // The request lives until it ends by itself; the application object takes what is left at exit.
    auto* request = new HttpGet(QCoreApplication::instance());
    request->setObjectName(QLatin1String(kForgottenRequestName));
    request->get(url, timeoutSeconds, [request](const HttpResponse&) { request->deleteLater(); }, 0);
}

} // namespace kit::net
