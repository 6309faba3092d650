#pragma once
// External accessories: the devices connected to the machine that speak a named protocol, the
// notifications when one connects or goes away, and sessions that talk to one over a pair of
// streams.
//
// A desktop has no accessory bus, so an accessory here is a device file given by the user's
// settings (a serial line, a FIFO or a UNIX stream socket) with the protocols it is known to
// speak. watchDevice() opens it when it can and looks for it again every kRetrySeconds while it
// cannot; it counts as connected while it is open, and as gone when the other side hangs up.
// attach() connects an already open descriptor (tests use one end of a socket pair).
//
//     auto& manager = kit::accessory::AccessoryManager::shared();
//     manager.registerForLocalNotifications();
//     QObject::connect(&manager, &AccessoryManager::accessoryDidConnect, ...);
//     manager.watchDevice({"iPen", path, {"com.example.protocol"}});
//     for (const Accessory& a : manager.connectedAccessories())
//         if (a.protocolStrings.contains(protocol))
//             session = manager.openSession(a, protocol);
//
// The manager watches each connection's descriptor on the main loop (QSocketNotifier). Bytes that
// arrive while no session reads them are dropped, as an accessory's data is lost when no
// application listens. Threading: main thread only.

#include "kit/accessory/stream.h"
#include "kit/foundation/clock.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <optional>
#include <vector>

class QSocketNotifier;

namespace kit::accessory {

struct Accessory {
    quint64 connectionID = 0; // 0: not connected
    QString name;
    QStringList protocolStrings;
};

// A device to watch: its name, its path and the protocols it speaks.
struct DeviceDescription {
    QString name;
    QString path;
    QStringList protocolStrings;
};

class Session;

class AccessoryManager : public QObject {
    Q_OBJECT
public:
    static constexpr double kRetrySeconds = 2.0;

    AccessoryManager();
    ~AccessoryManager() override;

    // The application's manager.
    static AccessoryManager& shared();

    // ---- connections ----
    std::vector<Accessory> connectedAccessories() const;
    // From now on accessoryDidConnect / accessoryDidDisconnect are emitted.
    void registerForLocalNotifications() { notifying_ = true; }
    void unregisterForLocalNotifications() { notifying_ = false; }

    // Watches the device (one at a time; a new call replaces the old, disconnecting it). Tries to
    // open it at once.
    void watchDevice(const DeviceDescription& device);
    void stopWatching();

    // Connects an open descriptor as an accessory (taken over). Answers its connection id.
    quint64 attach(const QString& name, const QStringList& protocolStrings, int fd);
    // Disconnects it as if it had gone away.
    void detach(quint64 connectionID);

    // ---- sessions ----
    // A session with the accessory for protocol, its streams not yet opened. None when the
    // accessory is not connected, does not list the protocol or already has a session open (one
    // session per accessory at a time).
    std::unique_ptr<Session> openSession(const Accessory& accessory, const QString& protocol);

signals:
    void accessoryDidConnect(const kit::accessory::Accessory& accessory);
    void accessoryDidDisconnect(const kit::accessory::Accessory& accessory);

private:
    friend class Session;
    struct Connection;

    quint64 attachChannel(const QString& name, const QStringList& protocolStrings, std::shared_ptr<Channel> channel);
    void readable(quint64 id);
    void disconnect(quint64 id);
    void tryWatchedDevice();
    void sessionClosed(quint64 id, Session* session);

    std::map<quint64, std::unique_ptr<Connection>> connections_;
    quint64 nextID_ = 1;
    bool notifying_ = false;
    std::optional<DeviceDescription> watched_;
    quint64 watchedID_ = 0;
    kit::TimerId retry_ = 0;
    kit::Timers timers_;
};

// A conversation with one accessory in one protocol: an input stream of the accessory's bytes and
// an output stream to it. Closing (or destroying) the session closes both and frees the protocol
// for a new session.
class Session {
public:
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    const Accessory& accessory() const { return accessory_; }
    const QString& protocolString() const { return protocol_; }
    InputStream& inputStream() { return *input_; }
    OutputStream& outputStream() { return *output_; }

private:
    friend class AccessoryManager;
    Session(AccessoryManager* manager, Accessory accessory, QString protocol, std::shared_ptr<Channel> channel);

    QPointer<AccessoryManager> manager_;
    Accessory accessory_;
    QString protocol_;
    std::unique_ptr<InputStream> input_;
    std::unique_ptr<OutputStream> output_;
};

} // namespace kit::accessory
