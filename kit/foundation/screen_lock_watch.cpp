/*
 * Subscribes to the screensaver's ActiveChanged signal on each of two object paths and re-emits
 * its flag as lockedChanged. isListening() is true when at least one subscription succeeded.
 */
#include "kit/foundation/screen_lock_watch.h"

namespace kit {

namespace {

const char kInterface[] = "org.freedesktop.ScreenSaver";
const char kSignal[] = "ActiveChanged";
// Desktops send the signal on one or both of these paths; a repeat changes nothing.
const char* const kPaths[] = {"/org/freedesktop/ScreenSaver", "/ScreenSaver"};

} // namespace

ScreenLockWatch::ScreenLockWatch(QObject* parent) : ScreenLockWatch(QDBusConnection::sessionBus(), parent) {}

ScreenLockWatch::ScreenLockWatch(const QDBusConnection& bus, QObject* parent) : QObject(parent)
{
    if (!bus.isConnected())
        return;
    // A copy, because connect() cannot be called through the const reference.
    QDBusConnection connection(bus);
    for (const char* path : kPaths)
        listening_ |= connection.connect(QString(), QString::fromLatin1(path), QString::fromLatin1(kInterface),
                                         QString::fromLatin1(kSignal), this, SLOT(screenSaverActiveChanged(bool)));
}

void ScreenLockWatch::screenSaverActiveChanged(bool active)
{
    emit lockedChanged(active);
}

} // namespace kit
