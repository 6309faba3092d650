// Pictures of the help screen, the stylus announcement and the first-use screens: the name plate
// beside the logo, the separator line, the guided-tour button, the styluses (the three the help
// screen lists and the one the announcement shows writing), the stylus makers' name plates and
// the green wide button. The sheet backgrounds, the close cross and the rounded logo are the lock
// screen's.

#include "tools/image_painter/painter.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>
#include <QtMath>

#include <cmath>
#include <initializer_list>
#include <utility>

namespace {

using painter::Picture;

QFont sansFont(int pixelSize, bool bold = true)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

// A stylus lying along the line from tail to tip: a round barrel of the given colour with a light
// edge, a metal collar, and a tip that is a soft rubber dome (rubberTip) or a fine point.
void stylus(QPainter& p, QPointF tail, QPointF tip, double thickness, const QColor& barrel, bool rubberTip)
{
    const QLineF axis(tail, tip);
    p.save();
    p.translate(tail);
    p.rotate(-axis.angle());
    const double length = axis.length();
    const double r = thickness / 2;
    const double collar = length * 0.78;

    // Shadow, barrel with its round shading, end cap.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 60));
    p.drawRoundedRect(QRectF(2, -r + 3, collar, thickness), r, r);
    QLinearGradient round(0, -r, 0, r);
    round.setColorAt(0, barrel.lighter(160));
    round.setColorAt(0.35, barrel);
    round.setColorAt(1, barrel.darker(180));
    p.setBrush(round);
    p.drawRoundedRect(QRectF(0, -r, collar, thickness), r, r);

    // Metal collar.
    QLinearGradient metal(0, -r, 0, r);
    metal.setColorAt(0, QColor(235, 235, 240));
    metal.setColorAt(0.5, QColor(160, 162, 170));
    metal.setColorAt(1, QColor(90, 92, 100));
    p.setBrush(metal);
    p.drawRect(QRectF(collar - 2, -r, length * 0.07, thickness));

    const double neck = collar - 2 + length * 0.07;
    if (rubberTip) {
        p.setBrush(QColor(40, 40, 44));
        p.drawRect(QRectF(neck, -r * 0.35, length - neck - r, r * 0.7));
        QRadialGradient dome(QPointF(length - r, -r * 0.3), r * 1.4);
        dome.setColorAt(0, QColor(110, 110, 118));
        dome.setColorAt(1, QColor(20, 20, 24));
        p.setBrush(dome);
        p.drawEllipse(QPointF(length - r, 0), r, r);
    } else {
        QPolygonF cone;
        cone << QPointF(neck, -r) << QPointF(length, 0) << QPointF(neck, r);
        p.setBrush(metal);
        p.drawPolygon(cone);
    }
    p.restore();
}

// A stroke of ink whose width swells and thins along a wave, as pressure changes under a stylus.
void pressureStroke(QPainter& p, const QRectF& box, int waves, const QColor& ink)
{
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    const int steps = 240;
    for (int i = 0; i <= steps; ++i) {
        const double t = double(i) / steps;
        const double x = box.left() + t * box.width();
        const double y = box.center().y() + std::sin(t * waves * 2 * M_PI) * box.height() * 0.35;
        const double width = 1.5 + 4.5 * (0.5 + 0.5 * std::sin(t * M_PI * 3 + 0.6));
        p.drawEllipse(QPointF(x, y), width / 2, width / 2);
    }
}

// A sheet of ruled paper in rect.
void ruledPaper(QPainter& p, const QRectF& rect, double lineGap)
{
    p.setPen(QPen(QColor(0, 0, 0, 60), 1));
    p.setBrush(QColor(252, 250, 240));
    p.drawRect(rect);
    p.setPen(QPen(QColor(120, 160, 220, 120), 1));
    for (double y = rect.top() + lineGap; y < rect.bottom() - 4; y += lineGap)
        p.drawLine(QPointF(rect.left() + 6, y), QPointF(rect.right() - 6, y));
}

// The application's name in white on nothing, for the help screen beside the logo, 250 x 150.
QImage nameplate()
{
    QImage image = painter::blank(250, 150);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(sansFont(40));
    const QRectF box(0, 40, 250, 60);
    p.setPen(QColor(0, 0, 0, 150));
    p.drawText(box.translated(2, 2), Qt::AlignCenter, QStringLiteral("Inkwright"));
    p.setPen(Qt::white);
    p.drawText(box, Qt::AlignCenter, QStringLiteral("Inkwright"));
    p.setPen(QPen(QColor(255, 255, 255, 160), 2));
    p.drawLine(QPointF(30, 104), QPointF(220, 104));
    return image;
}

// The separator between the parts of the help screen, 500 x 10: a light line over a dark one that
// fade out towards both ends.
QImage separator()
{
    QImage image = painter::blank(500, 10);
    QPainter p(&image);
    for (const auto& [y, colour] : {std::pair{4, QColor(255, 255, 255, 170)}, std::pair{5, QColor(0, 0, 0, 150)}}) {
        QLinearGradient fade(0, 0, 500, 0);
        QColor clear = colour;
        clear.setAlpha(0);
        fade.setColorAt(0, clear);
        fade.setColorAt(0.15, colour);
        fade.setColorAt(0.85, colour);
        fade.setColorAt(1, clear);
        p.fillRect(QRectF(0, y, 500, 1), fade);
    }
    return image;
}

// The guided-tour button, 250 x 142: a small tablet showing a notebook page, with a play mark.
QImage guidedTour()
{
    QImage image = painter::blank(250, 142);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF body(4, 4, 242, 134);
    p.setPen(QPen(QColor(200, 200, 205), 2));
    QLinearGradient bezel(0, 4, 0, 138);
    bezel.setColorAt(0, QColor(60, 60, 66));
    bezel.setColorAt(1, QColor(18, 18, 22));
    p.setBrush(bezel);
    p.drawRoundedRect(body, 14, 14);
    const QRectF screen = body.adjusted(20, 12, -20, -12);
    ruledPaper(p, screen, 12);
    pressureStroke(p, QRectF(screen.left() + 14, screen.top() + 18, 80, 14), 2, QColor(30, 40, 110));
    // The play mark in a dark disc.
    const QPointF centre = screen.center();
    p.setPen(QPen(Qt::white, 3));
    p.setBrush(QColor(0, 0, 0, 150));
    p.drawEllipse(centre, 30, 30);
    QPolygonF play;
    play << centre + QPointF(-10, -15) << centre + QPointF(16, 0) << centre + QPointF(-10, 15);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPolygon(play);
    return image;
}

// A maker's name plate, 135 x 38: the name in a rounded frame, with a mark in front of it.
QImage makerPlate(const QString& name, const QColor& colour, bool hexagon)
{
    QImage image = painter::blank(135, 38);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour, 2));
    p.setBrush(QColor(255, 255, 255, 30));
    p.drawRoundedRect(QRectF(1, 1, 133, 36), 8, 8);
    const QPointF mark(22, 19);
    p.setBrush(colour);
    p.setPen(Qt::NoPen);
    if (hexagon) {
        QPolygonF hex;
        for (int i = 0; i < 6; ++i)
            hex << mark + QPointF(11 * std::cos(i * M_PI / 3), 11 * std::sin(i * M_PI / 3));
        p.drawPolygon(hex);
    } else {
        p.drawEllipse(mark, 10, 10);
    }
    p.setFont(sansFont(20));
    p.setPen(Qt::white);
    p.drawText(QRectF(38, 0, 92, 38), Qt::AlignCenter, name);
    return image;
}

