/*
 * Runs four kinds of Dropbox calls (folder listing, revision list, upload and download), each as a
 * Call owned by calls_ under an increasing id. A public method builds and checks the call; start
 * gets a token through afterToken, send builds the HTTP request, and watch ties the reply's
 * signals to the call. finished sorts the answer by status and renews an expired token once.
 * succeeded then either sends the next listing page or upload piece on the same Call, or removes
 * the call and answers. Results and failures reach the delegate through answerLater, never from
 * within the call that caused them.
 */
#include "kit/services/dropbox_client.h"

#include "kit/foundation/log.h"
#include "kit/net/reply_length.h"
#include "kit/services/dropbox_session.h"
#include "kit/services/service_address.h"
#include "kit/services/service_http.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>

#include <algorithm>

namespace kit::services {

namespace {

using Kind = DropboxError::Kind;

// Answers of calls are small JSON texts; a larger one is not Dropbox's.
constexpr qint64 kMaxReplyBytes = 16LL * 1024 * 1024;
// Of a refused download only the error text is kept.
constexpr qint64 kMaxErrorBytes = 64 * 1024;

// Example: "/Docs/a.txt" gives "a.txt", and the root "/" gives an empty name.
QString lastPart(const QString& path)
{
    return path == QLatin1String("/") ? QString() : path.section(QLatin1Char('/'), -1);
}

// One entry of a listing or a revision list; none for a deleted entry or a name that is not one
// plain file name.
std::optional<DropboxMetadata> entryOf(const QJsonObject& o)
{
    // Only files need a size: a file whose size is not a whole number from 0 to kMaxReportedSize
    // is left out. An unreadable modification date only leaves lastModifiedDate invalid.
    const QString tag = o.value(QStringLiteral(".tag")).toString();
    if (tag == QLatin1String("deleted"))
        return std::nullopt;
    DropboxMetadata m;
    m.filename = o.value(QStringLiteral("name")).toString();
    if (!isPlainFileName(m.filename))
        return std::nullopt;
    m.isDirectory = tag == QLatin1String("folder");
    m.path = o.value(QStringLiteral("path_display")).toString();
    m.rev = o.value(QStringLiteral("rev")).toString();
    if (!m.isDirectory) {
        const std::optional<qint64> size = wholeNumberIn(o.value(QStringLiteral("size")), 0, kMaxReportedSize);
        if (!size)
            return std::nullopt;
        m.totalBytes = *size;
    }
    m.lastModifiedDate = QDateTime::fromString(o.value(QStringLiteral("server_modified")).toString(), Qt::ISODate);
    return m;
}

QJsonObject uploadMode(const QString& parentRev)
{
    // Without a parent the file at the path is replaced: the file's name is where the application
    // (and a restore) looks for it. With one, a file changed since that revision is kept and the
    // upload gets a name of its own.
    QJsonObject commit;
    if (parentRev.isEmpty()) {
        commit.insert(QStringLiteral("mode"), QStringLiteral("overwrite"));
        commit.insert(QStringLiteral("autorename"), false);
    } else {
        QJsonObject mode;
        mode.insert(QStringLiteral(".tag"), QStringLiteral("update"));
        mode.insert(QStringLiteral("update"), parentRev);
        commit.insert(QStringLiteral("mode"), mode);
        commit.insert(QStringLiteral("autorename"), true);
    }
    commit.insert(QStringLiteral("mute"), false);
    return commit;
}

// The kind of a refusal with status 409, from the service's error summary.
Kind endpointErrorKind(const QString& summary)
{
    // The summary is searched anywhere, not matched at its start, and the checks run in this
    // order. "path/not_found/.." gives NotFound, "path/conflict/file/.." gives Conflict, and a
    // summary with none of these words gives Service.
    if (summary.contains(QLatin1String("not_found")))
        return Kind::NotFound;
    if (summary.contains(QLatin1String("malformed_path")) || summary.contains(QLatin1String("disallowed_name")))
        return Kind::InvalidPath;
    if (summary.contains(QLatin1String("conflict")) || summary.contains(QLatin1String("not_file"))
        || summary.contains(QLatin1String("not_folder")))
        return Kind::Conflict;
    return Kind::Service;
}

} // namespace

// One request in progress. Its fields are reused across listing pages, upload pieces and the
// resend after a token renewal, and it is destroyed once take removes it from calls_.
struct DropboxClient::Call {
    enum class Op { Metadata, Revisions, Upload, Download };

