#include "shell/widgets/custom_alert_look.h"

#include <QImage>
#include <QLinearGradient>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// Blurs the alpha of a premultiplied image in place with three box passes each way, which comes
// close to a Gaussian of sigma ~ blur / 2 (the softness a shadow's blur radius stands for).
void blurAlpha(QImage& image, double blur)
{
    const int radius = std::max(1, static_cast<int>(std::lround(blur / 2.0)));
    const int w = image.width();
    const int h = image.height();
    std::vector<int> line(std::max(w, h));
    std::vector<int> out(std::max(w, h));
    auto boxPass = [&](int length) {
        // Running sum over a window of 2r + 1, edges treated as transparent.
        int sum = 0;
        for (int i = -radius; i <= radius; ++i)
            sum += (i >= 0 && i < length) ? line[i] : 0;
        for (int i = 0; i < length; ++i) {
            out[i] = sum / (2 * radius + 1);
            const int leave = i - radius;
            const int enter = i + radius + 1;
            sum += (enter < length ? line[enter] : 0) - (leave >= 0 ? line[leave] : 0);
        }
        std::copy(out.begin(), out.begin() + length, line.begin());
    };
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x)
            line[x] = qAlpha(row[x]);
        for (int pass = 0; pass < 3; ++pass)
            boxPass(w);
        for (int x = 0; x < w; ++x)
            row[x] = qRgba(0, 0, 0, line[x]);
    }
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y)
            line[y] = qAlpha(reinterpret_cast<const QRgb*>(image.constScanLine(y))[x]);
        for (int pass = 0; pass < 3; ++pass)
            boxPass(h);
        for (int y = 0; y < h; ++y)
            reinterpret_cast<QRgb*>(image.scanLine(y))[x] = qRgba(0, 0, 0, line[y]);
    }
}

// Draws the shadow that `shape` (drawn by `draw` in the painter's coordinates) would cast: black
// at the given opacity, moved by offset and softened by blur. Respects the painter's clip.
template <class Draw>
void drawShadow(QPainter& painter, const QRectF& area, QPointF offset, double blur, double opacity, Draw draw)
{
    const double margin = std::ceil(blur * 2 + 2);
    const QRectF box = area.adjusted(-margin, -margin, margin, margin);
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    QImage mask(QSize(int(std::ceil(box.width() * ratio)), int(std::ceil(box.height() * ratio))),
                QImage::Format_ARGB32_Premultiplied);
    mask.setDevicePixelRatio(ratio);
    mask.fill(Qt::transparent);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(-box.topLeft());
        draw(p);
    }
    if (blur > 0)
        blurAlpha(mask, blur * ratio);
    painter.save();
    painter.setOpacity(painter.opacity() * opacity);
    painter.drawImage(box.topLeft() + offset, mask);
    painter.restore();
}

} // namespace

CustomAlertLook CustomAlertLook::forStyle(std::optional<int> style)
{
    switch (style.value_or(Plain)) {
    case Error:
        return {{QColor(120, 40, 60), QColor(90, 30, 40), QColor(30, 22, 22)}, 2, QColor(90, 30, 30)};
    case Success:
        return {{QColor(60, 80, 60), QColor(40, 60, 40), QColor(22, 30, 22)}, 2, QColor(30, 70, 30)};
    default:
        return {{QColor(60, 60, 60), QColor(40, 40, 40), QColor(22, 22, 22)}, 1, QColor(210, 210, 210)};
    }
}

std::vector<QLineF> customAlertStripes(double width, double height)
{
    const long n = static_cast<long>(width + height * 0.25);
    std::vector<QLineF> lines;
    lines.reserve(std::max(0L, n));
    for (long i = 1; i <= n; ++i)
        lines.emplace_back(4.0 * i, 0, 0, 4.0 * i);
    return lines;
}

QRectF customAlertOutlineRect(const QRectF& bounds)
{
    return bounds.adjusted(6.5, 6.5, -6.5, -6.5);
}

void paintCustomAlertBackground(QPainter& painter, const QRectF& bounds, std::optional<int> style)
{
    const CustomAlertLook look = CustomAlertLook::forStyle(style);
    const double w = bounds.width();
    const double h = bounds.height();
    if (w <= 13 || h <= 13)
        return;
    QPainterPath outline;
    outline.addRoundedRect(customAlertOutlineRect(bounds), 10, 10);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);

    // The grey panel under a soft shadow one point below it.
    drawShadow(painter, outline.boundingRect(), {0, 1}, 6, 1.0,
               [&](QPainter& p) { p.fillPath(outline, Qt::black); });
    painter.fillPath(outline, QColor(210, 210, 210));

    painter.save();
    painter.setClipPath(outline, Qt::IntersectClip);

    QLinearGradient gradient(QPointF(w / 2, 0), QPointF(w / 2, h));
    gradient.setColorAt(0.0, look.stops[0]);
    gradient.setColorAt(0.57, look.stops[1]);
    gradient.setColorAt(1.0, look.stops[2]);
    painter.fillRect(bounds, gradient);

    painter.save();
    painter.setClipRect(QRectF(0, 0, w, h + 1), Qt::IntersectClip);
    QPainterPath stripes;
    for (const QLineF& line : customAlertStripes(w, h)) {
        stripes.moveTo(line.p1());
        stripes.lineTo(line.p2());
    }
    QPen stripePen(QColor(0, 0, 0, 64), 1);
    stripePen.setCapStyle(Qt::RoundCap);
    painter.strokePath(stripes, stripePen);
    painter.restore();

    // The border inside the outline glows inwards: its shadow is cut by the same clip.
    const QPen borderPen(look.border, look.borderWidth);
    drawShadow(painter, outline.boundingRect(), {0, 0}, 6, 1.0,
               [&](QPainter& p) { p.strokePath(outline, QPen(Qt::black, look.borderWidth)); });
    painter.strokePath(outline, borderPen);
    painter.restore();

    // The border again, unclipped, over a faint hard shadow.
    drawShadow(painter, outline.boundingRect(), {0, 0}, 0, 0.1,
               [&](QPainter& p) { p.strokePath(outline, QPen(Qt::black, look.borderWidth)); });
    painter.strokePath(outline, borderPen);
    painter.restore();
}
