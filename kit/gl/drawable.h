#pragma once
// What a GL surface is shown on: the analogue of a layer-backed drawable. The context takes a
// renderbuffer's size from its drawable and hands the drawable the pixels and the changed rectangle
// each time the renderbuffer is presented. A widget implements it to copy only that rectangle to
// the screen; tests implement it to look at what was presented.

#include <cstdint>

namespace kit::gl {

// A rectangle of surface pixels in image coordinates: x to the right, y downwards from the top row.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool isEmpty() const { return width <= 0 || height <= 0; }
    PixelRect united(const PixelRect& other) const;
    PixelRect intersected(const PixelRect& other) const;
    bool operator==(const PixelRect&) const = default;
};

// Read-only view of a renderbuffer's pixels: RGBA, 8 bits a channel, alpha premultiplied, first
// row the top of the surface, rows bytesPerRow apart. Valid until the next call on the context.
struct SurfaceView {
    const std::uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int bytesPerRow = 0;
};

class Drawable {
public:
    virtual ~Drawable() = default;
    // The size in pixels that renderbuffer storage taken from this drawable gets.
    virtual int drawableWidth() const = 0;
    virtual int drawableHeight() const = 0;
    // The renderbuffer was presented; dirty is what changed since the previous present (it may be
    // empty). The view is the renderbuffer itself, not a copy.
    virtual void present(const SurfaceView& surface, const PixelRect& dirty) = 0;
};

} // namespace kit::gl
