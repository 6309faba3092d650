/*
 * Makes pixels close to a given colour transparent. The colour's red, green and blue become three
 * byte ranges, the ranges are folded into a 256-entry bit table, and each pixel's first three
 * bytes are looked up in that table.
 */
#include "exchange/pdf_renderer/picture_filters.h"

#include <array>
#include <cstdint>

namespace exchange {

namespace {

// The bounds are doubles, so the fractional ends left by tolerance / 2 are compared exactly.
struct ByteRange {
    double low;
    double high;
    bool contains(std::uint8_t c) const { return c >= low && c <= high; }
};

// Example: component 0.5 and tolerance 10 give centre 127.5 and half 5, so the range is [122.5,
// 132.5] and bytes 123 to 132 match.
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
    // The copy reports a device pixel ratio of 1, whatever the source's ratio was.
    bitmap.setDevicePixelRatio(1);
    const QColor rgb = color.toRgb();
    const ByteRange ranges[3] = {nearComponent(rgb.redF(), tolerance), nearComponent(rgb.greenF(), tolerance),
                                 nearComponent(rgb.blueF(), tolerance)};
    // One bit per component for every byte value, so the pixel loop only looks bytes up.
    std::array<std::uint8_t, 256> near{};
    // Bit 0 marks red, bit 1 green and bit 2 blue; a byte value may carry any mix of the three.
    for (int c = 0; c < 256; ++c)
        for (int k = 0; k < 3; ++k)
            near[std::size_t(c)] |= std::uint8_t(ranges[k].contains(std::uint8_t(c)) << k);
    const int width = bitmap.width();
    for (int y = 0; y < bitmap.height(); ++y) {
        // Rows are read as 32-bit words, so writing 0 to one word clears all four bytes of a pixel
        // at once.
        auto* row = reinterpret_cast<std::uint32_t*>(bitmap.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const auto* p = reinterpret_cast<const std::uint8_t*>(row + x);
            if ((near[p[0]] & 1) && (near[p[1]] & 2) && (near[p[2]] & 4))
                row[x] = 0;
        }
    }
    return bitmap;
}

} // namespace exchange
