// Pictures of the bookmark popover: its add button, a round 30 x 30 button with a red bookmark
// ribbon and a white plus, in the warm look of the brown style and the cool look of the grey one.

#include "tools/image_painter/painter.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {

using painter::Picture;

QImage addBookmarkButton(const QColor& light, const QColor& dark)
{
    QImage image = painter::blank(30, 30);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    QRadialGradient disc(QPointF(12, 10), 18);
    disc.setColorAt(0, light);
    disc.setColorAt(1, dark);
    p.setBrush(disc);
    p.setPen(QPen(dark.darker(160), 1));
    p.drawEllipse(QRectF(1, 1, 28, 28));

    // The ribbon, its tail notched.
    QPainterPath ribbon;
    ribbon.moveTo(9, 6);
    ribbon.lineTo(19, 6);
    ribbon.lineTo(19, 24);
    ribbon.lineTo(14, 19.5);
    ribbon.lineTo(9, 24);
    ribbon.closeSubpath();
    p.fillPath(ribbon, QColor(205, 40, 40));
    p.setPen(QPen(QColor(110, 15, 15), 1));
    p.drawPath(ribbon);

    // The plus, at the ribbon's lower right, on a small dark disc so it reads on either look.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 30, 30, 200));
    p.drawEllipse(QPointF(21, 20), 6, 6);
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(21, 16.5), QPointF(21, 23.5));
    p.drawLine(QPointF(17.5, 20), QPointF(24.5, 20));
    return image;
}

Picture addBrown("AddBookmarkBtn.png", [] { return addBookmarkButton(QColor(222, 184, 135), QColor(120, 78, 38)); });
Picture addGray("AddBookmarkBtnGray.png", [] { return addBookmarkButton(QColor(215, 215, 220), QColor(100, 100, 108)); });

} // namespace
