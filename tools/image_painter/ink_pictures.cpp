// Pictures of the ink canvas.
#include "tools/image_painter/painter.h"

#include <QColor>

#include <algorithm>
#include <cmath>

namespace {

// The brush every point of a stroke is stamped with: white, its alpha a soft round dab, fully
// opaque over the inner 55% of its radius and easing to nothing at the rim, inside a transparent
// border so that neither filtering nor the texture's repeat wrap ever brings in ink from the edge.
// 64 pixels square: a power of two, as the canvas's GL textures must be.
painter::Picture particle("Particle.png", [] {
    constexpr int kSide = 64;
    constexpr double kRadius = 30.0;
    constexpr double kSolid = 0.55;
    QImage image = painter::blank(kSide, kSide);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const double r = std::hypot(x + 0.5 - kSide / 2.0, y + 0.5 - kSide / 2.0) / kRadius;
            double a = 0.0;
            if (r <= kSolid) {
                a = 1.0;
            } else if (r < 1.0) {
                const double f = (1.0 - r) / (1.0 - kSolid); // 1 at the solid core, 0 at the rim
                a = f * f * (3.0 - 2.0 * f);                  // smoothstep
            }
            image.setPixelColor(x, y, QColor(255, 255, 255, std::clamp(static_cast<int>(std::lround(a * 255)), 0, 255)));
        }
    }
    return image;
});

} // namespace
