#pragma once
// A page's text laid out for printing: the same layout as the text view (look and page HTML), drawn
// with a painter into a PDF page or an image.

#include "kit/text/page_look.h"

#include <QRectF>
#include <QString>

#include <memory>
#include <optional>

class QPainter;
class QTextDocument;

namespace kit::text {

class PageLayout {
public:
    // Refuses, like the text view, page HTML longer than RichTextView::kMaxPageHtmlLength: the
    // layout is then empty and hasPage() false.
    PageLayout(const PageLook& look, const std::optional<QString>& pageHtml);
    ~PageLayout();
    PageLayout(const PageLayout&) = delete;
    PageLayout& operator=(const PageLayout&) = delete;

    bool hasPage() const { return hasPage_; }
    // Height of the laid-out text in points (the look's line height a line).
    double contentHeight() const;
    // Draws the text with its top left at the painter's origin, one unit a point, clipped to clip.
    void draw(QPainter& painter, const QRectF& clip) const;

private:
    std::unique_ptr<QTextDocument> document_;
    PageLook look_;
    bool hasPage_ = false;
};

} // namespace kit::text
