// Pictures of the page editor screen: the eight papers under the page (768 x 960), the pad's top
// edge, the lock cover, the landscape menu's background in both looks, the thumbnail-strip handle,
// the page-turn arrows in both looks, the playback controls and the share button.

#include "tools/image_painter/painter.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {

using painter::Picture;

// Every paper is painted at this size, the same 768 x 960 that test_support::pageInk gives a
// page's ink.
constexpr int kPageWidth = 768;
constexpr int kPageHeight = 960;
// The typed text starts 58 points down the page and runs in 30-point lines; ruled papers put a
// line under each of them.
constexpr int kFirstTextLine = 58;
constexpr int kLineHeight = 30;

// A blank image of the given size filled edge to edge with one colour, for the papers and fields
// that start from a flat ground.
QImage filled(int width, int height, const QColor& colour)
{
    QImage image = painter::blank(width, height);
    image.fill(colour);
    return image;
}

// ---- papers ------------------------------------------------------------------------------------

QImage ruled(const QColor& ground, const QColor& rule)
{
    // Rules go at 88, 118 and so on while y stays under 960, so the last one is at 958: thirty
    // rules in all.
    QImage image = filled(kPageWidth, kPageHeight, ground);
    QPainter p(&image);
    p.setPen(QPen(rule, 1));
    for (int y = kFirstTextLine + kLineHeight; y < kPageHeight; y += kLineHeight)
        p.drawLine(0, y, kPageWidth, y);
    // The red margin line, 60 points in from the left, drawn after the rules so that it crosses
    // over them.
    p.setPen(QPen(QColor(220, 90, 90, 170), 1.5));
    p.drawLine(QPointF(60, 0), QPointF(60, kPageHeight));
    return image;
}

QImage linedPaper() { return ruled(QColor(253, 253, 248), QColor(120, 160, 215, 150)); }
QImage linedPaperYellow() { return ruled(QColor(255, 249, 196), QColor(140, 160, 200, 150)); }
QImage whitePaper() { return filled(kPageWidth, kPageHeight, Qt::white); }

// A 16-point grid in which every fifth line is stronger.
QImage graphPaper()
{
    QImage image = filled(kPageWidth, kPageHeight, QColor(252, 253, 252));
    QPainter p(&image);
    // The loop runs while either side still has room: 960 / 16 gives i from 0 to 60, 61 passes.
    // Vertical lines past x = 768 land outside the image and leave no mark.
    for (int i = 0; i * 16 <= kPageWidth || i * 16 <= kPageHeight; ++i) {
        p.setPen(QPen(i % 5 == 0 ? QColor(90, 170, 160, 150) : QColor(120, 190, 180, 80), 1));
        p.drawLine(i * 16, 0, i * 16, kPageHeight);
        p.drawLine(0, i * 16, kPageWidth, i * 16);
    }
    return image;
}

QImage parchment()
{
    QImage image = painter::blank(kPageWidth, kPageHeight);
    QPainter p(&image);
    QRadialGradient ground(QPointF(kPageWidth / 2.0, kPageHeight / 2.0), kPageHeight * 0.75);
    ground.setColorAt(0, QColor(244, 228, 188));
    ground.setColorAt(1, QColor(214, 186, 132));
    p.fillRect(image.rect(), ground);
    // A few faint stains, always the same ones.
    unsigned seed = 7;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) & 0xffff;
    };
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 40; ++i) {
        // x, y and r take three values from next() in turn. Each value is 16 bits, so the modulo
        // keeps the centre on the page, and r runs from 10 to 59.
        const double x = next() % kPageWidth, y = next() % kPageHeight, r = 10 + next() % 50;
        QRadialGradient stain(QPointF(x, y), r);
        stain.setColorAt(0, QColor(170, 130, 70, 28));
        stain.setColorAt(1, QColor(170, 130, 70, 0));
        p.setBrush(stain);
        p.drawEllipse(QPointF(x, y), r, r);
    }
    return image;
}

