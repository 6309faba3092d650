// Accessories over socket pairs and device files: connections and their notifications, sessions
// and their streams, a device that goes away and one that comes later.
#include "kit/accessory/accessory_manager.h"
#include "kit/foundation/clock.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace kit::accessory;

namespace {

// Both the attached pen and the watched devices advertise this protocol, and every session is
// opened with it.
const QString kProtocol = QStringLiteral("com.example.pen");

// Runs the main loop's pending work (socket readiness included) a bounded number of times, until
// done() holds. Never waits for time to pass.
template <typename Done>
bool spinUntil(Done done)
{
    // At most 50 passes are made, and done() is checked again at the end. A test that passes a
    // lambda that is always false runs every pass, flushing pending work.
    for (int i = 0; i < 50 && !done(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    return done();
}

// Writes the bytes on the device's side of a socket. A short or failed write fails the test at
// once.
void send(int fd, std::initializer_list<quint8> bytes)
{
    const std::vector<quint8> v(bytes);
    ASSERT_EQ(::write(fd, v.data(), v.size()), static_cast<ssize_t>(v.size()));
}

// A delegate that reads everything offered and notes every event.
class Reader : public StreamDelegate {
public:
    // Reads in chunks of 4 bytes, so a 7-byte message takes at least two reads. It stops when no
    // bytes are left or a read returns zero or less.
    void streamHandleEvent(Stream& stream, StreamEvent event) override
    {
        events.push_back(event);
        if (event != StreamEvent::HasBytesAvailable)
            return;
        auto& input = static_cast<InputStream&>(stream);
        while (input.hasBytesAvailable()) {
            quint8 buffer[4];
            const qint64 n = input.read(buffer, sizeof buffer);
            if (n <= 0)
                break;
            bytes.insert(bytes.end(), buffer, buffer + n);
        }
    }
    int count(StreamEvent e) const { return static_cast<int>(std::count(events.begin(), events.end(), e)); }

    std::vector<StreamEvent> events;
    std::vector<quint8> bytes;
};

// pair[0] is handed to the manager as the pen; the test plays the device by writing to pair[1].
class AccessoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kit::setClock(&clock);
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
        QObject::connect(&manager, &AccessoryManager::accessoryDidConnect, [this](const Accessory& a) { connected.push_back(a); });
        QObject::connect(&manager, &AccessoryManager::accessoryDidDisconnect,
                         [this](const Accessory& a) { disconnected.push_back(a); });
    }
    void TearDown() override
    {
        // A test that has already closed pair[1] sets it to -1, so it is not closed a second time
        // here.
        if (pair[1] >= 0)
            ::close(pair[1]);
        kit::setClock(nullptr);
    }

    // Attaches our end of the pair as a pen speaking kProtocol.
    Accessory attachPen()
    {
        manager.attach(QStringLiteral("pen"), {kProtocol}, pair[0]);
        // The pen just attached is taken as the last accessory in the manager's list.
        return manager.connectedAccessories().back();
    }

    // A session whose input is read by reader, both streams opened and scheduled.
    std::unique_ptr<Session> readingSession(const Accessory& a)
    {
        auto session = manager.openSession(a, kProtocol);
        if (!session)
            return nullptr;
        // Both streams report to the same reader and are scheduled before they are opened.
        for (Stream* s : {static_cast<Stream*>(&session->inputStream()), static_cast<Stream*>(&session->outputStream())}) {
            s->setDelegate(&reader);
            s->scheduleInRunLoop();
            s->open();
        }
        return session;
    }

    kit::VirtualClock clock;
    int pair[2] = {-1, -1};
    AccessoryManager manager;
    Reader reader;
    std::vector<Accessory> connected, disconnected;
};

} // namespace

TEST_F(AccessoryTest, ConnectionsAreListedAndAnnouncedOnlyAfterRegistering)
{
    // The accessory is attached before registering, on its own copy of the descriptor. It is
    // listed but never announced, which is why the manager lists two accessories while only one
    // was announced.
    manager.attach(QStringLiteral("quiet"), {kProtocol}, ::dup(pair[0]));
    EXPECT_TRUE(connected.empty());

    manager.registerForLocalNotifications();
    const Accessory pen = attachPen();
    ASSERT_EQ(connected.size(), 1u);
    EXPECT_EQ(connected[0].name, QStringLiteral("pen"));
    EXPECT_EQ(connected[0].protocolStrings, QStringList{kProtocol});
    EXPECT_EQ(manager.connectedAccessories().size(), 2u);

    // Detaching announces the pen's disconnection and takes it off the list, leaving only "quiet".
    manager.detach(pen.connectionID);
    ASSERT_EQ(disconnected.size(), 1u);
    EXPECT_EQ(disconnected[0].connectionID, pen.connectionID);
    EXPECT_EQ(manager.connectedAccessories().size(), 1u);
}