// A line of handwriting: its box on the page, how many waves it makes and its ink.
struct Handwriting {
    QRectF box;
    int waves;
    QColor ink;
};

// A page of ruled paper with handwriting and the stylus that wrote it, lying from tail to tip.
QImage pageWithStylus(QSize size, const QRectF& paper, double lineGap, std::initializer_list<Handwriting> lines,
                      QPointF tail, QPointF tip, double thickness, const QColor& barrel)
{
    QImage image = painter::blank(size.width(), size.height());
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    ruledPaper(p, paper, lineGap);
    for (const Handwriting& line : lines)
        pressureStroke(p, line.box, line.waves, line.ink);
    stylus(p, tail, tip, thickness, barrel, false);
    return image;
}

// The first-drawing tip, 323 x 225: a page with handwriting and the pen that wrote it.
QImage stylusHandDemo()
{
    const QColor blue(25, 35, 120);
    return pageWithStylus(QSize(323, 225), QRectF(10, 10, 250, 205), 22,
                          {{QRectF(30, 40, 180, 20), 4, blue}, {QRectF(30, 84, 140, 20), 3, blue},
                           {QRectF(30, 128, 100, 20), 2, QColor(160, 30, 30)}},
                          QPointF(310, 20), QPointF(132, 148), 16, QColor(50, 70, 140));
}

// The announcement's picture, 396 x 238: the JaJa stylus writing lines that swell with pressure.
QImage jajaWriting()
{
    const QColor black(20, 20, 20);
    return pageWithStylus(QSize(396, 238), QRectF(8, 20, 300, 210), 26,
                          {{QRectF(30, 60, 240, 30), 5, black}, {QRectF(30, 130, 170, 30), 3, black}},
                          QPointF(385, 12), QPointF(205, 150), 20, QColor(200, 30, 40));
}

// A green wide button, 60 x 40, that stretches between caps of 14 points.
QImage greenButton()
{
    QImage image = painter::blank(60, 40);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 1, 0, 38);
    fill.setColorAt(0, QColor(120, 200, 110));
    fill.setColorAt(0.49, QColor(60, 155, 55));
    fill.setColorAt(0.5, QColor(40, 130, 40));
    fill.setColorAt(1, QColor(20, 90, 25));
    p.setPen(QPen(QColor(10, 50, 10, 200), 1));
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(1, 1, 58, 37), 9, 9);
    p.setPen(QPen(QColor(255, 255, 255, 90), 1));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(10, 3), QPointF(50, 3));
    return image;
}

// The help screen's styluses, standing on their tips in their buttons' frames.
QImage standingStylus(int width, int height, double thickness, const QColor& barrel, bool rubberTip)
{
    QImage image = painter::blank(width, height);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    stylus(p, QPointF(width * 0.7, 4), QPointF(width * 0.32, height - 4), thickness, barrel, rubberTip);
    return image;
}

Picture nameplatePicture("logotext.png", nameplate);
Picture separatorPicture("linebreak.png", separator);
Picture tourPicture("GuidedTourSmallScreen.png", guidedTour);
Picture handDemo("StylusHandDemo.png", stylusHandDemo);
Picture hexPlate("Hex3logo.png", [] { return makerPlate(QStringLiteral("Hex3"), QColor(230, 150, 30), true); });
Picture jajaPlate("JaJaLogo.png", [] { return makerPlate(QStringLiteral("JaJa"), QColor(200, 30, 40), false); });
Picture writing("JaJaWriting.png", jajaWriting);
Picture green("button_green.png", greenButton);
Picture jajaStylus("JaJaStylus.png", [] { return standingStylus(92, 146, 16, QColor(200, 30, 40), false); });
Picture boxwaveStylus("boxwave.png", [] { return standingStylus(101, 150, 18, QColor(60, 60, 70), true); });
Picture bambooStylus("bamboo.png", [] { return standingStylus(78, 148, 14, QColor(40, 40, 44), true); });

} // namespace
