#pragma once
// The page's text view: a rich text editor that holds one page's text and answers, with one typed
// operation each, every question the page editor asks of it. Nothing in a page ever runs; the view
// reads the page HTML into a QTextDocument (page_html.h, document_bridge.h) and writes it back in
// the compact page mark-up.
//
// The look (width, line height, font, highlight colour, direction, editability) comes from the
// page document's head (page_look.h). The view never scrolls itself: the editor moves the page.
// Search highlights are an overlay of the view, never part of the text, so a save while they show
// stores the page as it is.
//
// Text goes in only through loadPage, pasteHtmlAtCaret, typing and pasting (QTextEdit's own
// setHtml/setPlainText/append bypass the page's reader and are not for callers), so the document
// never holds anything the page HTML cannot store.
//
// Threading: main thread only, like every widget.

#include "kit/text/page_look.h"
#include "kit/text/text_commands.h"

#include <QRectF>
#include <QString>
#include <QTextEdit>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QMenu;
class QTextDocument;

namespace kit::text {

// An item the page adds to the view's edit menu, after the standard ones.
struct EditMenuItem {
    QString title;
    std::function<void()> run;
};

class RichTextView : public QTextEdit {
public:
    explicit RichTextView(QWidget* parent = nullptr);
    ~RichTextView() override;

    // ---- Loading -------------------------------------------------------------------------------
    // The largest page HTML the view loads. Longer input is no page this application wrote; it is
    // refused rather than shown in part and then saved over the page.
    static constexpr qsizetype kMaxPageHtmlLength = 16 * 1024 * 1024;

    // Shows a page: the look of its document and its page HTML (none: an empty page). Replaces the
    // text, the highlights, the undo history and the measuring twin; the caret goes to the start
    // and the view loses the focus. Answers false for refused HTML: the view then holds no page.
    bool loadPage(const PageLook& look, const std::optional<QString>& pageHtml);
    // False before the first load and after a refused one. Without a page every reading fails
    // (nullopt, 0 or an empty rectangle), nothing can be typed, inserted or styled.
    bool hasPage() const { return hasPage_; }
    const PageLook& look() const { return look_; }

    // ---- Reading -------------------------------------------------------------------------------
    // The page HTML of what the view shows (page_html.h); nullopt without a page.
    std::optional<QString> innerHtml() const;
    // The plain text, lines joined by "\n"; nullopt without a page.
    std::optional<QString> innerText() const;
    // Characters of the text before the end of the selection, not counting line breaks.
    int caretCharacterOffset() const;
    // The line (from 0) that holds the end of the selection.
    int caretLineIndex() const;
    // The caret's rectangle at the end of the selection, in page points from the view's origin.
    QRectF selectedTextRect() const;

    // ---- Measuring twin ------------------------------------------------------------------------
    // Copies the current text into the measuring twin, a document of the page's width with no
    // height limit.
    void copyToMeasuringTwin();
    // The twin's height in points: the page's line height for every laid-out line; 0 while the
    // twin is empty (after a load, before copyToMeasuringTwin).
    double measuringTwinHeight() const;

    // ---- Editing state -------------------------------------------------------------------------
    // Editable: the user can type, and a touch gives the view the focus. Not editable: the text
    // can only be selected and the view takes no focus.
    void setEditable(bool editable);
    bool isEditable() const;
    // Takes the focus away (which also puts the keyboard away).
    void blur();
    // Whether the view is the element being edited: true from the moment it takes the focus until
    // it loses it to another widget, blurs or loads a page. A window that merely becomes inactive
    // (a menu, another window) leaves it true.
    bool isActiveElement() const { return active_; }

    // ---- Changing the text ---------------------------------------------------------------------
    // Inserts page mark-up at the caret in place of the selection and puts the caret after it.
    void pasteHtmlAtCaret(const QString& html);
    bool queryCommandState(EditCommand command) const;
    QString queryCommandValue(EditCommand command) const;
    bool execCommand(EditCommand command, const QString& value = {});

    // ---- Search highlights (overlay) -----------------------------------------------------------
    // Marks every occurrence of text (case-insensitive, within a line, not overlapping) in the
    // look's highlight colour, replacing earlier marks; answers their number. An empty text marks
    // nothing.
    int highlightAll(const QString& text);
    void clearHighlights();
    int highlightCount() const;

    // ---- Edit menu -----------------------------------------------------------------------------
    void setEditMenuItems(std::vector<EditMenuItem> items);
    // The context menu: the standard items, then the page's own. The caller owns it.
    QMenu* createEditMenu(const QPoint& position);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    QMimeData* createMimeDataFromSelection() const override;

private:
    void applyLook();

    PageLook look_;
    bool hasPage_ = false;
    bool active_ = false;
    std::unique_ptr<QTextDocument> twin_;
    std::vector<EditMenuItem> menuItems_;
};

} // namespace kit::text
