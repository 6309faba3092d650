/*
 * Turns the accessory manager's connect and disconnect signals into the delegate's two handlers,
 * each given the accessory's name and protocol strings. observe() ties both connections to
 * context_, so they end with this object, and only then starts watching the device named in the
 * settings.
 */
#include "shell/accessory/pen_accessory_events.h"

#include "kit/foundation/user_defaults.h"
#include "shell/app_delegate/tessaron_app_delegate.h"

namespace accessory {

namespace {

ConnectedAccessory toConnected(const kit::accessory::Accessory& a) { return ConnectedAccessory{a.name, a.protocolStrings}; }

} // namespace

PenAccessoryEvents::PenAccessoryEvents(kit::accessory::AccessoryManager& manager) : manager_(manager) {}

PenAccessoryEvents::~PenAccessoryEvents() = default;

void PenAccessoryEvents::registerForLocalNotifications() { manager_.registerForLocalNotifications(); }

void PenAccessoryEvents::observe(Handler connected, Handler disconnected)
{
    QObject::connect(&manager_, &kit::accessory::AccessoryManager::accessoryDidConnect, &context_,
                     [connected](const kit::accessory::Accessory& a) {
                         // An empty handler is skipped, so either one may be left unset.
                         if (connected)
                             connected(toConnected(a));
                     });
    QObject::connect(&manager_, &kit::accessory::AccessoryManager::accessoryDidDisconnect, &context_,
                     [disconnected](const kit::accessory::Accessory& a) {
                         if (disconnected)
                             disconnected(toConnected(a));
                     });
    // With an empty setting no device is watched, so nothing ever connects.
    const QString path = kit::UserDefaults::standard().stringForKey(QLatin1String(kDeviceKey));
    // The device is watched under kAccessoryName with the pen's protocol as its only protocol
    // string.
    if (!path.isEmpty())
        manager_.watchDevice({QLatin1String(kAccessoryName), path, {QLatin1String(TessaronAppDelegate::kIPenProtocol)}});
}

} // namespace accessory
