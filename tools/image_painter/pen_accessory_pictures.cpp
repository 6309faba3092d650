// The pen calibration screen's crosshair: a target the user taps with the pen, white with a dark
// edge so that it shows on any page under the dimmed screen, its centre marked by a small ring.

#include "tools/image_painter/painter.h"

#include <QPainter>
#include <QPen>

namespace {

using painter::Picture;

QImage crosshairs()
{
    QImage image = painter::blank(45, 45);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(22.5, 22.5);
    // Each stroke twice: a wide dark one under a thin white one.
    for (const auto& [colour, width] : {std::pair{QColor(0, 0, 0, 150), 3.5}, std::pair{QColor(Qt::white), 1.5}}) {
        p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c, 15, 15);
        p.drawEllipse(c, 4, 4);
        p.drawLine(QPointF(c.x(), 2), QPointF(c.x(), 16));
        p.drawLine(QPointF(c.x(), 29), QPointF(c.x(), 43));
        p.drawLine(QPointF(2, c.y()), QPointF(16, c.y()));
        p.drawLine(QPointF(29, c.y()), QPointF(43, c.y()));
    }
    return image;
}

Picture crosshairPicture("Crosshairs.png", crosshairs);

} // namespace
