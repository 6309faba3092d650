/*
 * Maps page numbers to frames and scroll offsets in the strip. Every frame is placed from top(n),
 * so it depends only on the number and never on which pages exist; only the content size and the
 * scrolling look at heights.
 */
#include "editor/pages/strip_geometry.h"

#include "editor/paper/paper_kinds.h"

#include <algorithm>

namespace editor {

namespace {
double top(int n)
{
    // Page 1 sits at 0 and page 3 at 228; a number of 0 or below gives a place above the content's
    // top.
    return kStripStep * (n - 1);
}
} // namespace

QRectF thumbnailFrame(int n)
{
    return QRectF(30, top(n) + 30, 60, 84);
}

QRectF pageNumberLabelFrame(int n)
{
    return QRectF(30, top(n) + 60, 60, 24);
}

QRectF insertButtonFrame(int n)
{
    return QRectF(90, top(n) + 106, 44, 43);
}

QSizeF stripContentSize(int pageRows, int highestPage)
{
    return QSizeF(kStripContentWidth, kStripStep * std::max(pageRows, highestPage) + 30);
}

ThumbnailGlow thumbnailGlow(bool current)
{
    return current ? ThumbnailGlow{Qt::blue, 3, 0.8} : ThumbnailGlow{Qt::black, 8, 0.8};
}

QString paperThumbnailPicture(const QString& storedPaper)
{
    QString picture = paperPicture(storedPaper);
    if (picture.isEmpty())
        return {};
    return picture.replace(QStringLiteral(".png"), QStringLiteral("Thumb.png"));
}

QRectF stripRevealRect(int currentPage, double contentHeight)
{
    const QRectF wanted(30, kStripStep * (currentPage + 3) + 30, 60, 84);
    // For current page 2 the wanted rect ends at 114 * 5 + 30 + 84 = 684; a shorter content gets a
    // 1-point rect at its last point instead.
    if (contentHeight < wanted.bottom())
        return QRectF(30, contentHeight - 1, 1, 1);
    return wanted;
}

QPointF offsetShowing(const QRectF& rect, QPointF offset, double viewHeight, double contentHeight)
{
    if (rect.bottom() > offset.y() + viewHeight)
        offset.setY(rect.bottom() - viewHeight);
    if (rect.top() < offset.y())
        offset.setY(rect.top());
    // The clamp keeps the offset between the top and the last full view, and a content shorter
    // than the view pins it to 0.
    offset.setY(std::clamp(offset.y(), 0.0, std::max(0.0, contentHeight - viewHeight)));
    return offset;
}

} // namespace editor
