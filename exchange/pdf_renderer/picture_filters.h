#pragma once
// The filter the notebook PDF applies to an imported PDF page picture before drawing it over the
// page's text and placed images, so they show through the picture's paper.

#include <QColor>
#include <QImage>

namespace exchange {

// `replaceColor:inImage:withTolerance:`. A copy of image (same pixel size, format
// RGBA8888_Premultiplied) in which every pixel near color is made fully transparent (all four
// bytes 0). Near: for each of red, green and blue, the pixel's byte c (premultiplied, 0 to 255)
// lies in [low, high], where centre = component x 255, low = max(centre - tolerance / 2, 0) and
// high = min(centre + tolerance / 2, 255), both ends included. The colour's alpha is not looked
// at. For white and 10: red, green and blue each from 250 to 255. A null image gives a null image.
QImage replaceColor(const QColor& color, const QImage& image, float tolerance);

} // namespace exchange
