// The pressure stylus's connection over tablet events sent to a widget.
#include "kit/accessory/stylus_connection.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointingDevice>
#include <QTabletEvent>
#include <QWidget>

#include <vector>

using namespace kit::accessory;

namespace {

class Recorder : public StylusDelegate {
public:
    void stylusPressureChanged(float p) override { reports.push_back("pressure " + std::to_string(p).substr(0, 3)); }
    void stylusFirstButtonChanged() override { reports.push_back("first"); }
    void stylusSecondButtonChanged() override { reports.push_back("second"); }
    void stylusSignalLost() override { reports.push_back("lost"); }
    void stylusSignalRestored() override { reports.push_back("restored"); }
    std::vector<std::string> reports;
};

// A widget that counts the tablet events that reach it.
class Pad : public QWidget {
public:
    int received = 0;

protected:
    void tabletEvent(QTabletEvent* event) override
    {
        ++received;
        event->accept();
    }
};

bool sendTablet(QWidget* to, QEvent::Type type, double pressure, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QTabletEvent event(type, QPointingDevice::primaryPointingDevice(), QPointF(10, 10), QPointF(10, 10), pressure, 0, 0, 0,
                       0, 0, Qt::NoModifier, button, buttons);
    return QApplication::sendEvent(to, &event);
}

} // namespace

TEST(StylusConnection, ReportsPressureChangesAndEveryButtonChange)
{
    Recorder recorder;
    Pad pad;
    StylusConnection connection(&recorder);
    sendTablet(&pad, QEvent::TabletPress, 0.5, Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(recorder.reports.empty()); // not started

    connection.start();
    sendTablet(&pad, QEvent::TabletPress, 0.5, Qt::LeftButton, Qt::LeftButton);
    sendTablet(&pad, QEvent::TabletMove, 0.5, Qt::NoButton, Qt::LeftButton); // same pressure: no report
    sendTablet(&pad, QEvent::TabletMove, 0.8, Qt::NoButton, Qt::LeftButton);
    sendTablet(&pad, QEvent::TabletRelease, 0.0, Qt::LeftButton, Qt::NoButton);
    // Barrel buttons while hovering: press and release are both reports, and the widget never sees
    // them (they would start a stroke there).
    sendTablet(&pad, QEvent::TabletPress, 0.0, Qt::MiddleButton, Qt::MiddleButton);
    sendTablet(&pad, QEvent::TabletRelease, 0.0, Qt::MiddleButton, Qt::NoButton);
    sendTablet(&pad, QEvent::TabletPress, 0.0, Qt::RightButton, Qt::RightButton);
    EXPECT_EQ(recorder.reports,
              (std::vector<std::string>{"pressure 0.5", "pressure 0.8", "pressure 0.0", "first", "first", "second"}));
    EXPECT_EQ(pad.received, 5); // the press before starting, and the pen tip's own four

    QEvent leave(QEvent::TabletLeaveProximity);
    QApplication::sendEvent(qApp, &leave);
    QEvent enter(QEvent::TabletEnterProximity);
    QApplication::sendEvent(qApp, &enter);
    EXPECT_EQ(recorder.reports.back(), "restored");
    EXPECT_EQ(recorder.reports[recorder.reports.size() - 2], "lost");

    connection.stop();
    sendTablet(&pad, QEvent::TabletPress, 0.0, Qt::RightButton, Qt::RightButton);
    EXPECT_EQ(recorder.reports.size(), 8u);
    EXPECT_EQ(pad.received, 6);
}

// The eraser end of a tablet pen erases while it is in use, and the tip brings the pen back; a
// tip that never left for the eraser switches nothing.
TEST(StylusConnection, TheEraserEndSelectsTheEraserAndTheTipThePen)
{
    const auto caps = QInputDevice::Capability::Position | QInputDevice::Capability::Pressure;
    QPointingDevice tip("tip", 901, QInputDevice::DeviceType::Stylus, QPointingDevice::PointerType::Pen, caps, 1, 3);
    QPointingDevice eraser("eraser", 902, QInputDevice::DeviceType::Stylus, QPointingDevice::PointerType::Eraser, caps, 1, 3);
    Recorder recorder;
    Pad pad;
    StylusConnection connection(&recorder);
    connection.start();
    const auto send = [&](const QPointingDevice& device, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held) {
        QTabletEvent event(type, &device, QPointF(10, 10), QPointF(10, 10), 0.5, 0, 0, 0, 0, 0, Qt::NoModifier, button, held);
        QApplication::sendEvent(&pad, &event);
    };
    const auto buttons = [&] {
        std::vector<std::string> out;
        for (const std::string& r : recorder.reports)
            if (r == "first" || r == "second")
                out.push_back(r);
        return out;
    };
    send(tip, QEvent::TabletPress, Qt::LeftButton, Qt::LeftButton);
    send(tip, QEvent::TabletRelease, Qt::LeftButton, Qt::NoButton);
    EXPECT_TRUE(buttons().empty());

    send(eraser, QEvent::TabletPress, Qt::LeftButton, Qt::LeftButton);
    send(eraser, QEvent::TabletMove, Qt::NoButton, Qt::LeftButton);
    send(eraser, QEvent::TabletRelease, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(buttons(), std::vector<std::string>{"first"});
    EXPECT_EQ(pad.received, 5); // the eraser's own events still reach the canvas: it erases with them

    send(tip, QEvent::TabletPress, Qt::LeftButton, Qt::LeftButton);
    send(tip, QEvent::TabletMove, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(buttons(), (std::vector<std::string>{"first", "second"}));

    // Turning the pen over over the tablet announces itself on entering proximity.
    QTabletEvent near(QEvent::TabletEnterProximity, &eraser, QPointF(), QPointF(), 0, 0, 0, 0, 0, 0, Qt::NoModifier,
                      Qt::NoButton, Qt::NoButton);
    QApplication::sendEvent(qApp, &near);
    EXPECT_EQ(buttons(), (std::vector<std::string>{"first", "second", "first"}));
}
