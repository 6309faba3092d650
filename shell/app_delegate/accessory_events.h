#pragma once
// Connections of external accessories, as the application delegate sees them: each connect or
// disconnect names the accessory and the protocols it speaks. The pen accessory's link (kit's
// accessory layer) delivers them; until a device is configured nothing ever connects.

#include <QString>
#include <QStringList>

#include <functional>

struct ConnectedAccessory {
    QString name;
    QStringList protocolStrings;
};

class AccessoryEvents {
public:
    using Handler = std::function<void(const ConnectedAccessory&)>;
    virtual ~AccessoryEvents() = default;
    // Asks for connect and disconnect notifications from now on.
    virtual void registerForLocalNotifications() = 0;
    virtual void observe(Handler connected, Handler disconnected) = 0;
};

// No accessory ever connects.
class NoAccessories final : public AccessoryEvents {
public:
    void registerForLocalNotifications() override {}
    void observe(Handler, Handler) override {}
};
