/*
 * Holds a page's text in its own QTextDocument, filled once in the constructor from the parsed
 * page HTML and the look. Afterwards contentHeight only measures that document and draw only
 * paints it, so both give the same result for as long as the layout lives.
 */
#include "kit/text/page_layout.h"

#include "kit/text/document_bridge.h"
#include "kit/text/page_html.h"
#include "kit/text/rich_text_view.h"
#include "kit/text/text_environment.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextDocument>

namespace kit::text {

PageLayout::PageLayout(const PageLook& look, const std::optional<QString>& pageHtml)
    : document_(std::make_unique<QTextDocument>()), look_(look)
{
    installFontAliases();
    // A missing page HTML still counts as a page with empty text; only HTML over the length limit
    // clears hasPage_ and leaves the document empty.
    hasPage_ = !(pageHtml && pageHtml->size() > RichTextView::kMaxPageHtmlLength);
    writeRichText(*document_, hasPage_ && pageHtml ? parsePageHtml(*pageHtml) : RichText{}, look);
}

PageLayout::~PageLayout() = default;

double PageLayout::contentHeight() const
{
    return laidOutHeight(*document_, look_);
}

void PageLayout::draw(QPainter& painter, const QRectF& clip) const
{
    // Saving and restoring keeps the caller's clip and painter state unchanged for whatever it
    // draws next.
    painter.save();
    painter.setClipRect(clip, Qt::IntersectClip);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = clip;
    // Text with no colour of its own is drawn black, whatever the default palette holds.
    context.palette.setColor(QPalette::Text, Qt::black);
    document_->documentLayout()->draw(&painter, context);
    painter.restore();
}

} // namespace kit::text
