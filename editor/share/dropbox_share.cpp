/*
 * Runs each Dropbox request of the share panel on its own request client, wrapped in a Call that
 * the owner keeps in a list until the client answers its delegate. An answer moves the handler out
 * of its Call, takes the Call off the list and hands it to a task posted to the main thread, then
 * runs the handler. The session is watched through a guarded pointer: a session never given or
 * since destroyed reads as unlinked, and requests then answer nullopt or false.
 */
#include "editor/share/dropbox_share.h"

#include "kit/foundation/clock.h"
#include "kit/foundation/log.h"
#include "kit/services/dropbox_client.h"
#include "kit/services/dropbox_session.h"

#include <QPointer>

namespace editor {

using kit::services::DropboxClient;
using kit::services::DropboxError;
using kit::services::DropboxMetadata;

struct DropboxShareClient::SessionRef {
    QPointer<kit::services::DropboxSession> session;
};

// One request: its own client, answering its own handler once, then going.
class DropboxShareClient::Call final : public kit::services::DropboxClientDelegate {
public:
    Call(DropboxShareClient& owner, kit::services::DropboxSession& session) : owner_(owner), client_(session, this) {}

    DropboxClient& client() { return client_; }
    RevisionDone revisionDone;
    UploadDone uploadDone;

    void loadedRevisions(DropboxClient&, const std::vector<DropboxMetadata>& revisions, const QString&) override
    {
        // Only one revision is asked for. A file with no revisions gives an empty revision, while
        // a failure gives nullopt.
        answerRevision(revisions.empty() ? QString() : revisions.front().rev);
    }
    void loadRevisionsFailed(DropboxClient&, const DropboxError&) override { answerRevision(std::nullopt); }
    void uploadedFile(DropboxClient&, const QString& destPath, const QString&, const DropboxMetadata& stored) override
    {
        // Kept beside a newer file under a name of its own, it is not where the user (and the
        // automatic sync) will look for it: not a success.
        const bool inPlace = kit::services::sameDropboxPath(stored.path, destPath);
        if (!inPlace)
            kit::log(QStringLiteral("Dropbox upload: Dropbox stored the file under another name"));
        answerUpload(inPlace);
    }
    void uploadFileFailed(DropboxClient&, const DropboxError& error) override
    {
        kit::log(QStringLiteral("Dropbox upload failed: ") + error.description());
        answerUpload(false);
    }

private:
    void answerRevision(const std::optional<QString>& rev)
    {
        // The handler is taken before finish, so a second answer from the same client finds an
        // empty handler and calls nothing.
        auto done = std::move(revisionDone);
        finish();
        if (done)
            done(rev);
    }
    void answerUpload(bool uploaded)
    {
        auto done = std::move(uploadDone);
        finish();
        if (done)
            done(uploaded);
    }
    void finish() { owner_.endCall(this); }

    DropboxShareClient& owner_;
    DropboxClient client_;
};

DropboxShareClient::DropboxShareClient(kit::services::DropboxSession* session)
    : session_(std::make_unique<SessionRef>(SessionRef{session}))
{
}

DropboxShareClient::~DropboxShareClient() = default;

bool DropboxShareClient::isLinked() const
{
    return session_->session && session_->session->isLinked();
}

void DropboxShareClient::unlinkAll()
{
    if (session_->session)
        session_->session->unlinkAll();
}

DropboxShareClient::Call& DropboxShareClient::startCall()
{
    // The session is dereferenced unchecked, so callers test it first.
    calls_.push_back(std::make_unique<Call>(*this, *session_->session));
    return *calls_.back();
}

void DropboxShareClient::endCall(Call* call)
{
    for (auto it = calls_.begin(); it != calls_.end(); ++it) {
        if (it->get() != call)
            continue;
        // Deleting the client from inside its own answer is not allowed: it goes on the next turn.
        std::shared_ptr<Call> ending(it->release());
        calls_.erase(it);
        kit::clock().postToMain([ending] {});
        return;
    }
}

void DropboxShareClient::loadNewestRevision(const QString& path, RevisionDone done)
{
    // Even without a session the answer is posted, never given inside this call.
    if (!session_->session) {
        kit::clock().postToMain([done] { done(std::nullopt); });
        return;
    }
    Call& call = startCall();
    call.revisionDone = std::move(done);
    call.client().loadRevisions(path, 1);
}

void DropboxShareClient::uploadFile(const QString& fileName, const QString& toPath, const QString& parentRev,
                                    const QString& fromPath, UploadDone done)
{
    if (!session_->session) {
        kit::clock().postToMain([done] { done(false); });
        return;
    }
    Call& call = startCall();
    call.uploadDone = std::move(done);
    call.client().uploadFile(fileName, toPath, parentRev, fromPath);
}

} // namespace editor
