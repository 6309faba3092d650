#include "kit/text/rich_text_view.h"

#include "kit/text/document_bridge.h"
#include "kit/text/page_html.h"
#include "kit/text/text_environment.h"

#include <QAbstractTextDocumentLayout>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QGraphicsProxyWidget>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <memory>

namespace kit::text {

RichTextView::RichTextView(QWidget* parent) : QTextEdit(parent)
{
    installFontAliases();
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The page scrolls in the editor, never inside the text layer, so that a point of the view is
    // always the same point of the page.
    for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, this, [bar](int value) {
            if (value != 0)
                bar->setValue(0);
        });
    setTabChangesFocus(true); // like an editable web element: no tab characters in a page
    setUndoRedoEnabled(true);
    applyLook();
    setEditable(false);
}

RichTextView::~RichTextView() = default;

void RichTextView::applyLook()
{
    QFont font(look_.fontFamily);
    font.setPixelSize(std::max(1, int(look_.fontPixelSize + 0.5)));
    setFont(font);
    setLineWrapMode(QTextEdit::FixedPixelWidth);
    setLineWrapColumnOrWidth(int(look_.width + 0.5));
    setLayoutDirection(look_.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    QPalette pal = palette();
    const QColor base = look_.transparent ? QColor(Qt::transparent) : QColor(Qt::white);
    pal.setColor(QPalette::Base, base);
    pal.setColor(QPalette::Window, base);
    pal.setColor(QPalette::Text, Qt::black);
    setPalette(pal);
    setAutoFillBackground(!look_.transparent);
    viewport()->setAutoFillBackground(!look_.transparent);
    setUpDocument(*document(), look_);
}

bool RichTextView::loadPage(const PageLook& look, const std::optional<QString>& pageHtml)
{
    blur();
    clearHighlights();
    twin_.reset();
    if (!(look == look_)) {
        look_ = look;
        applyLook();
    }
    if (pageHtml && pageHtml->size() > kMaxPageHtmlLength) {
        writeRichText(*document(), RichText{}, look_);
        hasPage_ = false;
        setEditable(false);
        return false;
    }
    writeRichText(*document(), pageHtml ? parsePageHtml(*pageHtml) : RichText{}, look_);
    hasPage_ = true;
    setTextCursor(QTextCursor(document()));
    setEditable(look_.editable);
    return true;
}

std::optional<QString> RichTextView::innerHtml() const
{
    if (!hasPage_)
        return std::nullopt;
    return serializePageHtml(readRichText(*document()));
}

std::optional<QString> RichTextView::innerText() const
{
    if (!hasPage_)
        return std::nullopt;
    return readRichText(*document()).plainText();
}

int RichTextView::caretCharacterOffset() const
{
    if (!hasPage_)
        return 0;
    const int end = textCursor().selectionEnd();
    return end - document()->findBlock(end).blockNumber();
}

int RichTextView::caretLineIndex() const
{
    if (!hasPage_)
        return 0;
    return document()->findBlock(textCursor().selectionEnd()).blockNumber();
}

QRectF RichTextView::selectedTextRect() const
{
    if (!hasPage_)
        return {};
    const int end = textCursor().selectionEnd();
    const QTextBlock block = document()->findBlock(end);
    // Asking for the block's rectangle lays it out, so its lines exist below.
    const QRectF blockRect = document()->documentLayout()->blockBoundingRect(block);
    const int inBlock = end - block.position();
    const QTextLine line = block.layout()->lineForTextPosition(inBlock);
    if (!line.isValid())
        return {};
    // The view never scrolls, so the document's coordinates are the page's.
    return QRectF(blockRect.left() + line.cursorToX(inBlock), blockRect.top() + line.y(), 1, line.height());
}

void RichTextView::copyToMeasuringTwin()
{
    twin_.reset(document()->clone());
    setUpDocument(*twin_, look_);
}

double RichTextView::measuringTwinHeight() const
{
    return twin_ ? laidOutHeight(*twin_, look_) : 0.0;
}

void RichTextView::setEditable(bool editable)
{
    editable = editable && hasPage_;
    setReadOnly(!editable);
    // Only a touch or a click makes the page the element being edited, never the window coming to
    // the front.
    // Editable text takes the keys from a click and from Tab, as any field of a form.
    setFocusPolicy(editable ? Qt::StrongFocus : Qt::NoFocus);
}

bool RichTextView::isEditable() const
{
    return !isReadOnly();
}

void RichTextView::blur()
{
    if (hasFocus()) {
        clearFocus();
        // Shown through a stage (a scaled window, a zoomed page), a view whose focus is cleared is
        // not told so: its caret would blink on where no key arrives any more.
        if (window()->graphicsProxyWidget()) {
            QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
            QCoreApplication::sendEvent(this, &out);
        }
    }
    active_ = false;
}

void RichTextView::pasteHtmlAtCaret(const QString& html)
{
    if (!hasPage_)
        return;
    QTextCursor cursor = textCursor();
    insertRichText(cursor, parsePageHtml(html, LineBreaks::AreBreaks, HtmlScope::Fragment));
    setTextCursor(cursor);
}

bool RichTextView::queryCommandState(EditCommand command) const
{
    return hasPage_ && kit::text::queryCommandState(textCursor(), command);
}

QString RichTextView::queryCommandValue(EditCommand command) const
{
    if (!hasPage_)
        return {};
    return kit::text::queryCommandValue(textCursor(), command, look_);
}

bool RichTextView::execCommand(EditCommand command, const QString& value)
{
    if (!hasPage_)
        return false;
    QTextCursor cursor = textCursor();
    const bool done = kit::text::execCommand(cursor, command, value, look_);
    if (done)
        setTextCursor(cursor);
    return done;
}

int RichTextView::highlightAll(const QString& text)
{
    clearHighlights();
    if (!hasPage_ || text.isEmpty())
        return 0;
    QTextCharFormat mark;
    mark.setBackground(look_.highlight);
    QList<QTextEdit::ExtraSelection> marks;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        const QString line = block.text();
        for (qsizetype at = line.indexOf(text, 0, Qt::CaseInsensitive); at >= 0;
             at = line.indexOf(text, at + text.size(), Qt::CaseInsensitive)) {
            QTextCursor hit(document());
            hit.setPosition(block.position() + int(at));
            hit.setPosition(block.position() + int(at + text.size()), QTextCursor::KeepAnchor);
            marks.append({hit, mark});
        }
    }
    setExtraSelections(marks);
    return int(marks.size());
}

