#pragma once
// The page's text layer: the rich text view that lies over the paper at (68, 58), 692 x 952 page
// points, and holds the open page's typed text. It always shows the page document
// (page_document.h) around one page HTML; everything the editor does with typed text goes through
// it: load a page, read its HTML and plain text back, ask where the caret is, insert snippets,
// highlight search hits, measure how much of the page the text fills, and tell the editor when the
// user touches the text.
//
// The format queries and editing commands the typing code sends (bold, italic, underline, font
// size, font name, colour) are the kit view's queryCommandState / queryCommandValue /
// execCommand, which this class inherits.
//
// Reading can fail: before the first page is loaded, and after a page whose HTML was refused. A
// failed read answers nullopt, never an empty text that a save would store over the page.
//
// Threading: main thread only.

#include "kit/foundation/clock.h"
#include "kit/text/rich_text_view.h"

#include <QDateTime>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>

class PageTextViewSub : public kit::text::RichTextView {
public:
    // Posted (default centre) at every touch on the text, before the view handles it, in this order.
    static inline const QString kDidBeginEditing = QStringLiteral("didBeginEditing");
    static inline const QString kTextViewDidChangeSelection = QStringLiteral("textViewDidChangeSelection");

    explicit PageTextViewSub(QWidget* parent = nullptr);
    ~PageTextViewSub() override;

    // ---- Loading -------------------------------------------------------------------------------
    // Builds the page document around the page HTML (none: an empty page; the direction from the
    // first input language) and loads it, replacing text, highlights and undo history. A stored
    // "\n" shows as a line break.
    void setHTML(const std::optional<QString>& pageHtml);

    // ---- Reading -------------------------------------------------------------------------------
    // The page HTML, in our compact mark-up; nullopt when the view holds no page.
    std::optional<QString> html() const;
    // The plain text, lines joined by "\n" (a literal "<br>" also reads as "\n" and "&nbsp;" as a
    // blank); nullopt when the view holds no page.
    std::optional<QString> text() const;
    // Length of text(); 0 when there is none.
    int length() const;
    // The caret's position in text(): the characters before the end of the selection plus the
    // line breaks before it. 0 without a page.
    int currentTotalRange() const;
    // The caret's rectangle in page points from the view's origin; all zero without a page.
    QRectF rectForSelectedText() const;

    // ---- Measuring -----------------------------------------------------------------------------
    // Copies the current text into the measuring twin.
    void updateLineTest();
    // updateLineTest, then the twin's height in points; 30 when that is 0.
    double contentHeight();

    // ---- Editing state -------------------------------------------------------------------------
    void enableEdit();
    // Not editable any more, and the focus goes (which puts the keyboard away).
    void disableEdit();
    // True while the text is the element being edited (from a touch until it blurs).
    bool isEditing() const;

    // ---- Inserting -----------------------------------------------------------------------------
    // Inserts page mark-up at the caret, in place of the selection, caret after it. Quotes,
    // backslashes and line breaks arrive as written (a line break starts a new line).
    void insertHTMLAtCaret(const QString& snippet);
    // Today's date in the current locale's form of "EdMMM", at the caret.
    void insertDate();
    // The time now, "HH:mm:ss" in the system time zone, at the caret.
    void insertTime();
    // Puts the two insert items in the edit menu after the standard ones, titled with the date and
    // the time of this call; the inserted values are taken when an item is chosen.
    void loadMenu();

    // ---- Search highlights ---------------------------------------------------------------------
    // Highlights every occurrence of text (case-insensitive) and answers their number; the
    // highlights go 3.0 s later. They are never part of html().
    int highlightAllOccurencesOfString(const QString& text);
    void removeAllHighlights();

    // ---- Sources (tests replace them) ----------------------------------------------------------
    void setRightToLeftSource(std::function<bool()> source) { rightToLeft_ = std::move(source); }
    void setDateSource(std::function<QDateTime()> source) { now_ = std::move(source); }

protected:
    // Mark-up pasted from another program comes in as its text with the tags stripped (the
    // clipboard itself is never changed); what was copied from a page keeps its formatting.
    void insertFromMimeData(const QMimeData* source) override;
    QMimeData* createMimeDataFromSelection() const override;
    bool viewportEvent(QEvent* event) override;
    // A caret moved by the keys, or the keys coming to the text from Tab, a shortcut or a closing
    // alert, counts as a touch: the same notifications go out. Ctrl+B, Ctrl+I and Ctrl+U toggle bold, italic and underline.
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    std::function<bool()> rightToLeft_;
    std::function<QDateTime()> now_;
    kit::Timers timers_;
};
