/*
 * Turns the text layer's focus changes and clicks into will-show, did-show and will-hide calls on
 * PageTyping. The filters go on the layer and its viewport when the object is built and come off
 * when it is destroyed. up_ makes a repeated show or hide do nothing, and the did-show call waits
 * the keyboard's duration on the kit timers.
 */
#include "editor/typing/desktop_keyboard.h"

#include <QFocusEvent>
#include <QMouseEvent>
#include <QTextEdit>

namespace editor {

namespace {

// The focus moves between the application's own controls, not with its window.
bool isFocusMove(const QEvent* event)
{
    // This is called only for focus events, so the cast holds. Window activation and popups are
    // not counted as moves.
    const Qt::FocusReason reason = static_cast<const QFocusEvent*>(event)->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

} // namespace

DesktopKeyboard::DesktopKeyboard(QTextEdit* textLayer, PageTyping& typing, const TypingHost& host)
    : layer_(textLayer), viewport_(textLayer ? textLayer->viewport() : nullptr), typing_(typing), host_(host)
{
    if (layer_)
        layer_->installEventFilter(this);
    if (viewport_)
        viewport_->installEventFilter(this);
}

DesktopKeyboard::~DesktopKeyboard()
{
    if (layer_)
        layer_->removeEventFilter(this);
    if (viewport_)
        viewport_->removeEventFilter(this);
}

bool DesktopKeyboard::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == layer_) {
        if (event->type() == QEvent::FocusIn && isFocusMove(event))
            show();
        else if (event->type() == QEvent::FocusOut && isFocusMove(event))
            hide();
    } else if (watched == viewport_ && event->type() == QEvent::MouseButtonPress) {
        // A click on editable text that already holds the focus (given with its window) makes it
        // the element being edited all the same.
        const auto* press = static_cast<const QMouseEvent*>(event);
        if (press->button() == Qt::LeftButton && layer_ && !layer_->isReadOnly() && layer_->hasFocus())
            show();
    }
    // Every event still goes on to the text layer.
    return false;
}

KeyboardInfo DesktopKeyboard::keyboard() const
{
    return desktopKeyboard(host_.statusBarOrientation(), host_.viewSize());
}

void DesktopKeyboard::show()
{
    if (up_)
        return;
    up_ = true;
    const KeyboardInfo info = keyboard();
    typing_.keyboardWillShow(info);
    didShow_ = timers_.after(info.duration, [this] {
        didShow_ = 0;
        typing_.keyboardDidShow();
    });
}

void DesktopKeyboard::hide()
{
    if (!up_)
        return;
    up_ = false;
    // A hide during the rise cancels the pending did-show, so keyboardDidShow never follows
    // keyboardWillHide.
    timers_.cancel(didShow_);
    didShow_ = 0;
    typing_.keyboardWillHide(keyboard());
}

} // namespace editor
