#include "exchange/account_backup/store_files.h"

#include "kit/foundation/log.h"
#include "kit/store/store.h"

#include <system_error>

namespace exchange::account {

namespace fs = std::filesystem;

quint64 getFileSize(const fs::path& path)
{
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

kit::store::Status StoreFiles::snapshot(const fs::path& destination) const
{
    if (open_.isOpen())
        return open_.copySnapshot(destination);
    std::error_code ec;
    if (!fs::is_regular_file(storeFile_, ec))
        return kit::store::Status::failure(kit::store::Status::Code::Io, QStringLiteral("no store file to copy"));
    // No store is open: nobody else writes the file, and a store of its own reads its journal
    // into the copy.
    kit::store::Store other;
    if (kit::store::Status s = other.open(storeFile_, model_); !s)
        return s;
    const kit::store::Status copied = other.copySnapshot(destination);
    other.close();
    return copied;
}

kit::store::Status StoreFiles::replaceWith(const fs::path& incoming) const
{
    if (kit::store::Status s = kit::store::Store::validateFile(incoming, model_); !s)
        return s;
    if (!open_.isOpen())
        return kit::store::Store::replaceFile(storeFile_, incoming, model_);
    const fs::path file = open_.path();
    const kit::store::Status replaced = open_.replaceWith(incoming);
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
    for (const char* suffix : {"-wal", "-shm", "-journal"})
        fs::remove(fs::path(file).concat(suffix), ec);
}

} // namespace exchange::account
