#include "kit/foundation/instance_lock.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <system_error>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace kit {

InstanceLock::InstanceLock(const std::filesystem::path& folder)
    : folder_(folder), file_(folder / kFileName)
{
}

InstanceLock::~InstanceLock()
{
    if (fd_ >= 0)
        ::close(fd_); // closing lets the lock go
}

InstanceLock::Result InstanceLock::tryLock()
{
    if (fd_ >= 0)
        return Result::Acquired;
    error_ = 0;
    auto unusable = [this](int error) {
        error_ = error;
        return Result::Unusable;
    };
    std::error_code made;
    std::filesystem::create_directories(folder_, made);
    if (std::error_code ec; !std::filesystem::is_directory(folder_, ec))
        return unusable(made ? made.value() : ENOTDIR);
    const int fd = ::open(file_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return unusable(errno);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        return error == EWOULDBLOCK ? Result::HeldByAnother : unusable(error);
    }
    // Ours: name the holder for the message a later start shows. Written over the last holder's
    // name and then cut to length, so that the file keeps its block: emptying it first would give
    // the block back to the disk and take a new one, a wait for the disk at every start.
    const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
    if (::pwrite(fd, pid.constData(), size_t(pid.size()), 0) != pid.size() || ::ftruncate(fd, pid.size()) != 0) {
        const int error = errno;
        ::close(fd);
        return unusable(error == 0 ? EIO : error);
    }
    fd_ = fd;
    return Result::Acquired;
}

qint64 InstanceLock::ownerPid() const
{
    QFile f(QString::fromStdString(file_.string()));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    bool ok = false;
    const qint64 pid = f.readLine(32).trimmed().toLongLong(&ok);
    return ok ? pid : 0;
}

} // namespace kit
