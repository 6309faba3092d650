// Pictures of typing on a page: the accessory key row's background and its 34 keys (a light key
// cap with the sign it types; faces and the heart drawn as shapes, so no colour font is needed),
// and the word-count box with its two arrows.

#include "tools/image_painter/painter.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace {

using painter::Picture;

// Paints the accessory key row: its background, the key pictures, and the word-count box with its
// arrows. keyCap is the base of every key: it draws the 40 x 40 cap and hands its inner box to a
// glyph callback. signKey fills that box with a text sign sized from the box height; faceKey adds
// a yellow face whose features callback draws eyes and mouth with the pen faceKey leaves set.
// heartPath gives the heart key its shape and the love face its eyes. Each static Picture
// registers one painter under the file name the application loads.
constexpr int kKey = 40;
const QColor kInk(45, 45, 50);

QImage keyCap(const std::function<void(QPainter&, const QRectF&)>& glyph)
{
    QImage image = painter::blank(kKey, kKey);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The cap is 37 x 36, one pixel shorter than wide, leaving 2.5 pixels below it against 1.5 at
    // the other edges; the glyph box, inset 3, is 31 x 30 at 4.5, 4.5.
    const QRectF cap(1.5, 1.5, kKey - 3, kKey - 4);
    QLinearGradient face(cap.topLeft(), cap.bottomLeft());
    face.setColorAt(0, QColor(252, 252, 253));
    face.setColorAt(1, QColor(214, 216, 222));
    p.setPen(QPen(QColor(120, 122, 130), 1));
    p.setBrush(face);
    p.drawRoundedRect(cap, 6, 6);
    glyph(p, cap.adjusted(3, 3, -3, -3));
    return image;
}

QImage signKey(const QString& sign, double size = 0.6)
{
    return keyCap([sign, size](QPainter& p, const QRectF& box) {
        QFont font(QStringLiteral("DejaVu Sans"));
        // The pixel size follows the glyph box height of 30 and is truncated: the default 0.6
        // gives 18 pixels, 0.5 gives 15 and 0.45 gives 13.
        font.setPixelSize(int(box.height() * size));
        p.setFont(font);
        p.setPen(kInk);
        p.drawText(box, Qt::AlignCenter, sign);
    });
}

