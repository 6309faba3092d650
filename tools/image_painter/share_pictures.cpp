// Pictures of the page editor's share panel: the destination buttons (mail, Box, Dropbox, Google
// Docs, tweet, Documents folder), each 250 x 40 with its words on it, and the Box and Google Docs
// logos of the upload panels.

#include "tools/image_painter/painter.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace {

using painter::Picture;
using Glyph = std::function<void(QPainter&, const QRectF&)>;

QFont arialBold(double pixels)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(int(pixels));
    font.setBold(true);
    return font;
}

// A rounded 250 x 40 button in a vertical gradient, a glyph in a 28 x 28 square at the left and
// the words in white beside it.
QImage serviceButton(const QColor& top, const QColor& bottom, const QString& words, const Glyph& glyph)
{
    QImage image = painter::blank(250, 40);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 0, 40);
    fill.setColorAt(0, top);
    fill.setColorAt(1, bottom);
    p.setPen(QPen(bottom.darker(140), 1));
    p.setBrush(fill);
    // The half-pixel inset puts the 1-pixel rim on pixel centres, so the 249 x 39 outline stays
    // inside the 250 x 40 image.
    p.drawRoundedRect(QRectF(0.5, 0.5, 249, 39), 8, 8);
    glyph(p, QRectF(10, 6, 28, 28));
    p.setPen(Qt::white);
    p.setFont(arialBold(16));
    // The label box starts at 46, 8 pixels past the glyph square's right edge at 38, and spans the
    // full height so AlignVCenter centres the words.
    p.drawText(QRectF(46, 0, 196, 40), Qt::AlignVCenter | Qt::AlignLeft, words);
    return image;
}

void envelope(QPainter& p, const QRectF& r)
{
    // In the button's square this leaves a 26 x 16 body from y 12 to 28; the polyline runs from
    // its top corners to 22, 2 pixels below its centre, drawing the flap.
    const QRectF body = r.adjusted(1, 6, -1, -6);
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(body);
    p.drawPolyline(QPolygonF({body.topLeft(), QPointF(body.center().x(), body.center().y() + 2), body.topRight()}));
}

void boxWord(QPainter& p, const QRectF& r)
{
    p.setPen(Qt::white);
    p.setFont(arialBold(r.height() * 0.55));
    p.drawText(r, Qt::AlignCenter, QStringLiteral("box"));
}

// Four diamonds in two rows, the service's open box.
void diamonds(QPainter& p, const QRectF& r, const QColor& colour)
{
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    // s is a quarter of the width, 7 in the button's square: columns sit 7 in from either side,
    // rows 7 and 18.2 below the top, and each diamond reaches 6.3 from its centre, so the lower
    // pair ends at y 30.5 of the square's 34.
    const double s = r.width() / 4;
    for (const QPointF& c : {QPointF(r.left() + s, r.top() + s), QPointF(r.right() - s, r.top() + s),
                             QPointF(r.left() + s, r.top() + 2.6 * s), QPointF(r.right() - s, r.top() + 2.6 * s)})
        p.drawPolygon(QPolygonF({c + QPointF(0, -s * 0.9), c + QPointF(s * 0.9, 0), c + QPointF(0, s * 0.9),
                                 c + QPointF(-s * 0.9, 0)}));
}

// A sheet with a folded corner and three lines of text.
void document(QPainter& p, const QRectF& r, const QColor& sheet, const QColor& lines)
{
    // The fold scales with the width: 6 for the Google Docs button's 20 x 28 rectangle, 33 for the
    // logo's 110-wide sheet.
    const double fold = r.width() * 0.3;
    QPainterPath page;
    page.moveTo(r.topLeft());
    page.lineTo(r.right() - fold, r.top());
    page.lineTo(r.right(), r.top() + fold);
    page.lineTo(r.bottomRight());
    page.lineTo(r.bottomLeft());
    page.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(sheet);
    p.drawPath(page);
    p.setBrush(sheet.darker(125));
    p.drawPolygon(QPolygonF({QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold),
                             QPointF(r.right(), r.top() + fold)}));
    // max keeps the lines at least 1 pixel wide; the button's 28-high rectangle gets 2, the logo's
    // 145-high sheet about 10.4, with lines at 45%, 62% and 79% of the height.
    p.setPen(QPen(lines, std::max(1.0, r.height() / 14)));
    for (int i = 0; i < 3; ++i) {
        const double y = r.top() + r.height() * (0.45 + 0.17 * i);
        p.drawLine(QPointF(r.left() + r.width() * 0.18, y), QPointF(r.right() - r.width() * 0.18, y));
    }
}

