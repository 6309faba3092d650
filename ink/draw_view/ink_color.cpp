/*
 * Turns the picker's hue and lightness into RGB with the usual HSL formula, and opacity into the
 * brush's premultiply factor; each input is clamped to 0..1 first, so NaN or out-of-range values
 * still give a valid colour.
 */
#include "ink/draw_view/ink_color.h"

#include <algorithm>
#include <cmath>

namespace ink {

namespace {

float clampUnit(float v)
{
    if (!(v > 0.0f))
        return 0.0f; // also NaN
    return std::min(v, 1.0f);
}

float hueChannel(float p, float q, float t)
{
    if (t < 0.0f)
        t += 1.0f;
    if (t > 1.0f)
        t -= 1.0f;
    if (6.0f * t < 1.0f)
        return p + (q - p) * 6.0f * t;
    if (2.0f * t < 1.0f)
        return q;
    if (3.0f * t < 2.0f)
        return p + (q - p) * (2.0f / 3.0f - t) * 6.0f;
    return p;
}

} // namespace

RGB convertHSLToRGB(float h, float s, float l)
{
    // The hue wraps by its fractional part: 1.25 gives 0.25 and -0.25 gives 0.75; a non-finite hue
    // counts as 0.
    h = std::isfinite(h) ? h - std::floor(h) : 0.0f;
    s = clampUnit(s);
    l = clampUnit(l);
    if (s == 0.0f)
        return {l, l, l};
    const float q = l < 0.5f ? l * (1.0f + s) : l + s - l * s;
    const float p = 2.0f * l - q;
    return {clampUnit(hueChannel(p, q, h + 1.0f / 3.0f)), clampUnit(hueChannel(p, q, h)),
            clampUnit(hueChannel(p, q, h - 1.0f / 3.0f))};
}

float brushOpacityFactor(float alpha)
{
    const double a = clampUnit(alpha);
    return static_cast<float>(a * a * std::pow(a, 1.0 - a));
}

} // namespace ink
