// Pictures of the pen and font picker: the colour scales under the hue and lightness sliders, the
// arrow thumb, the width ticks, the nine preset pens and the text style segments.
#include "tools/image_painter/painter.h"

#include <QColor>
#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

using painter::Picture;

// A scale 250 x 20 with rounded ends, filled left to right by colourAt(0..1).
template <typename ColourAt>
QImage scale(ColourAt colourAt)
{
    QImage image = painter::blank(250, 20);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 250, 0);
    for (int i = 0; i <= 24; ++i)
        g.setColorAt(i / 24.0, colourAt(i / 24.0));
    QPainterPath band;
    band.addRoundedRect(QRectF(0.5, 3.5, 249, 13), 6, 6);
    p.fillPath(band, g);
    p.setPen(QPen(QColor(0, 0, 0, 150), 1));
    p.drawPath(band);
    return image;
}

// The thumb of the colour sliders, 10 x 20: a needle across the scale and an arrow below it
// pointing up at the value.
QImage sliderArrow()
{
    QImage image = painter::blank(10, 20);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(QRectF(4, 0, 2, 12), QColor(255, 255, 255, 220));
    p.fillRect(QRectF(4.5, 0, 1, 12), QColor(30, 30, 30));
    QPainterPath arrow;
    arrow.moveTo(5, 10);
    arrow.lineTo(9.5, 19.5);
    arrow.lineTo(0.5, 19.5);
    arrow.closeSubpath();
    p.fillPath(arrow, Qt::white);
    p.setPen(QPen(QColor(40, 40, 40), 1));
    p.drawPath(arrow);
    return image;
}

QImage tickMark()
{
    QImage image = painter::blank(1, 5);
    image.fill(QColor(255, 255, 255, 200));
    return image;
}

QImage transparentPixel()
{
    return painter::blank(1, 1);
}

// A preset pen, 30 x 350, standing upright with its tip at the top: a coloured cone over a barrel
// in the pen's colour with a light edge. The picker shows only its upper part.
QImage pen(const QColor& ink, bool chisel)
{
    QImage image = painter::blank(30, 350);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF barrel(4, 46, 22, 304);
    QLinearGradient body(barrel.topLeft(), barrel.topRight());
    body.setColorAt(0, ink.darker(140));
    body.setColorAt(0.35, ink.lighter(125));
    body.setColorAt(1, ink.darker(170));
    p.fillRect(barrel, body);

    // The wooden or plastic cone that holds the lead.
    QPainterPath cone;
    cone.moveTo(4, 46);
    cone.lineTo(chisel ? 10 : 12, 14);
    cone.lineTo(chisel ? 20 : 18, 14);
    cone.lineTo(26, 46);
    cone.closeSubpath();
    QLinearGradient wood(0, 0, 30, 0);
    wood.setColorAt(0, QColor(200, 170, 130));
    wood.setColorAt(0.4, QColor(240, 215, 175));
    wood.setColorAt(1, QColor(170, 140, 100));
    p.fillPath(cone, wood);

    QPainterPath tip;
    if (chisel) {
        tip.moveTo(10, 14);
        tip.lineTo(12, 2);
        tip.lineTo(20, 6);
        tip.lineTo(20, 14);
    } else {
        tip.moveTo(12, 14);
        tip.lineTo(15, 1);
        tip.lineTo(18, 14);
    }
    tip.closeSubpath();
    p.fillPath(tip, ink);
    p.setPen(QPen(QColor(0, 0, 0, 120), 1));
    p.drawPath(cone);
    p.drawRect(barrel.adjusted(0.5, 0.5, -0.5, -0.5));
    // A collar where the cone meets the barrel.
    p.fillRect(QRectF(4, 46, 22, 4), QColor(210, 210, 215));
    return image;
}

QColor presetInk(double hue, double lightness)
{
    return QColor::fromHslF(float(hue), 1.0f, float(lightness));
}

// A text style segment, 28 x 24: its letter in white, or, while the style is on, in a warm yellow
// with a dark halo.
QImage styleSegment(const QString& letter, bool bold, bool italic, bool underline, bool on)
{
    QImage image = painter::blank(28, 24);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPixelSize(19);
    font.setBold(bold);
    font.setItalic(italic);
    QPainterPath glyph;
    glyph.addText(0, 0, font, letter);
    const QRectF box = glyph.boundingRect();
    glyph.translate(14 - box.center().x(), (underline ? 11 : 12) - box.center().y());
    const QColor colour = on ? QColor(255, 210, 60) : QColor(Qt::white);
    if (on) {
        p.setPen(QPen(QColor(0, 0, 0, 140), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(glyph);
    }
    p.fillPath(glyph, colour);
    if (underline)
        p.fillRect(QRectF(7, 20, 14, 2), colour);
    return image;
}

Picture hueScale("ColorHueSliderBG.png", [] { return scale([](double t) { return QColor::fromHsvF(float(t), 1.0f, 1.0f); }); });
// Lightness runs from black to the full colour; with no colour of its own the scale runs to white.
Picture lightnessScale("BrightnessSlider.png", [] { return scale([](double t) { return QColor::fromHsvF(0, 0, float(t)); }); });
Picture arrowThumb("SliderArrow.png", sliderArrow);
Picture tick("TickMark.png", tickMark);
Picture nothing("transparent.png", transparentPixel);

Picture blackPen("blackbrush.png", [] { return pen(QColor(25, 25, 25), false); });
Picture bluePen("bluebrush.png", [] { return pen(presetInk(0.65, 0.42), false); });
Picture redPen("redbrush.png", [] { return pen(presetInk(0.0, 0.42), false); });
Picture greenPen("greenbrush.png", [] { return pen(presetInk(0.32, 0.30), false); });
Picture yellowPen("yellowbrush.png", [] { return pen(presetInk(0.18, 0.35), false); });
Picture orangePen("orangebrush.png", [] { return pen(presetInk(0.10, 0.40), false); });
Picture purplePen("purplebrush.png", [] { return pen(presetInk(0.80, 0.40), false); });
Picture pinkPen("pinkbrush.png", [] { return pen(presetInk(0.87, 0.45), false); });
Picture highlighterPen("highlighterbrush.png", [] { return pen(QColor(240, 240, 90), true); });

Picture bold("Bold.png", [] { return styleSegment(QStringLiteral("B"), true, false, false, false); });
Picture boldOn("BoldSelected.png", [] { return styleSegment(QStringLiteral("B"), true, false, false, true); });
Picture italic("Italic.png", [] { return styleSegment(QStringLiteral("I"), false, true, false, false); });
Picture italicOn("ItalicSelected.png", [] { return styleSegment(QStringLiteral("I"), false, true, false, true); });
Picture underline("Underline.png", [] { return styleSegment(QStringLiteral("U"), false, false, true, false); });
Picture underlineOn("UnderlineSelected.png", [] { return styleSegment(QStringLiteral("U"), false, false, true, true); });

} // namespace