TEST_F(AccessoryTest, SessionsNeedTheProtocolAndAreOneAtATime)
{
    const Accessory pen = attachPen();
    // Both a protocol the pen lacks and a default-built Accessory are refused.
    EXPECT_EQ(manager.openSession(pen, QStringLiteral("other.protocol")), nullptr);
    EXPECT_EQ(manager.openSession(Accessory{}, kProtocol), nullptr);

    auto first = manager.openSession(pen, kProtocol);
    ASSERT_NE(first, nullptr);
    // While the first session lives, a second one is refused; once it is released, a new one
    // opens.
    EXPECT_EQ(manager.openSession(pen, kProtocol), nullptr);
    first.reset();
    EXPECT_NE(manager.openSession(pen, kProtocol), nullptr);
}

TEST_F(AccessoryTest, InputStreamDeliversTheDevicesBytesInOrder)
{
    auto session = readingSession(attachPen());
    ASSERT_NE(session, nullptr);
    // Advancing the clock by zero delivers the open events, one OpenCompleted per stream.
    clock.advance(0);
    EXPECT_EQ(reader.count(StreamEvent::OpenCompleted), 2);
    EXPECT_EQ(reader.count(StreamEvent::HasSpaceAvailable), 1); // told once; nothing is ever written

    send(pair[1], {0x80, 0x81, 0x10, 0x00, 0x20, 0x00, 0x07});
    ASSERT_TRUE(spinUntil([&] { return reader.bytes.size() == 7; }));
    EXPECT_EQ(reader.bytes, (std::vector<quint8>{0x80, 0x81, 0x10, 0x00, 0x20, 0x00, 0x07}));
    EXPECT_FALSE(session->inputStream().hasBytesAvailable());
    quint8 b;
    // With nothing waiting, read answers -1 at once, unlike the 0 it gives at the end of the
    // stream.
    EXPECT_EQ(session->inputStream().read(&b, 1), -1); // nothing waiting, no waiting either
}

TEST_F(AccessoryTest, BytesNobodyReadsAreDropped)
{
    const Accessory pen = attachPen();
    send(pair[1], {1, 2, 3});
    // With no session the bytes are taken off the device, so they are not offered again and again.
    ASSERT_TRUE(spinUntil([&] {
        int n = 0;
        return ::ioctl(pair[0], FIONREAD, &n) == 0 && n == 0;
    }));

    auto session = readingSession(pen);
    session->inputStream().removeFromRunLoop(); // unscheduled: nobody is told, bytes are dropped
    send(pair[1], {4});
    // Runs every pass so that byte 4 reaches the unscheduled stream and is dropped before the
    // stream is scheduled again.
    spinUntil([] { return false; });
    session->inputStream().scheduleInRunLoop();
    send(pair[1], {5, 6});
    ASSERT_TRUE(spinUntil([&] { return reader.bytes.size() == 2; }));
    EXPECT_EQ(reader.bytes, (std::vector<quint8>{5, 6}));
}

TEST_F(AccessoryTest, DeviceHangingUpEndsTheStreamAndDisconnects)
{
    manager.registerForLocalNotifications();
    auto session = readingSession(attachPen());
    send(pair[1], {9});
    ::close(pair[1]);
    // Marks the descriptor as closed so TearDown does not close it again.
    pair[1] = -1;

    ASSERT_TRUE(spinUntil([&] { return !disconnected.empty(); }));
    EXPECT_EQ(reader.bytes, std::vector<quint8>{9}); // what came before the hang-up is read first
    EXPECT_EQ(reader.count(StreamEvent::EndEncountered), 1);
    EXPECT_EQ(session->inputStream().streamStatus(), StreamStatus::AtEnd);
    quint8 b;
    // At the end of the stream, read returns 0 rather than -1.
    EXPECT_EQ(session->inputStream().read(&b, 1), 0);
    EXPECT_TRUE(manager.connectedAccessories().empty());
    session.reset(); // closing after the device went is harmless
}

