// Pictures of the application's two looks: the home backgrounds behind the library (grey linen,
// wood grain) and the backgrounds of the navigation bar and the toolbar for each look. Textures
// come from a fixed seed, so every build paints the same pixels.

#include "tools/image_painter/painter.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>

#include <cmath>

namespace {

using painter::Picture;

constexpr int kBackground = 1024; // covers the screen in either orientation

// Grey linen: a mid-grey ground crossed by fine horizontal and vertical threads of varying
// brightness, with a light grain on top. It is a tile that meets itself seamlessly on every side
// (the threads run edge to edge, the grain is per pixel), laid over the screen at one point per
// pixel: a small picture reads in a fraction of the time a screenful of grain would take.
QImage grayLinen()
{
    constexpr int kTile = 256;
    QImage image(kTile, kTile, QImage::Format_RGB32);
    image.fill(QColor(112, 114, 118));
    QRandomGenerator rng(0x11e4);
    QPainter p(&image);
    for (int y = 0; y < kTile; y += 2) {
        const int shade = int(rng.bounded(28)) - 14;
        p.setPen(QColor(112 + shade, 114 + shade, 118 + shade, 110));
        p.drawLine(0, y, kTile, y);
    }
    for (int x = 0; x < kTile; x += 2) {
        const int shade = int(rng.bounded(28)) - 14;
        p.setPen(QColor(112 + shade, 114 + shade, 118 + shade, 70));
        p.drawLine(x, 0, x, kTile);
    }
    p.end();
    for (int i = 0; i < kTile * kTile / 6; ++i) {
        const int x = int(rng.bounded(kTile));
        const int y = int(rng.bounded(kTile));
        const QColor c = image.pixelColor(x, y);
        const int d = int(rng.bounded(16)) - 8;
        image.setPixelColor(x, y, QColor(std::clamp(c.red() + d, 0, 255), std::clamp(c.green() + d, 0, 255),
                                         std::clamp(c.blue() + d, 0, 255)));
    }
    return image;
}

// Wood grain: warm brown planks running across, each with wavy growth lines.
QImage woodGrain()
{
    QImage image(kBackground, kBackground, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(120, 78, 42));
    QRandomGenerator rng(0x700d);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    constexpr int kPlank = 128;
    for (int top = 0; top < kBackground; top += kPlank) {
        const int tone = int(rng.bounded(24)) - 12;
        p.fillRect(0, top, kBackground, kPlank, QColor(122 + tone, 80 + tone / 2, 44 + tone / 3));
        // Growth lines: gently waving curves, darker and lighter.
        for (int line = 0; line < 26; ++line) {
            const double base = top + rng.bounded(double(kPlank));
            const double amplitude = 2 + rng.bounded(6.0);
            const double wavelength = 180 + rng.bounded(260.0);
            const double phase = rng.bounded(6.28);
            const bool dark = rng.bounded(3) != 0;
            p.setPen(QPen(dark ? QColor(70, 40, 18, 70) : QColor(190, 140, 90, 45), 1 + rng.bounded(1.5)));
            QPointF last(0, base + amplitude * std::sin(phase));
            for (int x = 8; x <= kBackground; x += 8) {
                const QPointF next(x, base + amplitude * std::sin(phase + 2 * M_PI * x / wavelength));
                p.drawLine(last, next);
                last = next;
            }
        }
        // The seam between planks.
        p.setPen(QColor(45, 25, 10, 160));
        p.drawLine(0, top, kBackground, top);
        p.setPen(QColor(200, 150, 100, 60));
        p.drawLine(0, top + 1, kBackground, top + 1);
    }
    return image;
}

// A bar background, 1024 x 44: a flat vertical gradient with a light top edge and a dark bottom
// edge; drawn stretched over the bar whatever its width.
QImage barBackground(QColor top, QColor bottom)
{
    QImage image(kBackground, 44, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    QLinearGradient g(0, 0, 0, 44);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(image.rect(), g);
    p.setPen(top.lighter(130));
    p.drawLine(0, 0, kBackground, 0);
    p.setPen(bottom.darker(160));
    p.drawLine(0, 43, kBackground, 43);
    return image;
}

const Picture linen("GrayLinen.png", grayLinen);
const Picture wood("WoodGrain.png", woodGrain);
const Picture toolbarGray("ToolbarGray.png", [] { return barBackground(QColor(150, 152, 156), QColor(96, 98, 102)); });
const Picture toolbarBrown("ToolbarBrown.png", [] { return barBackground(QColor(150, 100, 58), QColor(92, 56, 28)); });

} // namespace
