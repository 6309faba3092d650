// Pictures of the page editor's tools: the segments of the tool and action bars, the landscape
// tool menu's buttons in their plain, highlighted and disabled looks, the menu's side arrow, the
// zoom switch, the scroll arrows, and the paper chooser's clips, marker and whiteboard button.

#include "tools/image_painter/painter.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace {

using painter::Picture;
using Glyph = std::function<void(QPainter&, const QRectF&, const QColor&)>;

// ---- glyphs: each draws into box in ink -------------------------------------------------------

void pencil(QPainter& p, const QRectF& box, const QColor& ink)
{
    // Saving here and restoring at the end keeps this rotation and the pen set below from carrying
    // over to whatever the caller draws next with the same painter.
    p.save();
    p.translate(box.center());
    p.rotate(-45);
    // Both sizes follow the box width only. In the 24-wide segment box, len is 21.6 and w is 4.8,
    // so the body runs from -10.8 to 4.752.
    const double len = box.width() * 0.9, w = box.width() * 0.2;
    QRectF body(-len / 2, -w / 2, len * 0.72, w);
    p.fillRect(body, QColor(240, 190, 60));
    // The pink cap sits just left of the body and is half the body's thickness long.
    p.fillRect(QRectF(body.left() - w * 0.5, -w / 2, w * 0.5, w), QColor(230, 120, 140));
    QPainterPath tip;
    // The body ends at 0.22 len and the point sits at 0.5 len, so the wooden cone covers the last
    // 28% of the pencil's length.
    tip.moveTo(body.right(), -w / 2);
    tip.lineTo(len / 2, 0);
    tip.lineTo(body.right(), w / 2);
    tip.closeSubpath();
    p.fillPath(tip, QColor(235, 215, 170));
    // The graphite point is the only part in ink: a short bar, 0.45 w long, ending at the tip.
    p.fillRect(QRectF(len / 2 - w * 0.45, -w * 0.15, w * 0.45, w * 0.3), ink);
    p.setPen(QPen(ink.darker(150), 1));
    p.drawRect(body);
    p.restore();
}

// The eraser is a pink and blue block turned 30 degrees. Like pencil, it restores the painter
// afterwards.
void eraser(QPainter& p, const QRectF& box, const QColor& ink)
{
    p.save();
    p.translate(box.center());
    p.rotate(-30);
    // The width follows the box width and the height follows the box height. A 24x24 box gives a
    // 19.2 x 10.08 block.
    const double w = box.width() * 0.8, h = box.height() * 0.42;
    p.fillRect(QRectF(-w / 2, -h / 2, w * 0.55, h), QColor(235, 120, 130));
    p.fillRect(QRectF(-w / 2 + w * 0.55, -h / 2, w * 0.45, h), QColor(90, 140, 220));
    p.setPen(QPen(ink, 1.2));
    p.drawRect(QRectF(-w / 2, -h / 2, w, h));
    p.restore();
}

// This glyph does not save or restore, so its font and pen stay set on the painter. The pixel size
// is truncated: a 24 box gives int(20.4) = 20.
void letterT(QPainter& p, const QRectF& box, const QColor& ink)
{
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPixelSize(int(box.height() * 0.85));
    font.setBold(true);
    p.setFont(font);
    p.setPen(ink);
    p.drawText(box, Qt::AlignCenter, QStringLiteral("T"));
}

