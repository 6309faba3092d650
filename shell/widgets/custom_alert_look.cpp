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

// How far past the panel a wide stripe is kept: well beyond its round cap (half a point) and the
// pixels its antialiasing touches, so what the clip lets through is unchanged.
constexpr double kStripeReach = 4;

// Whether lines one point wide are at most a device pixel wide. Those are drawn by a line walker
// that passes over what is clipped away at no cost, and whose antialiasing follows each line from
// where the device's edge cuts it: they are drawn whole, and directly.
bool linesAreThin(const QTransform& device)
{
    return std::max(std::hypot(device.m11(), device.m12()), std::hypot(device.m21(), device.m22())) <= 1;
}

// The piece of a stripe (a line from (4i, 0) to (0, 4i)) that lies within area, or none.
std::optional<QLineF> pieceWithin(const QLineF& stripe, const QRectF& area)
{
    // The stripe's points are (d - t, t) for t from 0 to d, d = 4i.
    const double d = stripe.x1();
    const double from = std::max({0.0, area.top(), d - area.right()});
    const double to = std::min({d, area.bottom(), d - area.left()});
    if (from > to)
        return std::nullopt;
    return QLineF(d - from, from, d - to, to);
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

void paintCustomAlertStripes(QPainter& painter, double width, double height, const QRectF& panel)
{
    QPen stripePen(QColor(0, 0, 0, 64), 1);
    stripePen.setCapStyle(Qt::RoundCap);
    if (linesAreThin(painter.deviceTransform())) {
        QPainterPath stripes;
        for (const QLineF& line : customAlertStripes(width, height)) {
            stripes.moveTo(line.p1());
            stripes.lineTo(line.p2());
        }
        painter.strokePath(stripes, stripePen);
        return;
    }
    // Wider lines are filled as shapes, rasterised whole before the clip cuts them, at a cost that
    // grows steeply with the shape: seconds for all the stripes at two device pixels a point. Only
    // each stripe's piece over the panel is drawn, on its own; they lie apart, so no pixel is
    // darkened twice either way.
    painter.save();
    painter.setPen(stripePen);
    const QRectF overPanel = panel.adjusted(-kStripeReach, -kStripeReach, kStripeReach, kStripeReach);
    for (const QLineF& line : customAlertStripes(width, height))
        if (const std::optional<QLineF> piece = pieceWithin(line, overPanel))
            painter.drawLine(*piece);
    painter.restore();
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
    paintCustomAlertStripes(painter, w, h, outline.boundingRect());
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

void CustomAlertBackground::paint(QPainter& painter, const QRectF& bounds, std::optional<int> style)
{
    const QTransform device = painter.deviceTransform();
    // Thin lines drawn directly are cheap, and would not look the same from a picture of another
    // size; a painter that turns has no pixel grid a picture could follow.
    if (device.type() > QTransform::TxScale || device.m11() <= 0 || device.m22() <= 0 || linesAreThin(device)) {
        paintCustomAlertBackground(painter, bounds, style);
        return;
    }
    const QRectF onDevice = device.mapRect(bounds);
    const QPoint origin(int(std::floor(onDevice.left())), int(std::floor(onDevice.top())));
    // The shadows are blurred at the device's own pixel ratio: the picture takes the same.
    const double ratio = painter.device()->devicePixelRatioF();
    const int look = style == CustomAlertLook::Error || style == CustomAlertLook::Success ? *style : CustomAlertLook::Plain;
    const Key key{bounds, look, device.m11(), device.m22(), onDevice.topLeft() - QPointF(origin), ratio};
    if (picture_.isNull() || !(key == key_)) {
        const QSize size(int(std::ceil(onDevice.right())) - origin.x(), int(std::ceil(onDevice.bottom())) - origin.y());
        picture_ = QImage(size, QImage::Format_ARGB32_Premultiplied);
        picture_.setDevicePixelRatio(ratio);
        picture_.fill(Qt::transparent);
        {
            // The device's transform moved by whole pixels, which the picture's ratio then scales
            // back (exactly, for whole ratios): outlines that fall on the rasteriser's grid stay on it.
            QPainter onPicture(&picture_);
            onPicture.setTransform(QTransform(device.m11() / ratio, 0, 0, device.m22() / ratio,
                                              (device.dx() - origin.x()) / ratio, (device.dy() - origin.y()) / ratio));
            paintCustomAlertBackground(onPicture, bounds, style);
        }
        // Copied pixel for pixel, not scaled by the ratio again.
        picture_.setDevicePixelRatio(1);
        key_ = key;
    }
    painter.save();
    // Placed in device pixels: the world transform that, with what the device adds, maps (0, 0)
    // onto the picture's first pixel and keeps one picture pixel per device pixel.
    painter.setTransform(QTransform::fromTranslate(origin.x(), origin.y()) * device.inverted()
                         * painter.worldTransform());
    painter.drawImage(QPointF(0, 0), picture_);
    painter.restore();
}
