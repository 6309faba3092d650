/*
 * Stores the key text of shortcuts as dynamic properties on control objects, one per segment, and
 * reads it back to add it to picture tooltips drawn from the string table. addShortcut installs a
 * window-wide QShortcut, records its keys on the control through noteShortcut, and skips the
 * action while the owner is covered or blocked.
 */
#include "kit/ui/shortcuts.h"

#include "kit/ui/alert_view.h"
#include "kit/ui/popover.h"
#include "kit/ui/strings.h"
#include "kit/ui/window.h"

#include <QShortcut>
#include <QWidget>

namespace kit::ui {

namespace {
QByteArray shortcutProperty(int segment)
{
    // A segment of -1 uses the control's own property, and segment 2 uses "kit_shortcut_2".
    return segment < 0 ? QByteArrayLiteral("kit_shortcut") : "kit_shortcut_" + QByteArray::number(segment);
}
} // namespace

QString shortcutText(const QObject* control, int segment)
{
    if (!control)
        return {};
    const QString own = control->property(shortcutProperty(segment)).toString();
    if (!own.isEmpty())
        return own;
    // A bar button is made anew whenever its bar is laid out; the keys stay with its item.
    if (auto* item = control->property("kit_bar_item").value<QObject*>(); item && item != control)
        return shortcutText(item, segment);
    return {};
}

void noteShortcut(QObject* control, const QKeySequence& keys, int segment)
{
    if (!control)
        return;
    const QString text = control->property(shortcutProperty(segment)).toString();
    const QString more = keys.toString(QKeySequence::NativeText);
    // A second sequence noted for the same control is appended after a comma, so the tooltip names
    // both.
    control->setProperty(shortcutProperty(segment), text.isEmpty() ? more : text + QStringLiteral(", ") + more);
}

QString pictureTooltip(const QString& pictureName, const QObject* control, int segment)
{
    if (pictureName.isEmpty())
        return {};
    const QString key = QStringLiteral("Tip.") + pictureName;
    if (!kit::StringTable::shared().contains(key))
        return {};
    const QString keys = shortcutText(control, segment);
    const QString text = kit::StringTable::shared().text(key);
    // The tooltip reads "text (keys)", or the bare text when no shortcut was noted.
    return keys.isEmpty() ? text : QStringLiteral("%1 (%2)").arg(text, keys);
}

bool isCovered(const QWidget* view)
{
    // A missing or hidden view counts as covered, so its shortcuts do nothing.
    if (!view || !view->isVisible())
        return true;
    if (!AlertView::visibleAlerts().empty())
        return true;
    QWidget* area = presentationArea(const_cast<QWidget*>(view));
    if (!area)
        return false;
    // Whatever lies over the view's middle: the view itself or one of its own, or else a cover (the
    // shield of a popover, the backdrop of a sheet, a lock).
    const QPoint middle = view->mapTo(area, view->rect().center());
    QWidget* top = area->childAt(middle);
    if (!top)
        return false;
    // Not covered when the widget at the middle is the view itself, one of its descendants, or one
    // of its ancestors.
    return !(top == view || view->isAncestorOf(top) || top->isAncestorOf(view));
}

QShortcut* addShortcut(QWidget* owner, const QKeySequence& keys, std::function<void()> action, QObject* control,
                       std::function<bool()> blocked)
{
    auto* shortcut = new QShortcut(keys, owner);
    // The shortcut fires whenever owner's window is active, so coverage is checked in the handler
    // instead.
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, owner,
                     [owner, action = std::move(action), blocked = std::move(blocked)] {
                         // Checked each time the keys are pressed, not when the shortcut is made.
                         if (isCovered(owner) || (blocked && blocked()))
                             return;
                         action();
                     });
    noteShortcut(control, keys);
    return shortcut;
}

} // namespace kit::ui
