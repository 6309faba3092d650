#pragma once
// The Dropbox calls of the share panel, as a small interface over the Dropbox request client: the
// link state, unlinking, the newest revision of a file and the revision-parented upload. Each call
// answers exactly once, later, on the main thread; an object that goes away first ends its calls
// without answering.

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace editor {

class ShareDropbox {
public:
    // The newest revision's identifier, "" when the file has none (not there yet); nullopt when
    // the revisions could not be loaded.
    using RevisionDone = std::function<void(const std::optional<QString>& newestRevision)>;
    using UploadDone = std::function<void(bool uploaded)>;

    virtual ~ShareDropbox() = default;
    virtual bool isLinked() const = 0;
    // Unlinks every account.
    virtual void unlinkAll() = 0;
    // The newest revision of the file at path ("/a.pdf").
    virtual void loadNewestRevision(const QString& path, RevisionDone done) = 0;
    // Uploads the local file fromPath as fileName into the folder toPath ("/"), replacing the
    // revision parentRev ("" replaces the file at that path, whatever its revision). uploaded only
    // when Dropbox stored the file at that path.
    virtual void uploadFile(const QString& fileName, const QString& toPath, const QString& parentRev,
                            const QString& fromPath, UploadDone done) = 0;
};

} // namespace editor
