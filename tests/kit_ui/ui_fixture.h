#pragma once
// What most widget-kit tests need: time on a virtual clock, and a log whose lines the test reads.

#include "kit/foundation/clock.h"

#include <QCoreApplication>
#include <QStringList>
#include <QtGlobal>

#include <gtest/gtest.h>

namespace test {

// Collects every log line (kit::log writes through qInfo) while it lives.
class LogCapture {
public:
    LogCapture()
    {
        lines().clear();
        previous_ = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& msg) { lines() << msg; });
    }
    ~LogCapture() { qInstallMessageHandler(previous_); }
    static QStringList& lines()
    {
        static QStringList captured;
        return captured;
    }
    int count(const QString& text) const { return int(lines().count(text)); }

private:
    QtMessageHandler previous_;
};

class VirtualClockTest : public ::testing::Test {
protected:
    VirtualClockTest() { kit::setClock(&clock); }
    ~VirtualClockTest() override
    {
        // Let deferred deletions run while the clock is still ours.
        QCoreApplication::sendPostedEvents(nullptr, 0);
        kit::setClock(nullptr);
    }
    kit::VirtualClock clock;
};

} // namespace test