void RichTextView::clearHighlights()
{
    setExtraSelections({});
}

int RichTextView::highlightCount() const
{
    return int(extraSelections().size());
}

void RichTextView::setEditMenuItems(std::vector<EditMenuItem> items)
{
    menuItems_ = std::move(items);
}

QMenu* RichTextView::createEditMenu(const QPoint& position)
{
    // The standard actions in a menu that is a window of the desktop at the desktop's size, even
    // when this view is shown scaled in a stage: a menu made as this view's child would be drawn
    // into the stage, as small as everything there. (The flag counts only when the parent is set.)
    const std::unique_ptr<QMenu> standard(createStandardContextMenu(position));
    auto* menu = new QMenu;
    menu->setParent(this, menu->windowFlags() | Qt::BypassGraphicsProxyWidget);
    for (QAction* action : standard->actions()) {
        action->setParent(menu);
        menu->addAction(action);
    }
    if (!menuItems_.empty())
        menu->addSeparator();
    for (const EditMenuItem& item : menuItems_) {
        QAction* action = menu->addAction(item.title);
        connect(action, &QAction::triggered, this, [run = item.run] {
            if (run)
                run();
        });
    }
    return menu;
}

void RichTextView::contextMenuEvent(QContextMenuEvent* event)
{
    std::unique_ptr<QMenu> menu(createEditMenu(event->pos()));
    menu->exec(event->globalPos());
}

void RichTextView::focusInEvent(QFocusEvent* event)
{
    // Coming back with its window, the view is as active as it was when the window went away.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        active_ = true;
    QTextEdit::focusInEvent(event);
}

void RichTextView::focusOutEvent(QFocusEvent* event)
{
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        active_ = false;
    QTextEdit::focusOutEvent(event);
}

void RichTextView::mousePressEvent(QMouseEvent* event)
{
    // A press on an editable page makes it the element being edited even when it already holds
    // the keyboard focus (a window gives its only widget the focus when it comes to the front).
    if (isEditable() && event->button() == Qt::LeftButton)
        active_ = true;
    QTextEdit::mousePressEvent(event);
}

void RichTextView::keyPressEvent(QKeyEvent* event)
{
    // Shift+Return would put a line separator inside a line; a page knows only whole lines.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && (event->modifiers() & Qt::ShiftModifier)) {
        QKeyEvent plain(event->type(), event->key(), event->modifiers() & ~Qt::ShiftModifier, event->text(),
                        event->isAutoRepeat(), ushort(event->count()));
        QTextEdit::keyPressEvent(&plain);
        event->setAccepted(plain.isAccepted());
        return;
    }
    QTextEdit::keyPressEvent(event);
}

bool RichTextView::canInsertFromMimeData(const QMimeData* source) const
{
    return hasPage_ && (source->hasHtml() || source->hasText());
}

void RichTextView::insertFromMimeData(const QMimeData* source)
{
    if (!hasPage_ || isReadOnly())
        return;
    // Pasted mark-up goes through the page's own reader, so the page never holds anything its
    // mark-up cannot store.
    RichText text;
    if (source->hasHtml())
        text = parsePageHtml(source->html(), LineBreaks::AreSpaces);
    else if (source->hasText())
        text = RichText::fromPlainText(source->text());
    else
        return;
    QTextCursor cursor = textCursor();
    insertRichText(cursor, text);
    setTextCursor(cursor);
}

QMimeData* RichTextView::createMimeDataFromSelection() const
{
    auto* data = new QMimeData;
    const RichText selected = readRichText(textCursor());
    data->setHtml(serializePageHtml(selected));
    data->setText(selected.plainText());
    return data;
}

} // namespace kit::text
