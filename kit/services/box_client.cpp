/*
 * Signs the user in to Box through the desktop browser, keeps the tokens in the credential store,
 * and uploads files. startLogin listens on the loopback redirect address and opens the authorize
 * page with a random state. answerRedirect accepts only a GET carrying that state, and tradeCode
 * and postToken turn the code into tokens that keep stores. upload goes through withAccessToken,
 * which refreshes an expired token first, and then sendUpload. sendUpload retries once as a new
 * version on a 409 that names a file, and once with a refreshed token on a 401. The login view
 * controller drives startLogin and cancels the sign-in if it is destroyed unfinished.
 */
#include "kit/services/box_client.h"

#include "kit/foundation/credentials.h"
#include "kit/foundation/log.h"
#include "kit/foundation/user_defaults.h"
#include "kit/services/service_address.h"
#include "kit/services/service_http.h"
#include "kit/ui/bar_button_item.h"
#include "kit/ui/label.h"
#include "kit/ui/navigation_controller.h"
#include "kit/ui/strings.h"
#include "kit/ui/view.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QHostAddress>
#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>

namespace kit::services {

namespace {

// fromSettings falls back to these when a setting is absent; the redirect's host, port and path
// are also what startLogin listens on and what answerRedirect checks.
const char kDefaultAuthorize[] = "https://account.box.com/api/oauth2/authorize";
const char kDefaultApi[] = "https://api.box.com";
const char kDefaultUpload[] = "https://upload.box.com/api";
const char kDefaultRedirect[] = "http://127.0.0.1:53682/box";

// A body that is not a JSON object, including an empty or broken one, gives an empty object, so
// the callers' value() lookups yield empty strings instead of failing.
QJsonObject jsonObjectOf(const QByteArray& body)
{
    return QJsonDocument::fromJson(body).object();
}

// Two 64-bit values from the system generator, each written in base 36 (at most 13 characters,
// since 36^12 is below 2^64), are joined into the state that ties the browser's answer to this
// sign-in.
QString randomState()
{
    return QString::number(QRandomGenerator::system()->generate64(), 36)
           + QString::number(QRandomGenerator::system()->generate64(), 36);
}

// The login screen: it tells the user to allow the link in the browser, and offers Cancel.
class BoxLoginViewController final : public kit::ui::ViewController {
public:
    BoxLoginViewController(BoxClient& client, BoxService::LoginDone done)
        : client_(&client), done_(std::move(done))
    {
        setTitle(QStringLiteral("Box"));
        // Cancel ends the screen through finish(false), which also stops the client's listener.
        navigationItem()->setLeftBarButtonItem(kit::ui::BarButtonItem::withTitle(
            kit::localized(QStringLiteral("BoxLoginCancel")), kit::ui::BarButtonItem::Style::Bordered,
            [this] { finish(false); }, this));
    }
    // A screen closed before finish ran still stops the sign-in; client_ is a QPointer, so a
    // client already destroyed is skipped.
    ~BoxLoginViewController() override
    {
        if (client_ && !finished_)
            client_->cancelLogin();
    }

protected:
    void loadView() override
    {
        auto* root = new kit::ui::View(QRectF(0, 0, 540, 576));
        root->setBackgroundColor(Qt::white);
        message_ = new kit::ui::Label(QRectF(40, 200, 460, 120), QString(), root);
        message_->setObjectName(QStringLiteral("boxLoginMessage"));
        message_->setNumberOfLines(0);
        message_->setTextAlignment(Qt::AlignHCenter);
        setView(root);
    }
    void viewDidLoad() override
    {
        // The QPointer keeps an answer that arrives after this screen is gone from calling into
        // it.
        QPointer<BoxLoginViewController> self(this);
        const bool started = client_->startLogin([self](bool signedIn) {
            if (self)
                self->finish(signedIn);
        });
        // startLogin returning false never runs the callback, so an unavailable sign-in leaves
        // this message up until the user presses Cancel.
        message_->setText(kit::localized(started ? QStringLiteral("BoxLoginWaiting") : QStringLiteral("BoxLoginUnavailable")));
    }

private:
    // finished_ lets this run once, whether from Cancel or from the client's answer. On false,
    // cancelLogin calls the client's callback, which comes back here with false; the guard then
    // returns, so done_ still runs once.
    void finish(bool signedIn)
    {
        if (finished_)
            return;
        finished_ = true;
        if (client_ && !signedIn)
            client_->cancelLogin();
        if (done_)
            done_(signedIn);
    }

