/*
 * Writes messages to Qt's info channel and lets each keyed message through once per process.
 */
#include "kit/foundation/log.h"

#include <QDebug>
#include <QSet>

#include <mutex>

namespace kit {

void log(const QString& message)
{
    qInfo().noquote() << message;
}

void logOnce(const QString& key, const QString& message)
{
    static std::mutex mutex;
    static QSet<QString> seen;
    {
        std::lock_guard lock(mutex);
        if (seen.contains(key))
            return;
        seen.insert(key);
    }
    // Logged outside the lock, so callers don't wait on each other's output.
    log(message);
}

} // namespace kit