QImage music()
{
    QImage image = filled(kPageWidth, kPageHeight, QColor(253, 252, 247));
    QPainter p(&image);
    p.setPen(QPen(QColor(60, 60, 60, 200), 1));
    for (int top = 70; top + 4 * 10 < kPageHeight - 20; top += 90) {
        for (int line = 0; line < 5; ++line)
            p.drawLine(40, top + line * 10, kPageWidth - 40, top + line * 10);
        p.drawLine(40, top, 40, top + 40);
        p.drawLine(kPageWidth - 40, top, kPageWidth - 40, top + 40);
    }
    return image;
}

// A sports field: a lighter band 80 points high on every other stripe (y 0, 160, … 800: six
// bands), and a white border 40 points in from each edge that the football and soccer fields build
// on.
QImage field(const QColor& grass)
{
    QImage image = filled(kPageWidth, kPageHeight, grass);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    for (int stripe = 0; stripe < 12; stripe += 2)
        p.fillRect(QRectF(0, stripe * 80, kPageWidth, 80), grass.lighter(108));
    p.setPen(QPen(QColor(255, 255, 255, 220), 3));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(40, 40, kPageWidth - 80, kPageHeight - 80));
    return image;
}

QImage football()
{
    QImage image = field(QColor(60, 130, 60));
    QPainter p(&image);
    p.setPen(QPen(QColor(255, 255, 255, 220), 2));
    // End zones and a line every ten yards.
    const double top = 40, bottom = kPageHeight - 40, zone = 70;
    p.drawLine(QPointF(40, top + zone), QPointF(kPageWidth - 40, top + zone));
    p.drawLine(QPointF(40, bottom - zone), QPointF(kPageWidth - 40, bottom - zone));
    // (920 − 40 − 140) / 10 = 74, so the yard lines fall at 184, 258, … 776, between the end-zone
    // lines at 110 and 850.
    const double step = (bottom - top - 2 * zone) / 10;
    for (int i = 1; i < 10; ++i) {
        const double y = top + zone + i * step;
        p.drawLine(QPointF(40, y), QPointF(kPageWidth - 40, y));
        // Short marks at x = 300 and x = 468, half a step (37 points) above each yard line.
        for (double x : {300.0, 468.0})
            p.drawLine(QPointF(x - 6, y - step / 2), QPointF(x + 6, y - step / 2));
    }
    return image;
}

QImage soccer()
{
    QImage image = field(QColor(56, 140, 70));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 255, 255, 220), 3));
    p.drawLine(QPointF(40, kPageHeight / 2.0), QPointF(kPageWidth - 40, kPageHeight / 2.0));
    p.drawEllipse(QPointF(kPageWidth / 2.0, kPageHeight / 2.0), 80, 80);
    // The top box starts on the border at 40. The bottom one starts at 960 − 40 − 140 = 780, so it
    // ends on the bottom border at 920.
    for (double y : {40.0, kPageHeight - 40.0 - 140}) {
        p.drawRect(QRectF(kPageWidth / 2.0 - 180, y, 360, 140));
        // The small box sits against the goal line: at y = 40 at the top, and at 780 + 90 = 870 at
        // the bottom, so it also ends at 920.
        p.drawRect(QRectF(kPageWidth / 2.0 - 80, y == 40.0 ? y : y + 90, 160, 50));
    }
    return image;
}

// ---- the pad, the cover, the menu --------------------------------------------------------------

// The pad's bound top edge above the page: a leather strip with stitches.
QImage topOfPad()
{
    QImage image = painter::blank(kPageWidth, 38);
    QPainter p(&image);
    QLinearGradient leather(0, 0, 0, 38);
    leather.setColorAt(0, QColor(120, 70, 40));
    leather.setColorAt(1, QColor(70, 38, 20));
    p.fillRect(image.rect(), leather);
    p.setPen(QPen(QColor(235, 210, 170, 150), 1, Qt::DashLine));
    // Two dashed stitch rows, 6 points in from the top and bottom of the 38-point strip and 8
    // points in from each side.
    p.drawLine(8, 6, kPageWidth - 8, 6);
    p.drawLine(8, 32, kPageWidth - 8, 32);
    return image;
}