    QPointer<BoxClient> client_;
    BoxService::LoginDone done_;
    kit::ui::Label* message_ = nullptr;
    bool finished_ = false;
};

} // namespace

namespace box {

// Order matters: any 2xx is success before the error code is read, and a storage or name error
// code wins over the status switch. For example, 409 without a known code gives ProtectedWrite,
// 507 gives DiskError rather than InternalProblem, 502 gives InternalProblem, and 400 without a
// code gives UnspecifiedError.
int resultCodeFor(int httpStatus, const QString& errorCode)
{
    if (httpStatus >= 200 && httpStatus < 300)
        return kBoxSuccess;
    if (errorCode == QLatin1String("storage_limit_exceeded") || httpStatus == 507)
        return kBoxDiskError;
    if (errorCode == QLatin1String("item_name_invalid") || errorCode == QLatin1String("item_name_too_long"))
        return kBoxInvalidName;
    switch (httpStatus) {
    case 0: return kBoxUnknownError;
    case 401: return kBoxNotLoggedIn;
    case 403: return kBoxNoPermission;
    case 404: return kBoxFolderNotFound;
    case 409: return kBoxProtectedWrite;
    default: break;
    }
    if (httpStatus >= 500)
        return kBoxInternalProblem;
    return kBoxUnspecifiedError;
}

std::optional<QString> conflictingFileId(const QByteArray& body)
{
    const QJsonValue conflicts =
        jsonObjectOf(body).value(QStringLiteral("context_info")).toObject().value(QStringLiteral("conflicts"));
    // conflicts may be an array, where only its first entry is read, or a single object; a missing
    // value gives an empty object whose type is not "file".
    const QJsonObject conflict = conflicts.isArray() ? conflicts.toArray().first().toObject() : conflicts.toObject();
    if (conflict.value(QStringLiteral("type")).toString() != QLatin1String("file"))
        return std::nullopt;
    const QString id = conflict.value(QStringLiteral("id")).toString();
    // The id is placed into the upload path, so it must have 1 to 32 characters, all ASCII digits;
    // QChar::isDigit also accepts other scripts' digits, which the 0x7f test rejects.
    if (id.isEmpty() || id.size() > 32)
        return std::nullopt;
    for (const QChar c : id)
        if (!c.isDigit() || c.unicode() > 0x7f)
            return std::nullopt;
    return id;
}

} // namespace box

// ---- addresses ----

BoxAddresses BoxAddresses::fromSettings(const kit::UserDefaults& defaults)
{
    BoxAddresses a;
    const QString box = QStringLiteral("Box");
    a.authorize = serviceAddressSetting(defaults, settings::kBoxAuthorizeAddress, kDefaultAuthorize, box);
    a.api = serviceAddressSetting(defaults, settings::kBoxApiAddress, kDefaultApi, box);
    a.upload = serviceAddressSetting(defaults, settings::kBoxUploadAddress, kDefaultUpload, box);
    a.redirect = serviceAddressSetting(defaults, settings::kBoxRedirectAddress, kDefaultRedirect, box);
    return a;
}

bool BoxAddresses::isComplete() const
{
    // The browser comes back to a listener of this computer, never to another host.
    const bool redirectHere = !redirect.isEmpty() && redirect.scheme() == QLatin1String("http")
                              && isLoopbackHost(redirect.host()) && redirect.port() > 0;
    // Addresses that fail this leave the client unconfigured, so it never signs in or uploads.
    return !authorize.isEmpty() && !api.isEmpty() && !upload.isEmpty() && redirectHere;
}

// ---- the client ----

BoxClient::BoxClient(QString clientId, QString clientSecret, BoxAddresses addresses, QObject* parent)
    : QObject(parent)
    , clientId_(std::move(clientId))
    , clientSecret_(std::move(clientSecret))
    , addresses_(std::move(addresses))
{
    // configured_ needs usable keys and complete addresses; missing keys are logged once under the
    // "box-keys" key, and only a configured client reads kept tokens.
    const bool keys = isHeaderSafeToken(clientId_) && isHeaderSafeToken(clientSecret_);
    if (!keys)
        kit::logOnce(QStringLiteral("box-keys"), QStringLiteral("Box: no client identifier and secret in the settings"));
    configured_ = keys && addresses_.isComplete();
    opener_ = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    if (configured_)
        restore();
}

BoxClient::~BoxClient() = default;

BoxClient& BoxClient::shared()
{
    // Made on the first call from the settings and never deleted, so it lasts for the process;
    // later changes to the settings do not reach it.
    static BoxClient* client = [] {
        auto& defaults = kit::UserDefaults::standard();
        return new BoxClient(defaults.stringForKey(QString::fromLatin1(settings::kBoxClientId)),
                             defaults.stringForKey(QString::fromLatin1(settings::kBoxClientSecret)),
                             BoxAddresses::fromSettings(defaults));
    }();
    return *client;
}

QNetworkAccessManager& BoxClient::network()
{
    // Made on first use with the transfer timeout, so a client that never talks to Box makes no
    // network manager.
    if (!network_)
        network_ = makeServiceNetwork(kTransferTimeoutMs);
    return *network_;
}

// ---- kept tokens ----

void BoxClient::restore()
{
    // The read answers later; a client gone by then, or a failed read, leaves the user signed out.
    kit::credentialStore().read(QString::fromLatin1(kTokenCredential),
                                [self = QPointer<BoxClient>(this)](CredentialStatus status, const QString& value) {
        if (!self || status != CredentialStatus::Ok)
            return;
        const QJsonObject kept = jsonObjectOf(value.toUtf8());
        Token token{kept.value(QStringLiteral("access_token")).toString(),
                    kept.value(QStringLiteral("refresh_token")).toString(),
                    keptExpiry(kept.value(QStringLiteral("expires_at")), QDateTime::currentSecsSinceEpoch())};
        // These values are later sent in headers and forms, so a kept access token that fails the
        // check, or a refresh token that is present but fails it, drops the whole kept sign-in.
        if (!isHeaderSafeToken(token.access) || (!token.refresh.isEmpty() && !isHeaderSafeToken(token.refresh))) {
            kit::log(QStringLiteral("Box: the kept sign-in cannot be read; sign in again"));
            return;
        }
        // A sign-in that finished before this read answered wins over the kept token.
        if (!self->token_) {
            self->token_ = token;
            emit self->loggedInChanged(true);
        }
    });
}

void BoxClient::keep(Token token)
{
    const bool was = token_.has_value();
    // The memory copy changes at once; the store write answers later, and a failed write is only
    // logged, so the sign-in lasts for this run but not the next.
    token_ = std::move(token);
    QJsonObject kept;
    kept.insert(QStringLiteral("access_token"), token_->access);
    kept.insert(QStringLiteral("refresh_token"), token_->refresh);
    kept.insert(QStringLiteral("expires_at"), double(token_->expiresAt));
    kit::credentialStore().write(QString::fromLatin1(kTokenCredential),
                                 QString::fromUtf8(QJsonDocument(kept).toJson(QJsonDocument::Compact)),
                                 [](CredentialStatus status) {
        if (status != CredentialStatus::Ok)
            kit::log(QStringLiteral("Box: the sign-in could not be kept in the credential store"));
    });
    // Only a change from signed out emits the signal; a refreshed token replaces the old one
    // silently.
    if (!was)
        emit loggedInChanged(true);
}

void BoxClient::forget()
{
    const bool was = token_.has_value();
    token_.reset();
    // The removal's result is ignored; the user counts as signed out here either way.
    kit::credentialStore().remove(QString::fromLatin1(kTokenCredential), [](CredentialStatus) {});
    if (was)
        emit loggedInChanged(false);
}

void BoxClient::logout()
{
    // An unconfigured client only forgets the token. Otherwise the revoke carries the access
    // token, and forget runs at once without waiting for the reply.
    if (token_ && configured_) {
        // Withdraw the token at Box; the answer changes nothing here.
        QNetworkRequest request(serviceEndpoint(addresses_.api, QStringLiteral("/oauth2/revoke")));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
        const QByteArray form =
            formBody({{"client_id", clientId_}, {"client_secret", clientSecret_}, {"token", token_->access}});
        whenFinished(this, network().post(request, form), [](QNetworkReply*) {});
    }
    forget();
}

void BoxClient::postToken(const QByteArray& form, std::function<void(bool ok)> done)
{
    QNetworkRequest request(serviceEndpoint(addresses_.api, QStringLiteral("/oauth2/token")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    whenFinished(this, network().post(request, form), [this, done = std::move(done)](QNetworkReply* reply) {
        const int status = httpStatusOf(reply);
        const QJsonObject answer = jsonObjectOf(reply->readAll());
        Token token{answer.value(QStringLiteral("access_token")).toString(),
                    answer.value(QStringLiteral("refresh_token")).toString(), 0};
        // When tokenLifetime gives zero or less, expiresAt stays 0, which withAccessToken treats
        // as never expiring. For example, expires_in 3600 at time T gives expiresAt T+3600, and a
        // refresh starts from T+3300 because of the 300-second margin.
        const qint64 lifetime = tokenLifetime(answer.value(QStringLiteral("expires_in")));
        if (lifetime > 0)
            token.expiresAt = QDateTime::currentSecsSinceEpoch() + lifetime;
        const bool usable = isHeaderSafeToken(token.access) && (token.refresh.isEmpty() || isHeaderSafeToken(token.refresh));
        // Only status 200 counts; a 500 or no answer at all still fails but keeps the token.
        if (status != 200 || !usable) {
            kit::log(QStringLiteral("Box: the token call was refused (status %1)").arg(status));
            // A refused refresh means the sign-in is gone; a network failure keeps it for later.
            if (status == 400 || status == 401)
                forget();
            done(false);
            return;
        }
        keep(token);
        done(true);
    });
}

// ---- signing in ----

bool BoxClient::startLogin(LoginDone done)
{
    if (!configured_)
        return false;
    // A sign-in already under way ends with false before this one takes the listener and the
    // callback.
    cancelLogin();
    auto listener = std::make_unique<QTcpServer>();
    const QString redirectHost = addresses_.redirect.host();
    // localhost is bound as the IPv4 loopback because QHostAddress parses only numeric addresses.
    const QHostAddress host = redirectHost == QLatin1String("localhost") ? QHostAddress(QHostAddress::LocalHost)
                                                                         : QHostAddress(redirectHost);
    if (!listener->listen(host, quint16(addresses_.redirect.port()))) {
        kit::log(QStringLiteral("Box: cannot listen on the redirect address"));
        return false;
    }
    // Each sign-in gets a fresh state, and answerRedirect accepts only a request that carries it.
    loginState_ = randomState();
    QUrl page = addresses_.authorize;
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("response_type"), QStringLiteral("code"));
    query.addQueryItem(QStringLiteral("client_id"), clientId_);
    query.addQueryItem(QStringLiteral("redirect_uri"), addresses_.redirect.toString());
    query.addQueryItem(QStringLiteral("state"), loginState_);
    page.setQuery(query);
    // The raw pointer lets the connection reach the server after ownership moves into listener_;
    // the connection ends when the server is deleted.
    QTcpServer* server = listener.get();
    connect(server, &QTcpServer::newConnection, this, [this, server] { answerRedirect(*server); });
    listener_ = std::move(listener);
    loginDone_ = std::move(done);
    // If the page cannot be opened, the listener and callback are dropped without running done,
    // which matches the false return.
    if (!opener_(page)) {
        listener_.reset();
        loginDone_ = nullptr;
        return false;
    }
    return true;
}

void BoxClient::cancelLogin()
{
    // The server is deleted later, not now, because this can run from a signal of one of its child
    // sockets; the sockets go with it.
    if (listener_)
        listener_.release()->deleteLater();
    // std::exchange clears loginDone_ before the call, so a callback that cancels again or starts
    // a new sign-in cannot run the old one twice.
    if (auto done = std::exchange(loginDone_, nullptr))
        done(false);
}

void BoxClient::answerRedirect(QTcpServer& server)
{
    while (QTcpSocket* socket = server.nextPendingConnection()) {
        // Parented to the server, each socket is deleted along with the listener. Only the first
        // line is read, up to 8192 bytes, and an incomplete line waits for more data.
        socket->setParent(&server);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            if (!socket->canReadLine())
                return;
            // "GET /box?code=...&state=... HTTP/1.1"
            const QList<QByteArray> line = socket->readLine(8192).trimmed().split(' ');
            const QUrl target = line.size() >= 2 ? QUrl(QString::fromLatin1(line.at(1))) : QUrl();
            const QUrlQuery query(target);
            // The request must be a GET to the redirect path with this sign-in's state; any other
            // request gets the wrong-answer page and changes nothing. Once the state is cleared, a
            // request with no state would also give an empty value, so the isEmpty test keeps it
            // from matching.
            const bool ours = line.value(0) == "GET" && target.path() == addresses_.redirect.path()
                              && query.queryItemValue(QStringLiteral("state")) == loginState_ && !loginState_.isEmpty();
            const QString page = kit::localized(ours ? QStringLiteral("BoxLoginBrowserDone")
                                                     : QStringLiteral("BoxLoginBrowserWrong"));
            const QByteArray body = "<html><body><p>" + page.toHtmlEscaped().toUtf8() + "</p></body></html>";
            // A complete HTTP response with its length, after which this side closes the
            // connection.
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nConnection: close\r\nContent-Length: "
                          + QByteArray::number(body.size()) + "\r\n\r\n" + body);
            socket->disconnectFromHost();
            if (!ours)
                return;
            // Clearing the state first means a repeated request, such as a browser reload, gets
            // the wrong-answer page and cannot trade the code twice.
            loginState_.clear();
            // FullyDecoded undoes the percent escapes before the code is posted.
            const QString code = query.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
            if (code.isEmpty())
                finishLogin(false); // the user denied the access
            else
                tradeCode(code);
        });
    }
}

