#pragma once
// The store file as the account backup sends and restores it: the file the application has open
// (the Documents copy when that is the one in use), or the Application Support copy
// ("Inkwright/Tessaron.sqlite") while no store is open.
//
// Sending never reads the live file, whose latest changes may still lie in its journal: it sends a
// consistent snapshot, taken through the open store when that is the file, or through a store
// opened on the file just for the copy otherwise; either way the copying runs on the store's
// writer thread, not on the main thread. Restoring never writes over the store before the
// downloaded copy has proved to be a sound notebook store; the replacement then deals with the old
// file's journal files, so no old journal is ever applied to the restored file.

#include "kit/store/status.h"

#include <QtGlobal>

#include <filesystem>
#include <functional>
#include <memory>

namespace kit::store {
class Model;
class Store;
} // namespace kit::store

namespace exchange::account {

// `getFileSize:`: the size of the file at path, or for a folder the sum of the sizes of every file
// below it; 0 when it cannot be read.
quint64 getFileSize(const std::filesystem::path& path);

class StoreFiles {
public:
    // open: the store the application has open (may be closed); storeFile: the Application Support
    // copy, used while `open` is closed; reopen opens `open` again on its own file after a
    // replacement that failed half-way (the store's own file is still whole then).
    StoreFiles(kit::store::Store& open, std::filesystem::path storeFile, const kit::store::Model& model,
               std::function<kit::store::Status(kit::store::Store&)> reopen = {});

    // The store file in use now: the open store's own file, else the Application Support copy.
    std::filesystem::path storeFile() const;
    // "Tessaron**.sqlite" beside the store file in use: where a restore downloads to.
    std::filesystem::path downloadFile() const;

    // Writes a consistent copy of the store file to destination off the main thread; done runs on
    // the main thread with the copy's status (never within this call). A copy asked for while one
    // is made replaces the first one's answer (the first is then not told).
    void snapshot(const std::filesystem::path& destination, std::function<void(const kit::store::Status&)> done);

    // Puts the sound notebook store incoming in place of the store file. When the open store is
    // that file it is closed by the replacement and stays closed (the process is about to end);
    // when the replacement fails the store file is as it was and the open store open again.
    kit::store::Status replaceWith(const std::filesystem::path& incoming) const;

    // Removes file and the journal files a database engine may have left beside it.
    static void removeWithJournals(const std::filesystem::path& file);

private:
    kit::store::Store& open_;
    std::filesystem::path storeFile_;
    const kit::store::Model& model_;
    std::function<kit::store::Status(kit::store::Store&)> reopen_;
    // While no store is open: a store opened on the file for the copy, closed once it is made.
    std::unique_ptr<kit::store::Store> copySource_;
    // Which copy's answer is awaited; answers of earlier ones are dropped.
    std::shared_ptr<int> awaited_;
};

} // namespace exchange::account
