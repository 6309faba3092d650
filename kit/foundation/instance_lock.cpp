#include "kit/foundation/instance_lock.h"

#include "kit/foundation/paths.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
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
    if (!paths::ensureDirectory(folder_))
        return Result::Unusable;
    const int fd = ::open(file_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return Result::Unusable;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        return error == EWOULDBLOCK ? Result::HeldByAnother : Result::Unusable;
    }
    // Ours: name the holder for the message a later start shows.
    const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.constData(), size_t(pid.size()), 0) != pid.size()) {
        ::close(fd);
        return Result::Unusable;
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
