#pragma once
// The title field of the new-notebook popover and of the notebook editor: a white line edit with a
// rounded border that applies the title rule (title_rule.h) to every edit, typed, pasted, dropped
// or put in by an input method. A refused edit leaves the text and selection as they were.

#include <QLineEdit>

#include <optional>

namespace notebooks {

// One edit of a line of text: the range [start, start + length) of the text before was replaced
// by replacement.
struct TextEdit {
    int start = 0;
    int length = 0;
    QString replacement;
};

// Which edit turned before into after, given the selection (or, with selectionLength 0, the
// cursor) before it: the selection replaced when that explains after, else the smallest single
// change (a deletion before the cursor, for one).
TextEdit inferTextEdit(const QString& before, int selectionStart, int selectionLength, const QString& after);

class TitleField : public QLineEdit {
    Q_OBJECT
public:
    // Whether an edit of text (the range [start, start + length) replaced by replacement) is taken.
    using EditRule = bool (*)(const QString& text, int start, int length, const QString& replacement);

    // A field that applies the title rule.
    explicit TitleField(QWidget* parent = nullptr);
    // A field of the same look that applies rule instead.
    TitleField(EditRule rule, QWidget* parent);

    // When on, the text is emptied the first time the user comes to the field for editing; when the
    // keys come to it as its popover opens, the text is selected instead (typing replaces it, Return
    // keeps it).
    void setClearsOnBeginEditing(bool clears) { clearsOnBeginEditing_ = clears; }
    // When on, the text is selected when the keys come to the field as its popover opens, so that
    // typing replaces it (a name being edited) and Return keeps it.
    void setSelectsWhenOpened(bool selects) { selectsWhenOpened_ = selects; }

protected:
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void textWasEdited(const QString& text);
    void remember();

    EditRule rule_;
    QString before_;
    int selectionStart_ = 0;
    int selectionLength_ = 0;
    bool clearsOnBeginEditing_ = false;
    bool clearedOnce_ = false;
    bool selectsWhenOpened_ = false;
    bool selectedOnOpening_ = false;
    // What was selected when the keys were taken away by something other than the user (the
    // window moving its screen area, an alert over the popover), given back with the keys.
    struct KeptSelection {
        QString text;
        int start = 0;
        int length = 0;
        bool cursorAtStart = false;
    };
    std::optional<KeptSelection> kept_;
};

} // namespace notebooks
