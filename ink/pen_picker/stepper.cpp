/*
 * Draws and drives a two-half stepper. A press marks the half under the pointer, and a release in
 * that same half calls decrement() or increment(). Both go through stepBy(), which clamps or wraps
 * and emits valueChanged() only on a real change. The limit setters keep minimum ≤ maximum and
 * re-clamp the value silently.
 */
#include "ink/pen_picker/stepper.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace ink {

Stepper::Stepper(QWidget* parent)
    : QWidget(parent)
{
    resize(sizeHint());
}

QSize Stepper::sizeHint() const
{
    return kNaturalSize.toSize();
}

void Stepper::setMinimumValue(double v)
{
    // A minimum above the maximum drags the maximum with it. For example, on 0..100,
    // setMinimumValue(150) gives 150..150 and a value of 150.
    minimum_ = v;
    maximum_ = std::max(maximum_, v);
    setValue(value_);
}

void Stepper::setMaximumValue(double v)
{
    maximum_ = v;
    minimum_ = std::min(minimum_, v);
    setValue(value_);
}

void Stepper::setValue(double v)
{
    value_ = std::clamp(v, minimum_, maximum_);
    update();
}

void Stepper::decrement() { stepBy(-step_); }
void Stepper::increment() { stepBy(step_); }

void Stepper::stepBy(double delta)
{
    double next = value_ + delta;
    // Wrapping jumps to the opposite limit rather than carrying the overshoot. With 0..10, step 3
    // and value 9, the next value is 0 when wrapping and 10 otherwise.
    if (next > maximum_)
        next = wraps_ ? minimum_ : maximum_;
    else if (next < minimum_)
        next = wraps_ ? maximum_ : minimum_;
    // At a limit without wrapping, next equals the value, so no signal goes out.
    if (next == value_)
        return;
    value_ = next;
    update();
    emit valueChanged();
}

void Stepper::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    pressedHalf_ = event->position().x() < width() / 2.0 ? 0 : 1;
    update();
}

void Stepper::mouseReleaseEvent(QMouseEvent* event)
{
    const int half = pressedHalf_;
    pressedHalf_ = -1;
    update();
    // Releasing outside the widget, or in the other half, cancels the tap.
    if (half < 0 || !rect().contains(event->position().toPoint()))
        return;
    if ((event->position().x() < width() / 2.0 ? 0 : 1) != half)
        return;
    if (half == 0)
        decrement();
    else
        increment();
}

void Stepper::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF outer = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(outer, 5, 5);
    const double mid = outer.center().x();
    const QRectF halves[2] = {QRectF(outer.left(), outer.top(), mid - outer.left(), outer.height()),
                              QRectF(mid, outer.top(), outer.right() - mid, outer.height())};
    // A half dims when a step could not move the value; with wrapping it never dims.
    const bool enabled[2] = {wraps_ || value_ > minimum_, wraps_ || value_ < maximum_};
    p.save();
    p.setClipPath(shape);
    for (int i = 0; i < 2; ++i) {
        QLinearGradient fill(halves[i].topLeft(), halves[i].bottomLeft());
        const QColor top = i == pressedHalf_ ? QColor(200, 200, 205) : QColor(255, 255, 255);
        fill.setColorAt(0, top);
        fill.setColorAt(1, top.darker(112));
        p.fillRect(halves[i], fill);
        const QColor ink = enabled[i] ? QColor(60, 60, 60) : QColor(60, 60, 60, 90);
        p.setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap));
        const QPointF c = halves[i].center();
        p.drawLine(c - QPointF(6, 0), c + QPointF(6, 0));
        // Both halves draw the minus stroke, and the vertical stroke turns the right one into a
        // plus.
        if (i == 1)
            p.drawLine(c - QPointF(0, 6), c + QPointF(0, 6));
    }
    p.restore();
    p.setPen(QPen(QColor(110, 110, 115), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
    p.drawLine(QPointF(mid, outer.top()), QPointF(mid, outer.bottom()));
}

} // namespace ink
