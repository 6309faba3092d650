#include "kit/graphics/pdf_page_picture.h"

#include "kit/graphics/pdf_document.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kit {

QRectF fitPdfBox(QSizeF box, const QRectF& frame)
{
    if (!(box.width() > 0) || !(box.height() > 0) || !std::isfinite(box.width()) || !std::isfinite(box.height()))
        return {};
    const double scale = std::min({1.0, frame.width() / box.width(), frame.height() / box.height()});
    const QSizeF placed = box * scale;
    return QRectF(frame.x() + (frame.width() - placed.width()) / 2, frame.y() + (frame.height() - placed.height()) / 2,
                  placed.width(), placed.height());
}

QRectF pdfPagePictureRect(QSizeF pageSize)
{
    using namespace pdf_picture;
    const QRectF inFrame = fitPdfBox(pageSize, QRectF(0, 0, kFrameWidth, kFrameHeight));
    if (inFrame.isEmpty())
        return {};
    // The frame's y runs up from its bottom; the picture's rows run down from its top.
    return QRectF(kFrameScale * inFrame.left(), kHeight - kFrameScale * inFrame.bottom(),
                  kFrameScale * inFrame.width(), kFrameScale * inFrame.height());
}

QImage drawPdfPagePicture(const PdfDocument& document, int index)
{
    using namespace pdf_picture;
    const QRectF target = pdfPagePictureRect(document.pageSize(index));
    if (target.isEmpty())
        return {};

    QImage picture(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    // Rendered at the whole pixel size just covering the target, then placed at the target's exact
    // (fractional) position; the difference in scale is below one pixel across the page.
    const QSize pixels(std::max(1, int(std::ceil(target.width()))), std::max(1, int(std::ceil(target.height()))));
    const QImage page = document.render(index, pixels);
    if (page.isNull())
        return picture;
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, page, QRectF(page.rect()));
    painter.end();
    return picture;
}

} // namespace kit