// The lock cover: a dark linen over the whole screen with a padlock in the middle.
QImage lockCover()
{
    QImage image = painter::blank(1024, 1024);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient ground(QPointF(512, 512), 720);
    ground.setColorAt(0, QColor(70, 70, 76));
    ground.setColorAt(1, QColor(24, 24, 28));
    p.fillRect(image.rect(), ground);
    p.setPen(QPen(QColor(255, 255, 255, 10), 1));
    // A faint grid every 3 points over the whole 1024 square gives the linen its weave.
    for (int i = 0; i < 1024; i += 3) {
        p.drawLine(i, 0, i, 1024);
        p.drawLine(0, i, 1024, i);
    }
    p.setPen(QPen(QColor(200, 200, 205), 14, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, so 0 to 180 * 16 draws the upper half of the
    // ellipse: the shackle's bow.
    p.drawArc(QRectF(452, 360, 120, 140), 0, 180 * 16);
    // The shackle's legs drop from the arc's ends at x = 452 and 572 down into the body, which
    // starts at y = 450.
    p.drawLine(QPointF(452, 430), QPointF(452, 460));
    p.drawLine(QPointF(572, 430), QPointF(572, 460));
    QPainterPath body;
    body.addRoundedRect(QRectF(422, 450, 180, 140), 16, 16);
    p.fillPath(body, QColor(200, 200, 205));
    // The keyhole's round head and its slot are built into one path and filled in a single call.
    p.fillPath([] {
        QPainterPath hole;
        hole.addEllipse(QPointF(512, 505), 14, 14);
        hole.addRect(QRectF(506, 510, 12, 40));
        return hole;
    }(), QColor(60, 60, 66));
    return image;
}

// The landscape menu's background, 100 x 610: a rounded panel in the look's colours.
QImage menuBackground(const QColor& top, const QColor& bottom)
{
    QImage image = painter::blank(100, 610);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath panel;
    panel.addRoundedRect(QRectF(1, 1, 98, 608), 14, 14);
    // The gradient runs across the panel, left to right, from the first colour to the second,
    // whatever the parameters are called.
    QLinearGradient g(0, 0, 100, 0);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillPath(panel, g);
    p.setPen(QPen(QColor(0, 0, 0, 90), 1.5));
    p.drawPath(panel);
    return image;
}

// The thumbnail strip's handle, 50 x 40: three small page outlines.
QImage pagesButton()
{
    QImage image = painter::blank(50, 40);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The sheets are drawn from the back (i = 2) to the front, so the front sheet at (10, 4) is
    // painted last and covers the other two.
    for (int i = 2; i >= 0; --i) {
        const QRectF sheet(10 + i * 5, 4 + i * 3, 22, 28);
        p.setPen(QPen(QColor(110, 80, 50), 1.2));
        p.setBrush(QColor(250, 248, 240));
        p.drawRect(sheet);
    }
    return image;
}

// A round page-turn arrow, 50 x 50, pointing left or right.
QImage turnArrow(bool left, const QColor& fill)
{
    QImage image = painter::blank(50, 50);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(fill.darker(150), 1.5));
    p.setBrush(fill);
    p.drawEllipse(QRectF(3, 3, 44, 44));
    QPainterPath arrow;
    // The arrow is mirrored by dir. For left the tip is at x = 13 and the base at x = 31, from y
    // 13 to 37. For right the tip is at x = 37 and the base at x = 19.
    const double dir = left ? -1 : 1;
    arrow.moveTo(25 + dir * 12, 25);
    arrow.lineTo(25 - dir * 6, 13);
    arrow.lineTo(25 - dir * 6, 37);
    arrow.closeSubpath();
    p.fillPath(arrow, Qt::white);
    return image;
}

// ---- playback controls and the share button ----------------------------------------------------

QImage sliderHandle()
{
    QImage image = painter::blank(23, 23);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient g(QPointF(9, 8), 12);
    g.setColorAt(0, Qt::white);
    g.setColorAt(1, QColor(180, 170, 160));
    p.setPen(QPen(QColor(110, 90, 70), 1));
    p.setBrush(g);
    p.drawEllipse(QRectF(1.5, 1.5, 20, 20));
    return image;
}

QImage sliderTrack(const QColor& colour)
{
    QImage image = painter::blank(20, 10);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath track;
    // A corner radius of 3.5, half the track's height of 7, makes both ends fully round.
    track.addRoundedRect(QRectF(0.5, 1.5, 19, 7), 3.5, 3.5);
    p.fillPath(track, colour);
    return image;
}

// audio_pictures.cpp builds the red spot indicator by swapping this picture's red and green, so
// any change here reaches that picture too.
QImage greenDot()
{
    QImage image = painter::blank(15, 15);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient g(QPointF(6, 6), 8);
    g.setColorAt(0, QColor(150, 240, 150));
    g.setColorAt(1, QColor(20, 140, 40));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(QRectF(1, 1, 13, 13));
    return image;
}

// The bar's share button, 30 x 30: a tray with an arrow leaving it.
QImage shareAction()
{
    QImage image = painter::blank(30, 30);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(8, 14), QPointF(8, 26), QPointF(22, 26), QPointF(22, 14)}));
    p.drawLine(QPointF(15, 4), QPointF(15, 19));
    p.drawPolyline(QPolygonF({QPointF(10, 9), QPointF(15, 4), QPointF(20, 9)}));
    return image;
}

