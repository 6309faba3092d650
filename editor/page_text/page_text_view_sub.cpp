/*
 * Implements the page text layer on top of the kit rich text view, mostly by forwarding to a kit
 * operation and adding the page rules around it. Loading takes the look from the page document
 * head. Reading turns a missing page into nullopt, and the date and time are escaped before they
 * go in as mark-up. Input handlers post the begin-editing and selection-changed notifications for
 * presses, caret-moving keys and some focus changes. Direction and the clock come from replaceable
 * functions called each time they are needed.
 */
#include "editor/page_text/page_text_view_sub.h"

#include "editor/page_text/page_document.h"
#include "kit/foundation/date_format.h"
#include "kit/foundation/log.h"
#include "kit/foundation/notification_center.h"
#include "kit/text/page_look.h"
#include "kit/text/text_environment.h"
#include "shell/app_delegate/tessaron_app_delegate.h"

#include <QMimeData>

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {
const QString kDateTemplate = QStringLiteral("EdMMM");
const QString kTimePattern = QStringLiteral("HH:mm:ss");
constexpr double kHighlightSeconds = 3.0;
} // namespace

PageTextViewSub::PageTextViewSub(QWidget* parent)
    : RichTextView(parent),
      rightToLeft_(&kit::text::firstInputLanguageIsRightToLeft),
      now_(&QDateTime::currentDateTime)
{
    // Touches come as touch events first, so that each touch is told once before any mouse event
    // Qt makes of it.
    viewport()->setAttribute(Qt::WA_AcceptTouchEvents);
}

PageTextViewSub::~PageTextViewSub() = default;

namespace {
// Marks what a page put on the clipboard, so that pasting it into a page keeps its formatting.
const QString kPageCopyFormat = QStringLiteral("application/x-inkwright-page-text");
} // namespace

QMimeData* PageTextViewSub::createMimeDataFromSelection() const
{
    // The marker is added alongside whatever formats the base supplies; only its presence is ever
    // checked, never its value.
    QMimeData* data = RichTextView::createMimeDataFromSelection();
    data->setData(kPageCopyFormat, QByteArray("1"));
    return data;
}

void PageTextViewSub::insertFromMimeData(const QMimeData* source)
{
    // Only foreign data that has both HTML and a text form is stripped; plain text, HTML without
    // text, and page copies go to the base unchanged.
    if (source->hasHtml() && source->hasText() && !source->hasFormat(kPageCopyFormat)) {
        // A fresh object carries the stripped text, so the source data is never modified.
        QMimeData stripped;
        stripped.setText(TessaronAppDelegate::stripTags(source->text()));
        RichTextView::insertFromMimeData(&stripped);
        return;
    }
    RichTextView::insertFromMimeData(source);
}

void PageTextViewSub::setHTML(const std::optional<QString>& pageHtml)
{
    // The direction is read at every load, so a change of input language takes effect with the
    // next page loaded.
    const kit::text::PageLook look = kit::text::readPageLook(page_document::head(rightToLeft_()));
    if (!loadPage(look, pageHtml))
        kit::log(QStringLiteral("page text not loaded: %1 characters of HTML").arg(pageHtml ? pageHtml->size() : 0));
}

std::optional<QString> PageTextViewSub::html() const
{
    return innerHtml();
}

std::optional<QString> PageTextViewSub::text() const
{
    std::optional<QString> t = innerText();
    if (t) {
        // Example: the text "a<br>b&nbsp;c" reads as a, newline, b, blank, c.
        t->replace(QStringLiteral("<br>"), QStringLiteral("\n"));
        t->replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    }
    return t;
}

int PageTextViewSub::length() const
{
    const std::optional<QString> t = text();
    // The length is in UTF-16 units of the converted text, so each "<br>" counts as one.
    return t ? int(t->size()) : 0;
}

int PageTextViewSub::currentTotalRange() const
{
    if (!hasPage())
        return 0;
    // Example: 10 characters before the caret plus a line index of 2 gives 12.
    return caretCharacterOffset() + caretLineIndex();
}

QRectF PageTextViewSub::rectForSelectedText() const
{
    return selectedTextRect();
}

void PageTextViewSub::updateLineTest()
{
    copyToMeasuringTwin();
}

double PageTextViewSub::contentHeight()
{
    updateLineTest();
    const double height = measuringTwinHeight();
    // An empty measure counts as one 30-point line, matching the page's line height.
    return height == 0 ? 30.0 : height;
}

void PageTextViewSub::enableEdit()
{
    setEditable(true);
}

void PageTextViewSub::disableEdit()
{
    setEditable(false);
    // Editing is turned off before the blur, so focus leaves a text that no longer accepts input.
    blur();
}

