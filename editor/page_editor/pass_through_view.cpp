/*
 * Keeps the view's input mask equal to the union of its visible children's geometry, so a click
 * outside every child falls to what lies beneath. Each child is filtered from the moment it is
 * added. Additions, removals, moves, resizes, shows and hides all recompute the mask, and
 * takesClickAt answers from that same mask.
 */
#include "editor/page_editor/pass_through_view.h"

#include <QChildEvent>
#include <QRegion>

namespace editor {

PassThroughView::PassThroughView(const QRectF& frame, QWidget* parent) : kit::ui::View(frame, parent)
{
    // With no children yet, this leaves interaction off and no mask.
    updateClickArea();
}

bool PassThroughView::takesClickAt(const QPointF& point) const
{
    if (testAttribute(Qt::WA_TransparentForMouseEvents))
        return false;
    // No mask set means the whole view takes the click.
    return mask().isEmpty() || mask().contains(point.toPoint());
}

void PassThroughView::childEvent(QChildEvent* event)
{
    kit::ui::View::childEvent(event);
    // Filtering each added child is what lets eventFilter see its moves, resizes, shows and hides.
    if (auto* child = qobject_cast<QWidget*>(event->child())) {
        if (event->added())
            child->installEventFilter(this);
    }
    if (event->added() || event->removed())
        updateClickArea();
}

bool PassThroughView::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        updateClickArea();
        break;
    default:
        break;
    }
    return kit::ui::View::eventFilter(watched, event);
}

void PassThroughView::updateClickArea()
{
    QRegion area;
    // Hidden children add nothing, so a hidden image lets clicks through where it lies.
    for (QObject* object : children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (child && !child->isHidden())
            area += child->geometry();
    }
    // An empty mask would mean "no mask" (everything clickable): with no child, clicks go through.
    setUserInteractionEnabled(!area.isEmpty());
    if (area.isEmpty())
        clearMask();
    else
        setMask(area);
}

} // namespace editor
