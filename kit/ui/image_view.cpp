#include "kit/ui/image_view.h"

#include <QPainter>

#include <algorithm>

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
    deviceTile_ = QImage();
    update();
}

const QImage& ImageView::deviceTile(QSize size)
{
    if (deviceTile_.size() == size)
        return deviceTile_;
    // The picture's own pattern, sampled across its edges as a fill samples it, so the period
    // meets its neighbours without a seam.
    const QImage pixels = image_.pixels();
    // An opaque pattern stays opaque, which lays down as a plain copy.
    deviceTile_ = QImage(size, pixels.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    deviceTile_.fill(Qt::transparent);
    // In bands of a few rows: a taller fill is shared out to a pool of threads, which would all be
    // started for this one small picture while the window shows for the first time.
    constexpr int kBand = 48;
    for (int top = 0; top < size.height(); top += kBand) {
        QImage band(deviceTile_.scanLine(top), size.width(), std::min(kBand, size.height() - top),
                    deviceTile_.bytesPerLine(), deviceTile_.format());
        QPainter p(&band);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.translate(0, -top);
        p.scale(double(size.width()) / pixels.width(), double(size.height()) / pixels.height());
        p.fillRect(QRectF(QPointF(0, 0), pixels.size()), QBrush(pixels));
    }
    return deviceTile_;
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
    case ContentMode::Tile: {
        // One fill with the picture as its pattern: the tiles meet without a seam at any scale.
        // Through a scaled painter every pixel of the area would be sampled from the picture
        // afresh; the pattern is scaled once to one period on the device instead and laid down
        // unscaled, which draws the same pixels many times faster.
        const QTransform device = p.deviceTransform();
        const QSize picture = image_.pixels().size();
        const QSize period(qMax(1, qRound(picture.width() * device.m11())),
                           qMax(1, qRound(picture.height() * device.m22())));
        const QRect onDevice = device.mapRect(area).toAlignedRect();
        // Turned, or a picture as large as the area (it shows once, so scaling it whole first would
        // only cost): one fill.
        if (device.type() > QTransform::TxScale || picture.isEmpty()
            || (period.width() >= onDevice.width() && period.height() >= onDevice.height())) {
            p.fillRect(area, QBrush(image_.pixels()));
            return;
        }
        const QImage& tile = deviceTile(period);
        // Device pixels from here on (a painter shared with an enclosing render keeps its own
        // transform beneath this one).
        p.setWorldTransform(device.inverted() * p.worldTransform());
        // Copied tile by tile: an unscaled picture is laid down row by row as it is, where a
        // patterned fill goes through the general blending.
        p.setClipRect(onDevice, Qt::IntersectClip);
        for (int y = onDevice.top(); y <= onDevice.bottom(); y += period.height())
            for (int x = onDevice.left(); x <= onDevice.right(); x += period.width())
                p.drawImage(QPoint(x, y), tile);
        return;
    }
    }
    image_.draw(p, target);
}

} // namespace kit::ui
