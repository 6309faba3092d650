/*
 * PageTextTyping forwards each TypingText call to the PageTextViewSub it was built with, held
 * through a QPointer so that a view that has been destroyed reads as null. With no view, every
 * reading answers its empty value (nullopt, 0, false, an empty rectangle or string) and every
 * command does nothing. Only takeBack and pinScrollOffset do more than pass the call on.
 */
#include "editor/typing/typing_text.h"

#include "editor/page_text/page_text_view_sub.h"

#include <QScrollBar>
#include <QTextCursor>

#include <algorithm>

namespace editor {

PageTextTyping::PageTextTyping(PageTextViewSub* view)
    : view_(view)
{
}

std::optional<QString> PageTextTyping::html() const
{
    return view_ ? view_->html() : std::nullopt;
}

std::optional<QString> PageTextTyping::text() const
{
    return view_ ? view_->text() : std::nullopt;
}

int PageTextTyping::length() const
{
    return view_ ? view_->length() : 0;
}

int PageTextTyping::currentTotalRange() const
{
    return view_ ? view_->currentTotalRange() : 0;
}

QRectF PageTextTyping::rectForSelectedText() const
{
    return view_ ? view_->rectForSelectedText() : QRectF();
}

void PageTextTyping::updateLineTest()
{
    if (view_)
        view_->updateLineTest();
}

double PageTextTyping::contentHeight()
{
    // Without a view the height is 30, not 0. That is far below kFullPageHeight (930), so a
    // missing layer never counts as a full page.
    return view_ ? view_->contentHeight() : 30.0;
}

bool PageTextTyping::isEditing() const
{
    return view_ && view_->isEditing();
}

void PageTextTyping::setHTML(const std::optional<QString>& pageHtml)
{
    if (view_)
        view_->setHTML(pageHtml);
}

void PageTextTyping::takeBack(const std::optional<QString>& pageHtml)
{
    if (!view_)
        return;
    // Both the editing state and the caret are read before setHTML, because reloading the HTML
    // replaces the document that the cursor points into.
    const bool editing = view_->isEditing();
    const int caret = view_->textCursor().position();
    view_->setHTML(pageHtml);
    if (!editing)
        return;
    // The text gets the focus back so that the keyboard stays with it after the reload.
    view_->setFocus(Qt::OtherFocusReason);
    QTextCursor cursor = view_->textCursor();
    // Moving to End finds the new text's length, and the old caret is clamped to it. For example,
    // a caret at 120 in a text reloaded to 100 characters lands at 100.
    cursor.movePosition(QTextCursor::End);
    cursor.setPosition(std::min(caret, cursor.position()));
    view_->setTextCursor(cursor);
}

void PageTextTyping::insertHTMLAtCaret(const QString& snippet)
{
    if (view_)
        view_->insertHTMLAtCaret(snippet);
}

bool PageTextTyping::queryCommandState(kit::text::EditCommand command) const
{
    return view_ && view_->queryCommandState(command);
}

QString PageTextTyping::queryCommandValue(kit::text::EditCommand command) const
{
    return view_ ? view_->queryCommandValue(command) : QString();
}

void PageTextTyping::execCommand(kit::text::EditCommand command, const QString& value)
{
    if (view_)
        view_->execCommand(command, value);
}

int PageTextTyping::highlightAllOccurencesOfString(const QString& text)
{
    return view_ ? view_->highlightAllOccurencesOfString(text) : 0;
}

void PageTextTyping::removeAllHighlights()
{
    if (view_)
        view_->removeAllHighlights();
}

void PageTextTyping::endEditing()
{
    if (view_)
        view_->blur();
}

void PageTextTyping::pinScrollOffset()
{
    if (!view_)
        return;
    // Both bars go to 0, so any scrolling the layer did on its own is undone and only the page
    // scrolls.
    view_->horizontalScrollBar()->setValue(0);
    view_->verticalScrollBar()->setValue(0);
}

} // namespace editor