void BoxClient::tradeCode(const QString& code)
{
    // redirect_uri must be the same string sent in the authorize query, so both come from
    // addresses_.redirect.toString().
    postToken(formBody({{"grant_type", QStringLiteral("authorization_code")},
                      {"code", code},
                      {"client_id", clientId_},
                      {"client_secret", clientSecret_},
                      {"redirect_uri", addresses_.redirect.toString()}}),
              [this](bool ok) { finishLogin(ok); });
}

void BoxClient::finishLogin(bool signedIn)
{
    if (listener_)
        listener_.release()->deleteLater();
    // std::exchange clears loginDone_ before the call, so it runs once even if the callback starts
    // another sign-in.
    if (auto done = std::exchange(loginDone_, nullptr))
        done(signedIn);
}

std::unique_ptr<kit::ui::ViewController> BoxClient::makeLoginScreen(LoginDone done)
{
    return std::make_unique<kit::ui::NavigationController>(std::make_unique<BoxLoginViewController>(*this, std::move(done)));
}

// ---- uploads ----

void BoxClient::withAccessToken(std::function<void(const QString& token)> next, UploadDone done)
{
    // Without a token, done is queued on the event loop instead of being called now, so upload
    // never answers before it returns; the QPointer drops the answer if the client is gone.
    if (!configured_ || !token_) {
        QPointer<BoxClient> self(this);
        QMetaObject::invokeMethod(this, [self, done] {
            if (self)
                done(kBoxNotLoggedIn);
        }, Qt::QueuedConnection);
        return;
    }
    // An expiresAt of 0 never expires; otherwise the token counts as expired 300 seconds early.
    // For example, with expiresAt 10000 a refresh is posted from 9700 on. Without a refresh token
    // the old token is sent anyway, and the server's 401 decides.
    const bool expired = token_->expiresAt > 0
                         && QDateTime::currentSecsSinceEpoch() >= token_->expiresAt - kExpiryMarginSeconds;
    if (!expired || token_->refresh.isEmpty()) {
        next(token_->access);
        return;
    }
    postToken(formBody({{"grant_type", QStringLiteral("refresh_token")},
                      {"refresh_token", token_->refresh},
                      {"client_id", clientId_},
                      {"client_secret", clientSecret_}}),
              [this, next = std::move(next), done](bool ok) {
        // A refused refresh has already run forget, which gives NotLoggedIn; any other failure
        // keeps the token and gives UnknownError.
        if (ok && token_)
            next(token_->access);
        else
            done(token_ ? kBoxUnknownError : kBoxNotLoggedIn);
    });
}

