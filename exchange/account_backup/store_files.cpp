/*
 * Finds, copies and replaces the store file for the account backup. storeFile and downloadFile
 * follow the open store when there is one, and the configured file otherwise. snapshot makes a
 * copy in the background and answers on the main thread. replaceWith swaps in a file only after it
 * validates. awaited_ marks the one snapshot whose answer still counts, and copySource_ is a store
 * opened just for a copy when none is open.
 */
#include "exchange/account_backup/store_files.h"

#include "kit/foundation/clock.h"
#include "kit/foundation/log.h"
#include "kit/store/store.h"

#include <system_error>

namespace exchange::account {

namespace fs = std::filesystem;

quint64 getFileSize(const fs::path& path)
{
    // Any error gives 0 for a file. In a folder, unreadable sizes are skipped, and the walk stops
    // at the first iteration error with the sum so far.
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        quint64 sum = 0;
        for (fs::recursive_directory_iterator it(path, fs::directory_options::skip_permission_denied, ec), end;
             !ec && it != end; it.increment(ec)) {
            std::error_code sizeError;
            if (it->is_regular_file(sizeError)) {
                const auto size = it->file_size(sizeError);
                if (!sizeError)
                    sum += size;
            }
        }
        return sum;
    }
    const auto size = fs::file_size(path, ec);
    return ec ? 0 : size;
}

StoreFiles::StoreFiles(kit::store::Store& open, fs::path storeFile, const kit::store::Model& model,
                       std::function<kit::store::Status(kit::store::Store&)> reopen)
    : open_(open)
    , storeFile_(std::move(storeFile))
    , model_(model)
    , reopen_(std::move(reopen))
{
}

fs::path StoreFiles::storeFile() const
{
    return open_.isOpen() ? open_.path() : storeFile_;
}

fs::path StoreFiles::downloadFile() const
{
    return storeFile().parent_path() / "Tessaron**.sqlite";
}

void StoreFiles::snapshot(const fs::path& destination, std::function<void(const kit::store::Status&)> done)
{
    // Starting a new copy drops the previous private store and replaces the awaited token, so the
    // previous copy's answer finds its weak pointer expired.
    copySource_.reset();
    auto awaited = std::make_shared<int>(0);
    awaited_ = awaited;
    auto answer = [this, weak = std::weak_ptr<int>(awaited), done = std::move(done)](const kit::store::Status& s) {
        // A later copy (or the end of these files) has taken over.
        if (weak.expired())
            return;
        awaited_.reset();
        copySource_.reset();
        if (done)
            done(s);
    };
    if (open_.isOpen()) {
        open_.copySnapshotInBackground(destination, std::move(answer));
        return;
    }
    std::error_code ec;
    if (!fs::is_regular_file(storeFile_, ec)) {
        // Failures are posted rather than answered at once, so on these paths done never runs
        // inside snapshot().
        kit::clock().postToMain([answer] {
            answer(kit::store::Status::failure(kit::store::Status::Code::Io, QStringLiteral("no store file to copy")));
        });
        return;
    }
    // No store is open: nobody else writes the file, and a store of its own reads its journal
    // into the copy.
    copySource_ = std::make_unique<kit::store::Store>();
    if (kit::store::Status s = copySource_->open(storeFile_, model_); !s) {
        kit::clock().postToMain([answer, s] { answer(s); });
        return;
    }
    copySource_->copySnapshotInBackground(destination, std::move(answer));
}

kit::store::Status StoreFiles::replaceWith(const fs::path& incoming) const
{
    // A file that fails validation returns that failure and leaves the current store as it was.
    if (kit::store::Status s = kit::store::Store::validateFile(incoming, model_); !s)
        return s;
    if (!open_.isOpen())
        return kit::store::Store::replaceFile(storeFile_, incoming, model_);
    const fs::path file = open_.path();
    const kit::store::Status replaced = open_.replaceWith(incoming);
    // The store is reopened only when the replacement failed and left it closed. A failed reopen
    // is only logged; the replacement's own status is returned.
    if (!replaced && !open_.isOpen()) {
        const kit::store::Status reopened = reopen_ ? reopen_(open_) : open_.open(file, model_);
        if (!reopened)
            kit::log(QStringLiteral("Store: %1").arg(kit::store::describe(reopened)));
    }
    return replaced;
}

void StoreFiles::removeWithJournals(const fs::path& file)
{
    std::error_code ec;
    fs::remove(file, ec);
    // Errors are ignored, so a missing side file is fine; concat works on a copy, leaving file
    // unchanged.
    for (const char* suffix : {"-wal", "-shm", "-journal"})
        fs::remove(fs::path(file).concat(suffix), ec);
}

} // namespace exchange::account
