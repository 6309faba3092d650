// The desktop's screen lock as the session bus reports it, over a private peer-to-peer bus.

#include "kit/foundation/screen_lock_watch.h"
#include "tests/support/run_events.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusServer>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(ScreenLockWatch, FollowsTheScreensaverSignalAndIgnoresOthers)
{
    QTemporaryDir dir;
    // A private bus server listening on a socket in the temporary directory stands in for the
    // session bus.
    QDBusServer server(QStringLiteral("unix:dir=") + dir.path());
    ASSERT_TRUE(server.isConnected()) << server.lastError().message().toStdString();
    std::optional<QDBusConnection> desktop;
    // The server's side of the connection plays the desktop that sends the signals.
    QObject::connect(&server, &QDBusServer::newConnection, [&](const QDBusConnection& c) { desktop = c; });
    const QDBusConnection peer = QDBusConnection::connectToPeer(server.address(), QStringLiteral("screen-lock-test"));
    ASSERT_TRUE(peer.isConnected());
    // The server's side only arrives through the event loop, so events run until newConnection has
    // delivered it.
    ASSERT_TRUE(test_support::runEventsUntil([&] { return desktop.has_value(); }));

    kit::ScreenLockWatch watch(peer);
    ASSERT_TRUE(watch.isListening());
    QSignalSpy reported(&watch, &kit::ScreenLockWatch::lockedChanged);

    struct Sent {
        const char* path;
        const char* interface;
        const char* name;
        bool active;
    };
    // Only the second and third are ignored, since one has another member name and the other
    // another interface; the fourth differs only in path and is still followed, giving the second
    // report, false.
    const Sent sent[] = {
        {"/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver", "ActiveChanged", true},
        {"/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver", "WakeUpScreen", false}, // another signal
        {"/org/freedesktop/ScreenSaver", "org.example.Other", "ActiveChanged", false},         // another interface
        {"/ScreenSaver", "org.freedesktop.ScreenSaver", "ActiveChanged", false},
    };
    for (const Sent& s : sent) {
        QDBusMessage message = QDBusMessage::createSignal(QString::fromLatin1(s.path), QString::fromLatin1(s.interface),
                                                          QString::fromLatin1(s.name));
        message << s.active;
        ASSERT_TRUE(desktop->send(message));
    }
    // The last signal sent arrives last: waiting for it means every earlier one has been judged.
    ASSERT_TRUE(test_support::runEventsUntil([&] { return reported.size() >= 2; }));
    // One more round of events lets any late, wrongly accepted signal show up before the count is
    // checked.
    QCoreApplication::processEvents();
    ASSERT_EQ(reported.size(), 2);
    EXPECT_TRUE(reported[0][0].toBool());
    EXPECT_FALSE(reported[1][0].toBool());
    // Dropping the named peer connection frees the name for other tests.
    QDBusConnection::disconnectFromPeer(QStringLiteral("screen-lock-test"));
}

TEST(ScreenLockWatch, NoBusNoReports)
{
    // No bus answers at this socket path, so the connection is not connected and the watch must
    // report that it is not listening.
    const QDBusConnection none = QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"),
                                                               QStringLiteral("no-bus"));
    kit::ScreenLockWatch watch(none);
    EXPECT_FALSE(watch.isListening());
    QDBusConnection::disconnectFromBus(QStringLiteral("no-bus"));
}

} // namespace
