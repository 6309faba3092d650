#pragma once
// Runs the Qt event loop until a condition holds, for tests whose servers and transfers all live on
// the event loop of the test's own thread. Nothing waits on time: the loop only looks at the
// condition whenever it wakes; a generous bound ends a test that would otherwise hang.

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <functional>

// True once condition holds; false when it still does not after the bound.
inline bool runEventsUntil(const std::function<bool()>& condition, int boundSeconds = 60)
{
    if (condition())
        return true;
    const QDeadlineTimer deadline(boundSeconds * 1000);
    QEventLoop loop;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (condition() || deadline.hasExpired())
            loop.quit();
    });
    look.start(5);
    loop.exec();
    return condition();
}
