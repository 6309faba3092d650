#pragma once
// A Google Docs client in the manner of the Google Data protocol (version 3): a service made with
// the user's name and password, which signs in at the login address (the account's "Auth" key,
// kept in memory only), checks the account by fetching the documents feed, and uploads a PDF
// document entry (an Atom entry with the title, and the file) to the upload address.
//
// Addresses: every one is a setting ("GoogleLoginAddress", "GoogleDocsFeedAddress",
// "GoogleDocsUploadAddress"); there is no built-in one. A service without all three usable
// addresses (https, or http of this computer) answers NotConfigured and sends nothing, so a
// password never goes anywhere the user's settings do not name. Redirects are never followed.
// The password and the key never reach the log.
//
// Every call answers exactly once, later, on the main thread; a service that goes away first ends
// its calls without answering.
//
// Threading: main thread only.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

namespace kit {
class UserDefaults;
}

namespace kit::services {

namespace settings {
inline constexpr const char* kGoogleLoginAddress = "GoogleLoginAddress";
inline constexpr const char* kGoogleDocsFeedAddress = "GoogleDocsFeedAddress";
inline constexpr const char* kGoogleDocsUploadAddress = "GoogleDocsUploadAddress";
} // namespace settings

struct GoogleDocsError {
    enum class Kind {
        NotConfigured, // an address setting is missing or may not be used
        Refused,       // the account was refused (wrong name or password, or not allowed)
        Network,       // no answer: no connection, refused, timed out
        Service,       // any other failure the service reported
    };
    Kind kind = Kind::Service;
    int httpStatus = 0; // 0 when there was no answer
};

using GoogleDocsDone = std::function<void(const std::optional<GoogleDocsError>& error)>;

// What the screens use; tests put fakes behind it.
class GoogleDocsService {
public:
    virtual ~GoogleDocsService() = default;
    // Signs in (when not yet signed in) and fetches the documents feed: no error means the account
    // was accepted.
    virtual void fetchDocsFeed(GoogleDocsDone done) = 0;
    // Uploads a PDF document entry: slug is the file name the service is given, title the
    // document's title.
    virtual void uploadPdf(const QByteArray& data, const QString& slug, const QString& title, GoogleDocsDone done) = 0;
};

struct GoogleDocsAddresses {
    QUrl login;
    QUrl feed;
    QUrl upload;

    // The settings' addresses; one that is absent or may not be used stays empty.
    static GoogleDocsAddresses fromSettings(const kit::UserDefaults& defaults);
    bool isComplete() const { return !login.isEmpty() && !feed.isEmpty() && !upload.isEmpty(); }
};

class GoogleDocsClient final : public QObject, public GoogleDocsService {
    Q_OBJECT
public:
    static constexpr int kTransferTimeoutMs = 60000;
    // What the login is told of the application (the protocol's "source").
    static constexpr const char* kSource = "Inkwright-Inkwright-1";

    GoogleDocsClient(QString user, QString password, GoogleDocsAddresses addresses, QObject* parent = nullptr);
    ~GoogleDocsClient() override;

    // A client on the standard settings' addresses.
    static std::unique_ptr<GoogleDocsService> make(const QString& user, const QString& password);

    void fetchDocsFeed(GoogleDocsDone done) override;
    void uploadPdf(const QByteArray& data, const QString& slug, const QString& title, GoogleDocsDone done) override;

    bool isSignedIn() const { return !auth_.isEmpty(); }

private:
    // Signs in when needed, then runs next (or answers done with the sign-in's error).
    void withAuth(std::function<void()> next, GoogleDocsDone done);
    QNetworkRequest request(const QUrl& url) const;
    QNetworkAccessManager& network();

    QString user_;
    QString password_;
    GoogleDocsAddresses addresses_;
    QByteArray auth_;
    std::unique_ptr<QNetworkAccessManager> network_;
};

// The parts of the protocol, for tests.
namespace google_docs {
// The login form (percent-encoded): account type, e-mail, password, service "writely", source.
QByteArray loginForm(const QString& user, const QString& password);
// The "Auth" key of a login answer ("SID=...\nLSID=...\nAuth=..."); empty when there is none or it
// cannot travel in a header.
QByteArray authKeyOf(const QByteArray& body);
// The multipart/related body of an upload: the Atom entry with title, then the PDF. boundary must
// not occur in data.
QByteArray uploadBody(const QByteArray& data, const QString& title, const QByteArray& boundary);
// The Slug header's value for a file name: UTF-8, percent-encoded.
QByteArray slugHeader(const QString& fileName);
} // namespace google_docs

} // namespace kit::services
