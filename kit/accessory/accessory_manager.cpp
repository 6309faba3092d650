/*
 * Keeps one Connection per attached descriptor, keyed by a rising id, holding the accessory, the
 * shared Channel, a read notifier and the session using it. Readiness goes to readable(), which
 * hands bytes to a listening session's input stream, drops them otherwise and disconnects on
 * hang-up. tryWatchedDevice() opens a watched device and retries on a timer while opening fails or
 * after the device disconnects. Manager and session point at each other, and each side clears its
 * pointer to the other when it goes away.
 */
#include "kit/accessory/accessory_manager.h"

#include <QSocketNotifier>

#include <array>

namespace kit::accessory {

struct AccessoryManager::Connection {
    Accessory accessory;
    std::shared_ptr<Channel> channel;
    std::unique_ptr<QSocketNotifier> notifier;
    Session* session = nullptr;
};

AccessoryManager::AccessoryManager() = default;

AccessoryManager::~AccessoryManager()
{
    // Sessions that outlive the manager find it gone (QPointer) and close on their own.
    for (auto& [id, c] : connections_)
        if (c->session)
            c->session->manager_ = nullptr;
}

AccessoryManager& AccessoryManager::shared()
{
    // Never destroyed: it lives as long as the process, and must not outlive the clock and the
    // application object it uses, which a static's destruction at exit could.
    static AccessoryManager* manager = new AccessoryManager;
    return *manager;
}

std::vector<Accessory> AccessoryManager::connectedAccessories() const
{
    std::vector<Accessory> list;
    for (const auto& [id, c] : connections_)
        list.push_back(c->accessory);
    return list;
}

quint64 AccessoryManager::attach(const QString& name, const QStringList& protocolStrings, int fd)
{
    return attachChannel(name, protocolStrings, std::make_shared<Channel>(fd));
}

quint64 AccessoryManager::attachChannel(const QString& name, const QStringList& protocolStrings,
                                        std::shared_ptr<Channel> channel)
{
    // Ids start at 1 and are never reused, so 0 can mean "none" in watchedID_ and Accessory.
    const quint64 id = nextID_++;
    auto c = std::make_unique<Connection>();
    c->accessory = Accessory{id, name, protocolStrings};
    c->channel = std::move(channel);
    c->notifier = std::make_unique<QSocketNotifier>(c->channel->fd(), QSocketNotifier::Read);
    // The lambda captures the id, not the Connection, so a notification for an erased connection
    // is looked up and ignored.
    QObject::connect(c->notifier.get(), &QSocketNotifier::activated, this, [this, id] { readable(id); });
    const Accessory accessory = c->accessory;
    connections_[id] = std::move(c);
    if (notifying_)
        emit accessoryDidConnect(accessory);
    return id;
}

void AccessoryManager::detach(quint64 connectionID) { disconnect(connectionID); }

void AccessoryManager::readable(quint64 id)
{
    const auto it = connections_.find(id);
    if (it == connections_.end())
        return;
    Connection& c = *it->second;
    // Pending bytes are handled before hang-up. Data left at hang-up is delivered or drained
    // first, and the hang-up is seen on a later notification, once nothing is waiting.
    if (c.channel->bytesWaiting() > 0) {
        InputStream* input = c.session ? &c.session->inputStream() : nullptr;
        if (input && input->streamStatus() == StreamStatus::Open && input->isScheduled() && input->delegate()) {
            input->deliverReadable();
            return;
        }
        // Nobody listens: the bytes are dropped, so the device is not reported again and again.
        std::array<quint8, 512> sink{};
        // The loop also stops when read answers 0 or -1 (nothing more without blocking).
        while (c.channel->bytesWaiting() > 0 && c.channel->read(sink.data(), sink.size()) > 0) {
        }
        return;
    }
    if (c.channel->hasHungUp())
        disconnect(id);
}

void AccessoryManager::disconnect(quint64 id)
{
    const auto it = connections_.find(id);
    if (it == connections_.end())
        return;
    // The connection is erased before anyone is told, so signal handlers already find it gone.
    // markGone() makes the session's streams, which share the channel, see the end.
    std::unique_ptr<Connection> c = std::move(it->second);
    connections_.erase(it);
    c->notifier->setEnabled(false);
    c->channel->markGone();
    if (c->session) {
        c->session->inputStream().deliverReadable(); // tells its reader the stream has ended
        c->session = nullptr;
    }
    if (id == watchedID_) {
        watchedID_ = 0;
        // Only the watched device's loss schedules a new attempt, after kRetrySeconds.
        if (watched_)
            retry_ = timers_.after(kRetrySeconds, [this] { tryWatchedDevice(); });
    }
    if (notifying_)
        emit accessoryDidDisconnect(c->accessory);
}

void AccessoryManager::watchDevice(const DeviceDescription& device)
{
    // This cancels a pending retry and disconnects the previous device first.
    stopWatching();
    watched_ = device;
    tryWatchedDevice();
}

void AccessoryManager::stopWatching()
{
    watched_.reset();
    timers_.cancel(retry_);
    retry_ = 0;
    if (watchedID_)
        disconnect(watchedID_);
}

void AccessoryManager::tryWatchedDevice()
{
    retry_ = 0;
    if (!watched_ || watchedID_)
        return;
    QString error;
    std::unique_ptr<Channel> channel = openDevicePath(watched_->path, &error);
    if (!channel) {
        retry_ = timers_.after(kRetrySeconds, [this] { tryWatchedDevice(); });
        return;
    }
    // This must equal the id attachChannel() takes. It is set first, so handlers of
    // accessoryDidConnect already see the device as watched.
    watchedID_ = nextID_; // the id attachChannel() hands out
    attachChannel(watched_->name, watched_->protocolStrings, std::move(channel));
}

std::unique_ptr<Session> AccessoryManager::openSession(const Accessory& accessory, const QString& protocol)
{
    const auto it = connections_.find(accessory.connectionID);
    if (it == connections_.end() || !it->second->accessory.protocolStrings.contains(protocol) || it->second->session)
        return nullptr;
    Connection& c = *it->second;
    // The caller owns the session. The manager keeps only a raw pointer, which sessionClosed() or
    // disconnect() clears.
    std::unique_ptr<Session> session(new Session(this, c.accessory, protocol, c.channel));
    c.session = session.get();
    return session;
}

void AccessoryManager::sessionClosed(quint64 id, Session* session)
{
    const auto it = connections_.find(id);
    if (it != connections_.end() && it->second->session == session)
        it->second->session = nullptr;
}

// ---- Session ----

Session::Session(AccessoryManager* manager, Accessory accessory, QString protocol, std::shared_ptr<Channel> channel)
    : manager_(manager), accessory_(std::move(accessory)), protocol_(std::move(protocol)),
      input_(std::make_unique<InputStream>(channel)), output_(std::make_unique<OutputStream>(channel))
{
}

Session::~Session()
{
    // The streams close before the manager frees the connection for a new session.
    input_->close();
    output_->close();
    if (manager_)
        manager_->sessionClosed(accessory_.connectionID, this);
}

} // namespace kit::accessory
