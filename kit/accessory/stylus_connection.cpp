#include "kit/accessory/stylus_connection.h"

#include <QCoreApplication>
#include <QTabletEvent>

namespace kit::accessory {

StylusConnection::StylusConnection(StylusDelegate* delegate, QObject* parent) : QObject(parent), delegate_(delegate) {}

StylusConnection::~StylusConnection() { stop(); }

void StylusConnection::start()
{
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
        if (delegate_)
            delegate_->stylusSignalRestored();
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
    const float pressure = static_cast<float>(tablet->pressure());
    if (pressure != lastPressure_) {
        lastPressure_ = pressure;
        delegate_->stylusPressureChanged(pressure);
    }
    if (event->type() == QEvent::TabletMove)
        return false;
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

} // namespace kit::accessory