TEST_F(AccessoryTest, ClosedStreamsTellNothingMore)
{
    auto session = readingSession(attachPen());
    // Both streams are closed before the zero advance, so not even the open events are delivered.
    session->inputStream().close();
    session->outputStream().close();
    clock.advance(0);
    send(pair[1], {1});
    spinUntil([] { return false; });
    EXPECT_TRUE(reader.events.empty());
    EXPECT_TRUE(reader.bytes.empty());
}

// ---- device files ----

namespace {

// A listening UNIX socket at path; accept() answers the device's end of a connection.
class SocketServer {
public:
    explicit SocketServer(const QString& path)
    {
        fd_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray p = path.toLocal8Bit();
        std::memcpy(address.sun_path, p.constData(), static_cast<size_t>(p.size()));
        // ok_ holds only when both bind and listen succeed; the backlog of 1 allows one pending
        // connection.
        ok_ = ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && ::listen(fd_, 1) == 0;
    }
    ~SocketServer() { ::close(fd_); }
    bool ok() const { return ok_; }
    int accept() { return ::accept(fd_, nullptr, nullptr); }

private:
    int fd_ = -1;
    bool ok_ = false;
};

} // namespace

TEST_F(AccessoryTest, WatchedSocketConnectsWhenItAppearsAndAgainAfterHangingUp)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pen.sock"));
    manager.registerForLocalNotifications();
    // The watched path does not exist yet, so nothing connects.
    manager.watchDevice({QStringLiteral("pen"), path, {kProtocol}});
    EXPECT_TRUE(connected.empty()); // nothing there yet

    auto server = std::make_unique<SocketServer>(path);
    ASSERT_TRUE(server->ok());
    // The connection is tried again only after a full kRetrySeconds: 0.01 seconds short, nothing
    // has connected yet.
    clock.advance(AccessoryManager::kRetrySeconds - 0.01);
    EXPECT_TRUE(connected.empty());
    clock.advance(0.01);
    ASSERT_EQ(connected.size(), 1u);
    EXPECT_EQ(connected[0].name, QStringLiteral("pen"));

    const int device = server->accept();
    ASSERT_GE(device, 0);
    auto session = readingSession(connected[0]);
    send(device, {0x80, 0x88});
    ASSERT_TRUE(spinUntil([&] { return reader.bytes.size() == 2; }));

    ::close(device);
    ASSERT_TRUE(spinUntil([&] { return disconnected.size() == 1; }));
    // After the hang-up, a further retry interval is enough to connect again to the server, which
    // is still listening.
    clock.advance(AccessoryManager::kRetrySeconds);
    EXPECT_EQ(connected.size(), 2u); // the server still listens: connected again

    // Stopping the watch disconnects the current pen, the second disconnection, and later
    // intervals bring no new connection.
    manager.stopWatching();
    EXPECT_EQ(disconnected.size(), 2u);
    clock.advance(AccessoryManager::kRetrySeconds * 3);
    EXPECT_EQ(connected.size(), 2u);
}

TEST_F(AccessoryTest, FifoIsADeviceAndPlainFilesAreNot)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("pen.fifo"));
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    const QString plain = dir.filePath(QStringLiteral("pen.txt"));
    { QFile f(plain); ASSERT_TRUE(f.open(QIODevice::WriteOnly)); f.write("x"); }

    QString error;
    // A regular file is refused with an error message, as are a missing path and a directory.
    EXPECT_EQ(openDevicePath(plain, &error), nullptr);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(openDevicePath(dir.filePath(QStringLiteral("missing")), &error), nullptr);
    EXPECT_EQ(openDevicePath(dir.path()), nullptr);

    manager.registerForLocalNotifications();
    // A FIFO connects at once, without waiting for a retry interval.
    manager.watchDevice({QStringLiteral("pen"), fifo, {kProtocol}});
    ASSERT_EQ(connected.size(), 1u);
    auto session = readingSession(connected[0]);

    // A writer that comes and goes does not end the FIFO.
    for (quint8 value : {1, 2}) {
        const int writer = ::open(fifo.toLocal8Bit().constData(), O_WRONLY);
        ASSERT_GE(writer, 0);
        send(writer, {value});
        ::close(writer);
        // Each writer sends one byte, so the value sent doubles as the number of bytes expected so
        // far.
        ASSERT_TRUE(spinUntil([&] { return reader.bytes.size() == value; }));
    }
    spinUntil([] { return false; });
    EXPECT_TRUE(disconnected.empty());
    EXPECT_EQ(reader.bytes, (std::vector<quint8>{1, 2}));
}
