#pragma once
// One HTTP GET through Qt Network, answered on the main thread.
//
// Requests to the application's services carry logins in their queries, so:
// - a redirect is followed only within the request's own origin (scheme, host and port); one that
//   leads elsewhere ends the request without a response, and nothing is sent there;
// - addresses and queries are never logged here;
// - HTTPS peers are verified as Qt verifies them by default.
// Which addresses may be asked at all (HTTPS, or HTTP to this computer) is the caller's choice.
//
// The wait for a response goes through the kit clock, so tests advance it instead of waiting.
//
// Threading: main thread only.

#include "kit/foundation/clock.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

namespace kit::net {

struct HttpResponse {
    // A response arrived (whatever its status). False: no connection, a failure on the way, a
    // redirect to another origin or no answer in time; error tells which, for the log.
    bool received = false;
    int status = 0;
    // The body, at most the request's body limit plus one byte (so a caller can tell "longer").
    QByteArray body;
    QString error;

    bool succeeded() const { return received && status >= 200 && status < 300; }
};

class HttpGet : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const HttpResponse&)>;

    explicit HttpGet(QObject* parent = nullptr);
    // Abandons a running request; its handler never runs.
    ~HttpGet() override;

    // Bodies longer than this are cut to this plus one byte and the connection closed.
    static constexpr qint64 kDefaultBodyLimit = 1 << 20;

    // Sends GET url. done runs once, on the main thread, never before get() returns and never after
    // this object is gone. A request still running is abandoned first (its handler dropped).
    void get(const QUrl& url, double timeoutSeconds, Handler done, qint64 bodyLimit = kDefaultBodyLimit);
    bool isRunning() const { return !reply_.isNull(); }
    // Ends a running request; its handler never runs.
    void abort();

private:
    void readBody();
    void finish(HttpResponse response);
    void drop();

    std::unique_ptr<QNetworkAccessManager> network_;
    QPointer<QNetworkReply> reply_;
    Handler done_;
    QByteArray body_;
    qint64 bodyLimit_ = kDefaultBodyLimit;
    Timers timers_;
};

// Sends GET url and reads nothing of the answer (the service is told something and its answer does
// not matter). The request goes on by itself; it ends with its response, or after timeoutSeconds.
// Such a request is a child of the application named kForgottenRequestName until it ends.
void sendAndForget(const QUrl& url, double timeoutSeconds);
inline constexpr char kForgottenRequestName[] = "kit.net.forgottenRequest";

} // namespace kit::net
