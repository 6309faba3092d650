/*
 * Turns left-button mouse drags into a touch-style begin, move and end that move this dot's frame
 * while keeping its size. Begin records the start point and writes ident to the shared
 * updatingImage. Each move asks draggedHandleOrigin for the new origin, using the shared
 * cornerDiagonal. Release posts "makeSlopes". Every dot uses the one cornerDiagonal, which
 * makeSlopes recomputes from ptOne and ptTwo.
 */
#include "editor/images/draggable_dot.h"

#include "kit/foundation/notification_center.h"
#include "shell/app_delegate/shared_editing_state.h"

#include <QMouseEvent>

namespace editor {

DraggableDot::DraggableDot(SharedEditingState& shared, const kit::ui::Image& picture, QWidget* parent)
    : kit::ui::ImageView(picture, parent), shared_(shared)
{
}

Diagonal& DraggableDot::cornerDiagonal()
{
    // A single static shared by every dot.
    static Diagonal diagonal;
    return diagonal;
}

void DraggableDot::allocIdent()
{
    ident = 0;
}

void DraggableDot::makeSlopes()
{
    cornerDiagonal() = lineThrough(ptOne, ptTwo, cornerDiagonal());
}

QPointF DraggableDot::pointInView(const QMouseEvent* event) const
{
    // The widget-local position, shifted by the gap between the widget's geometry and its frame;
    // when the two coincide, it is the local position itself.
    return event->position() + (QPointF(geometry().topLeft()) - frame().topLeft());
}

void DraggableDot::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    event->accept();
    touchesBegan(pointInView(event));
}

void DraggableDot::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    event->accept();
    touchesMoved(pointInView(event));
}

void DraggableDot::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    event->accept();
    touchesEnded();
}

void DraggableDot::touchesBegan(const QPointF& point)
{
    startLocation_ = point;
    shared_.updatingImage = ident;
}

void DraggableDot::touchesMoved(const QPointF& point)
{
    const QRectF f = frame();
    setFrame(QRectF(draggedHandleOrigin(ident, f.topLeft(), point, startLocation_, cornerDiagonal()), f.size()));
}

void DraggableDot::touchesEnded()
{
    kit::postNotification(QStringLiteral("makeSlopes"));
}

} // namespace editor
