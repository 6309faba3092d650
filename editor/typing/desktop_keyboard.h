#pragma once
// The keyboard as the page editor sees it on a desktop. The keyboard lies on the desk and nothing
// rises over the screen, so "the keyboard is up" means "the page's text has it": from the moment the
// text becomes the element being edited (a click or touch on the editable text gives it the focus)
// until it loses the focus to another control, is blurred or loads a page. A window that merely
// goes to the back, or a menu that opens over it, leaves the keyboard where it was.
//
// DesktopKeyboard watches the text layer for those moments and tells PageTyping that the keyboard
// will show (and, once its 0.25 s rise is over, did show) or will hide, each time with the frames
// of desktopKeyboard() for the editor's view as it is then, so that the accessory key row comes up
// along the bottom of the editor's view while the text is edited.
//
// Threading: main thread only. The watch ends with this object.

#include "editor/typing/page_typing.h"

#include "kit/foundation/clock.h"

#include <QObject>
#include <QPointer>

class QTextEdit;

namespace editor {

class DesktopKeyboard final : public QObject {
public:
    // Nothing is owned; typing and host must outlive this object, textLayer may go first.
    DesktopKeyboard(QTextEdit* textLayer, PageTyping& typing, const TypingHost& host);
    ~DesktopKeyboard() override;

    bool isUp() const { return up_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void show();
    void hide();
    KeyboardInfo keyboard() const;

    QPointer<QTextEdit> layer_;
    QPointer<QWidget> viewport_;
    PageTyping& typing_;
    const TypingHost& host_;
    bool up_ = false;
    kit::TimerId didShow_ = 0;
    kit::Timers timers_;
};

} // namespace editor