void BoxClient::upload(const QByteArray& data, const QString& fileName, const QString& folderId, UploadDone done)
{
    // The arguments are copied into the lambda so they outlive the caller while a refresh is under
    // way.
    withAccessToken([this, data, fileName, folderId, done](const QString& token) {
        sendUpload(token, data, fileName, folderId, QString(), true, done);
    }, done);
}

void BoxClient::sendUpload(const QString& token, const QByteArray& data, const QString& fileName,
                           const QString& folderId, const QString& replaceFileId, bool mayRefresh, UploadDone done)
{
    QJsonObject attributes{{QStringLiteral("name"), fileName}};
    // A new file names its parent folder; a new version goes to the file's own content path and
    // names no parent.
    if (replaceFileId.isEmpty())
        attributes.insert(QStringLiteral("parent"), QJsonObject{{QStringLiteral("id"), folderId}});
    auto* parts = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    QHttpPart attributesPart;
    attributesPart.setHeader(QNetworkRequest::ContentDispositionHeader, QStringLiteral("form-data; name=\"attributes\""));
    attributesPart.setBody(QJsonDocument(attributes).toJson(QJsonDocument::Compact));
    parts->append(attributesPart);
    QHttpPart filePart;
    // The name travels in the attributes; the part's own name stays plain ASCII.
    filePart.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QStringLiteral("form-data; name=\"file\"; filename=\"upload.pdf\""));
    filePart.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/pdf"));
    filePart.setBody(data);
    parts->append(filePart);

    const QString path = replaceFileId.isEmpty() ? QStringLiteral("/2.0/files/content")
                                                 : QStringLiteral("/2.0/files/%1/content").arg(replaceFileId);
    QNetworkRequest request(serviceEndpoint(addresses_.upload, path));
    request.setRawHeader("Authorization", "Bearer " + token.toLatin1());
    QNetworkReply* reply = network().post(request, parts);
    // Parented to the reply, the multipart lives until the upload ends and is freed with the
    // reply.
    parts->setParent(reply);
    whenFinished(this, reply, [=, this](QNetworkReply* finished) {
        const int status = httpStatusOf(finished);
        const QByteArray body = finished->readAll();
        // A first upload that conflicts with a named file is sent again as a new version of that
        // file; replaceFileId is then set, so a second 409 is not retried.
        if (status == 409 && replaceFileId.isEmpty()) {
            if (auto existing = box::conflictingFileId(body)) {
                sendUpload(token, data, fileName, folderId, *existing, mayRefresh, done);
                return;
            }
        }
        if (status == 401) {
            // The access token was refused: one refresh, then the sign-in is gone.
            if (mayRefresh && token_ && !token_->refresh.isEmpty()) {
                // expiresAt 1 makes withAccessToken see the token as expired and refresh it; the
                // retry passes mayRefresh false, so a second 401 signs the user out.
                token_->expiresAt = 1;
                withAccessToken([=, this](const QString& fresh) {
                    sendUpload(fresh, data, fileName, folderId, replaceFileId, false, done);
                }, done);
                return;
            }
            // With no refresh token, or the retry already spent, the sign-in is dropped, and
            // resultCodeFor then gives NotLoggedIn unless Box sent a storage or name error code.
            forget();
        }
        // A body that is not JSON gives an empty code, so only the status decides.
        const int code = box::resultCodeFor(status, jsonObjectOf(body).value(QStringLiteral("code")).toString());
        if (code != kBoxSuccess)
            kit::log(QStringLiteral("Box: upload failed (status %1)").arg(status));
        done(code);
    });
}

} // namespace kit::services
