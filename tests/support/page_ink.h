#pragma once
// A page's ink picture for tests: a square of one colour on a transparent page of the size the
// editor stores.

#include <QColor>
#include <QImage>
#include <QRect>

namespace test_support {

inline QImage pageInk(QColor colour, QRect square)
{
    QImage image(768, 960, QImage::Format_RGBA8888_Premultiplied);
    image.fill(Qt::transparent);
    for (int y = square.top(); y <= square.bottom(); ++y)
        for (int x = square.left(); x <= square.right(); ++x)
            image.setPixelColor(x, y, colour);
    return image;
}

} // namespace test_support
