// Pictures of the task form: the grey background of its cancel button, which the form stretches
// between caps of 14 points beside the dark save button.

#include "tools/image_painter/painter.h"

#include <QLinearGradient>
#include <QPainter>

namespace {

using painter::Picture;

// A light grey rounded bar, 60 x 40, brightest at the top, with a darker rim.
QImage greyButton()
{
    QImage image = painter::blank(60, 40);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient body(0, 0, 0, 40);
    body.setColorAt(0, QColor(178, 178, 182));
    body.setColorAt(1, QColor(104, 104, 110));
    p.setBrush(body);
    p.setPen(QPen(QColor(60, 60, 64), 1.2));
    p.drawRoundedRect(QRectF(0.6, 0.6, 58.8, 37.8), 10, 10);
    return image;
}

Picture grayButton("button_gray.png", greyButton);

} // namespace
