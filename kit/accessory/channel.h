#pragma once
// One open, non-blocking byte channel to a device: the file descriptor of a serial line, a FIFO
// or a UNIX stream socket (or one end of a socket pair in tests). The channel owns the descriptor
// and closes it when the last stream and the connection let go of it.
//
// Opening a device path (openDevicePath) decides by the kind of file it finds there; regular files
// and directories are refused, since they are no device that talks.

#include <QString>
#include <QtGlobal>

#include <memory>
#include <optional>

namespace kit::accessory {

class Channel {
public:
    // Takes fd over (made non-blocking here). fd must be open.
    explicit Channel(int fd);
    ~Channel();
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;

    int fd() const { return fd_; }

    // Bytes that a read would answer now; 0 when none (or the device is gone).
    int bytesWaiting() const;
    // Whether the other side has gone (hung up, closed its end, or the descriptor failed).
    bool hasHungUp() const;

    // Non-blocking read and write: the count moved, 0 on a read at the end, -1 when nothing moved.
    qint64 read(quint8* buffer, qint64 maxLength);
    qint64 write(const quint8* bytes, qint64 length);

    // Set by the connection once the device has gone: reads then answer 0.
    void markGone() { gone_ = true; }
    bool isGone() const { return gone_; }

private:
    int fd_ = -1;
    bool gone_ = false;
};

// Opens the device at path for reading and writing, without waiting: a UNIX stream socket is
// connected to, a FIFO opened (read and write, so that writers coming and going never end it), a
// character device (serial line) opened and put in raw mode. None when the path does not exist,
// is of another kind, or cannot be opened; why in *error when given.
std::unique_ptr<Channel> openDevicePath(const QString& path, QString* error = nullptr);

} // namespace kit::accessory
