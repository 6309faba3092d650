#include "exchange/pdf_renderer/picture_filters.h"

#include <cstdint>

namespace exchange {

namespace {

struct ByteRange {
    double low;
    double high;
    bool contains(std::uint8_t c) const { return c >= low && c <= high; }
};

ByteRange nearComponent(double component, float tolerance)
{
    const double centre = component * 255;
    const double half = double(tolerance) * 0.5;
    return {centre - half > 0 ? centre - half : 0, centre + half < 255 ? centre + half : 255};
}

} // namespace

QImage replaceColor(const QColor& color, const QImage& image, float tolerance)
{
    if (image.isNull())
        return {};
    // Bytes red, green, blue, alpha in that order on every machine.
    QImage bitmap = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    bitmap.setDevicePixelRatio(1);
    const QColor rgb = color.toRgb();
    const ByteRange red = nearComponent(rgb.redF(), tolerance);
    const ByteRange green = nearComponent(rgb.greenF(), tolerance);
    const ByteRange blue = nearComponent(rgb.blueF(), tolerance);
    for (int y = 0; y < bitmap.height(); ++y) {
        std::uint8_t* p = bitmap.scanLine(y);
        for (int x = 0; x < bitmap.width(); ++x, p += 4) {
            if (red.contains(p[0]) && green.contains(p[1]) && blue.contains(p[2]))
                p[0] = p[1] = p[2] = p[3] = 0;
        }
    }
    return bitmap;
}

} // namespace exchange
