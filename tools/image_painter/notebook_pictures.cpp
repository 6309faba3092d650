// Pictures of the new-notebook popover and the notebook editor: the five colour buttons, the
// marker laid over the chosen button or kind, the separator line of the popover, and the wide
// button background that these and the form sheets stretch between caps of 14 points.

#include "tools/image_painter/painter.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {

using painter::Picture;

// A round 30 x 30 colour button: a glossy disc in the cover's leather colour with a light rim.
QImage colourButton(QColor colour)
{
    QImage image = painter::blank(30, 30);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF disc(3, 3, 24, 24);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 70));
    p.drawEllipse(disc.translated(0, 1));
    QRadialGradient fill(disc.center() - QPointF(4, 5), 16);
    fill.setColorAt(0, colour.lighter(150));
    fill.setColorAt(0.6, colour);
    fill.setColorAt(1, colour.darker(140));
    p.setBrush(fill);
    p.setPen(QPen(QColor(255, 255, 255, 200), 1.5));
    p.drawEllipse(disc);
    // Gloss on the upper half.
    QPainterPath gloss;
    gloss.addEllipse(QRectF(7, 5, 16, 10));
    QLinearGradient shine(0, 5, 0, 15);
    shine.setColorAt(0, QColor(255, 255, 255, 150));
    shine.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillPath(gloss, shine);
    return image;
}

// The marker over the chosen button or kind: a bright ring with a soft glow, drawn to fill
// whatever frame it is laid in (30 x 30 over a colour button, larger over the kind buttons).
QImage selector()
{
    QImage image = painter::blank(60, 60);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 4; i > 0; --i) {
        p.setPen(QPen(QColor(255, 230, 120, 40), 2 + 2 * i));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(8, 8, 44, 44), 12, 12);
    }
    p.setPen(QPen(QColor(255, 240, 170), 3));
    p.drawRoundedRect(QRectF(8, 8, 44, 44), 12, 12);
    return image;
}

// The thin separator between the create and the import parts of the popover, 300 x 10.
QImage addPadLine()
{
    QImage image = painter::blank(300, 10);
    QPainter p(&image);
    QLinearGradient fade(0, 0, 300, 0);
    fade.setColorAt(0, QColor(255, 255, 255, 0));
    fade.setColorAt(0.5, QColor(255, 255, 255, 150));
    fade.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(QRectF(10, 4, 280, 1), fade);
    QLinearGradient shade(0, 0, 300, 0);
    shade.setColorAt(0, QColor(0, 0, 0, 0));
    shade.setColorAt(0.5, QColor(0, 0, 0, 120));
    shade.setColorAt(1, QColor(0, 0, 0, 0));
    p.fillRect(QRectF(10, 5, 280, 1), shade);
    return image;
}

// A dark glossy pill, 60 x 40, that stretches well between 14-point caps.
QImage widePrintButton()
{
    QImage image = painter::blank(60, 40);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF body(1, 1, 58, 37);
    QLinearGradient fill(0, 1, 0, 38);
    fill.setColorAt(0, QColor(110, 110, 118));
    fill.setColorAt(0.5, QColor(62, 62, 70));
    fill.setColorAt(0.51, QColor(48, 48, 56));
    fill.setColorAt(1, QColor(30, 30, 36));
    p.setPen(QPen(QColor(0, 0, 0, 160), 1));
    p.setBrush(fill);
    p.drawRoundedRect(body, 9, 9);
    p.setPen(QPen(QColor(255, 255, 255, 70), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(body.adjusted(1, 1, -1, -1), 8, 8);
    return image;
}

// Same leather colours as the covers they choose.
Picture blueButton("BlueBtn.png", [] { return colourButton(QColor(40, 80, 160)); });
Picture redButton("RedBtn.png", [] { return colourButton(QColor(160, 35, 35)); });
Picture orangeButton("OrangeBtn.png", [] { return colourButton(QColor(215, 110, 30)); });
Picture yellowButton("YellowBtn.png", [] { return colourButton(QColor(220, 185, 45)); });
Picture greenButton("GreenBtn.png", [] { return colourButton(QColor(45, 130, 60)); });
Picture selectorPicture("Selector.png", selector);
Picture addPadLinePicture("AddPadLine.png", addPadLine);
Picture printButton("button_print.png", widePrintButton);

} // namespace
