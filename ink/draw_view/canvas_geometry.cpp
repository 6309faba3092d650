#include "ink/draw_view/canvas_geometry.h"

#include <cmath>

namespace ink {

float canvasScaleFor(double devicePixelRatio)
{
    return devicePixelRatio > 1.0 ? kHighDensityCanvasScale : 1.0f;
}

PixelSize backingSizeFor(double frameWidth, double frameHeight, float scale)
{
    auto whole = [](double v) {
        // Frames beyond any screen are refused rather than turned into huge allocations.
        if (!std::isfinite(v) || v <= 0.0 || v > 16384.0)
            return 0;
        return static_cast<int>(std::floor(v));
    };
    const int w = whole(frameWidth * scale);
    const int h = whole(frameHeight * scale);
    if (w == 0 || h == 0)
        return {};
    return {w, h};
}

} // namespace ink
