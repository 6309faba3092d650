#pragma once
// A Dropbox request client: the calls the screens make on the application's Dropbox folder, over
// Dropbox's HTTP API (version 2), each answered through the client's delegate.
//
// A client is made on a session (dropbox_session.h) with its owner as delegate; each owner keeps
// its own. Calls run side by side; every call ends in exactly one of its two answers (done or
// failed), progress reports come before it. Answers always come later, on the main thread, never
// from within the call that started the work. A client that goes away (or cancelAllRequests())
// ends its calls without answering them.
//
//     listing a folder     loadMetadata("/")                   -> loadedMetadata / loadMetadataFailed
//     a file's revisions   loadRevisions("/a.pdf", 1)          -> loadedRevisions / loadRevisionsFailed
//     uploading a file     uploadFile("a.pdf", "/", rev, path) -> uploadProgress..., uploadedFile / uploadFileFailed
//     downloading a file   loadFile("/a.pdf", localPath)       -> loadProgress..., loadedFile / loadFileFailed
//
// Uploads: without a parent revision the file replaces whatever file is at its path. With one it
// replaces that revision, and when the file has changed since, Dropbox keeps both and gives the
// new one a name of its own: the answer's metadata then tells a path other than the one asked
// for (sameDropboxPath() says whether the file landed where it was sent). Files larger than one
// request may carry go up in pieces. Downloads are written to a temporary file beside the target,
// which replaces the target only once the whole file has arrived and has its announced size, so a
// failed download leaves the target as it was.
//
// Threading: main thread only.

#include "kit/services/dropbox_types.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QNetworkReply;
class QNetworkRequest;

namespace kit::services {

class DropboxClient;
class DropboxSession;

// Every answer has an empty default, so an owner implements only those of the calls it makes.
class DropboxClientDelegate {
public:
    virtual ~DropboxClientDelegate() = default;

    // A folder with its contents, or a file's entry when the path names a file.
    virtual void loadedMetadata(DropboxClient&, const DropboxMetadata&) {}
    virtual void loadMetadataFailed(DropboxClient&, const DropboxError&) {}

    // The file's revisions, newest first (at most the limit asked for).
    virtual void loadedRevisions(DropboxClient&, const std::vector<DropboxMetadata>&, const QString& /*path*/) {}
    virtual void loadRevisionsFailed(DropboxClient&, const DropboxError&) {}

    // progress 0 to 1; destPath is the path asked for, srcPath the local file.
    virtual void uploadProgress(DropboxClient&, double /*progress*/, const QString& /*destPath*/, const QString& /*srcPath*/) {}
    // metadata tells where the file went (its path differs from destPath when Dropbox renamed it:
    // a caller that needs the file at destPath counts that as a failure).
    virtual void uploadedFile(DropboxClient&, const QString& /*destPath*/, const QString& /*srcPath*/, const DropboxMetadata&) {}
    virtual void uploadFileFailed(DropboxClient&, const DropboxError&) {}

    // progress 0 to 1; destPath is the local file being written.
    virtual void loadProgress(DropboxClient&, double /*progress*/, const QString& /*destPath*/) {}
    virtual void loadedFile(DropboxClient&, const QString& /*destPath*/) {}
    virtual void loadFileFailed(DropboxClient&, const DropboxError&) {}
};

class DropboxClient : public QObject {
    Q_OBJECT
public:
    // Dropbox takes at most this much in one upload request.
    static constexpr qint64 kSingleUploadLimit = 150LL * 1024 * 1024;
    // Larger files go up in pieces of this size.
    static constexpr qint64 kUploadPieceSize = 8LL * 1024 * 1024;
    // A listing stops being read after this many pages (thousands of entries each).
    static constexpr int kMaxListingPages = 50;

    // Neither is owned. When the session goes, the calls under way and every later one end
    // NotLinked.
    DropboxClient(DropboxSession& session, DropboxClientDelegate* delegate, QObject* parent = nullptr);
    ~DropboxClient() override;

    // The entry at path ("/" for the application's folder), with the contents of a folder.
    void loadMetadata(const QString& path);
    // The newest revisions of the file at path, at most limit (1 to 100) of them.
    void loadRevisions(const QString& path, int limit);
    // Uploads the local file fromPath into the Dropbox folder toPath ("/") as filename, which
    // is one plain name (a leading "/" is dropped). parentRev: the revision the upload replaces,
    // "" to replace the file at that path, whatever its revision.
    void uploadFile(const QString& filename, const QString& toPath, const QString& parentRev, const QString& fromPath);
    // Downloads the file at path into the local file intoPath, replacing what is there.
    void loadFile(const QString& path, const QString& intoPath);

    // Ends every call under way without an answer.
    void cancelAllRequests();
    // How many calls are under way.
    int requestCount() const { return int(calls_.size()); }

    // When a file goes up in pieces, and how large they are (tests use small ones).
    void setUploadLimits(qint64 singleUploadLimit, qint64 pieceSize);

private:
    struct Call;
    using CallId = quint64;

    CallId add(std::unique_ptr<Call> call);
    void start(CallId id);
    // Runs then with the call once the session has a token for it (a renewed one when renew), or
    // fails the call; nothing when the call or the client has gone by then.
    void afterToken(CallId id, bool renew, std::function<void(Call&)> then);
    void send(Call& call);
    void sendUploadPiece(Call& call);
    QNetworkRequest request(const QUrl& host, const QString& endpoint, const Call& call) const;
    void watch(CallId id, QNetworkReply* reply);
    void finished(CallId id);
    void succeeded(Call& call, const QByteArray& body);
    void fail(CallId id, DropboxError error);
    // Runs the answer later, on the main thread, unless the client has gone by then.
    void answerLater(std::function<void()> answer);
    std::unique_ptr<Call> take(CallId id);
    Call* find(CallId id);

    QPointer<DropboxSession> session_;
    DropboxClientDelegate* delegate_;
    std::map<CallId, std::unique_ptr<Call>> calls_;
    CallId nextId_ = 1;
    qint64 singleUploadLimit_ = kSingleUploadLimit;
    qint64 pieceSize_ = kUploadPieceSize;
};

} // namespace kit::services