void bird(QPainter& p, const QRectF& r)
{
    QPainterPath path;
    path.moveTo(r.left() + 2, r.top() + r.height() * 0.7);
    // Besides proportions the outline uses fixed offsets of 2 to 10 pixels, so it fits a rectangle
    // near the button's 28 x 28.
    path.cubicTo(r.left() + r.width() * 0.3, r.bottom(), r.right() - 4, r.bottom() - 4, r.right() - 2, r.top() + 6);
    path.lineTo(r.right(), r.top() + 2);
    path.cubicTo(r.right() - 8, r.top() + 4, r.left() + r.width() * 0.45, r.top(), r.left() + r.width() * 0.45, r.top() + 10);
    path.cubicTo(r.left() + 6, r.top() + 8, r.left() + 4, r.top() + 4, r.left() + 4, r.top() + 4);
    path.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(path);
}

void folder(QPainter& p, const QRectF& r)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 230));
    // The tab overlaps the body by 2 pixels (4 + 6 against 8), so both fill as one shape; in the
    // 28 x 28 square the body is 16 high.
    p.drawRoundedRect(QRectF(r.left(), r.top() + 4, r.width() * 0.45, 6), 2, 2);
    p.drawRoundedRect(QRectF(r.left(), r.top() + 8, r.width(), r.height() - 12), 3, 3);
}

QImage boxLogo()
{
    QImage image = painter::blank(240, 127);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(10, 10, 220, 107), 24, 24);
    p.setPen(QColor(0, 97, 213));
    p.setFont(arialBold(84));
    // The text box starts 6 pixels above the white card, lifting the word above the card's centre.
    p.drawText(QRectF(10, 4, 220, 107), Qt::AlignCenter, QStringLiteral("box"));
    return image;
}

QImage googleDocsLogo()
{
    QImage image = painter::blank(311, 250);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    document(p, QRectF(100, 10, 110, 145), QColor(66, 133, 244), Qt::white);
    p.setPen(Qt::white);
    p.setFont(arialBold(38));
    p.drawText(QRectF(0, 170, 311, 70), Qt::AlignCenter, QStringLiteral("Google Docs"));
    return image;
}

Picture mailButton("button_share.png", [] {
    return serviceButton(QColor(120, 170, 235), QColor(40, 95, 180), QStringLiteral("Email PDF"), envelope);
});
Picture boxButton("box_button.png", [] {
    return serviceButton(QColor(60, 140, 230), QColor(0, 80, 170), QStringLiteral("Upload to Box"), boxWord);
});
Picture dropboxButton("dropbox_button.png", [] {
    return serviceButton(QColor(70, 150, 255), QColor(0, 90, 220), QStringLiteral("Upload to Dropbox"),
                         [](QPainter& p, const QRectF& r) { diamonds(p, r, Qt::white); });
});
Picture googleDocsButton("button_google_docs.png", [] {
    return serviceButton(QColor(110, 165, 250), QColor(40, 105, 215), QStringLiteral("Google Docs"),
                         [](QPainter& p, const QRectF& r) { document(p, r.adjusted(4, 0, -4, 0), Qt::white, QColor(40, 105, 215)); });
});
Picture tweetButton("button_twitter.png", [] {
    return serviceButton(QColor(110, 200, 245), QColor(30, 140, 210), QStringLiteral("Picture of Page"), bird);
});
Picture documentsButton("button_itunes.png", [] {
    return serviceButton(QColor(150, 150, 160), QColor(80, 80, 95), QStringLiteral("Save to Documents"), folder);
});
Picture boxLogoPicture("box-logo.png", boxLogo);
Picture googleDocsLogoPicture("GoogleDocsLogoLarge.png", googleDocsLogo);

} // namespace
