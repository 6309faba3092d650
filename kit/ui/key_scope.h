#pragma once
// The keyboard inside something laid over the screens (a popover's panel, a sheet, an alert), as a
// desktop user expects it: when it opens, the keys go to its first field (or to it, when it has
// none); Escape closes or cancels it; Return presses its default button; when it closes, the keys
// go back to where they were. Keys a field takes for itself (Return in a text of several lines)
// stay the field's: only keys no child took reach the scope.
//
// A screen names its default button with markDefaultButton() and the button that cancels it with
// markCancelButton() (Escape presses that one; without it Escape just closes); a button marked
// destructive (a delete) is never pressed by Return, whatever else says so.

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace kit::ui {

// Return presses this button in whatever key scope holds it.
void markDefaultButton(QWidget* button);
// Escape presses this button in whatever key scope holds it.
void markCancelButton(QWidget* button);
// Never pressed by Return.
void markDestructiveButton(QWidget* button);
bool isDestructiveButton(const QWidget* button);

// The widget that has the keys, also inside a scaled stage (where the application sees only the
// stage's graphics view as focused); null for none.
QWidget* keyFocusWidget();

// The first text field among scope's children, in the order Tab goes through them (null: none).
QWidget* firstField(QWidget* scope);

class KeyScope : public QObject {
public:
    // onEscape closes or cancels what the scope covers; onReturn (optional) replaces pressing the
    // marked default button.
    KeyScope(QWidget* scope, std::function<void()> onEscape, std::function<void()> onReturn = {});
    ~KeyScope() override;

    // Gives the keys back to where they were when the scope opened, when they are still inside the
    // scope or nowhere. Called as the scope closes (it may fade out after).
    void giveBack();

    // Moves the keys into the scope: its first field, or the scope itself. Done by the constructor;
    // again when the scope's content changed.
    void takeFocus();
    // Presses the visible, enabled default (cancel) button; false when there is none.
    bool pressDefault();
    bool pressCancel();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> scope_;
    QPointer<QWidget> previous_;
    std::function<void()> onEscape_;
    std::function<void()> onReturn_;
};

} // namespace kit::ui