// A round yellow face; features draws the eyes and mouth into the face's box.
QImage faceKey(const std::function<void(QPainter&, const QRectF&)>& features)
{
    return keyCap([features](QPainter& p, const QRectF& box) {
        // The face is the glyph box inset 2, 27 x 26; features receive this face box, so their
        // fractions are of the face, not the key.
        const QRectF face = box.adjusted(2, 2, -2, -2);
        p.setPen(QPen(QColor(190, 140, 20), 1));
        p.setBrush(QColor(255, 205, 60));
        p.drawEllipse(face);
        // This pen and the empty brush stay set for features, so their arcs and lines use the
        // brown pen unless a callback changes it.
        p.setPen(QPen(QColor(90, 50, 20), 1.6, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        features(p, face);
    });
}

QPainterPath heartPath(const QRectF& r)
{
    QPainterPath heart;
    // The outline starts at the bottom point, curves up the left lobe to a dip 28% below the top,
    // then down the right lobe back to the bottom; control points lie 10% beyond each side, so the
    // lobes swell out toward the sides.
    heart.moveTo(r.center().x(), r.bottom());
    heart.cubicTo(r.left() - r.width() * 0.1, r.center().y(), r.left() + r.width() * 0.1, r.top(), r.center().x(),
                  r.top() + r.height() * 0.28);
    heart.cubicTo(r.right() - r.width() * 0.1, r.top(), r.right() + r.width() * 0.1, r.center().y(), r.center().x(),
                  r.bottom());
    return heart;
}

void smilingEyes(QPainter& p, const QRectF& f)
{
    const double y = f.top() + f.height() * 0.4;
    // Arc angles are in sixteenths of a degree, counter-clockwise from three o'clock: 20 to 160
    // degrees is the top of a 6 x 5 ellipse, an upward arch for each closed eye.
    for (double x : {f.left() + f.width() * 0.32, f.left() + f.width() * 0.68})
        p.drawArc(QRectF(x - 3, y - 2, 6, 5), 20 * 16, 140 * 16);
}

void roundEyes(QPainter& p, const QRectF& f)
{
    // save and restore keep the filled eye brush from outliving this call, leaving faceKey's empty
    // brush for what follows.
    p.save();
    p.setBrush(QColor(90, 50, 20));
    for (double x : {f.left() + f.width() * 0.35, f.left() + f.width() * 0.65})
        p.drawEllipse(QPointF(x, f.top() + f.height() * 0.4), 1.5, 2);
    p.restore();
}

QImage smiley()
{
    return faceKey([](QPainter& p, const QRectF& f) {
        smilingEyes(p, f);
        QPainterPath mouth;
        const QRectF m(f.left() + f.width() * 0.28, f.top() + f.height() * 0.45, f.width() * 0.44, f.height() * 0.32);
        mouth.moveTo(m.topLeft());
        // The arc's rectangle is m stretched up by its own height, centring the ellipse on m's top
        // edge; sweeping 180 degrees from 180 draws its lower half down to m's bottom, and
        // closeSubpath joins the ends straight across, giving a D-shaped open mouth.
        mouth.arcTo(m.adjusted(0, -m.height(), 0, 0), 180, 180);
        mouth.closeSubpath();
        p.setBrush(QColor(150, 40, 40));
        p.drawPath(mouth);
    });
}

QImage disappointed()
{
    return faceKey([](QPainter& p, const QRectF& f) {
        roundEyes(p, f);
        // The same 20 to 160 degree span as the smiling eyes, an upper arc placed low on the face,
        // reads as a frown.
        p.drawArc(QRectF(f.left() + f.width() * 0.3, f.top() + f.height() * 0.64, f.width() * 0.4, f.height() * 0.25), 20 * 16,
                  140 * 16);
    });
}

QImage loveFace()
{
    return faceKey([](QPainter& p, const QRectF& f) {
        // Without the restore, the mouth arc drawn after this block would have no pen and would
        // not show.
        p.save();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(220, 40, 60));
        for (double x : {f.left() + f.width() * 0.32, f.left() + f.width() * 0.68})
            p.drawPath(heartPath(QRectF(x - 4, f.top() + f.height() * 0.28, 8, 7)));
        p.restore();
        // 200 to 340 degrees is the lower part of the ellipse, a smile.
        p.drawArc(QRectF(f.left() + f.width() * 0.3, f.top() + f.height() * 0.5, f.width() * 0.4, f.height() * 0.25), 200 * 16,
                  140 * 16);
    });
}

QImage smirking()
{
    return faceKey([](QPainter& p, const QRectF& f) {
        const double y = f.top() + f.height() * 0.4;
        p.drawLine(QPointF(f.left() + f.width() * 0.24, y), QPointF(f.left() + f.width() * 0.42, y));
        p.drawLine(QPointF(f.left() + f.width() * 0.58, y), QPointF(f.left() + f.width() * 0.76, y));
        // 110 degrees from 200 covers only the left part of the lower arc, so the mouth is
        // lopsided.
        p.drawArc(QRectF(f.left() + f.width() * 0.4, f.top() + f.height() * 0.5, f.width() * 0.34, f.height() * 0.22), 200 * 16,
                  110 * 16);
    });
}

QImage heart()
{
    return keyCap([](QPainter& p, const QRectF& box) {
        p.setPen(Qt::NoPen);
        QLinearGradient fill(box.topLeft(), box.bottomLeft());
        fill.setColorAt(0, QColor(255, 120, 170));
        fill.setColorAt(1, QColor(215, 30, 100));
        p.setBrush(fill);
        p.drawPath(heartPath(box.adjusted(2, 3, -2, -2)));
        p.setBrush(QColor(255, 255, 255, 150));
        // A smaller translucent heart, 10 x 9 around a point just above the box centre, lies on
        // the gradient as a highlight.
        p.drawPath(heartPath(QRectF(box.center().x() - 5, box.center().y() - 3, 10, 9)));
    });
}

// The row's ground: dark glass across the keyboard's width.
QImage keyRowBackground()
{
    QImage image = painter::blank(1100, 40);
    QPainter p(&image);
    QLinearGradient ground(0, 0, 0, 40);
    ground.setColorAt(0, QColor(120, 124, 134));
    ground.setColorAt(1, QColor(70, 73, 82));
    p.fillRect(image.rect(), ground);
    p.setPen(QColor(170, 174, 184));
    p.drawLine(0, 0, 1100, 0);
    return image;
}

QImage wordCountBox()
{
    QImage image = painter::blank(150, 30);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(220, 220, 225, 200), 1));
    p.setBrush(QColor(60, 62, 70, 200));
    // A radius of 14 on a 29-high box rounds the ends almost fully into a pill.
    p.drawRoundedRect(QRectF(0.5, 0.5, 149, 29), 14, 14);
    return image;
}