// The turn arrows' fill colours for the brown and the grey looks.
const QColor kBrown(153, 102, 51);
const QColor kGrey(128, 128, 128);

// Each Picture pairs a file name with the function that paints it. registered() in
// audio_pictures.cpp finds a picture by this name in painter::registry().
Picture linedPaperPicture("LinedPaper.png", linedPaper);
Picture linedPaperYellowPicture("LinedPaperYellow.png", linedPaperYellow);
Picture graphPaperPicture("GraphPaper.png", graphPaper);
Picture whitePaperPicture("WhitePaper.png", whitePaper);
Picture parchmentPicture("Parchment.png", parchment);
Picture musicPicture("Music.png", music);
Picture footballPicture("Football.png", football);
Picture soccerPicture("Soccer.png", soccer);
Picture topOfPadPicture("TopOfPad.png", topOfPad);
Picture lockCoverPicture("lockbg.png", lockCover);
Picture menuBrownPicture("MenuBG.png", [] { return menuBackground(QColor(196, 150, 100), QColor(150, 100, 60)); });
Picture menuGreyPicture("MenuGray.png", [] { return menuBackground(QColor(185, 185, 190), QColor(130, 130, 136)); });
Picture pagesButtonPicture("PagesButton.png", pagesButton);
Picture leftArrowPicture("leftarrow.png", [] { return turnArrow(true, kBrown); });
Picture leftArrowGreyPicture("leftarrowgray.png", [] { return turnArrow(true, kGrey); });
Picture rightArrowPicture("rightarrow.png", [] { return turnArrow(false, kBrown); });
Picture rightArrowGreyPicture("rightarrowgray.png", [] { return turnArrow(false, kGrey); });
Picture sliderHandlePicture("SliderHandle.png", sliderHandle);
Picture sliderMinimumPicture("SliderMinimum.png", [] { return sliderTrack(QColor(120, 160, 90)); });
Picture sliderMaximumPicture("SliderMaximum.png", [] { return sliderTrack(QColor(200, 190, 175)); });
// reddotplayback.png looks up this exact name. If the name changes, that lookup gets a null image.
Picture greenDotPicture("greendotplayback.png", greenDot);
Picture shareActionPicture("ShareAction.png", shareAction);

} // namespace
