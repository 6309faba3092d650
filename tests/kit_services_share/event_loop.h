#pragma once
// Runs the Qt event loop until a condition holds, for tests whose servers and clients all live on
// the test thread's event loop. Nothing waits on time: the loop looks at the condition whenever it
// wakes; a generous bound ends a test that would otherwise hang.

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <functional>

inline bool runUntil(const std::function<bool()>& condition, int boundSeconds = 60)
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
    look.start(2);
    loop.exec();
    return condition();
}
