/*
 * Connects the pressure stylus's reports to the canvas: pressure always reaches the canvas through
 * a main-thread post, and button changes post editor-state notifications on the main thread.
 * QPointer checks drop queued work for a stylus already destroyed.
 */
#include "ink/accessory/ja_ja_stylus.h"

#include "ink/draw_view/ink_canvas.h"
#include "kit/foundation/clock.h"
#include "kit/foundation/notification_center.h"

#include <QCoreApplication>
#include <QThread>

namespace ink {

JaJaStylus::JaJaStylus(InkCanvas& canvas, QObject* parent) : QObject(parent), canvas_(canvas), detector_(this)
{
    // -1 stands for no pressure until the first report arrives.
    canvas_.setLastPressure(-1.0f);
    detector_.start();
}

JaJaStylus::~JaJaStylus()
{
    // Stopped and unhooked first, while this object is still whole.
    detector_.stop();
    detector_.setDelegate(nullptr);
}

void JaJaStylus::onMainThread(std::function<void()> fn)
{
    if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread()) {
        fn();
        return;
    }
    QPointer<JaJaStylus> self(this);
    kit::clock().postToMain([self, fn = std::move(fn)] {
        if (self)
            fn();
    });
}

void JaJaStylus::stylusPressureChanged(float pressure)
{
    // Handed over even on the main thread, as a report from the stylus's own thread would be.
    QPointer<JaJaStylus> self(this);
    kit::clock().postToMain([self, pressure] {
        if (self)
            self->pressureHandler(pressure);
    });
}

// Negative readings are stored as -1: for example -0.3 becomes -1, while 0.0 stays 0.
void JaJaStylus::pressureHandler(float pressure) { canvas_.setLastPressure(pressure >= 0 ? pressure : -1.0f); }

void JaJaStylus::stylusFirstButtonChanged()
{
    onMainThread([] { kit::postNotification(QStringLiteral("setStateEraseNoPopup")); });
}

void JaJaStylus::stylusSecondButtonChanged()
{
    onMainThread([] { kit::postNotification(QStringLiteral("setStateDraw")); });
}

} // namespace ink
