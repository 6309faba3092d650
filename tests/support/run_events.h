#pragma once
// Turns the Qt event loop until a condition holds, for a test that waits on work running in real
// time elsewhere: a helper process, a thread, a socket, the system's own bus. Nothing waits on
// time: the loop sleeps until an event comes and looks at the condition after each. The bound is
// only there so that work that never comes fails its test instead of holding up the whole run.

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <functional>

namespace test_support {

inline constexpr std::chrono::milliseconds kEventsBound = std::chrono::seconds(60);

// Whether done() held before bound ran out.
inline bool runEventsUntil(const std::function<bool()>& done, std::chrono::milliseconds bound = kEventsBound)
{
    bool expired = false;
    // Wakes the loop once the bound is out, when nothing else would.
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, [&expired] { expired = true; });
    giveUp.start(bound);
    while (!done() && !expired)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    return done();
}

} // namespace test_support
