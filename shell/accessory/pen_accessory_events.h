#pragma once
// The application delegate's accessory events from the accessory kit: the pen accessory is the
// device file named by the setting "PenAccessoryDevice" (a serial line, a FIFO or a UNIX stream
// socket), speaking the pen's protocol. It is watched from the moment the delegate observes the
// events, and connects and disconnects as the device comes and goes. With no device set nothing
// ever connects.
//
// The application's entry point hands it to the delegate:
//
//     environment.accessories = std::make_unique<PenAccessoryEvents>();

#include "kit/accessory/accessory_manager.h"
#include "shell/app_delegate/accessory_events.h"

#include <QObject>

namespace accessory {

class PenAccessoryEvents final : public AccessoryEvents {
public:
    static constexpr const char* kDeviceKey = "PenAccessoryDevice";
    static constexpr const char* kAccessoryName = "iPen";

    explicit PenAccessoryEvents(kit::accessory::AccessoryManager& manager = kit::accessory::AccessoryManager::shared());
    ~PenAccessoryEvents() override;

    void registerForLocalNotifications() override;
    // Connects the handlers, then starts watching the device (a device already there connects now).
    void observe(Handler connected, Handler disconnected) override;

private:
    kit::accessory::AccessoryManager& manager_;
    QObject context_; // the handlers' connections go with it
};

} // namespace accessory
