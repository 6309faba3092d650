// The pen accessory as the application delegate sees it: the device from the settings connects
// and disconnects with its protocol.
#include "kit/foundation/clock.h"
#include "shell/accessory/pen_accessory_events.h"
#include "tests/support/settings_home.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// A virtual clock drives time so that clock.advance decides when time passes, and it is removed at
// the end. A Unix socket at a temporary path stands where the configured device would be. With no
// device set, nothing connects. Once the path is stored, observing reports the connection at once,
// and hanging up on the server side is reported as the device going.
TEST(PenAccessoryEvents, TheConfiguredDeviceConnectsAndGoes)
{
    SettingsHome home;
    kit::VirtualClock clock;
    kit::setClock(&clock);
    QTemporaryDir dir;
    const QString path = dir.filePath("pen.sock");
    const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path.toLocal8Bit().constData());
    ASSERT_EQ(::bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(server, 1), 0);

    std::vector<ConnectedAccessory> connected, gone;
    {
        // No device set: nothing is watched.
        kit::accessory::AccessoryManager manager;
        accessory::PenAccessoryEvents events(manager);
        events.registerForLocalNotifications();
        events.observe([&](const ConnectedAccessory& a) { connected.push_back(a); }, {});
        clock.advance(10);
        EXPECT_TRUE(connected.empty());
    }

    home.defaults().setString("PenAccessoryDevice", path);
    kit::accessory::AccessoryManager manager;
    accessory::PenAccessoryEvents events(manager);
    events.registerForLocalNotifications();
    events.observe([&](const ConnectedAccessory& a) { connected.push_back(a); },
                   [&](const ConnectedAccessory& a) { gone.push_back(a); });
    ASSERT_EQ(connected.size(), 1u);
    EXPECT_EQ(connected[0].name, QStringLiteral("iPen"));
    EXPECT_EQ(connected[0].protocolStrings, QStringList{QStringLiteral("com.cregleipen.myProtocol")});

    ::close(::accept(server, nullptr, nullptr)); // the pen hangs up
    // Events are processed at most 50 times while waiting for the disconnect, so a missing report
    // fails the test instead of hanging it.
    for (int i = 0; i < 50 && gone.empty(); ++i)
        QCoreApplication::processEvents();
    ASSERT_EQ(gone.size(), 1u);
    EXPECT_EQ(gone[0].name, QStringLiteral("iPen"));

    ::close(server);
    // Watching is stopped before the clock is cleared.
    manager.stopWatching();
    kit::setClock(nullptr);
}
