/*
 * Filters the application's events between start and stop and turns tablet events into delegate
 * calls. Proximity events report a lost or restored signal and also check which end of the pen is
 * in use. Press, move and release are read only at widgets, for pressure and end changes. A press
 * or release of a barrel button is accepted and consumed so the widget never sees it.
 */
#include "kit/accessory/stylus_connection.h"

#include <QCoreApplication>
#include <QPointingDevice>
#include <QTabletEvent>

namespace kit::accessory {

StylusConnection::StylusConnection(StylusDelegate* delegate, QObject* parent) : QObject(parent), delegate_(delegate) {}

StylusConnection::~StylusConnection() { stop(); }

void StylusConnection::start()
{
    // Without an application there is nothing to filter, so the connection stays unstarted and
    // start may be called again later.
    if (started_ || !QCoreApplication::instance())
        return;
    QCoreApplication::instance()->installEventFilter(this);
    started_ = true;
}

void StylusConnection::stop()
{
    if (!started_)
        return;
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
    started_ = false;
}

bool StylusConnection::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::TabletEnterProximity:
        if (delegate_) {
            delegate_->stylusSignalRestored();
            // The end is checked on entering proximity too, so a switch to the eraser is told
            // before its first press reaches a widget.
            noticeEnd(event);
        }
        return false;
    case QEvent::TabletLeaveProximity:
        if (delegate_)
            delegate_->stylusSignalLost();
        return false;
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
        break;
    default:
        return false;
    }
    // A tablet event passes the window on its way to the widget; it is read once, at the widget.
    if (!watched->isWidgetType() || !delegate_)
        return false;
    auto* tablet = static_cast<QTabletEvent*>(event);
    noticeEnd(event);
    const float pressure = static_cast<float>(tablet->pressure());
    // lastPressure_ starts at -1, which no reading equals, so the first tablet event always
    // reports its pressure.
    if (pressure != lastPressure_) {
        lastPressure_ = pressure;
        delegate_->stylusPressureChanged(pressure);
    }
    // Moves carry no button change and are never consumed.
    if (event->type() == QEvent::TabletMove)
        return false;
    // Press and release both come here with the same button, so each one is a separate change
    // report. Returning true keeps the widget from taking it as a click.
    if (tablet->button() == Qt::MiddleButton) {
        tablet->accept();
        delegate_->stylusFirstButtonChanged();
        return true;
    }
    if (tablet->button() == Qt::RightButton) {
        tablet->accept();
        delegate_->stylusSecondButtonChanged();
        return true;
    }
    return false;
}

void StylusConnection::noticeEnd(const QEvent* event)
{
    // Proximity events may come without a device (synthesised ones): nothing to tell then.
    const auto* tablet = dynamic_cast<const QTabletEvent*>(event);
    if (!tablet || !tablet->pointingDevice() || !delegate_)
        return;
    // eraserEnd_ makes each report fire once per switch: more eraser events after the first, or
    // pen events while the tip is already in use, change nothing.
    const QPointingDevice::PointerType type = tablet->pointerType();
    if (type == QPointingDevice::PointerType::Eraser && !eraserEnd_) {
        eraserEnd_ = true;
        delegate_->stylusFirstButtonChanged();
    } else if (type == QPointingDevice::PointerType::Pen && eraserEnd_) {
        eraserEnd_ = false;
        delegate_->stylusSecondButtonChanged();
    }
}

} // namespace kit::accessory
