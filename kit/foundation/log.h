#pragma once
// The application log: one line a message, on standard error and, when a log file is set, in it.

#include <QString>

namespace kit {

void log(const QString& message);
// Logs message only the first time key is seen in this process (missing strings, pictures).
void logOnce(const QString& key, const QString& message);

} // namespace kit
