#pragma once
// What typing asks of the page's text layer: the operations of PageTextViewSub that PageTyping
// uses, as an interface, so that the typing rules' sequencing runs against a fake in tests.
// PageTextTyping is the real one, over the editor's PageTextViewSub.
//
// A reading that fails (no page loaded) answers nullopt, 0 or an empty rectangle; commands on a
// missing layer do nothing.

#include "kit/text/text_commands.h"

#include <QPointer>
#include <QRectF>
#include <QString>

#include <optional>

class PageTextViewSub;

namespace editor {

class TypingText {
public:
    virtual ~TypingText() = default;

    // ---- Reading ----
    virtual std::optional<QString> html() const = 0;
    virtual std::optional<QString> text() const = 0;
    virtual int length() const = 0;
    virtual int currentTotalRange() const = 0;
    virtual QRectF rectForSelectedText() const = 0;
    virtual void updateLineTest() = 0;
    virtual double contentHeight() = 0;
    // True while the text is the element being edited (the keyboard is its own).
    virtual bool isEditing() const = 0;

    // ---- Changing ----
    virtual void setHTML(const std::optional<QString>& pageHtml) = 0;
    // Reloads the page HTML to take a change back; a text that had the keys keeps them, its caret
    // where it was as far as the shorter text allows.
    virtual void takeBack(const std::optional<QString>& pageHtml) { setHTML(pageHtml); }
    virtual void insertHTMLAtCaret(const QString& snippet) = 0;
    virtual bool queryCommandState(kit::text::EditCommand command) const = 0;
    virtual QString queryCommandValue(kit::text::EditCommand command) const = 0;
    virtual void execCommand(kit::text::EditCommand command, const QString& value = {}) = 0;

    // ---- Highlights, editing, scrolling ----
    virtual int highlightAllOccurencesOfString(const QString& text) = 0;
    virtual void removeAllHighlights() = 0;
    // Ends editing: the text loses the focus, which puts the keyboard away. It stays editable.
    virtual void endEditing() = 0;
    // Keeps the layer's own scrolling at (0, 0), so that only the page scrolls.
    virtual void pinScrollOffset() = 0;
};

class PageTextTyping final : public TypingText {
public:
    // view may be null (answers as a layer without a page) and may go away.
    explicit PageTextTyping(PageTextViewSub* view);

    std::optional<QString> html() const override;
    std::optional<QString> text() const override;
    int length() const override;
    int currentTotalRange() const override;
    QRectF rectForSelectedText() const override;
    void updateLineTest() override;
    double contentHeight() override;
    bool isEditing() const override;
    void setHTML(const std::optional<QString>& pageHtml) override;
    void takeBack(const std::optional<QString>& pageHtml) override;
    void insertHTMLAtCaret(const QString& snippet) override;
    bool queryCommandState(kit::text::EditCommand command) const override;
    QString queryCommandValue(kit::text::EditCommand command) const override;
    void execCommand(kit::text::EditCommand command, const QString& value = {}) override;
    int highlightAllOccurencesOfString(const QString& text) override;
    void removeAllHighlights() override;
    void endEditing() override;
    void pinScrollOffset() override;

private:
    QPointer<PageTextViewSub> view_;
};

} // namespace editor