bool PageTextViewSub::isEditing() const
{
    return isActiveElement();
}

void PageTextViewSub::insertHTMLAtCaret(const QString& snippet)
{
    pasteHtmlAtCaret(snippet);
}

void PageTextViewSub::insertDate()
{
    // Escaping keeps any "<" or "&" in the formatted date from being read as mark-up by the
    // insert.
    insertHTMLAtCaret(kit::formatDateTemplate(now_(), kDateTemplate).toHtmlEscaped());
}

void PageTextViewSub::insertTime()
{
    insertHTMLAtCaret(kit::formatDatePattern(now_(), kTimePattern).toHtmlEscaped());
}

void PageTextViewSub::loadMenu()
{
    const QDateTime now = now_();
    // The titles use this call's time, while each action calls insertDate or insertTime, which
    // read the clock again when chosen.
    setEditMenuItems({
        {kit::formatDateTemplate(now, kDateTemplate), [this] { insertDate(); }},
        {kit::formatDatePattern(now, kTimePattern), [this] { insertTime(); }},
    });
}

int PageTextViewSub::highlightAllOccurencesOfString(const QString& text)
{
    const int hits = highlightAll(text);
    // The count is returned at once; the highlights are cleared later by the timer, not here.
    timers_.after(kHighlightSeconds, [this] { removeAllHighlights(); });
    return hits;
}

void PageTextViewSub::removeAllHighlights()
{
    clearHighlights();
}

bool PageTextViewSub::viewportEvent(QEvent* event)
{
    // A touch begin or pen press always counts; a mouse press counts only when it is real, so one
    // touch is reported once even though Qt also makes a mouse press of it.
    bool touched = false;
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
        touched = true;
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // (the second press of a double click comes as a double click.) Mouse events that Qt makes
        // of a touch or a pen were told already.
        touched = static_cast<QMouseEvent*>(event)->source() == Qt::MouseEventNotSynthesized;
        break;
    default:
        break;
    }
    if (touched) {
        kit::postNotification(kDidBeginEditing);
        kit::postNotification(kTextViewDidChangeSelection);
    }
    return RichTextView::viewportEvent(event);
}

void PageTextViewSub::keyPressEvent(QKeyEvent* event)
{
    // Ctrl must be the only modifier: Ctrl+Shift+B and the like fall through to the base handler.
    if (event->modifiers() == Qt::ControlModifier && isEditable()) {
        const std::optional<kit::text::EditCommand> style =
            event->key() == Qt::Key_B   ? std::optional(kit::text::EditCommand::Bold)
            : event->key() == Qt::Key_I ? std::optional(kit::text::EditCommand::Italic)
            : event->key() == Qt::Key_U ? std::optional(kit::text::EditCommand::Underline)
                                        : std::nullopt;
        if (style) {
            execCommand(*style);
            event->accept();
            return;
        }
    }
    // Both ends of the selection are recorded so that any change to it counts, while a caret key
    // that moves nothing, such as Left at the start, posts nothing.
    const int before = textCursor().position();
    const int anchorBefore = textCursor().anchor();
    RichTextView::keyPressEvent(event);
    static constexpr int kCaretKeys[] = {Qt::Key_Left, Qt::Key_Right,  Qt::Key_Up,       Qt::Key_Down,
                                         Qt::Key_Home, Qt::Key_End,    Qt::Key_PageUp,   Qt::Key_PageDown};
    const bool caretKey = std::find(std::begin(kCaretKeys), std::end(kCaretKeys), event->key()) != std::end(kCaretKeys);
    if (caretKey && (textCursor().position() != before || textCursor().anchor() != anchorBefore)) {
        kit::postNotification(kDidBeginEditing);
        kit::postNotification(kTextViewDidChangeSelection);
    }
}

void PageTextViewSub::focusInEvent(QFocusEvent* event)
{
    RichTextView::focusInEvent(event);
    // The keys coming back to the text by Tab, a shortcut or a closing alert make it the element
    // being edited again, so typing on is watched as after a touch. A press tells by itself; the
    // window coming to the front or a menu closing leaves things as they were.
    const Qt::FocusReason reason = event->reason();
    // A click's focus is skipped because viewportEvent already posts for the press itself; Tab
    // focus, for example, posts here.
    const bool toldByPress = reason == Qt::MouseFocusReason;
    const bool sameAsBefore = reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
    if (isEditable() && !toldByPress && !sameAsBefore) {
        kit::postNotification(kDidBeginEditing);
        kit::postNotification(kTextViewDidChangeSelection);
    }
}
