/*
 * Each companion is recorded in a list kept as a dynamic property of its target, so all() and of()
 * find companions from the target alone. The list holds QPointers, so companions that have been
 * deleted read as null. The constructor records the companion, filters the target's events and
 * deletes the companion along with the target. Geometry, visibility and parent events run
 * follow(), which moves the companion into the target's parent with the target's grown rectangle.
 * Z-order events run restack(). A companion is created without a parent; follow() gives it one.
 */
#include "kit/ui/companion.h"

#include <QEvent>

namespace kit::ui::detail {

namespace {
constexpr const char* kCompanions = "kit_companions";

QList<QPointer<Companion>> companionsOf(const QWidget* view)
{
    return view->property(kCompanions).value<QList<QPointer<Companion>>>();
}
} // namespace

Companion::Companion(QWidget* target, Place place, const QMargins& outset)
    : QWidget(nullptr)
    , target_(target)
    , place_(place)
    , outset_(outset)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    auto list = companionsOf(target);
    // Entries of deleted companions are dropped before this one is added, so the list does not
    // keep growing.
    list.removeAll(nullptr);
    list.append(this);
    target->setProperty(kCompanions, QVariant::fromValue(list));
    target->installEventFilter(this);
    // Gone with the view; deleting a sibling while the parent deletes its children is safe.
    connect(target, &QObject::destroyed, this, [this] { delete this; });
    // Placed at once, without waiting for the target's next move or resize.
    follow();
}

void Companion::setOutset(const QMargins& outset)
{
    outset_ = outset;
    follow();
}

QList<Companion*> Companion::all(const QWidget* view)
{
    QList<Companion*> found;
    if (view)
        for (const QPointer<Companion>& c : companionsOf(view))
            if (c)
                found.append(c);
    return found;
}

bool Companion::isCompanionOf(const QWidget* w, const QWidget* view)
{
    auto* companion = qobject_cast<const Companion*>(w);
    return companion && companion->target_ == view;
}

bool Companion::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == target_) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ParentChange:
            follow();
            break;
        case QEvent::ZOrderChange:
            restack();
            break;
        default:
            break;
        }
    }
    // The filter only watches: every event still reaches the target.
    return QWidget::eventFilter(watched, event);
}

void Companion::follow()
{
    if (!target_)
        return;
    QWidget* parent = target_->parentWidget();
    // A target that is a window, or that has no parent, has no siblings to lie among, so the
    // companion hides.
    if (target_->isWindow() || !parent) {
        hide();
        return;
    }
    if (parentWidget() != parent) {
        setParent(parent);
        // setParent puts the companion on top of its new siblings and hides it; restack puts it
        // back beside the target, and setVisible below shows it again.
        restack();
    }
    // A target at (10, 10, 100 x 50) with an outset of 4 on every side gives the companion (6, 6,
    // 108 x 58).
    setGeometry(target_->geometry().marginsAdded(outset_));
    // isHidden() follows the target's own flag, so the companion is not hidden just because an
    // ancestor is.
    setVisible(!target_->isHidden());
}

void Companion::restack()
{
    QWidget* parent = parentWidget();
    if (!target_ || !parent || target_->parentWidget() != parent)
        return;
    if (place_ == Place::Below) {
        stackUnder(target_);
        return;
    }
    // Just above the view: under whatever lay above it, other companions of the view aside.
    const QObjectList& siblings = parent->children();
    // children() runs from bottom to top of the stack. The companion goes under the first widget
    // above the target, skipping the target's other companions, so several Above companions all
    // sit directly over it; if nothing lies above, it is raised to the top.
    for (qsizetype i = siblings.indexOf(target_) + 1; i < siblings.size(); ++i) {
        auto* w = qobject_cast<QWidget*>(siblings.at(i));
        if (w && w != this && !w->isWindow() && !isCompanionOf(w, target_)) {
            stackUnder(w);
            return;
        }
    }
    raise();
}

} // namespace kit::ui::detail