    Op op = Op::Metadata;
    CallId id = 0;
    QString path;     // the Dropbox path of the call
    QString apiPath;  // the same in the form the service takes
    QString localPath;
    QString parentRev;
    int limit = 1;
    std::optional<DropboxError> invalid; // a call refused before anything was sent

    QString token;
    bool retried = false; // sent again once after its token was renewed
    QPointer<QNetworkReply> reply;
    bool tooLarge = false;

    // listing
    QString cursor;
    // Counts the pages already answered, which is compared with kMaxListingPages.
    int pages = 0;
    std::vector<DropboxMetadata> entries;

    // upload
    std::unique_ptr<QFile> source;
    qint64 size = 0;
    qint64 offset = 0;     // bytes Dropbox has of an upload in pieces
    // Bytes of the piece in flight; they are added to offset only once the service accepts them.
    qint64 pieceLength = 0;
    QString uploadSession;

    // download
    std::unique_ptr<QSaveFile> target;
    qint64 expected = -1;  // the size Dropbox announced; -2 when it announced one no file has
    qint64 received = 0;
    bool writeFailed = false;
    // A refused download's answer, kept here instead of being written to target and capped at
    // kMaxErrorBytes.
    QByteArray errorBody;
};

DropboxClient::DropboxClient(DropboxSession& session, DropboxClientDelegate* delegate, QObject* parent)
    : QObject(parent)
    , session_(&session)
    , delegate_(delegate)
{
    // The session's transfers go with it: what this client had under way ends unlinked.
    connect(&session, &QObject::destroyed, this, [this] {
        // The ids are copied first because fail erases from calls_, which would break a loop over
        // the map itself.
        std::vector<CallId> ids;
        for (const auto& [id, call] : calls_)
            ids.push_back(id);
        for (const CallId id : ids)
            fail(id, DropboxError{Kind::NotLinked, 0, {}, {}});
    });
}

DropboxClient::~DropboxClient()
{
    // Replies are disconnected and aborted so none of their handlers runs on a destroyed client.
    // Answers already queued by answerLater have this client as context and are dropped with it.
    cancelAllRequests();
}

void DropboxClient::setUploadLimits(qint64 singleUploadLimit, qint64 pieceSize)
{
    // A limit or piece size of 0 or less becomes 1, so sendUploadPiece always moves offset
    // forward.
    singleUploadLimit_ = std::max<qint64>(1, singleUploadLimit);
    pieceSize_ = std::max<qint64>(1, pieceSize);
}

// ---- the calls ----

void DropboxClient::loadMetadata(const QString& path)
{
    auto call = std::make_unique<Call>();
    call->op = Call::Op::Metadata;
    call->path = path;
    // Unlike revisions and downloads, an empty service-form path is accepted here, so the root can
    // be listed.
    if (!dropboxApiPath(path, &call->apiPath))
        call->invalid = DropboxError{Kind::InvalidPath, 0, {}, path};
    // A call found invalid is still added and started, so its failure reaches the delegate later,
    // like any other answer.
    start(add(std::move(call)));
}

void DropboxClient::loadRevisions(const QString& path, int limit)
{
    auto call = std::make_unique<Call>();
    call->op = Call::Op::Revisions;
    call->path = path;
    // Example: a limit of 0 becomes 1, and 500 becomes 100.
    call->limit = std::clamp(limit, 1, 100);
    if (!dropboxApiPath(path, &call->apiPath) || call->apiPath.isEmpty())
        call->invalid = DropboxError{Kind::InvalidPath, 0, {}, path};
    start(add(std::move(call)));
}

void DropboxClient::uploadFile(const QString& filename, const QString& toPath, const QString& parentRev,
                               const QString& fromPath)
{
    auto call = std::make_unique<Call>();
    call->op = Call::Op::Upload;
    QString name = filename;
    while (name.startsWith(QLatin1Char('/')))
        name.remove(0, 1);
    QString folder = toPath;
    while (folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    // Leading slashes of the name and trailing slashes of the folder are removed first. "/a.txt"
    // into "/Backups/" gives "/Backups/a.txt", and into "/" gives "/a.txt".
    call->path = folder + QLatin1Char('/') + name;
    call->localPath = fromPath;
    call->parentRev = parentRev;
    if (!isPlainFileName(name) || !dropboxApiPath(call->path, &call->apiPath))
        call->invalid = DropboxError{Kind::InvalidPath, 0, {}, call->path};
    start(add(std::move(call)));
}

void DropboxClient::loadFile(const QString& path, const QString& intoPath)
{
    auto call = std::make_unique<Call>();
    call->op = Call::Op::Download;
    call->path = path;
    call->localPath = intoPath;
    // A bad Dropbox path is reported ahead of an empty local path.
    if (!dropboxApiPath(path, &call->apiPath) || call->apiPath.isEmpty())
        call->invalid = DropboxError{Kind::InvalidPath, 0, {}, path};
    else if (intoPath.isEmpty())
        call->invalid = DropboxError{Kind::LocalFile, 0, {}, path};
    start(add(std::move(call)));
}

void DropboxClient::cancelAllRequests()
{
    for (auto& [id, call] : calls_) {
        if (QNetworkReply* reply = call->reply) {
            // Disconnecting before abort keeps the finished signal that abort emits from reaching
            // finished(). The delegate hears nothing of these calls, and an unfinished download's
            // QSaveFile is discarded when calls_ is cleared.
            reply->disconnect(this);
            reply->abort();
            reply->deleteLater();
        }
    }
    calls_.clear();
}

// ---- running a call ----

DropboxClient::CallId DropboxClient::add(std::unique_ptr<Call> call)
{
    // Ids only grow, so an answer arriving for a removed call finds nothing instead of a newer
    // call.
    const CallId id = nextId_++;
    call->id = id;
    calls_.emplace(id, std::move(call));
    return id;
}

std::unique_ptr<DropboxClient::Call> DropboxClient::take(CallId id)
{
    // Returns null when the call is already gone, which makes a second fail for the same id do
    // nothing.
    auto it = calls_.find(id);
    if (it == calls_.end())
        return nullptr;
    std::unique_ptr<Call> call = std::move(it->second);
    calls_.erase(it);
    return call;
}

void DropboxClient::start(CallId id)
{
    // calls_.at throws for an unknown id, and start is only reached right after add.
    Call& call = *calls_.at(id);
    if (call.invalid) {
        fail(id, *call.invalid);
        return;
    }
    if (!session_) {
        fail(id, DropboxError{Kind::NotLinked, 0, {}, call.path});
        return;
    }
    afterToken(id, false, [this](Call& ready) { send(ready); });
}

void DropboxClient::afterToken(CallId id, bool renew, std::function<void(Call&)> then)
{
    // The session may answer later. The QPointer covers a destroyed client, and find covers a call
    // cancelled or failed in the meantime; either case drops the answer. The token is stored on
    // the call so that a 401 can name the token that expired.
    auto answer = [self = QPointer<DropboxClient>(this), id, then = std::move(then)](
                      const QString& token, const std::optional<DropboxError>& error) {
        Call* call = self ? self->find(id) : nullptr;
        if (!call)
            return;
        if (error) {
            self->fail(id, *error);
            return;
        }
        call->token = token;
        then(*call);
    };
    // find(id) is not checked here, because a renewal is only asked for from finished while the
    // call is still in calls_.
    if (renew)
        session_->refreshExpiredToken(find(id)->token, std::move(answer));
    else
        session_->withAccessToken(std::move(answer));
}

QNetworkRequest DropboxClient::request(const QUrl& host, const QString& endpoint, const Call& call) const
{
    QNetworkRequest request(serviceEndpoint(host, endpoint));
    request.setRawHeader("Authorization", "Bearer " + call.token.toLatin1());
    // Redirects are not followed, so the bearer header is not sent on to another address, and a
    // redirect status ends as a Service error in finished.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(DropboxSession::kTransferTimeoutMs);
    return request;
}

void DropboxClient::send(Call& call)
{
    const DropboxAddresses& addresses = session_->addresses();
    QNetworkAccessManager& network = session_->network();
    auto rpc = [&](const QString& endpoint, const QJsonObject& args) {
        QNetworkRequest r = request(addresses.api, endpoint, call);
        r.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        return network.post(r, QJsonDocument(args).toJson(QJsonDocument::Compact));
    };

    QNetworkReply* reply = nullptr;
    switch (call.op) {
    case Call::Op::Metadata:
        // An empty cursor means the first page; later pages send only the cursor from the previous
        // answer.
        if (call.cursor.isEmpty()) {
            reply = rpc(QStringLiteral("/2/files/list_folder"),
                        {{QStringLiteral("path"), call.apiPath},
                         {QStringLiteral("recursive"), false},
                         {QStringLiteral("include_deleted"), false}});
        } else {
            reply = rpc(QStringLiteral("/2/files/list_folder/continue"), {{QStringLiteral("cursor"), call.cursor}});
        }
        break;
    case Call::Op::Revisions:
        reply = rpc(QStringLiteral("/2/files/list_revisions"),
                    {{QStringLiteral("path"), call.apiPath},
                     {QStringLiteral("mode"), QStringLiteral("path")},
                     {QStringLiteral("limit"), call.limit}});
        break;
    case Call::Op::Upload: {
        // The file is opened again on each send, so a resend after renewal reads it from the
        // start.
        call.source = std::make_unique<QFile>(call.localPath);
        if (!call.source->open(QIODevice::ReadOnly)) {
            fail(call.id, DropboxError{Kind::LocalFile, 0, {}, call.path});
            return;
        }
        call.size = call.source->size();
        // Example: with a limit of 150 bytes, a 150-byte file goes in one request and a 151-byte
        // file goes in pieces.
        if (call.size > singleUploadLimit_) {
            sendUploadPiece(call);
            return;
        }
        QJsonObject args = uploadMode(call.parentRev);
        args.insert(QStringLiteral("path"), call.apiPath);
        QNetworkRequest r = request(addresses.content, QStringLiteral("/2/files/upload"), call);
        r.setRawHeader("Dropbox-API-Arg", dropboxApiArg(args));
        r.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/octet-stream"));
        // The reply reads its body from source while it runs, which is why fail aborts the reply
        // before resetting the call that owns the file.
        reply = network.post(r, call.source.get());
        break;
    }
    case Call::Op::Download: {
        call.target = std::make_unique<QSaveFile>(call.localPath);
        // The counters are reset because a resend after a token renewal writes the file again from
        // the beginning.
        call.received = 0;
        call.expected = -1;
        call.writeFailed = false;
        call.errorBody.clear();
        if (!call.target->open(QIODevice::WriteOnly)) {
            fail(call.id, DropboxError{Kind::LocalFile, 0, {}, call.path});
            return;
        }
        QNetworkRequest r = request(addresses.content, QStringLiteral("/2/files/download"), call);
        r.setRawHeader("Dropbox-API-Arg", dropboxApiArg({{QStringLiteral("path"), call.apiPath}}));
        // The arguments travel in the Dropbox-API-Arg header, so the POST body is empty.
        reply = network.sendCustomRequest(r, "POST", QByteArray());
        break;
    }
    }
    watch(call.id, reply);
}

// Example with size 10 and pieceSize 4: start sends bytes 0 to 4, append sends 4 to 8, and finish
// sends the last 2. With a limit of 2, a piece size of 4 and a 3-byte file, start sends all 3
// bytes and finish goes out empty.
void DropboxClient::sendUploadPiece(Call& call)
{
    // Dropbox has call.offset bytes; the session starts with the first piece and is finished
    // with the last one (empty when the pieces before it carried everything).
    const qint64 remaining = call.size - call.offset;
    const bool first = call.uploadSession.isEmpty();
    // first excludes last because finish needs the session id that the start answer brings.
    const bool last = !first && remaining <= pieceSize_;
    call.pieceLength = std::min(remaining, pieceSize_);
    QByteArray piece;
    if (call.pieceLength > 0) {
        if (!call.source->seek(call.offset) || (piece = call.source->read(call.pieceLength)).size() != call.pieceLength) {
            fail(call.id, DropboxError{Kind::LocalFile, 0, {}, call.path});
            return;
        }
    }

    // The cursor is built for every piece, but only append and finish send it.
    QJsonObject cursor{{QStringLiteral("session_id"), call.uploadSession}, {QStringLiteral("offset"), double(call.offset)}};
    QString endpoint;
    QJsonObject args;
    if (first) {
        endpoint = QStringLiteral("/2/files/upload_session/start");
        args.insert(QStringLiteral("close"), false);
    } else if (!last) {
        endpoint = QStringLiteral("/2/files/upload_session/append_v2");
        args.insert(QStringLiteral("cursor"), cursor);
        args.insert(QStringLiteral("close"), false);
    } else {
        endpoint = QStringLiteral("/2/files/upload_session/finish");
        QJsonObject commit = uploadMode(call.parentRev);
        commit.insert(QStringLiteral("path"), call.apiPath);
        args.insert(QStringLiteral("cursor"), cursor);
        args.insert(QStringLiteral("commit"), commit);
    }
    QNetworkRequest r = request(session_->addresses().content, endpoint, call);
    r.setRawHeader("Dropbox-API-Arg", dropboxApiArg(args));
    r.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/octet-stream"));
    watch(call.id, session_->network().post(r, piece));
}

DropboxClient::Call* DropboxClient::find(CallId id)
{
    const auto it = calls_.find(id);
    return it == calls_.end() ? nullptr : it->second.get();
}

void DropboxClient::watch(CallId id, QNetworkReply* reply)
{
    Call& call = *calls_.at(id);
    call.reply = reply;
    // tooLarge is reset for each reply, because one call can send several replies.
    call.tooLarge = false;

    connect(reply, &QNetworkReply::finished, this, [this, id] { finished(id); });
    if (call.op == Call::Op::Download) {
        // Reads the size from the Dropbox-API-Result header. Without a size there, expected stays
        // -1 and succeeded does not compare it with the bytes received.
        connect(reply, &QNetworkReply::metaDataChanged, this, [this, id, reply] {
            Call* c = find(id);
            const QJsonObject meta = QJsonDocument::fromJson(reply->rawHeader("Dropbox-API-Result")).object();
            if (!c)
                return;
            // A size that cannot be a file's makes the download unverifiable: it fails at its end.
            if (meta.contains(QStringLiteral("size")))
                c->expected = wholeNumberIn(meta.value(QStringLiteral("size")), 0, kMaxReportedSize).value_or(-2);
        });
        connect(reply, &QNetworkReply::readyRead, this, [this, id, reply] {
            Call* c = find(id);
            if (!c)
                return;
            const QByteArray data = reply->readAll();
            // A refused download's body is collected as error text, not written to the file. With
            // 40 KiB already kept and a 40 KiB chunk arriving, only the first 24 KiB of that chunk
            // are added.
            if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200) {
                if (c->errorBody.size() < kMaxErrorBytes)
                    c->errorBody += data.left(kMaxErrorBytes - c->errorBody.size());
                return;
            }
            // A short write aborts the reply; finished then reports LocalFile before looking at
            // any status.
            if (c->target->write(data) != data.size()) {
                c->writeFailed = true;
                reply->abort(); // finishes the call at once
                return;
            }
            c->received += data.size();
        });
        connect(reply, &QNetworkReply::downloadProgress, this, [this, id](qint64 received, qint64 total) {
            Call* c = find(id);
            // The announced size is preferred over the reply's total; with neither above 0, no
            // progress is reported.
            const qint64 whole = c && c->expected > 0 ? c->expected : total;
            if (c && delegate_ && whole > 0)
                delegate_->loadProgress(*this, std::clamp(double(received) / double(whole), 0.0, 1.0), c->localPath);
        });
    } else {
        connect(reply, &QNetworkReply::downloadProgress, this, [this, id, reply](qint64 received, qint64) {
            Call* c = find(id);
            // Over kMaxReplyBytes the reply is aborted, and tooLarge makes finished report
            // BadReply.
            if (c && received > kMaxReplyBytes) {
                c->tooLarge = true;
                reply->abort();
            }
        });
    }
    if (call.op == Call::Op::Upload) {
        connect(reply, &QNetworkReply::uploadProgress, this, [this, id](qint64 sent, qint64 total) {
            Call* c = find(id);
            if (c && delegate_ && c->size > 0 && total > 0) {
                // offset counts the pieces already accepted: size 10, offset 4 and sent 2 give
                // 0.6, while a single upload always has offset 0.
                const double progress = std::clamp(double(c->offset + sent) / double(c->size), 0.0, 1.0);
                delegate_->uploadProgress(*this, progress, c->path, c->localPath);
            }
        });
    }
}

void DropboxClient::finished(CallId id)
{
    Call& call = *calls_.at(id);
    QNetworkReply* reply = call.reply;
    // Clearing call.reply keeps fail from aborting and deleting a reply that is already done;
    // deleteLater leaves the reply usable until this function returns.
    call.reply = nullptr;
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A download's readyRead handler has already read everything, so its body here is the kept
    // error text.
    const QByteArray body = call.op == Call::Op::Download ? call.errorBody : reply->readAll();

    // These two checks come before the status because the call itself aborted the reply, and only
    // the call's flags say why.
    if (call.op == Call::Op::Download && call.writeFailed) {
        fail(id, DropboxError{Kind::LocalFile, status, {}, call.path});
        return;
    }
    if (call.tooLarge) {
        fail(id, DropboxError{Kind::BadReply, status, {}, call.path});
        return;
    }
    if (status == 0) {
        fail(id, DropboxError{Kind::Network, 0, {}, call.path});
        return;
    }

    const QJsonObject refusal = QJsonDocument::fromJson(body).object();
    const QString summary = refusal.value(QStringLiteral("error_summary")).toString();
    if (status == 401) {
        // Only an "expired_access_token" summary gets one renewal and resend. Any other 401, or a
        // second one, rejects the token with the session and fails as Unauthorized.
        const bool expired = summary.startsWith(QLatin1String("expired_access_token"));
        if (expired && !call.retried && session_) {
            call.retried = true;
            // offset was not advanced for the refused piece, so sendUploadPiece sends the same
            // bytes again under the stored session.
            afterToken(id, true, [this](Call& again) {
                // An upload in pieces goes on with the piece that was refused.
                if (again.op == Call::Op::Upload && !again.uploadSession.isEmpty())
                    sendUploadPiece(again);
                else
                    send(again);
            });
            return;
        }
        if (session_)
            session_->tokenRejected(call.token);
        fail(id, DropboxError{Kind::Unauthorized, status, summary, call.path});
        return;
    }
    if (status == 409) {
        // Listing a path that names a file is answered as a success, with a bare entry that holds
        // only the path and the name.
        if (call.op == Call::Op::Metadata && summary.startsWith(QLatin1String("path/not_folder"))) {
            // The path names a file: its entry, without contents.
            DropboxMetadata file;
            file.path = call.path;
            file.filename = lastPart(call.path);
            // take ends the call here, since no further reply follows for it.
            std::unique_ptr<Call> done = take(id);
            answerLater([this, file] {
                if (delegate_)
                    delegate_->loadedMetadata(*this, file);
            });
            return;
        }
        fail(id, DropboxError{endpointErrorKind(summary), status, summary, call.path});
        return;
    }
    // A rate limit is passed on as RateLimited; no retry is made here.
    if (status == 429) {
        fail(id, DropboxError{Kind::RateLimited, status, summary, call.path});
        return;
    }
    if (status != 200) {
        fail(id, DropboxError{Kind::Service, status, summary, call.path});
        return;
    }
    // A download's body went into the file, so its length is the bytes written rather than the
    // kept body.
    const qint64 bodyBytes = call.op == Call::Op::Download ? call.received : body.size();
    if (reply->error() != QNetworkReply::NoError || !kit::net::announcedBodyArrived(*reply, bodyBytes)) {
        // Answered, then cut off.
        fail(id, DropboxError{Kind::Network, status, {}, call.path});
        return;
    }
    succeeded(call, body);
}

void DropboxClient::succeeded(Call& call, const QByteArray& body)
{
    const CallId id = call.id;
    const QJsonDocument document = QJsonDocument::fromJson(body);
    const bool json = document.isObject();
    const QJsonObject answer = document.object();

    switch (call.op) {
    case Call::Op::Metadata: {
        if (!json || !answer.value(QStringLiteral("entries")).isArray()) {
            fail(id, DropboxError{Kind::BadReply, 200, {}, call.path});
            return;
        }
        // Deleted entries are dropped silently; only the other unusable entries are counted and
        // logged.
        int skipped = 0;
        for (const QJsonValue& value : answer.value(QStringLiteral("entries")).toArray()) {
            if (auto entry = entryOf(value.toObject()))
                call.entries.push_back(std::move(*entry));
            else if (value.toObject().value(QStringLiteral(".tag")).toString() != QLatin1String("deleted"))
                ++skipped;
        }
        if (skipped > 0)
            kit::log(QStringLiteral("Dropbox: %1 entries with names that cannot be used here were left out").arg(skipped));
        ++call.pages;
        const QString cursor = answer.value(QStringLiteral("cursor")).toString();
        // A further page is asked for only when has_more is set and the cursor is present and
        // differs from the last one, so a repeated cursor cannot loop. At kMaxListingPages, the
        // entries gathered so far are answered.
        if (answer.value(QStringLiteral("has_more")).toBool() && !cursor.isEmpty() && cursor != call.cursor) {
            if (call.pages < kMaxListingPages) {
                call.cursor = cursor;
                send(call);
                return;
            }
            kit::log(QStringLiteral("Dropbox: a listing longer than %1 pages was cut short").arg(kMaxListingPages));
        }
        // The folder's own entry is built from the requested path, not from the service's answer.
        DropboxMetadata folder;
        folder.isDirectory = true;
        folder.path = call.path;
        folder.filename = lastPart(call.path);
        folder.contents = std::move(call.entries);
        take(id);
        answerLater([this, folder = std::move(folder)] {
            if (delegate_)
                delegate_->loadedMetadata(*this, folder);
        });
        return;
    }
    case Call::Op::Revisions: {
        if (!json || !answer.value(QStringLiteral("entries")).isArray()) {
            fail(id, DropboxError{Kind::BadReply, 200, {}, call.path});
            return;
        }
        std::vector<DropboxMetadata> revisions;
        // Revisions without a rev are left out, along with deleted and unusable entries.
        for (const QJsonValue& value : answer.value(QStringLiteral("entries")).toArray())
            if (auto entry = entryOf(value.toObject()); entry && !entry->rev.isEmpty())
                revisions.push_back(std::move(*entry));
        const QString path = call.path;
        take(id);
        answerLater([this, revisions = std::move(revisions), path] {
            if (delegate_)
                delegate_->loadedRevisions(*this, revisions, path);
        });
        return;
    }
    case Call::Op::Upload: {
        // An appended piece is answered with "null"; the other answers are objects.
        const bool inPieces = call.size > singleUploadLimit_;
        const bool lastPiece = !call.uploadSession.isEmpty() && call.size - call.offset <= pieceSize_;
        if (inPieces && !lastPiece) {
            if (call.uploadSession.isEmpty())
                call.uploadSession = answer.value(QStringLiteral("session_id")).toString();
            if (call.uploadSession.isEmpty()) {
                fail(id, DropboxError{Kind::BadReply, 200, {}, call.path});
                return;
            }
            // offset advances by the accepted piece only now, which is what lets a refused piece
            // be sent again.
            call.offset += call.pieceLength;
            sendUploadPiece(call);
            return;
        }
        // The answer to a finish or a single upload is the stored file's entry; one with an
        // unusable name or size fails as BadReply.
        auto stored = entryOf(answer);
        if (!stored) {
            fail(id, DropboxError{Kind::BadReply, 200, {}, call.path});
            return;
        }
        const QString destPath = call.path;
        const QString srcPath = call.localPath;
        take(id);
        answerLater([this, destPath, srcPath, stored = *stored] {
            if (!delegate_)
                return;
            // The last piece may end without a report of its own.
            delegate_->uploadProgress(*this, 1.0, destPath, srcPath);
            delegate_->uploadedFile(*this, destPath, srcPath, stored);
        });
        return;
    }
    case Call::Op::Download: {
        // An expected size of -2 always fails, and so does an announced size of 100 with 90 bytes
        // received. An expected size of -1 skips this check.
        if (call.expected == -2 || (call.expected >= 0 && call.received != call.expected)) {
            fail(id, DropboxError{Kind::BadReply, 200, QStringLiteral("download cut short"), call.path});
            return;
        }
        // commit moves the finished data to localPath; until then, the file at that path is left
        // as it was.
        if (!call.target->commit()) {
            fail(id, DropboxError{Kind::LocalFile, 200, {}, call.path});
            return;
        }
        const QString destPath = call.localPath;
        take(id);
        answerLater([this, destPath] {
            if (delegate_)
                delegate_->loadedFile(*this, destPath);
        });
        return;
    }
    }
}

void DropboxClient::fail(CallId id, DropboxError error)
{
    // take makes fail run at most once per call: a later fail for the same id finds nothing.
    std::unique_ptr<Call> call = take(id);
    if (!call)
        return;
    if (QNetworkReply* reply = call->reply) {
        // Disconnecting first keeps the finished signal from abort out of finished().
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    if (error.path.isEmpty())
        error.path = call->path;
    const Call::Op op = call->op;
    call.reset(); // an unfinished download's temporary file goes with it
    // op and error are copied because the call is gone by the time the delegate hears of it.
    answerLater([this, op, error] {
        if (!delegate_)
            return;
        switch (op) {
        case Call::Op::Metadata: delegate_->loadMetadataFailed(*this, error); break;
        case Call::Op::Revisions: delegate_->loadRevisionsFailed(*this, error); break;
        case Call::Op::Upload: delegate_->uploadFileFailed(*this, error); break;
        case Call::Op::Download: delegate_->loadFileFailed(*this, error); break;
        }
    });
}

void DropboxClient::answerLater(std::function<void()> answer)
{
    // The answer is queued on this client, so results and failures never reach the delegate from
    // inside the public call that started them. An answer still waiting when the client is
    // destroyed is dropped.
    QMetaObject::invokeMethod(this, std::move(answer), Qt::QueuedConnection);
}

} // namespace kit::services