void paperSheet(QPainter& p, const QRectF& box, const QColor& ink)
{
    // The sheet is inset 18% on each side and 8% at the top and bottom.
    const QRectF sheet = box.adjusted(box.width() * 0.18, box.height() * 0.08, -box.width() * 0.18, -box.height() * 0.08);
    p.fillRect(sheet, QColor(250, 250, 245));
    p.setPen(QPen(QColor(120, 160, 220), 1));
    // Rules start a quarter of the way down and repeat every 16% of the sheet height, stopping 2
    // px above the bottom. In the 24 box the sheet is 20.16 tall, which gives five rules, the last
    // at 17.94.
    for (double y = sheet.top() + sheet.height() * 0.25; y < sheet.bottom() - 2; y += sheet.height() * 0.16)
        p.drawLine(QPointF(sheet.left() + 2, y), QPointF(sheet.right() - 2, y));
    p.setPen(QPen(QColor(220, 90, 90), 1));
    // The red margin line sits at 22% of the sheet width.
    p.drawLine(QPointF(sheet.left() + sheet.width() * 0.22, sheet.top()), QPointF(sheet.left() + sheet.width() * 0.22, sheet.bottom()));
    p.setPen(QPen(ink, 1));
    p.drawRect(sheet);
}

// The ink is ignored, so the ribbon stays red on both the light bar and the tiles.
void ribbon(QPainter& p, const QRectF& box, const QColor&)
{
    const QRectF r = box.adjusted(box.width() * 0.28, box.height() * 0.06, -box.width() * 0.28, -box.height() * 0.06);
    QPainterPath path;
    path.moveTo(r.topLeft());
    path.lineTo(r.topRight());
    path.lineTo(r.bottomRight());
    // This point makes the swallowtail notch: the bottom edge rises to a V, 25% of the height up
    // at the centre.
    path.lineTo(r.center().x(), r.bottom() - r.height() * 0.25);
    path.lineTo(r.bottomLeft());
    path.closeSubpath();
    p.fillPath(path, QColor(200, 40, 40));
    p.setPen(QPen(QColor(120, 20, 20), 1));
    p.drawPath(path);
}

void camera(QPainter& p, const QRectF& box, const QColor& ink)
{
    const QRectF body = box.adjusted(box.width() * 0.08, box.height() * 0.3, -box.width() * 0.08, -box.height() * 0.15);
    QPainterPath path;
    path.addRoundedRect(body, 3, 3);
    // The viewfinder bump starts 0.22 h above the body and is 0.25 h tall, so it overlaps the body
    // by 0.03 h.
    path.addRect(QRectF(body.center().x() - body.width() * 0.18, body.top() - body.height() * 0.22,
                        body.width() * 0.36, body.height() * 0.25));
    // simplified() merges the overlapping bump and body into one outline. Under a path's default
    // odd-even fill, the overlap strip would otherwise be left unfilled.
    p.fillPath(path.simplified(), ink);
    p.setBrush(QColor(230, 230, 235));
    p.setPen(Qt::NoPen);
    // The lens is a light ring, radius 0.32 of the body height, with a dark pupil at 60% of that
    // radius. Both are drawn with no pen.
    const double r = body.height() * 0.32;
    p.drawEllipse(body.center(), r, r);
    p.setBrush(QColor(60, 70, 90));
    p.drawEllipse(body.center(), r * 0.6, r * 0.6);
}

