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
//
// What is in front takes the keys. Scopes and holds lie over the screens in the order they opened,
// and shown alerts lie above them all (the last shown on top). The front-most of them takes every
// key typed in its window: a key typed while the keys are behind it or nowhere (a field under a
// popover, a page under a sheet, the stage of a scaled window whose focus lies behind) goes to it
// instead, and no shortcut of a screen behind runs. When the front-most closes, the keys go to the
// one under it, and back where they were only when nothing is left. A scope opened under an alert
// waits for the alert to go before it takes the keys.
//
// A hold (KeyHold) takes the keys and gives them to nothing: while a lock screen is on its way, no
// key reaches the notebooks under its cover.
//
// Typing that would reach nothing (StrayKeys): a screen that took the keys from its own field (a
// turn of the window ends editing) says where typing goes on, so the keys typed next are not lost.
//
// Threading: main thread only.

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

// Whether an alert, a scope or a hold lies over the screens now: a screen underneath then leaves
// the keys where they are.
bool keysTakenByLayer();
// Puts the keys in the front-most alert or scope (a hold keeps them from everything); false when
// nothing lies over the screens.
bool keysToFrontLayer();
// True while the keys are being moved into an opening or front-most scope, for a field that tells
// this from a user coming to it (a field that empties itself when the user begins editing selects
// its proposal instead, so that typing replaces it and Return keeps it).
bool isRoutingFocus();
// A layer closed while it had the keys (or they were nowhere): they go back to previous when
// nothing else lies over the screens or previous lies inside the front-most (an alert closed over a
// popover's second field); else into the front-most.
void giveKeysBack(QWidget* previous);
// From now on keys typed reach the front-most layer (an alert calls it as it shows; scopes and holds
// do it themselves).
void routeKeysToFrontLayer();

class KeyScope : public QObject {
public:
    // onEscape closes or cancels what the scope covers; onReturn (optional) replaces pressing the
    // marked default button.
    KeyScope(QWidget* scope, std::function<void()> onEscape, std::function<void()> onReturn = {});
    ~KeyScope() override;

    // The scope no longer lies over the screens: the keys go to the scope that is now front-most,
    // or, when nothing is left, back to where they were when this scope opened (when they are still
    // inside it or nowhere). Called as the scope closes (it may fade out after).
    void giveBack();

    // Moves the keys into the scope: its first field, or the scope itself. Done by the constructor;
    // again when the scope's content changed. Nothing while something lies in front of it.
    void takeFocus();
    // Presses the visible, enabled default (cancel) button; false when there is none.
    bool pressDefault();
    bool pressCancel();

    QWidget* scope() const { return scope_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> scope_;
    QPointer<QWidget> previous_;
    std::function<void()> onEscape_;
    std::function<void()> onReturn_;
    Qt::FocusPolicy policy_ = Qt::NoFocus;
    bool open_ = false;
};

class KeyHold : public QObject {
public:
    // While it lives, keys typed in the window that shows within reach nothing, unless an alert or a
    // scope opened after it has them. The keys leave whatever had them, and come back to it when
    // the hold ends with nothing else in front.
    explicit KeyHold(QWidget* within, QObject* parent = nullptr);
    ~KeyHold() override;

private:
    QPointer<QWidget> within_;
    QPointer<QWidget> previous_;
};

class StrayKeys : public QObject {
public:
    // While view is shown and nothing lies over the screens, a key that types (a character, Return,
    // Tab, Backspace, Delete, an arrow, Home or End, with no modifier but Shift) in view's window
    // while the keys are nowhere in it (no widget has them, or only what shows view: the window, its
    // stage, the screen area) goes to what home() answers, which takes the keys with it; home()
    // answering null leaves the key where it was going. Lives as long as view.
    StrayKeys(QWidget* view, std::function<QWidget*()> home);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> view_;
    std::function<QWidget*()> home_;
};

} // namespace kit::ui
