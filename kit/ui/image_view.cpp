#include "kit/ui/image_view.h"

#include <QPainter>

namespace kit::ui {

ImageView::ImageView(QWidget* parent)
    : View(parent)
{
    setUserInteractionEnabled(false);
}

ImageView::ImageView(const Image& image, QWidget* parent)
    : ImageView(parent)
{
    image_ = image;
    setFrame(QRectF(QPointF(0, 0), image.size()));
}

void ImageView::setImage(const Image& image)
{
    image_ = image;
    update();
}

void ImageView::setContentMode(ContentMode mode)
{
    mode_ = mode;
    update();
}

void ImageView::paintEvent(QPaintEvent* event)
{
    View::paintEvent(event);
    if (image_.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF area = rect();
    const QSizeF size = image_.size();
    QRectF target = area;
    switch (mode_) {
    case ContentMode::ScaleToFill:
        break;
    case ContentMode::ScaleAspectFit:
    case ContentMode::ScaleAspectFill: {
        const QSizeF scaled = size.scaled(area.size(), mode_ == ContentMode::ScaleAspectFit ? Qt::KeepAspectRatio
                                                                                               : Qt::KeepAspectRatioByExpanding);
        target = QRectF(QPointF(0, 0), scaled);
        target.moveCenter(area.center());
        break;
    }
    case ContentMode::Center:
        target = QRectF(QPointF(0, 0), size);
        target.moveCenter(area.center());
        break;
    case ContentMode::Tile:
        // One fill with the picture as its pattern: the tiles meet without a seam at any scale.
        p.fillRect(area, QBrush(image_.pixels()));
        return;
    }
    image_.draw(p, target);
}

} // namespace kit::ui
