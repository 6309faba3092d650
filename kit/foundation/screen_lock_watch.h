#pragma once
// Follows the desktop's screen lock through the session bus's screensaver signal
// (org.freedesktop.ScreenSaver ActiveChanged), where the desktop offers one. Without a session
// bus, or on a desktop that never sends the signal, nothing is ever reported.

#include <QDBusConnection>
#include <QObject>

namespace kit {

class ScreenLockWatch : public QObject {
    Q_OBJECT
public:
    // Listens on the session bus.
    explicit ScreenLockWatch(QObject* parent = nullptr);
    // Listens on the given connection (tests use a private one).
    ScreenLockWatch(const QDBusConnection& bus, QObject* parent = nullptr);

    // Whether a bus was there to listen on.
    bool isListening() const { return listening_; }

signals:
    // The screen was locked (true) or unlocked (false).
    void lockedChanged(bool locked);

private slots:
    void screenSaverActiveChanged(bool active);

private:
    bool listening_ = false;
};

} // namespace kit