// The ink is ignored: the tick is always green, with a stroke 16% of the box width (3.84 in a 24
// box).
void check(QPainter& p, const QRectF& box, const QColor&)
{
    QPainterPath path;
    path.moveTo(box.left() + box.width() * 0.12, box.top() + box.height() * 0.55);
    path.lineTo(box.left() + box.width() * 0.4, box.top() + box.height() * 0.82);
    path.lineTo(box.left() + box.width() * 0.9, box.top() + box.height() * 0.18);
    p.setPen(QPen(QColor(40, 170, 60), box.width() * 0.16, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

void microphone(QPainter& p, const QRectF& box, const QColor& ink)
{
    const double w = box.width() * 0.3;
    const QRectF head(box.center().x() - w / 2, box.top() + box.height() * 0.08, w, box.height() * 0.5);
    QPainterPath capsule;
    // A corner radius of half the width rounds the head's ends fully, giving a capsule.
    capsule.addRoundedRect(head, w / 2, w / 2);
    p.fillPath(capsule, ink);
    p.setPen(QPen(ink, box.width() * 0.07, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    const QRectF cup(head.left() - w * 0.45, head.top() + head.height() * 0.3, w * 1.9, head.height() * 0.95);
    // Qt angles are in sixteenths of a degree, counter-clockwise from 3 o'clock. Starting at 180
    // and sweeping 180 gives the lower half, a U under the head.
    p.drawArc(cup, 180 * 16, 180 * 16);
    // The stem runs from the bottom of the cup to 8% above the box bottom. The base bar is 1.2 w
    // wide.
    p.drawLine(QPointF(box.center().x(), cup.bottom()), QPointF(box.center().x(), box.bottom() - box.height() * 0.08));
    p.drawLine(QPointF(box.center().x() - w * 0.6, box.bottom() - box.height() * 0.08),
               QPointF(box.center().x() + w * 0.6, box.bottom() - box.height() * 0.08));
}

void rainbow(QPainter& p, const QRectF& box, const QColor&)
{
    const QColor bands[] = {QColor(220, 40, 40), QColor(240, 140, 30), QColor(240, 220, 40),
                            QColor(60, 180, 70), QColor(50, 110, 220), QColor(120, 60, 180)};
    // Each of the six bands is 9% of the box height thick, so all six together take 54%.
    const double band = box.height() * 0.09;
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 6; ++i) {
        // Flat caps end each band square on the baseline.
        p.setPen(QPen(bands[i], band, Qt::SolidLine, Qt::FlatCap));
        // The pen straddles the path, so insetting by half a band more than the bands outside puts
        // each band's outer edge on the previous band's inner edge.
        const double inset = band * (i + 0.5);
        // The ellipse is 1.5 times the box height and its centre lies 0.9 h down, so only the
        // upper half, 0 to 180 degrees, appears, standing on a baseline near the bottom.
        const QRectF arc(box.left() + inset, box.top() + box.height() * 0.15 + inset, box.width() - 2 * inset,
                         box.height() * 1.5 - 2 * inset);
        p.drawArc(arc, 0, 180 * 16);
    }
}

void redX(QPainter& p, const QRectF& box, const QColor&)
{
    // The cross is inset 20% on every side and is always red, whatever the ink.
    const QRectF r = box.adjusted(box.width() * 0.2, box.height() * 0.2, -box.width() * 0.2, -box.height() * 0.2);
    p.setPen(QPen(QColor(210, 40, 40), box.width() * 0.15, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(r.topLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomLeft());
}

void undoArrow(QPainter& p, const QRectF& box, const QColor& ink)
{
    const double s = box.width();
    p.setPen(QPen(ink, s * 0.11, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Sizes follow the width only, and the arc's box is not square, so the curve is an oval.
    const QRectF arc(box.left() + s * 0.25, box.top() + s * 0.3, s * 0.6, s * 0.5);
    // The arc starts at 12 o'clock and sweeps 230 degrees clockwise, because the sweep is
    // negative.
    p.drawArc(arc, 90 * 16, -230 * 16);
    QPainterPath head;
    // The head sits at the arc's starting point and points left, with its tip 0.22 s out from
    // there.
    const QPointF at(arc.center().x(), arc.top());
    head.moveTo(at + QPointF(-s * 0.22, 0));
    head.lineTo(at + QPointF(s * 0.02, -s * 0.16));
    head.lineTo(at + QPointF(s * 0.02, s * 0.16));
    head.closeSubpath();
    p.fillPath(head, ink);
}

void envelope(QPainter& p, const QRectF& box, const QColor& ink)
{
    const QRectF r = box.adjusted(box.width() * 0.1, box.height() * 0.25, -box.width() * 0.1, -box.height() * 0.25);
    p.fillRect(r, QColor(245, 245, 240));
    p.setPen(QPen(ink, 1.5));
    p.drawRect(r);
    // The two flap lines meet at the envelope's centre.
    p.drawLine(r.topLeft(), r.center());
    p.drawLine(r.topRight(), r.center());
}

void trash(QPainter& p, const QRectF& box, const QColor& ink)
{
    const double s = box.width();
    // The can is 46% of the width wide and 58% tall. The lid line runs 0.06 s above it and the
    // handle 0.13 s above it.
    const QRectF can(box.left() + s * 0.27, box.top() + s * 0.3, s * 0.46, s * 0.58);
    p.setPen(QPen(ink, s * 0.06));
    p.setBrush(Qt::NoBrush);
    p.drawRect(can);
    p.drawLine(QPointF(box.left() + s * 0.2, can.top() - s * 0.06), QPointF(box.right() - s * 0.2, can.top() - s * 0.06));
    p.drawLine(QPointF(box.center().x() - s * 0.08, can.top() - s * 0.13), QPointF(box.center().x() + s * 0.08, can.top() - s * 0.13));
    // These are the three ribs, at 38%, 50% and 62% across, stopping 0.08 s short of the can's
    // bottom.
    for (double x : {0.38, 0.5, 0.62})
        p.drawLine(QPointF(box.left() + s * x, can.top() + s * 0.1), QPointF(box.left() + s * x, can.bottom() - s * 0.08));
}

// ---- tiles ------------------------------------------------------------------------------------

enum class Look { Plain, Highlighted, Disabled };

// A menu button: a rounded glossy tile with the glyph. Disabled tools look flat and dim, the
// highlighted look is the pressed one.
QImage tile(int w, int h, const Glyph& glyph, Look look = Look::Plain)
{
    QImage image = painter::blank(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Insetting by 1.5 keeps the whole 1-pixel outline, which reaches 2.0 from the edge, inside
    // the image.
    const QRectF r(1.5, 1.5, w - 3, h - 3);
    QPainterPath shape;
    shape.addRoundedRect(r, 8, 8);
    QLinearGradient fill(0, r.top(), 0, r.bottom());
    switch (look) {
    case Look::Plain:
        fill.setColorAt(0, QColor(255, 255, 255));
        fill.setColorAt(1, QColor(205, 208, 214));
        break;
    case Look::Highlighted:
        fill.setColorAt(0, QColor(150, 190, 240));
        fill.setColorAt(1, QColor(70, 120, 200));
        break;
    case Look::Disabled:
        // The disabled fill has alpha 200, so it is slightly see-through as well as grey.
        fill.setColorAt(0, QColor(120, 120, 124, 200));
        fill.setColorAt(1, QColor(90, 90, 94, 200));
        break;
    }
    p.fillPath(shape, fill);
    p.setPen(QPen(QColor(0, 0, 0, 120), 1));
    p.drawPath(shape);
    // Opacity is set only after the frame is drawn, so only the glyph is dimmed to 55%.
    if (look == Look::Disabled)
        p.setOpacity(0.55);
    // The glyph box is inset 16% of the shorter side. A 70x40 tile gets an inset of 6.4 and a 57.2
    // x 27.2 box. The ink is the same dark grey for every look.
    const double inset = std::min(w, h) * 0.16;
    glyph(p, QRectF(inset, inset, w - 2 * inset, h - 2 * inset), QColor(40, 40, 48));
    return image;
}

// A bar segment picture: the glyph alone, drawn light for the tinted bar.
QImage segment(const Glyph& glyph)
{
    // Every segment is 28x28, with a 24x24 glyph box and a 2 px margin. Glyphs that ignore the ink
    // keep their own colours on the bar.
    QImage image = painter::blank(28, 28);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    glyph(p, QRectF(2, 2, 24, 24), QColor(250, 250, 250));
    return image;
}

// The menu's side arrow: a tall slim panel with a chevron pointing where the menu goes.
QImage bigArrow(bool pointsRight, bool gray)
{
    QImage image = painter::blank(30, 300);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath panel;
    panel.addRoundedRect(QRectF(2, 2, 26, 296), 10, 10);
    // Only the base colour changes between brown and grey. The horizontal gradient then lightens
    // the left edge and darkens the right.
    const QColor base = gray ? QColor(120, 122, 128) : QColor(120, 78, 40);
    QLinearGradient fill(0, 0, 30, 0);
    fill.setColorAt(0, base.lighter(130));
    fill.setColorAt(1, base.darker(120));
    p.fillPath(panel, fill);
    QPainterPath chevron;
    // The x values mirror about the centre line x = 15: right gives back 9 and tip 22, left gives
    // back 21 and tip 8. The chevron spans y 125 to 175, around the panel's middle at 150.
    const double tip = pointsRight ? 22 : 8, back = pointsRight ? 9 : 21;
    chevron.moveTo(back, 125);
    chevron.lineTo(tip, 150);
    chevron.lineTo(back, 175);
    p.setPen(QPen(QColor(250, 250, 250), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // No brush has been set on this painter, so drawPath only strokes the two open legs.
    p.drawPath(chevron);
    return image;
}

QImage scrollArrow(bool up, bool gray)
{
    QImage image = painter::blank(50, 50);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor base = gray ? QColor(110, 112, 118) : QColor(130, 84, 44);
    p.setBrush(base);
    p.setPen(QPen(base.darker(140), 1.5));
    p.drawEllipse(QRectF(3, 3, 44, 44));
    QPainterPath head;
    // s flips the triangle about y = 25. Up puts the tip at 13 with the base at 31. Down puts the
    // tip at 37 with the base at 19.
    const double s = up ? 1 : -1;
    head.moveTo(25, 25 - 12 * s);
    head.lineTo(37, 25 + 6 * s);
    head.lineTo(13, 25 + 6 * s);
    head.closeSubpath();
    p.fillPath(head, QColor(250, 250, 250));
    return image;
}

QImage zoomSwitch(bool enabled)
{
    QImage image = painter::blank(30, 33);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink = enabled ? QColor(40, 40, 48) : QColor(120, 120, 124);
    p.setPen(QPen(ink, 3));
    // The lens glass is more opaque when enabled (alpha 200) than when disabled (alpha 90).
    p.setBrush(QColor(255, 255, 255, enabled ? 200 : 90));
    p.drawEllipse(QRectF(3, 3, 18, 18));
    p.setPen(QPen(ink, 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(19, 19), QPointF(27, 29));
    p.setPen(QPen(ink, 2));
    // The horizontal bar is the same in both states. Enabled adds the vertical bar to make a plus.
    // Disabled instead draws a red slash across the whole image.
    p.drawLine(QPointF(8, 12), QPointF(16, 12));
    if (enabled)
        p.drawLine(QPointF(12, 8), QPointF(12, 16));
    else {
        p.setPen(QPen(QColor(200, 40, 40), 2.5));
        p.drawLine(QPointF(2, 31), QPointF(28, 2));
    }
    return image;
}

QImage returnButton(bool gray)
{
    QImage image = painter::blank(120, 30);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The outline is pointed at the left, at mid-height y = 15. quadTo with the corner as control
    // point rounds the two right corners.
    shape.moveTo(2, 15);
    shape.lineTo(16, 2);
    shape.lineTo(116, 2);
    shape.quadTo(118, 2, 118, 6);
    shape.lineTo(118, 24);
    shape.quadTo(118, 28, 116, 28);
    shape.lineTo(16, 28);
    shape.closeSubpath();
    const QColor base = gray ? QColor(120, 122, 128) : QColor(128, 82, 42);
    QLinearGradient fill(0, 0, 0, 30);
    fill.setColorAt(0, base.lighter(135));
    fill.setColorAt(1, base.darker(115));
    p.fillPath(shape, fill);
    p.setPen(QPen(base.darker(160), 1));
    p.drawPath(shape);
    // Rows of little notebooks: back to the library.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 250, 250));
    for (int i = 0; i < 3; ++i)
        p.drawRoundedRect(QRectF(40 + i * 22, 8, 14, 14), 2, 2);
    return image;
}

// A paper chooser clip: a strip of the paper with a paper clip over its left end.
QImage paperClip(const std::function<void(QPainter&, const QRectF&)>& paper)
{
    QImage image = painter::blank(200, 49);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF strip(4, 4, 192, 41);
    // The shadow is drawn first and shifted by 2, so the strip covers it except along its right
    // and bottom edges.
    p.fillRect(strip.translated(2, 2), QColor(0, 0, 0, 60));
    p.save();
    // The clip rectangle keeps the paper drawer inside the strip. Restoring removes the clip
    // again, so the frame and the paper clip, which starts at y = 0 above the strip, are not cut
    // off.
    p.setClipRect(strip);
    paper(p, strip);
    p.restore();
    p.setPen(QPen(QColor(0, 0, 0, 90), 1));
    p.drawRect(strip);
    QPainterPath clip;
    // The clip is two stroked rounded loops, an outer 10 x 30 one and an inner 5 x 20 one, hanging
    // over the strip's left end.
    clip.addRoundedRect(QRectF(14, 0, 10, 30), 5, 5);
    clip.addRoundedRect(QRectF(16.5, 4, 5, 20), 2.5, 2.5);
    p.setPen(QPen(QColor(160, 165, 175), 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(clip);
    return image;
}

void ruled(QPainter& p, const QRectF& r, const QColor& ground, const QColor& line, bool margin)
{
    p.fillRect(r, ground);
    p.setPen(QPen(line, 1));
    // Rules are 8 px apart. For the strip from y 4 to 45, they fall at 12, 20, 28, 36 and 44.
    for (double y = r.top() + 8; y < r.bottom(); y += 8)
        p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
    if (margin) {
        p.setPen(QPen(QColor(220, 90, 90), 1));
        p.drawLine(QPointF(r.left() + 30, r.top()), QPointF(r.left() + 30, r.bottom()));
    }
}

void field(QPainter& p, const QRectF& r, const QColor& grass, bool endZone)
{
    p.fillRect(r, grass);
    p.setPen(QPen(QColor(250, 250, 250), 1.5));
    p.setBrush(Qt::NoBrush);
    // The border is inset 6 horizontally and 5 vertically. The other lines begin and end on it.
    p.drawRect(r.adjusted(6, 5, -6, -5));
    if (endZone) {
        // The yard lines are 20 apart from 30 in. On the strip from x 4 to 196, that gives eight
        // lines, at 34 to 174.
        for (double x = r.left() + 30; x < r.right() - 20; x += 20)
            p.drawLine(QPointF(x, r.top() + 5), QPointF(x, r.bottom() - 5));
    } else {
        // The non-end-zone field gets a halfway line, a centre circle of radius 9 and an 18 x 20
        // box at each end.
        p.drawLine(QPointF(r.center().x(), r.top() + 5), QPointF(r.center().x(), r.bottom() - 5));
        p.drawEllipse(r.center(), 9, 9);
        p.drawRect(QRectF(r.left() + 6, r.center().y() - 10, 18, 20));
        p.drawRect(QRectF(r.right() - 24, r.center().y() - 10, 18, 20));
    }
}

QImage selectorEdit()
{
    QImage image = painter::blank(210, 59);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath frame;
    // The 4 px stroke straddles a path inset by 2, so it reaches exactly to the image edge. The
    // fill is the same yellow at alpha 40.
    frame.addRoundedRect(QRectF(2, 2, 206, 55), 8, 8);
    p.setPen(QPen(QColor(255, 210, 60), 4));
    p.setBrush(QColor(255, 210, 60, 40));
    p.drawPath(frame);
    return image;
}

QImage saveChanges()
{
    QImage image = painter::blank(200, 44);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(1.5, 1.5, 197, 41), 10, 10);
    QLinearGradient fill(0, 0, 0, 44);
    fill.setColorAt(0, QColor(110, 170, 240));
    fill.setColorAt(1, QColor(40, 90, 180));
    p.fillPath(shape, fill);
    p.setPen(QPen(QColor(20, 50, 110), 1));
    p.drawPath(shape);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(18);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(255, 255, 255));
    // The label is centred on the whole 200 x 44 image, not on the inset button shape.
    p.drawText(QRectF(0, 0, 200, 44), Qt::AlignCenter, QStringLiteral("Save Changes"));
    return image;
}

// ---- registrations ----------------------------------------------------------------------------

// The tool and action bars.
Picture segPaper("BGButtonBar.png", [] { return segment(paperSheet); });
// Each bar picture pairs a name with a call to segment, so all of them share its size and light
// ink.
Picture segBookmark("bookmark.png", [] { return segment(ribbon); });
Picture segCamera("camera.png", [] { return segment(camera); });
Picture segTasks("greencheck.png", [] { return segment(check); });
Picture segMicrophone("MicrophoneBtn.png", [] { return segment(microphone); });
Picture segPicker("RainbowButtonBar.png", [] { return segment(rainbow); });
Picture segClear("Red_x.png", [] { return segment(redX); });
Picture segUndo("undo.png", [] { return segment(undoArrow); });
Picture segEraser("Eraser.png", [] { return segment(eraser); });
Picture segPen("DrawButtonBar.png", [] { return segment(pencil); });
Picture segText("TextButtonBar.png", [] { return segment(letterT); });

// The landscape menu.
Picture textPlain("TextButtonLandscape.png", [] { return tile(50, 50, letterT); });
// Text, draw and eraser each come in three looks. The other tiles are plain only. Most are 50x50,
// but the rainbow tile is 70x40 and the paper tile is 40x40.
Picture textHigh("TextButtonLandscapeHighlighted.png", [] { return tile(50, 50, letterT, Look::Highlighted); });
Picture textOff("TextButtonLandscapeDisabled.png", [] { return tile(50, 50, letterT, Look::Disabled); });
Picture drawPlain("DrawButtonLandscape.png", [] { return tile(50, 50, pencil); });
Picture drawHigh("DrawButtonLandscapeHighlighted.png", [] { return tile(50, 50, pencil, Look::Highlighted); });
Picture drawOff("DrawButtonLandscapeDisabled.png", [] { return tile(50, 50, pencil, Look::Disabled); });
Picture erasePlain("EraserButtonLandscape.png", [] { return tile(50, 50, eraser); });
Picture eraseHigh("EraserButtonLandscapeHighlighted.png", [] { return tile(50, 50, eraser, Look::Highlighted); });
Picture eraseOff("EraserButtonLandscapeDisabled.png", [] { return tile(50, 50, eraser, Look::Disabled); });
Picture colorLand("RainbowLandscape.png", [] { return tile(70, 40, rainbow); });
Picture recordLand("MicrophoneBtnLandscape.png", [] { return tile(50, 50, microphone); });
Picture mailLand("MailLandscape.png", [] { return tile(50, 50, envelope); });
Picture deleteLand("DeleteLandscape.png", [] { return tile(50, 50, trash); });
Picture bookmarkLand("bookmarklandscape.png", [] { return tile(50, 50, ribbon); });
Picture tasksLand("greenchecklarge.png", [] { return tile(50, 50, check); });
Picture cameraLand("cameralandscape.png", [] { return tile(50, 50, camera); });
Picture paperLand("BGButtonLandscape.png", [] { return tile(40, 40, paperSheet); });
// The brown and grey return buttons differ only in the base colour passed to returnButton.
Picture returnBrown("returnBtn.png", [] { return returnButton(false); });
Picture returnGray("returnBtnGray.png", [] { return returnButton(true); });

// The menu's side arrow, the zoom switch and the scroll arrows.
Picture rightBig("RightBigArrow.png", [] { return bigArrow(true, false); });
// The four side arrows cover both directions in both colours. The scroll arrows below do the same.
Picture rightBigGray("RightBigArrowGray.png", [] { return bigArrow(true, true); });
Picture leftBig("LeftBigArrow.png", [] { return bigArrow(false, false); });
Picture leftBigGray("LeftBigArrowGray.png", [] { return bigArrow(false, true); });
Picture zoomOn("ZoomEnabled.png", [] { return zoomSwitch(true); });
Picture zoomOff("ZoomDisabled.png", [] { return zoomSwitch(false); });
Picture arrowUp("ArrowUp.png", [] { return scrollArrow(true, false); });
Picture arrowUpGray("ArrowUpGray.png", [] { return scrollArrow(true, true); });
Picture arrowDown("ArrowDown.png", [] { return scrollArrow(false, false); });
Picture arrowDownGray("ArrowDownGray.png", [] { return scrollArrow(false, true); });

// The paper chooser.
Picture linedClip("LinedPaperClip.png", [] {
    // The lined and yellow clips differ only in their ground and rule colours. Both have the red
    // margin.
    return paperClip([](QPainter& p, const QRectF& r) { ruled(p, r, QColor(252, 252, 248), QColor(140, 180, 230), true); });
});
Picture yellowClip("YellowPaperClip.png", [] {
    return paperClip([](QPainter& p, const QRectF& r) { ruled(p, r, QColor(252, 240, 160), QColor(150, 170, 210), true); });
});
Picture graphClip("GraphPaperClip.png", [] {
    return paperClip([](QPainter& p, const QRectF& r) {
        ruled(p, r, QColor(252, 252, 250), QColor(170, 210, 190), false);
        // These vertical rules reuse the pen that ruled left on the painter, so they match the
        // horizontal ones. With no margin, that is the rule colour.
        for (double x = r.left() + 8; x < r.right(); x += 8)
            p.drawLine(QPointF(x, r.top()), QPointF(x, r.bottom()));
    });
});
Picture whiteClip("WhitePaperClip.png", [] {
    return paperClip([](QPainter& p, const QRectF& r) { p.fillRect(r, QColor(255, 255, 255)); });
});
Picture parchmentClip("ParchmentClip.png", [] {
    return paperClip([](QPainter& p, const QRectF& r) {
        // The diagonal gradient is lighter at both corners and darker in the middle.
        QLinearGradient g(r.topLeft(), r.bottomRight());
        g.setColorAt(0, QColor(238, 220, 175));
        g.setColorAt(0.5, QColor(226, 202, 150));
        g.setColorAt(1, QColor(238, 218, 170));
        p.fillRect(r, g);
    });
});
Picture musicClip("MusicClip.png", [] {
    return paperClip([](QPainter& p, const QRectF& r) {
        p.fillRect(r, QColor(253, 252, 248));
        p.setPen(QPen(QColor(60, 60, 60), 1));
        // The staff's five lines are 5 px apart, starting 10 below the strip top, at y 14 to 34 in
        // the image.
        for (int i = 0; i < 5; ++i)
            p.drawLine(QPointF(r.left(), r.top() + 10 + i * 5), QPointF(r.right(), r.top() + 10 + i * 5));
    });
});
Picture footballClip("FootballClip.png", [] {
    // The football clip gets the yard lines. The soccer clip below gets the halfway line, the
    // circle and the boxes.
    return paperClip([](QPainter& p, const QRectF& r) { field(p, r, QColor(70, 140, 60), true); });
});
Picture soccerClip("SoccerClip.png", [] {
    return paperClip([](QPainter& p, const QRectF& r) { field(p, r, QColor(60, 150, 70), false); });
});
// These two pass their drawing function directly instead of wrapping it in a lambda.
Picture selector("SelectorEdit.png", selectorEdit);
Picture whiteboardSave("SaveChanges.png", saveChanges);

} // namespace
