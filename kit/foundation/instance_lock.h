#pragma once
// The claim of one running application on a data folder: an exclusive lock on a file in the
// folder, held for the life of the process. The system lets the lock go when its holder ends in
// any way (a crash, a kill), so a lock left behind is taken over by the next start; a lock of a
// live process, even one that is stopped or busy, is never taken. The file names the holder.

#include <QtGlobal>

#include <filesystem>

namespace kit {

class InstanceLock {
public:
    enum class Result { Acquired, HeldByAnother, Unusable };

    static constexpr char kFileName[] = "Inkwright.lock";

    explicit InstanceLock(const std::filesystem::path& folder);
    // Lets the lock go (the file stays, unlocked).
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Takes the lock without waiting. Unusable when the folder or the file cannot be made or
    // written; error() then tells why (an errno value: ENOSPC for a full disk, EACCES...).
    Result tryLock();
    int error() const { return error_; }
    bool isLocked() const { return fd_ >= 0; }
    // The process holding it as the file says, or 0 when that cannot be read.
    qint64 ownerPid() const;
    std::filesystem::path file() const { return file_; }

private:
    std::filesystem::path folder_;
    std::filesystem::path file_;
    int fd_ = -1;
    int error_ = 0;
};

} // namespace kit
