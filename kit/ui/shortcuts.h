#pragma once
// Desktop routes to actions the screens already have: keyboard shortcuts and tooltips.
//
// Tooltips: a control that shows only a picture explains itself from the string table, under the
// key "Tip." followed by the picture's file name ("Tip.undo.png"); buttons, segments of a segmented
// control and bar buttons look their picture up when the pointer rests on them, so a screen needs
// no line of its own for it. A control that carries a shortcut shows its keys after the text.
//
// Shortcuts: addShortcut() ties keys to an action of a screen. It runs only while the screen's
// view is shown and nothing covers it: no alert, no popover, no sheet over it, and not what the
// screen itself says blocks it (a lock cover, a photo being placed).

#include <QKeySequence>
#include <QString>

#include <functional>

class QObject;
class QShortcut;
class QWidget;

namespace kit::ui {

// The tooltip of a picture (its string-table text), with the keys of the shortcut of control (of
// its segment, when one is given) when it has one; empty when the table has no text for the picture.
QString pictureTooltip(const QString& pictureName, const QObject* control = nullptr, int segment = -1);
// The keys a control's shortcut (or that of one of its segments) is pressed with, in the desktop's
// words; empty for none. A bar button answers for the bar item it shows.
QString shortcutText(const QObject* control, int segment = -1);
// Says that keys stand for control (for its segment, when one is given), so its tooltip names them.
void noteShortcut(QObject* control, const QKeySequence& keys, int segment = -1);

// Whether something lies over view: an alert, a popover, a sheet over the screen area, or any view
// laid over its middle that is not its own.
bool isCovered(const QWidget* view);

// keys run action while owner is shown and not covered and blocked (when given) answers false.
// control, when given, is the button (or bar item) the keys stand for: its tooltip names them. The
// shortcut lives as long as owner.
QShortcut* addShortcut(QWidget* owner, const QKeySequence& keys, std::function<void()> action,
                       QObject* control = nullptr, std::function<bool()> blocked = {});

} // namespace kit::ui
