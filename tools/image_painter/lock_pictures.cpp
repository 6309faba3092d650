// Pictures of the lock screen and the preferences screen, shared with the other form sheets: the
// two sheet backgrounds (brushed metal for the grey look, wood and leather for the brown one), the
// red close cross, the rounded application logo and the padlock laid over it.

#include "tools/image_painter/painter.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>

namespace {

using painter::Picture;

constexpr int kSheetWidth = 540;
constexpr int kSheetHeight = 620;

// Brushed metal: a cool grey ground with fine horizontal streaks and a soft sheen across the
// middle. The streaks come from a fixed seed, so every build paints the same picture.
QImage brushedMetal()
{
    QImage image = painter::blank(kSheetWidth, kSheetHeight);
    QPainter p(&image);
    QLinearGradient ground(0, 0, 0, kSheetHeight);
    ground.setColorAt(0, QColor(150, 152, 158));
    ground.setColorAt(0.5, QColor(112, 114, 120));
    ground.setColorAt(1, QColor(58, 60, 64));
    p.fillRect(image.rect(), ground);
    QRandomGenerator streaks(1904);
    for (int y = 0; y < kSheetHeight; ++y) {
        const int shade = streaks.bounded(-18, 19);
        const QColor c = shade >= 0 ? QColor(255, 255, 255, shade) : QColor(0, 0, 0, -shade);
        p.setPen(QPen(c, 1));
        const int start = streaks.bounded(0, 80);
        p.drawLine(start, y, kSheetWidth - streaks.bounded(0, 80), y);
    }
    QLinearGradient sheen(0, 0, kSheetWidth, 0);
    sheen.setColorAt(0, QColor(255, 255, 255, 0));
    sheen.setColorAt(0.5, QColor(255, 255, 255, 40));
    sheen.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(image.rect(), sheen);
    p.setPen(QPen(QColor(30, 30, 34), 2));
    p.drawRect(QRectF(1, 1, kSheetWidth - 2, kSheetHeight - 2));
    return image;
}

// Wood and leather: a dark wood frame around a brown leather panel with a stitched border.
QImage woodLeather()
{
    QImage image = painter::blank(kSheetWidth, kSheetHeight);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient wood(0, 0, kSheetWidth, 0);
    wood.setColorAt(0, QColor(92, 52, 24));
    wood.setColorAt(0.5, QColor(122, 74, 38));
    wood.setColorAt(1, QColor(88, 50, 22));
    p.fillRect(image.rect(), wood);
    QRandomGenerator grain(1809);
    for (int i = 0; i < 140; ++i) {
        const double y = grain.bounded(kSheetHeight);
        p.setPen(QPen(QColor(50, 26, 10, grain.bounded(20, 60)), grain.bounded(1, 3)));
        QPainterPath line(QPointF(0, y));
        line.cubicTo(QPointF(180, y + grain.bounded(-6, 7)), QPointF(360, y + grain.bounded(-6, 7)),
                     QPointF(kSheetWidth, y + grain.bounded(-4, 5)));
        p.drawPath(line);
    }
    // A narrow wooden rim: the sheets' wide buttons reach 20 points from the bottom and the left
    // edge, and the stitching runs outside them.
    const QRectF leather(8, 8, kSheetWidth - 16, kSheetHeight - 16);
    QRadialGradient hide(leather.center(), 420);
    hide.setColorAt(0, QColor(150, 96, 56));
    hide.setColorAt(1, QColor(96, 56, 30));
    p.setPen(Qt::NoPen);
    p.setBrush(hide);
    p.drawRoundedRect(leather, 10, 10);
    p.setPen(QPen(QColor(232, 205, 160, 170), 1.5, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(leather.adjusted(5, 5, -5, -5), 7, 7);
    return image;
}

// The close button's picture: a red disc with a white cross, 30 x 30.
QImage redCross()
{
    QImage image = painter::blank(30, 30);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF disc(2, 2, 26, 26);
    QRadialGradient red(disc.center() - QPointF(3, 4), 16);
    red.setColorAt(0, QColor(240, 90, 80));
    red.setColorAt(1, QColor(160, 20, 20));
    p.setBrush(red);
    p.setPen(QPen(QColor(255, 255, 255, 220), 2));
    p.drawEllipse(disc);
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10.5, 10.5), QPointF(19.5, 19.5));
    p.drawLine(QPointF(19.5, 10.5), QPointF(10.5, 19.5));
    return image;
}

// The application's logo: a rounded tile with a ruled page and a pen across it, 200 x 200 (the
// screens draw it at 100 to 200 points).
QImage roundedLogo()
{
    QImage image = painter::blank(200, 200);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath tile;
    tile.addRoundedRect(QRectF(6, 6, 188, 188), 36, 36);
    QLinearGradient ground(0, 6, 0, 194);
    ground.setColorAt(0, QColor(92, 120, 190));
    ground.setColorAt(1, QColor(36, 52, 110));
    p.fillPath(tile, ground);
    p.setPen(QPen(QColor(255, 255, 255, 200), 3));
    p.drawPath(tile);
    const QRectF page(52, 34, 96, 128);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 60));
    p.drawRoundedRect(page.translated(3, 4), 6, 6);
    p.setBrush(QColor(250, 248, 238));
    p.drawRoundedRect(page, 6, 6);
    p.setPen(QPen(QColor(140, 170, 220), 2));
    for (double y = page.top() + 26; y < page.bottom() - 8; y += 16)
        p.drawLine(QPointF(page.left() + 10, y), QPointF(page.right() - 10, y));
    p.save();
    p.translate(138, 120);
    p.rotate(-45);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(230, 180, 60));
    p.drawRect(QRectF(-8, -70, 16, 90));
    p.setBrush(QColor(60, 60, 60));
    QPainterPath tip;
    tip.moveTo(-8, 20);
    tip.lineTo(8, 20);
    tip.lineTo(0, 38);
    tip.closeSubpath();
    p.drawPath(tip);
    p.restore();
    return image;
}

// The padlock laid over the logo on the lock screen, 100 x 100, transparent around it.
QImage padlock()
{
    QImage image = painter::blank(100, 100);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(70, 70, 76), 9, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(28, 10, 44, 50), 0, 180 * 16);
    p.drawLine(QPointF(28, 35), QPointF(28, 48));
    p.drawLine(QPointF(72, 35), QPointF(72, 48));
    QPainterPath body;
    body.addRoundedRect(QRectF(16, 44, 68, 50), 8, 8);
    QLinearGradient gold(0, 44, 0, 94);
    gold.setColorAt(0, QColor(250, 210, 90));
    gold.setColorAt(1, QColor(190, 130, 30));
    p.fillPath(body, gold);
    p.setPen(QPen(QColor(120, 80, 10), 2));
    p.drawPath(body);
    QPainterPath hole;
    hole.addEllipse(QPointF(50, 64), 7, 7);
    hole.addRect(QRectF(47, 66, 6, 16));
    p.fillPath(hole, QColor(70, 45, 5));
    return image;
}

Picture metalSheet("modalBGMetal.png", brushedMetal);
Picture woodSheet("modalBG.png", woodLeather);
Picture closeCross("redX.png", redCross);
Picture logo("logo-rounded.png", roundedLogo);
Picture lock("padlock.png", padlock);

} // namespace
