#pragma once
// The share panel's Dropbox calls over the application's Dropbox session and request clients.
// Each call runs on a request client of its own, so every answer reaches the call that asked.

#include "editor/share/share_dropbox.h"

#include <list>
#include <memory>

namespace kit::services {
class DropboxSession;
}

namespace editor {

class DropboxShareClient final : public ShareDropbox {
public:
    // session: the shared session (not owned; may be null or go away, which reads as not linked).
    explicit DropboxShareClient(kit::services::DropboxSession* session);
    ~DropboxShareClient() override;

    bool isLinked() const override;
    void unlinkAll() override;
    void loadNewestRevision(const QString& path, RevisionDone done) override;
    void uploadFile(const QString& fileName, const QString& toPath, const QString& parentRev, const QString& fromPath,
                    UploadDone done) override;

private:
    class Call;
    Call& startCall();
    void endCall(Call* call);

    struct SessionRef;
    std::unique_ptr<SessionRef> session_;
    std::list<std::unique_ptr<Call>> calls_;
};

} // namespace editor
