#pragma once
// Drawings whose bytes must never change, whatever the machine, the compiler's optimisation or the
// rasterizer's inner workings: each answers an FNV-1a fingerprint of the surface. The tests (a
// debug build) and the ink benchmark (an optimised one) draw the same ones against the same
// expected fingerprints.

#include "kit/gl/gl.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace kit::gl::fingerprints {


class Canvas : public Drawable {
public:
    Canvas(int w, int h) : w_(w), h_(h)
    {
        gl.genFramebuffersOES(1, &fb_);
        gl.genRenderbuffersOES(1, &rb_);
        gl.bindFramebufferOES(FRAMEBUFFER_OES, fb_);
        gl.bindRenderbufferOES(RENDERBUFFER_OES, rb_);
        gl.renderbufferStorageFromDrawable(RENDERBUFFER_OES, this);
        gl.framebufferRenderbufferOES(FRAMEBUFFER_OES, COLOR_ATTACHMENT0_OES, RENDERBUFFER_OES, rb_);
        gl.matrixMode(PROJECTION);
        gl.orthof(0, float(w), 0, float(h), -1, 1);
        gl.viewport(0, 0, w, h);
        gl.matrixMode(MODELVIEW);
        gl.enableClientState(VERTEX_ARRAY);
        gl.enableClientState(POINT_SIZE_ARRAY_OES);
        gl.enable(TEXTURE_2D);
        gl.enable(POINT_SPRITE_OES);
        gl.texEnvi(POINT_SPRITE_OES, COORD_REPLACE_OES, 1);
        gl.enable(BLEND);
    }
    int drawableWidth() const override { return w_; }
    int drawableHeight() const override { return h_; }
    void present(const SurfaceView&, const PixelRect&) override {}

    // A soft round brush like the canvas's: premultiplied white, opaque in the middle.
    void softBrush(int size, GLenum minFilter, GLenum magFilter = LINEAR)
    {
        std::vector<std::uint8_t> texels;
        const double c = (size - 1) / 2.0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const double d = std::hypot(x - c, y - c) / (size / 2.0);
                const int a = d >= 1 ? 0 : d < 0.3 ? 255 : static_cast<int>(255 * (1 - (d - 0.3) / 0.7) + 0.5);
                const auto b = static_cast<std::uint8_t>(a);
                texels.insert(texels.end(), {b, b, b, b});
            }
        GLuint t = 0;
        gl.genTextures(1, &t);
        gl.bindTexture(TEXTURE_2D, t);
        gl.texParameteri(TEXTURE_2D, TEXTURE_MIN_FILTER, GLint(minFilter));
        gl.texParameteri(TEXTURE_2D, TEXTURE_MAG_FILTER, GLint(magFilter));
        gl.pixelStorei(UNPACK_ALIGNMENT, 1);
        gl.texImage2D(TEXTURE_2D, 0, RGBA, size, size, 0, RGBA, UNSIGNED_BYTE, texels.data());
    }

    // Covers the surface with ink to erase: one colour, with pen strokes across it.
    void ink()
    {
        gl.clearColor(0.3f, 0.45f, 0.6f, 0.9f);
        gl.clear(COLOR_BUFFER_BIT);
        gl.blendFunc(ONE, ONE_MINUS_SRC_ALPHA);
        gl.color4f(0.1f, 0.5f, 0.2f, 0.8f);
        for (int row = 0; row < h_; row += 24)
            stroke(w_ / 2, 0, float(w_), float(row), 6, 14);
    }

    // A row of sprites along a gentle curve, sizes from `from` to `to` pixels.
    void stroke(int count, float x0, float x1, float y, float from, float to)
    {
        std::vector<float> xy, sizes;
        for (int i = 0; i < count; ++i) {
            const float t = float(i) / float(count - 1 > 0 ? count - 1 : 1);
            xy.push_back(x0 + (x1 - x0) * t);
            xy.push_back(y + 40 * t * (1 - t) + 0.37f * float(i % 3));
            sizes.push_back(from + (to - from) * t);
        }
        gl.vertexPointer(2, FLOAT, 0, xy.data());
        gl.pointSizePointerOES(FLOAT, 0, sizes.data());
        gl.drawArrays(POINTS, 0, count);
    }

    std::uint64_t fingerprint()
    {
        std::uint64_t hash = 1469598103934665603ull;
        const SurfaceView v = gl.colorSurface();
        for (int i = 0; i < v.height * v.bytesPerRow; ++i)
            hash = (hash ^ v.pixels[i]) * 1099511628211ull;
        return hash;
    }

    Context gl;

private:
    int w_, h_;
    GLuint fb_ = 0, rb_ = 0;
};

// The filter GL chooses per sprite (minifying below the brush's size, magnifying above it) and the
// soft brush at the eraser's largest size (150 points at scale 2.14), drawn and erased.
// The eraser's second pass over what it cleared, a pen stroke across that and a third pass (what
// the eraser knows to be clear must be forgotten once ink comes back), and an eraser of half
// alpha, on a surface whose width is no multiple of 16.
enum class Passes { One, EraseInkErase, HalfAlphaEraser };

struct Drawing {
    const char* name;
    GLenum minFilter;
    bool eraser;
    float from, to; // sprite sizes in pixels
    std::uint64_t expected;
    Passes passes = Passes::One;
};
inline const Drawing kDrawings[] = {
    {"minifying nearest into magnifying", NEAREST, false, 8, 150, 15970512051959549935ull},
    {"minifying linear into magnifying", LINEAR, false, 8, 150, 2251833827724304211ull},
    {"largest soft eraser", LINEAR, true, 321, 321, 12669649105476233061ull},
    {"eraser growing to its cap", NEAREST, true, 40, 321, 9778039924877075145ull},
    {"erased, inked and erased again", LINEAR, true, 20, 120, 2496714590559619107ull, Passes::EraseInkErase},
    {"eraser of half alpha", LINEAR, true, 30, 90, 17859569220005541884ull, Passes::HalfAlphaEraser},
};

inline std::uint64_t draw(const Drawing& d)
{
    Canvas canvas(d.passes == Passes::One ? 400 : 403, 360);
    canvas.softBrush(64, d.minFilter);
    if (d.eraser) {
        canvas.ink();
        canvas.gl.blendFunc(ZERO, ONE_MINUS_SRC_ALPHA);
        canvas.gl.color4f(0, 0, 0, d.passes == Passes::HalfAlphaEraser ? 0.5f : 1);
    } else {
        canvas.gl.blendFunc(ONE, ONE_MINUS_SRC_ALPHA);
        canvas.gl.color4f(0.6f * 0.7f, 0.2f * 0.7f, 0.3f * 0.7f, 0.7f);
    }
    canvas.stroke(300, -20, 420, 150, d.from, d.to);
    if (d.passes == Passes::EraseInkErase) {
        canvas.stroke(200, 420, -20, 160, d.to, d.from);
        canvas.gl.blendFunc(ONE, ONE_MINUS_SRC_ALPHA);
        canvas.gl.color4f(0.1f, 0.5f, 0.2f, 0.8f);
        canvas.stroke(150, 0, 403, 130, 4, 24);
        canvas.gl.blendFunc(ZERO, ONE_MINUS_SRC_ALPHA);
        canvas.gl.color4f(0, 0, 0, 1);
        canvas.stroke(250, -20, 420, 140, d.from, d.to);
    }
    return canvas.fingerprint();
}

} // namespace kit::gl::fingerprints
