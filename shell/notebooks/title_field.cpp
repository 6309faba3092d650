#include "shell/notebooks/title_field.h"

#include "kit/ui/key_scope.h"
#include "shell/notebooks/title_rule.h"

#include <QFocusEvent>

#include <algorithm>
#include <utility>

namespace notebooks {

TextEdit inferTextEdit(const QString& before, int selectionStart, int selectionLength, const QString& after)
{
    const int start = std::clamp(selectionStart, 0, int(before.size()));
    const int length = std::clamp(selectionLength, 0, int(before.size()) - start);
    const int inserted = int(after.size()) - (int(before.size()) - length);
    if (inserted >= 0 && after.left(start) == before.left(start) &&
        after.mid(start + inserted) == before.mid(start + length))
        return {start, length, after.mid(start, inserted)};

    // The smallest change: common prefix and suffix.
    const int shorter = int(std::min(before.size(), after.size()));
    int prefix = 0;
    while (prefix < shorter && before[prefix] == after[prefix])
        ++prefix;
    int suffix = 0;
    while (suffix < shorter - prefix && before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    return {prefix, int(before.size()) - prefix - suffix, after.mid(prefix, after.size() - prefix - suffix)};
}

TitleField::TitleField(QWidget* parent) : TitleField(&titleEditAllowed, parent) {}

TitleField::TitleField(EditRule rule, QWidget* parent) : QLineEdit(parent), rule_(rule)
{
    setStyleSheet(QStringLiteral("QLineEdit { background: white; color: black; border: 1px solid #8a8a8a;"
                                 " border-radius: 6px; padding: 0 6px; }"));
    connect(this, &QLineEdit::textEdited, this, &TitleField::textWasEdited);
    remember();
}

void TitleField::remember()
{
    before_ = text();
    if (hasSelectedText()) {
        selectionStart_ = selectionStart();
        selectionLength_ = int(selectedText().size());
    } else {
        selectionStart_ = cursorPosition();
        selectionLength_ = 0;
    }
}

bool TitleField::event(QEvent* event)
{
    // Whatever an event is about to change (a key, an input method, a drop, the context menu's
    // paste), the state before it is what the edit is judged against.
    remember();
    return QLineEdit::event(event);
}

void TitleField::focusOutEvent(QFocusEvent* event)
{
    kept_.reset();
    if (event->reason() == Qt::OtherFocusReason && hasSelectedText())
        kept_ = KeptSelection{text(), selectionStart(), int(selectedText().size()), cursorPosition() == selectionStart()};
    QLineEdit::focusOutEvent(event);
}

void TitleField::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    const std::optional<KeptSelection> kept = std::exchange(kept_, std::nullopt);
    if (kept && event->reason() == Qt::OtherFocusReason && kept->text == text() && !hasSelectedText()) {
        // setSelection leaves the cursor at the far end: from the end back when it was at the start.
        if (kept->cursorAtStart)
            setSelection(kept->start + kept->length, -kept->length);
        else
            setSelection(kept->start, kept->length);
        remember();
        return;
    }
    if (selectsWhenOpened_ && !selectedOnOpening_ && kit::ui::isRoutingFocus()) {
        // Once: coming back to the field later keeps the cursor where the user left it.
        selectedOnOpening_ = true;
        selectAll();
        remember();
        return;
    }
    // Once, when the user first comes to the field: coming back from another window or from the
    // field's own context menu keeps what was typed.
    if (clearsOnBeginEditing_ && !clearedOnce_ && kit::ui::isRoutingFocus()) {
        // The keys came with the popover opening (or to what is in front): the proposal stays,
        // selected, so that typing replaces it and Return keeps it.
        clearedOnce_ = true;
        selectAll();
        remember();
        return;
    }
    if (clearsOnBeginEditing_ && !clearedOnce_ && event->reason() != Qt::ActiveWindowFocusReason
        && event->reason() != Qt::PopupFocusReason) {
        clearedOnce_ = true;
        clear();
        remember();
    }
}

void TitleField::textWasEdited(const QString& text)
{
    const TextEdit edit = inferTextEdit(before_, selectionStart_, selectionLength_, text);
    if (rule_(before_, edit.start, edit.length, edit.replacement)) {
        remember();
        return;
    }
    const QString kept = before_;
    const int start = selectionStart_;
    const int length = selectionLength_;
    setText(kept);
    if (length > 0)
        setSelection(start, length);
    else
        setCursorPosition(start);
    remember();
}

} // namespace notebooks
