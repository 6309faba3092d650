#pragma once
// The pixel work behind kit::gl::Context: texel storage, sampling, the point-sprite and quad
// rasterizers and blending. Everything here is integer arithmetic on 8-bit channels with fixed
// rounding, fed by coordinates computed in IEEE double, so results do not depend on the machine.
// Internal to kit/gl.

#include "kit/gl/drawable.h"

#include <cstdint>
#include <vector>

namespace kit::gl::raster {

// round(a * b / 255) for a, b in 0..255, exactly.
inline int mul255(int a, int b)
{
    const int x = a * b + 128;
    return (x + (x >> 8)) >> 8;
}

// Converts a float colour channel to 8 bits: clamped to 0..1, rounded to nearest; NaN reads as 0.
std::uint8_t unitToByte(float value);

// A texture's pixels, expanded to RGBA bytes (row 0 is t = 0). ALPHA textures expand to
// (255, 255, 255, a) and RGB ones to (r, g, b, 255), so that MODULATE treats every format alike.
struct TexelImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    // Per texel row, the first and last column holding a non-zero texel (first > last when the
    // whole row is zero); lets the rasterizer skip the transparent margins of a brush. Worked out
    // when a draw first needs them (ensureSpans()), not on every upload: a page picture, uploaded
    // on every page turn and only ever copied, never needs them.
    mutable std::vector<std::int32_t> firstNonZero;
    mutable std::vector<std::int32_t> lastNonZero;
    mutable bool spansCurrent = false;
    // Unique to each content: set anew by changed(), so that what is derived from the texels (the
    // brush modulated by a colour) can be kept between draws.
    std::uint64_t generation = 0;

    // To be called after every change of the texels: a new generation, spans worked out anew
    // when next needed.
    void changed();
    // changed() and the spans at once.
    void computeSpans();
    // Works the spans out if the texels changed since they last were.
    void ensureSpans() const;
};

enum class Wrap { Repeat, ClampToEdge };

struct Sampler {
    const TexelImage* image = nullptr; // null: texturing is off (every texel is opaque white)
    Wrap wrapS = Wrap::Repeat;
    Wrap wrapT = Wrap::Repeat;
    bool minLinear = false;
    bool magLinear = true;
};

enum class Blend { Replace, Over, Erase }; // (ONE, ZERO) or off; (ONE, 1-SA); (ZERO, 1-SA)

// The renderbuffer memory: RGBA premultiplied, first row the top of the surface (window y =
// height - 1 - row).
struct Surface {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
    // Per row, one bit for each block of 16 pixels: clear when the block is known to be fully
    // transparent (the eraser passes such blocks over without reading them). Empty: nothing is
    // known. Whoever changes pixels other than through the functions below calls forgetClear().
    std::vector<std::uint64_t> inkBlocks;
    int bytesPerRow() const { return width * 4; }
    int blockWordsPerRow() const { return (width + 1023) / 1024; }
    void forgetClear() { inkBlocks.clear(); }
};

struct FragmentState {
    std::uint8_t color[4] = {255, 255, 255, 255};
    Blend blend = Blend::Replace;
    Sampler sampler;
};

// One point in window coordinates (y upwards), already checked to be finite.
struct WindowPoint {
    double x;
    double y;
    double size;
};

// Draws point sprites in order; returns the rectangle touched (image coordinates).
PixelRect drawSprites(Surface& surface, const FragmentState& state, const WindowPoint* points, int count);

// Draws an axis-aligned rectangle [x0, x1) x [y0, y1) in window coordinates whose texture
// coordinates run linearly from (s0, t0) at (x0, y0) to (s1, t1) at (x1, y1).
struct WindowQuad {
    double x0, y0, x1, y1;
    double s0, t0, s1, t1;
};
PixelRect drawQuad(Surface& surface, const FragmentState& state, const WindowQuad& quad);

// Fills a rectangle (image coordinates, clipped to the surface) with one RGBA value.
PixelRect fill(Surface& surface, const PixelRect& rect, const std::uint8_t rgba[4]);

} // namespace kit::gl::raster
