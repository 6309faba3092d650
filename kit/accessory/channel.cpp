/*
 * Wraps a POSIX descriptor for accessory I/O. A Channel owns the descriptor, makes it non-blocking
 * and close-on-exec, and once marked gone answers as if the device had ended. openDevicePath()
 * picks how to open a path by its file type: it connects a UNIX stream socket, opens a FIFO
 * read-write, or opens a character device as a raw serial line. It hands the result to a new
 * Channel and reports failures through an optional error text.
 */
#include "kit/accessory/channel.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <termios.h>
#include <unistd.h>

namespace kit::accessory {

Channel::Channel(int fd) : fd_(fd)
{
    Q_ASSERT(fd >= 0);
    const int flags = ::fcntl(fd_, F_GETFL);
    // Non-blocking makes a read with nothing waiting return -1 at once instead of stalling the
    // main loop.
    if (flags >= 0)
        ::fcntl(fd_, F_SETFL, flags | O_NONBLOCK);
    ::fcntl(fd_, F_SETFD, FD_CLOEXEC);
}

Channel::~Channel()
{
    if (fd_ >= 0)
        ::close(fd_);
}

int Channel::bytesWaiting() const
{
    if (gone_)
        return 0;
    int n = 0;
    // FIONREAD counts the bytes readable without blocking; a failure counts as none.
    if (::ioctl(fd_, FIONREAD, &n) != 0 || n < 0)
        return 0;
    return n;
}

bool Channel::hasHungUp() const
{
    if (gone_)
        return true;
    // The zero timeout makes this a check that never waits. POLLRDHUP also catches a socket peer
    // that has shut its writing side.
    pollfd p{fd_, POLLIN | POLLRDHUP, 0};
    if (::poll(&p, 1, 0) < 0)
        return false; // interrupted: ask again next time
    return (p.revents & (POLLHUP | POLLRDHUP | POLLERR | POLLNVAL)) != 0;
}

qint64 Channel::read(quint8* buffer, qint64 maxLength)
{
    if (gone_)
        return 0;
    // A zero-length read answers -1, not 0, so it is not mistaken for end of stream.
    if (maxLength <= 0)
        return -1;
    ssize_t n;
    do {
        n = ::read(fd_, buffer, static_cast<size_t>(maxLength));
    } while (n < 0 && errno == EINTR);
    return n < 0 ? -1 : static_cast<qint64>(n);
}

qint64 Channel::write(const quint8* bytes, qint64 length)
{
    if (gone_ || length <= 0)
        return -1;
    ssize_t n;
    do {
        // MSG_NOSIGNAL turns a write to a closed socket into an error instead of SIGPIPE. FIFOs
        // and ttys fail with ENOTSOCK and fall back to write().
        n = ::send(fd_, bytes, static_cast<size_t>(length), MSG_NOSIGNAL);
        if (n < 0 && errno == ENOTSOCK)
            n = ::write(fd_, bytes, static_cast<size_t>(length));
    } while (n < 0 && errno == EINTR);
    return n < 0 ? -1 : static_cast<qint64>(n);
}

namespace {

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

QString errnoText() { return QString::fromLocal8Bit(std::strerror(errno)); }

int connectSocket(const QByteArray& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path must also hold the terminating zero, which the zeroed address supplies after the
    // copy.
    if (path.size() >= static_cast<int>(sizeof(address.sun_path))) {
        errno = ENAMETOOLONG;
        return -1;
    }
    std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        // errno is saved across close() so that errnoText() reports the connect failure.
        const int saved = errno;
        ::close(fd);
        errno = saved;
        return -1;
    }
    return fd;
}

// A serial line passes bytes as they are: no echo, no line editing, no translation.
void makeRaw(int fd)
{
    termios mode{};
    if (::isatty(fd) && ::tcgetattr(fd, &mode) == 0) {
        ::cfmakeraw(&mode);
        // CLOCAL ignores modem control lines and CREAD turns on the receiver.
        mode.c_cflag |= CLOCAL | CREAD;
        ::tcsetattr(fd, TCSANOW, &mode);
    }
}

} // namespace

std::unique_ptr<Channel> openDevicePath(const QString& path, QString* error)
{
    if (path.isEmpty()) {
        setError(error, QStringLiteral("no device path"));
        return nullptr;
    }
    const QByteArray native = QFile::encodeName(path);
    struct stat info{};
    if (::stat(native.constData(), &info) != 0) {
        setError(error, errnoText());
        return nullptr;
    }
    int fd = -1;
    if (S_ISSOCK(info.st_mode)) {
        fd = connectSocket(native);
    } else if (S_ISFIFO(info.st_mode)) {
        // Opening read-write and non-blocking keeps the open from waiting for a peer on the other
        // end.
        fd = ::open(native.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    } else if (S_ISCHR(info.st_mode)) {
        // O_NOCTTY keeps a terminal device from becoming the process's controlling terminal.
        fd = ::open(native.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0)
            makeRaw(fd);
    } else {
        setError(error, QStringLiteral("not a serial line, FIFO or socket"));
        return nullptr;
    }
    if (fd < 0) {
        setError(error, errnoText());
        return nullptr;
    }
    return std::make_unique<Channel>(fd);
}

} // namespace kit::accessory
