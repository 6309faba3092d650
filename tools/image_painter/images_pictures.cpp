// Pictures of placed photos: the curled shadow that hangs below a placed photo, and the corner
// handles of a photo being placed (a dot on the two corners that keep the photo's ratio, arrows on
// the two that change it).

#include "tools/image_painter/painter.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace {

using painter::Picture;

// A photo's paper lifting at both bottom corners: a soft shadow under the edge, deeper and longer
// towards the two ends, drawn for a 629-point-wide photo (it is stretched to the photo's width).
QImage curledShadow()
{
    const int w = 629, h = 24;
    QImage image = painter::blank(w, h);
    for (int x = 0; x < w; ++x) {
        // 0 in the middle, 1 at either end.
        const double t = std::abs(x - (w - 1) / 2.0) / ((w - 1) / 2.0);
        const double depth = 5 + 19 * std::pow(t, 3.0);
        for (int y = 0; y < h; ++y) {
            if (y >= depth)
                break;
            const double fade = 1.0 - y / depth;
            const int alpha = int(std::lround(255 * 0.45 * fade * fade * (0.55 + 0.45 * t)));
            image.setPixelColor(x, y, QColor(0, 0, 0, alpha));
        }
    }
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

void handleDisc(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient glow(QPointF(22, 22), 16);
    glow.setColorAt(0.0, QColor(120, 170, 255));
    glow.setColorAt(1.0, QColor(20, 70, 200));
    p.setPen(QPen(Qt::white, 2.5));
    p.setBrush(glow);
    p.drawEllipse(QPointF(22, 22), 13, 13);
}

QImage blueDot()
{
    QImage image = painter::blank(44, 44);
    QPainter p(&image);
    handleDisc(p);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(22, 22), 4, 4);
    return image;
}

QImage blueArrows()
{
    QImage image = painter::blank(44, 44);
    QPainter p(&image);
    handleDisc(p);
    // A double arrow along the diagonal from bottom left to top right.
    p.translate(22, 22);
    p.rotate(-45);
    p.setPen(QPen(Qt::white, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(-7, 0), QPointF(7, 0));
    QPainterPath heads;
    heads.moveTo(4, -3.5);
    heads.lineTo(8, 0);
    heads.lineTo(4, 3.5);
    heads.moveTo(-4, -3.5);
    heads.lineTo(-8, 0);
    heads.lineTo(-4, 3.5);
    p.setBrush(Qt::NoBrush);
    p.drawPath(heads);
    return image;
}

Picture curledShadowPicture("imageCurledShadow.png", curledShadow);
Picture blueDotPicture("bluedotresize.png", blueDot);
Picture blueArrowsPicture("bluearrowsresize.png", blueArrows);

} // namespace