QImage wordCountArrow(bool left)
{
    QImage image = painter::blank(20, 20);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(235, 235, 240));
    QPainterPath arrow;
    // The two arrows mirror about x = 10: the left one points at x 5 from a base at 14, the right
    // one at 15 from a base at 6, both 12 high.
    if (left) {
        arrow.moveTo(5, 10);
        arrow.lineTo(14, 4);
        arrow.lineTo(14, 16);
    } else {
        arrow.moveTo(15, 10);
        arrow.lineTo(6, 4);
        arrow.lineTo(6, 16);
    }
    arrow.closeSubpath();
    p.drawPath(arrow);
    return image;
}

Picture keyRowPicture("kbbg.png", keyRowBackground);
// A sign key uses the default size of 0.6 unless a second argument shrinks it, as for the dot and
// the numbered-list key.
Picture tabKeyPicture("tabbutn.png", [] { return signKey(QStringLiteral("\u21E5")); });
Picture dotKeyPicture("dotbutn.png", [] { return signKey(QStringLiteral("\u25CF"), 0.45); });
Picture numberKeyPicture("numbutn.png", [] { return signKey(QStringLiteral("1."), 0.5); });
Picture leftArrowKeyPicture("leftarrowbutn.png", [] { return signKey(QStringLiteral("\u2190")); });
Picture rightArrowKeyPicture("rightarrowbutn.png", [] { return signKey(QStringLiteral("\u2192")); });
Picture doubleArrowKeyPicture("dblarrowbutn.png", [] { return signKey(QStringLiteral("\u2194")); });
Picture plusKeyPicture("plusbutn.png", [] { return signKey(QStringLiteral("+")); });
Picture dashKeyPicture("dashbutn.png", [] { return signKey(QStringLiteral("-")); });
Picture plusMinusKeyPicture("plusminusbutn.png", [] { return signKey(QStringLiteral("\u00B1")); });
Picture leftAngleKeyPicture("leftcarrotbutn.png", [] { return signKey(QStringLiteral("\u2039")); });
Picture rightAngleKeyPicture("rightcarrotbutn.png", [] { return signKey(QStringLiteral("\u203A")); });
Picture timesKeyPicture("timesbutn.png", [] { return signKey(QStringLiteral("\u00D7")); });
Picture divideKeyPicture("dividebutn.png", [] { return signKey(QStringLiteral("\u00F7")); });
Picture equalsKeyPicture("equalsbutn.png", [] { return signKey(QStringLiteral("=")); });
Picture notEqualKeyPicture("dnebutn.png", [] { return signKey(QStringLiteral("\u2260")); });
Picture rootKeyPicture("sqroot.png", [] { return signKey(QStringLiteral("\u221A")); });
Picture dollarKeyPicture("dollarbtn.png", [] { return signKey(QStringLiteral("$")); });
Picture euroKeyPicture("eurobtn.png", [] { return signKey(QStringLiteral("\u20AC")); });
Picture yenKeyPicture("yenbtn.png", [] { return signKey(QStringLiteral("\u00A5")); });
Picture lessKeyPicture("lessthanbtn.png", [] { return signKey(QStringLiteral("<")); });
Picture greaterKeyPicture("greaterthanbtn.png", [] { return signKey(QStringLiteral(">")); });
Picture lessEqualKeyPicture("lessequalthanbtn.png", [] { return signKey(QStringLiteral("\u2264")); });
Picture greaterEqualKeyPicture("greaterqualthanbtn.png", [] { return signKey(QStringLiteral("\u2265")); });
Picture sumKeyPicture("sumbtn.png", [] { return signKey(QStringLiteral("\u2211")); });
Picture integralKeyPicture("integralbtn.png", [] { return signKey(QStringLiteral("\u222B")); });
Picture partialKeyPicture("partialbtn.png", [] { return signKey(QStringLiteral("\u2202")); });
Picture infinityKeyPicture("infinitybtn.png", [] { return signKey(QStringLiteral("\u221E")); });
Picture registeredKeyPicture("registeredbtn.png", [] { return signKey(QStringLiteral("\u00AE")); });
Picture copyrightKeyPicture("copyrightbtn.png", [] { return signKey(QStringLiteral("\u00A9")); });
Picture smileyKeyPicture("smiley.png", smiley);
Picture disappointedKeyPicture("disapointed.png", disappointed);
Picture loveFaceKeyPicture("loveface.png", loveFace);
Picture smirkingKeyPicture("smirking.png", smirking);
Picture heartKeyPicture("heart.png", heart);
Picture wordCountBoxPicture("grayWordCount.png", wordCountBox);
Picture wordCountLeftPicture("WordCountLeft.png", [] { return wordCountArrow(true); });
Picture wordCountRightPicture("WordCountRight.png", [] { return wordCountArrow(false); });

} // namespace
