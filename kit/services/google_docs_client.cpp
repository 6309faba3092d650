/*
 * Implements the Google Data client: each public call goes through withAuth, which answers
 * NotConfigured when an address is missing. Otherwise withAuth reuses the key kept in memory, or
 * posts the login form and takes the key from the answer, and then runs the call's request.
 * Requests carry the protocol version header and, once signed in, the key; finished replies are
 * reduced to an optional error by errorOf. A Refused answer to the feed or an upload clears the
 * key, so the next call signs in again. The network manager is made on first use, and the protocol
 * pieces in google_docs are free functions.
 */
#include "kit/services/google_docs_client.h"

#include "kit/foundation/log.h"
#include "kit/foundation/user_defaults.h"
#include "kit/net/reply_length.h"
#include "kit/services/service_address.h"
#include "kit/services/service_http.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRandomGenerator>

namespace kit::services {

namespace {

// The error of a finished reply, none for a 2xx answer. refusals are the statuses that mean the
// account itself was not accepted.
std::optional<GoogleDocsError> errorOf(QNetworkReply* reply, std::initializer_list<int> refusals)
{
    // A status of 0 is taken as no answer at all, never as a refusal.
    const int status = httpStatusOf(reply);
    if (status == 0)
        return GoogleDocsError{GoogleDocsError::Kind::Network, 0};
    if (status >= 200 && status < 300)
        return std::nullopt;
    // Only the statuses the caller lists count as refusals: the login passes 400, 401 and 403, the
    // feed and upload 401 and 403. Every other status outside 2xx, 3xx included, is a Service
    // error.
    for (int refusal : refusals)
        if (status == refusal)
            return GoogleDocsError{GoogleDocsError::Kind::Refused, status};
    return GoogleDocsError{GoogleDocsError::Kind::Service, status};
}

QString xmlEscaped(const QString& text)
{
    // toHtmlEscaped replaces &, <, > and the double quote, which covers text placed between the
    // title tags.
    return text.toHtmlEscaped();
}

QByteArray newBoundary(const QByteArray& data)
{
    for (;;) {
        // A random 64-bit number in hex follows a fixed prefix, and a new one is drawn while the
        // string occurs in the PDF bytes, since a boundary inside the data would end the part
        // early.
        const QByteArray boundary = "inkwright-" + QByteArray::number(QRandomGenerator::system()->generate64(), 16);
        if (!data.contains(boundary))
            return boundary;
    }
}

} // namespace

namespace google_docs {

QByteArray loginForm(const QString& user, const QString& password)
{
    // The password appears only in this body, posted to the configured login address.
    return formBody({{"accountType", QStringLiteral("HOSTED_OR_GOOGLE")},
                     {"Email", user},
                     {"Passwd", password},
                     {"service", QStringLiteral("writely")},
                     {"source", QString::fromLatin1(GoogleDocsClient::kSource)}});
}

QByteArray authKeyOf(const QByteArray& body)
{
    // Lines are trimmed so CRLF answers work too. The first line starting with "Auth=" decides
    // alone: a key that is not header-safe gives an empty result, and later lines are not
    // searched.
    for (QByteArray line : body.split('\n')) {
        line = line.trimmed();
        if (!line.startsWith("Auth="))
            continue;
        const QByteArray key = line.mid(5);
        return isHeaderSafeToken(QString::fromLatin1(key)) ? key : QByteArray();
    }
    return {};
}

QByteArray uploadBody(const QByteArray& data, const QString& title, const QByteArray& boundary)
{
    // The title is escaped first and then encoded as UTF-8, as the XML prolog declares.
    const QByteArray entry = "<?xml version='1.0' encoding='UTF-8'?>"
                             "<entry xmlns=\"http://www.w3.org/2005/Atom\">"
                             "<category scheme=\"http://schemas.google.com/g/2005#kind\" "
                             "term=\"http://schemas.google.com/docs/2007#pdf\"/>"
                             "<title>"
                             + xmlEscaped(title).toUtf8() + "</title></entry>";
    QByteArray body;
    // Each part opens with "--", the boundary and CRLF; the last line adds a trailing "--" to
    // close the body. The Atom entry part comes before the PDF part.
    body += "--" + boundary + "\r\nContent-Type: application/atom+xml\r\n\r\n" + entry + "\r\n";
    body += "--" + boundary + "\r\nContent-Type: application/pdf\r\n\r\n" + data + "\r\n";
    body += "--" + boundary + "--\r\n";
    return body;
}

QByteArray slugHeader(const QString& fileName)
{
    // Every byte outside the unreserved set is percent-encoded, so the header stays ASCII: "a
    // b.pdf" becomes "a%20b.pdf".
    return QUrl::toPercentEncoding(fileName);
}

} // namespace google_docs

GoogleDocsAddresses GoogleDocsAddresses::fromSettings(const kit::UserDefaults& defaults)
{
    GoogleDocsAddresses a;
    const QString google = QStringLiteral("Google Docs");
    // Each address is read on its own; one that is absent or refused stays empty, which makes
    // isComplete false and stops every call before any sending.
    a.login = serviceAddressSetting(defaults, settings::kGoogleLoginAddress, nullptr, google);
    a.feed = serviceAddressSetting(defaults, settings::kGoogleDocsFeedAddress, nullptr, google);
    a.upload = serviceAddressSetting(defaults, settings::kGoogleDocsUploadAddress, nullptr, google);
    return a;
}

GoogleDocsClient::GoogleDocsClient(QString user, QString password, GoogleDocsAddresses addresses, QObject* parent)
    : QObject(parent), user_(std::move(user)), password_(std::move(password)), addresses_(std::move(addresses))
{
}

GoogleDocsClient::~GoogleDocsClient() = default;

std::unique_ptr<GoogleDocsService> GoogleDocsClient::make(const QString& user, const QString& password)
{
    return std::make_unique<GoogleDocsClient>(user, password,
                                              GoogleDocsAddresses::fromSettings(kit::UserDefaults::standard()));
}

QNetworkAccessManager& GoogleDocsClient::network()
{
    // Made on the first request with the transfer timeout, then kept for the client's life.
    if (!network_)
        network_ = makeServiceNetwork(kTransferTimeoutMs);
    return *network_;
}

QNetworkRequest GoogleDocsClient::request(const QUrl& url) const
{
    QNetworkRequest request(url);
    request.setRawHeader("GData-Version", "3.0");
    // Before sign-in the header is left off; the login request is built directly and never comes
    // through here.
    if (!auth_.isEmpty())
        request.setRawHeader("Authorization", "GoogleLogin auth=" + auth_);
    return request;
}

void GoogleDocsClient::withAuth(std::function<void()> next, GoogleDocsDone done)
{
    if (!addresses_.isComplete()) {
        // Answered later all the same, as every call is.
        QPointer<GoogleDocsClient> self(this);
        // The error is posted through the event loop, so NotConfigured arrives after the call
        // returns, like a network answer; the QPointer drops the answer if the client is destroyed
        // first.
        QMetaObject::invokeMethod(this, [self, done] {
            if (self)
                done(GoogleDocsError{GoogleDocsError::Kind::NotConfigured, 0});
        }, Qt::QueuedConnection);
        return;
    }
    // A key from an earlier sign-in is reused without contacting the login address.
    if (!auth_.isEmpty()) {
        next();
        return;
    }
    QNetworkRequest login(addresses_.login);
    login.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    whenFinished(this, network().post(login, google_docs::loginForm(user_, password_)),
                 [this, next = std::move(next), done](QNetworkReply* reply) {
        // The login alone also counts 400 as a refusal.
        if (auto error = errorOf(reply, {400, 401, 403})) {
            done(error);
            return;
        }
        const QByteArray answer = reply->readAll();
        if (reply->error() != QNetworkReply::NoError || !kit::net::announcedBodyArrived(*reply, answer.size())) {
            // Answered, then cut off: what arrived may end in a piece of the key.
            done(GoogleDocsError{GoogleDocsError::Kind::Network, httpStatusOf(reply)});
            return;
        }
        // An unusable key leaves auth_ empty, so the next call signs in again.
        auth_ = google_docs::authKeyOf(answer);
        if (auth_.isEmpty()) {
            kit::log(QStringLiteral("Google Docs: the login answer carries no usable key"));
            done(GoogleDocsError{GoogleDocsError::Kind::Service, httpStatusOf(reply)});
            return;
        }
        next();
    });
}

void GoogleDocsClient::fetchDocsFeed(GoogleDocsDone done)
{
    withAuth([this, done] {
        whenFinished(this, network().get(request(addresses_.feed)), [this, done](QNetworkReply* reply) {
            // The feed's body is never read: the status alone tells whether the account was
            // accepted.
            auto error = errorOf(reply, {401, 403});
            // Clearing the key on a refusal makes the next call sign in afresh rather than resend
            // a key the service no longer takes.
            if (error && error->kind == GoogleDocsError::Kind::Refused)
                auth_.clear();
            done(error);
        });
    }, done);
}

void GoogleDocsClient::uploadPdf(const QByteArray& data, const QString& slug, const QString& title, GoogleDocsDone done)
{
    withAuth([this, data, slug, title, done] {
        // A new boundary is drawn for each upload, checked against this data, and goes both into
        // the Content-Type header and into the body.
        const QByteArray boundary = newBoundary(data);
        QNetworkRequest upload = request(addresses_.upload);
        upload.setHeader(QNetworkRequest::ContentTypeHeader,
                         QString::fromLatin1("multipart/related; boundary=\"" + boundary + "\""));
        upload.setRawHeader("Slug", google_docs::slugHeader(slug));
        whenFinished(this, network().post(upload, google_docs::uploadBody(data, title, boundary)),
                     [this, done](QNetworkReply* reply) {
            auto error = errorOf(reply, {401, 403});
            // Only the status is logged, never the title, slug or data.
            if (error)
                kit::log(QStringLiteral("Google Docs: upload failed (status %1)").arg(error->httpStatus));
            if (error && error->kind == GoogleDocsError::Kind::Refused)
                auth_.clear();
            done(error);
        });
    }, done);
}

} // namespace kit::services
