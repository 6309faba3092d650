// Pictures of the audio notes: the red spot indicator (a tap found no spot of the recording), the
// pause and play items of the audio bar, and the Dropbox upload panel's logo and recording icon.

#include "tools/image_painter/painter.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

using painter::Picture;

// The picture another file registers under name, painted afresh; null when there is none.
QImage registered(const QString& name)
{
    const auto& pictures = painter::registry();
    const auto it = std::find_if(pictures.begin(), pictures.end(),
                                 [&](const painter::PictureSpec& spec) { return spec.name == name; });
    return it == pictures.end() ? QImage() : it->paint();
}

// The green spot indicator with its red and green swapped, so that both dots share one shape.
QImage redDot()
{
    QImage image = registered(QStringLiteral("greendotplayback.png")).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qRgba(qGreen(line[x]), qRed(line[x]), qBlue(line[x]), qAlpha(line[x]));
    }
    return image;
}

// The bar's pause (two bars) and play (a triangle pointing right) items, 20 x 20, in white.
QImage barGlyph(bool pause)
{
    QImage image = painter::blank(20, 20);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    if (pause) {
        p.drawRoundedRect(QRectF(4, 3, 4.5, 14), 1, 1);
        p.drawRoundedRect(QRectF(11.5, 3, 4.5, 14), 1, 1);
    } else {
        p.drawPolygon(QPolygonF({QPointF(5, 3), QPointF(17, 10), QPointF(5, 17)}));
    }
    return image;
}

// The upload panel's logo, 350 x 109: an open blue box of four diamonds and the service's name.
QImage dropboxLogo()
{
    QImage image = painter::blank(350, 109);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor blue(0, 97, 254);
    p.setPen(Qt::NoPen);
    p.setBrush(blue);
    auto diamond = [&](QPointF centre) {
        p.drawPolygon(QPolygonF({centre + QPointF(0, -14), centre + QPointF(22, 0), centre + QPointF(0, 14),
                                 centre + QPointF(-22, 0)}));
    };
    diamond({34, 34});
    diamond({78, 34});
    diamond({34, 62});
    diamond({78, 62});
    p.drawPolygon(QPolygonF({QPointF(38, 80), QPointF(56, 70), QPointF(74, 80), QPointF(56, 92)}));
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(52);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(112, 20, 238, 70), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Dropbox"));
    return image;
}

// The upload panel's recording, 150 x 150: a page with a folded corner, a sound wave and "M4A".
QImage recordingIcon()
{
    QImage image = painter::blank(150, 150);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath page;
    page.moveTo(30, 8);
    page.lineTo(98, 8);
    page.lineTo(122, 32);
    page.lineTo(122, 142);
    page.lineTo(30, 142);
    page.closeSubpath();
    QLinearGradient paper(0, 8, 0, 142);
    paper.setColorAt(0, QColor(250, 250, 250));
    paper.setColorAt(1, QColor(215, 215, 220));
    p.setPen(QPen(QColor(120, 120, 130), 2));
    p.setBrush(paper);
    p.drawPath(page);
    p.setBrush(QColor(190, 190, 198));
    p.drawPolygon(QPolygonF({QPointF(98, 8), QPointF(98, 32), QPointF(122, 32)}));

    // The wave: bars of a spoken sentence.
    const int heights[] = {10, 22, 34, 18, 42, 28, 14, 36, 24, 12, 6};
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 120, 200));
    for (int i = 0; i < 11; ++i)
        p.drawRoundedRect(QRectF(40 + i * 7, 72 - heights[i] / 2.0, 4, heights[i]), 2, 2);

    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(22);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(70, 70, 80));
    p.drawText(QRectF(30, 100, 92, 34), Qt::AlignCenter, QStringLiteral("M4A"));
    return image;
}

Picture redDotPicture("reddotplayback.png", redDot);
Picture pausePicture("AudioPause.png", [] { return barGlyph(true); });
Picture playPicture("AudioPlay.png", [] { return barGlyph(false); });
Picture dropboxLogoPicture("DropBoxLogo.png", dropboxLogo);
Picture recordingIconPicture("AACIcon.png", recordingIcon);

} // namespace
