#pragma once
// A Box client over Box's HTTP API (version 2.0): signing the user in, the signed-in state, signing
// out, and uploading a file into a folder of the user's Box, each upload ending in one result code.
//
// Signing in. The login screen (makeLoginScreen) opens Box's authorize page in the desktop's
// browser (OAuth 2). When the user allows it, the page sends the browser to the redirect address,
// an http address of this computer on which the client listens while the screen is up (the
// loopback form for desktop applications); the client checks that the answer belongs to the
// sign-in it started and trades its code for tokens. The tokens live in the credential store
// (never in the settings or the log), so the next start is signed in again; an expired access
// token is refreshed with the refresh token before a call, and a refused one signs the user out.
//
// Uploads never lose what is in Box: a file of the same name in the folder gets the upload as its
// new version (Box keeps the earlier ones).
//
// Keys and addresses are settings: the application's client identifier and secret, the authorize
// page, the API (token, revoke and user calls), the upload address and the redirect address. An
// absent address setting takes Box's public address (the redirect: http://127.0.0.1:53682/box).
// Only https addresses are used, or http ones of this computer; the redirect must be one of this
// computer. A client without keys or usable addresses stays signed out and answers NotLoggedIn.
//
// Threading: main thread only; every answer comes later, on the main thread. A client that goes
// away ends its calls without answering them.

#include "kit/ui/view_controller.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;
class QTcpServer;

namespace kit {
class UserDefaults;
}

namespace kit::services {

namespace settings {
inline constexpr const char* kBoxClientId = "BoxClientID";
inline constexpr const char* kBoxClientSecret = "BoxClientSecret";
inline constexpr const char* kBoxAuthorizeAddress = "BoxAuthorizeAddress";
inline constexpr const char* kBoxApiAddress = "BoxAPIAddress";
inline constexpr const char* kBoxUploadAddress = "BoxUploadAddress";
inline constexpr const char* kBoxRedirectAddress = "BoxRedirectAddress";
} // namespace settings

// The result codes of Box operations.
enum BoxResultCode : int {
    kBoxUnknownError = 0,
    kBoxSuccess = 1,
    kBoxNotLoggedIn = 2,
    kBoxNoPermission = 3,
    kBoxInvalidName = 4,
    kBoxAlreadyRegistered = 5,
    kBoxDiskError = 6,
    kBoxProtectedWrite = 7,
    kBoxFolderNotFound = 8,
    kBoxCancelledByUser = 9,
    kBoxSyncAlreadyCompleted = 10,
    kBoxInternalProblem = 11,
    kBoxUnspecifiedError = 100,
};

// What the screens use; tests put fakes behind it.
class BoxService {
public:
    using LoginDone = std::function<void(bool signedIn)>;
    using UploadDone = std::function<void(int resultCode)>;

    virtual ~BoxService() = default;
    virtual bool isLoggedIn() const = 0;
    // Forgets the user here and withdraws the token at Box.
    virtual void logout() = 0;
    // The login screen, inside its navigation bar. done runs once, when the user has signed in or
    // given up (the screen's Cancel); the presenter then closes it.
    virtual std::unique_ptr<kit::ui::ViewController> makeLoginScreen(LoginDone done) = 0;
    // Uploads data as fileName into the folder folderId ("0": the root of the user's Box).
    virtual void upload(const QByteArray& data, const QString& fileName, const QString& folderId, UploadDone done) = 0;
};

struct BoxAddresses {
    QUrl authorize;
    QUrl api;
    QUrl upload;
    QUrl redirect;

    static BoxAddresses fromSettings(const kit::UserDefaults& defaults);
    bool isComplete() const;
};

class BoxClient final : public QObject, public BoxService {
    Q_OBJECT
public:
    // The credential store's item that holds the tokens.
    static constexpr const char* kTokenCredential = "BoxToken";
    static constexpr qint64 kExpiryMarginSeconds = 300;
    static constexpr int kTransferTimeoutMs = 60000;

    // Reads the kept tokens when the keys and addresses can be used.
    BoxClient(QString clientId, QString clientSecret, BoxAddresses addresses, QObject* parent = nullptr);
    ~BoxClient() override;

    // The client of the running application, made from the settings on first use.
    static BoxClient& shared();

    bool isConfigured() const { return configured_; }
    bool isLoggedIn() const override { return token_.has_value(); }
    void logout() override;
    std::unique_ptr<kit::ui::ViewController> makeLoginScreen(LoginDone done) override;
    void upload(const QByteArray& data, const QString& fileName, const QString& folderId, UploadDone done) override;

    // ---- signing in (the login screen drives it) ----
    using UrlOpener = std::function<bool(const QUrl&)>;
    // How the authorize page is opened; the desktop's browser unless set (tests answer it).
    void setUrlOpener(UrlOpener opener) { opener_ = std::move(opener); }
    // Listens on the redirect address and opens the authorize page; done(signedIn) runs once the
    // browser has come back and the code was traded (or refused). False, with done never run, when
    // the client is not configured, the address cannot be listened on or the page not opened. A
    // new sign-in replaces one under way, which then ends with false.
    bool startLogin(LoginDone done);
    // Stops listening; a sign-in under way ends with false.
    void cancelLogin();

signals:
    void loggedInChanged(bool loggedIn);

private:
    struct Token {
        QString access;
        QString refresh;
        qint64 expiresAt = 0; // seconds since 1970, UTC
    };

    void restore();
    void keep(Token token);
    void forget();
    void answerRedirect(QTcpServer& server);
    void finishLogin(bool signedIn);
    void tradeCode(const QString& code);
    // Calls next with a usable access token, refreshing it first when it has expired; done gets
    // NotLoggedIn when there is none.
    void withAccessToken(std::function<void(const QString& token)> next, UploadDone done);
    void postToken(const QByteArray& form, std::function<void(bool ok)> done);
    void sendUpload(const QString& token, const QByteArray& data, const QString& fileName, const QString& folderId,
                    const QString& replaceFileId, bool mayRefresh, UploadDone done);
    QNetworkAccessManager& network();

    QString clientId_;
    QString clientSecret_;
    BoxAddresses addresses_;
    bool configured_ = false;
    std::optional<Token> token_;
    UrlOpener opener_;
    std::unique_ptr<QNetworkAccessManager> network_;
    std::unique_ptr<QTcpServer> listener_;
    QString loginState_;
    LoginDone loginDone_;
};

// The parts of the protocol, for tests.
namespace box {
// The result code for a finished upload's HTTP status and Box's error code ("item_name_invalid"...);
// status 0 means no answer.
int resultCodeFor(int httpStatus, const QString& errorCode);
// The identifier of the file an upload conflicted with (a 409 answer's context_info), when it is
// one Box could have given (digits only).
std::optional<QString> conflictingFileId(const QByteArray& body);
} // namespace box

} // namespace kit::services
