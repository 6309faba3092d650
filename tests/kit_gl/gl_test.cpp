#include "kit/gl/gl.h"
#include "tests/kit_gl/fingerprints.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

using namespace kit::gl;

namespace {

using Pixel = std::array<std::uint8_t, 4>;

// A drawable that records what was presented.
class RecordingDrawable : public Drawable {
public:
    RecordingDrawable(int w, int h) : w_(w), h_(h) {}
    int drawableWidth() const override { return w_; }
    int drawableHeight() const override { return h_; }
    void present(const SurfaceView&, const PixelRect& dirty) override
    {
        ++presents;
        lastDirty = dirty;
    }
    int presents = 0;
    PixelRect lastDirty;

private:
    int w_, h_;
};

// A context with a W x H surface whose GL units are pixels, as the canvas sets it up.
class Scene {
public:
    Scene() = default;
    Scene(int w, int h) { makeSurface(w, h); }

    void makeSurface(int w, int h, float unitsWide = 0, float unitsHigh = 0)
    {
        width = w;
        height = h;
        gl.genFramebuffersOES(1, &fb);
        gl.genRenderbuffersOES(1, &rb);
        gl.bindFramebufferOES(FRAMEBUFFER_OES, fb);
        gl.bindRenderbufferOES(RENDERBUFFER_OES, rb);
        drawable = std::make_unique<RecordingDrawable>(w, h);
        EXPECT_TRUE(gl.renderbufferStorageFromDrawable(RENDERBUFFER_OES, drawable.get()));
        gl.framebufferRenderbufferOES(FRAMEBUFFER_OES, COLOR_ATTACHMENT0_OES, RENDERBUFFER_OES, rb);
        EXPECT_EQ(gl.checkFramebufferStatusOES(FRAMEBUFFER_OES), FRAMEBUFFER_COMPLETE_OES);
        gl.matrixMode(PROJECTION);
        gl.loadIdentity();
        gl.orthof(0, unitsWide ? unitsWide : w, 0, unitsHigh ? unitsHigh : h, -1, 1);
        gl.viewport(0, 0, w, h);
        gl.matrixMode(MODELVIEW);
        gl.enableClientState(VERTEX_ARRAY);
    }

    GLuint uploadTexture(int w, int h, const std::vector<std::uint8_t>& rgba, GLenum filter = NEAREST)
    {
        GLuint t;
        gl.genTextures(1, &t);
        gl.bindTexture(TEXTURE_2D, t);
        gl.texParameteri(TEXTURE_2D, TEXTURE_MIN_FILTER, filter);
        gl.texParameteri(TEXTURE_2D, TEXTURE_MAG_FILTER, filter);
        gl.pixelStorei(UNPACK_ALIGNMENT, 1);
        gl.texImage2D(TEXTURE_2D, 0, RGBA, w, h, 0, RGBA, UNSIGNED_BYTE, rgba.data());
        return t;
    }

    void spritesOn()
    {
        gl.enable(TEXTURE_2D);
        gl.enable(POINT_SPRITE_OES);
        gl.texEnvi(POINT_SPRITE_OES, COORD_REPLACE_OES, 1);
        gl.enable(BLEND);
        gl.blendFunc(ONE, ONE_MINUS_SRC_ALPHA);
    }

    void drawPoint(float x, float y, float size)
    {
        const float v[2] = {x, y};
        gl.vertexPointer(2, FLOAT, 0, v);
        gl.enableClientState(POINT_SIZE_ARRAY_OES);
        gl.pointSizePointerOES(FLOAT, 0, &size);
        gl.drawArrays(POINTS, 0, 1);
    }

    // Pixel at window column x, row y counted from the top of the surface.
    Pixel at(int x, int yFromTop)
    {
        const SurfaceView v = gl.colorSurface();
        const std::uint8_t* p = v.pixels + yFromTop * v.bytesPerRow + x * 4;
        return {p[0], p[1], p[2], p[3]};
    }

    // Bounding box (top-down image coordinates) of every non-transparent pixel.
    PixelRect inkBounds()
    {
        PixelRect r;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (at(x, y)[3] != 0)
                    r = r.united({x, y, 1, 1});
        return r;
    }

    Context gl;
    GLuint fb = 0, rb = 0;
    int width = 0, height = 0;
    std::unique_ptr<RecordingDrawable> drawable;
};

std::vector<std::uint8_t> solid(int w, int h, Pixel p)
{
    std::vector<std::uint8_t> v(static_cast<std::size_t>(w) * h * 4);
    for (std::size_t i = 0; i < v.size(); ++i)
        v[i] = p[i % 4];
    return v;
}

class GlTest : public ::testing::Test, public Scene {};

} // namespace

// Which pixels a sprite covers: centres inside its square, clipped to the surface, no size limit,
// sub-pixel sizes drawn as one pixel, non-finite points skipped.
TEST_F(GlTest, SpriteCoversPixelCentresInsideItsSquare)
{
    struct Case {
        float x, y, size;
        PixelRect expected; // top-down
    };
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {10.5f, 10.5f, 3, {9, 20 - 12, 3, 3}},   // centred on a pixel: 3 x 3
        {10.0f, 10.0f, 2, {9, 20 - 11, 2, 2}},   // centred on a corner: 2 x 2
        {10.0f, 10.0f, 3, {8, 20 - 11, 3, 3}},   // edges at 8.5 and 11.5: centre 8.5 in, 11.5 out
        {10.5f, 10.5f, 0.25f, {10, 20 - 11, 1, 1}}, // below 1 draws as 1
        {0.0f, 0.0f, 4, {0, 20 - 2, 2, 2}},      // centred on the corner: only its visible quarter
        {-1.0f, 10.5f, 6, {0, 20 - 13, 2, 6}},   // centre outside, visible part drawn (x -4..2, rows 7..12)
        {10.0f, 10.0f, 1000, {0, 0, 20, 20}},    // no upper limit: covers the whole surface
        {nan, 10, 4, {}}, {10, inf, 4, {}}, {10, 10, nan, {}}, {10, 10, inf, {}},
    };
    for (const Case& c : cases) {
        Scene sc(20, 20);
        auto& gl = sc.gl;
        sc.uploadTexture(4, 4, solid(4, 4, {255, 255, 255, 255}));
        sc.spritesOn();
        gl.color4f(1, 1, 1, 1);
        sc.drawPoint(c.x, c.y, c.size);
        EXPECT_EQ(sc.inkBounds(), c.expected) << c.x << "," << c.y << " size " << c.size;
        if (!c.expected.isEmpty()) {
            EXPECT_EQ(sc.at(c.expected.x, c.expected.y), (Pixel{255, 255, 255, 255}));
        }
        EXPECT_EQ(gl.getError(), NO_ERROR);
    }
}

// The sprite's texture runs from t = 0 at its top to t = 1 at its bottom, s left to right: the
// texture's first row shows at the top, as a picture with its first row on top stands upright.
TEST_F(GlTest, SpriteTextureCoordinatesPutTheFirstRowOnTop)
{
    makeSurface(4, 4);
    // 2 x 2 texture: row 0 = red, green; row 1 = blue, white.
    uploadTexture(2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255});
    spritesOn();
    drawPoint(2, 2, 2);
    EXPECT_EQ(at(1, 1), (Pixel{255, 0, 0, 255}));   // top left
    EXPECT_EQ(at(2, 1), (Pixel{0, 255, 0, 255}));   // top right
    EXPECT_EQ(at(1, 2), (Pixel{0, 0, 255, 255}));   // bottom left
    EXPECT_EQ(at(2, 2), (Pixel{255, 255, 255, 255})); // bottom right
}

// Modulate and the three blend pairs, in exact 8-bit arithmetic.
TEST_F(GlTest, BlendPairsAndModulateAreExact)
{
    struct Case {
        GLenum src, dst;
        Pixel texel;
        std::array<float, 4> color;
        Pixel before;
        Pixel after;
    };
    const Case cases[] = {
        // Premultiplied "over": src + dst x (1 - src alpha).
        {ONE, ONE_MINUS_SRC_ALPHA, {255, 255, 255, 255}, {0.5f, 0, 0, 0.5f}, {0, 0, 255, 255}, {128, 0, 127, 255}},
        {ONE, ONE_MINUS_SRC_ALPHA, {128, 128, 128, 128}, {1, 1, 1, 1}, {0, 0, 0, 0}, {128, 128, 128, 128}},
        {ONE, ONE_MINUS_SRC_ALPHA, {0, 0, 0, 0}, {1, 1, 1, 1}, {10, 20, 30, 40}, {10, 20, 30, 40}},
        // Eraser: dst x (1 - src alpha), colour (0, 0, 0, 1).
        {ZERO, ONE_MINUS_SRC_ALPHA, {255, 255, 255, 255}, {0, 0, 0, 1}, {200, 100, 50, 200}, {0, 0, 0, 0}},
        {ZERO, ONE_MINUS_SRC_ALPHA, {128, 128, 128, 128}, {0, 0, 0, 1}, {200, 100, 50, 200}, {100, 50, 25, 100}},
        // Replace, transparent parts included.
        {ONE, ZERO, {0, 0, 0, 0}, {1, 1, 1, 1}, {200, 100, 50, 200}, {0, 0, 0, 0}},
        {ONE, ZERO, {255, 255, 255, 255}, {0.2f, 0.4f, 0.6f, 1}, {1, 2, 3, 4}, {51, 102, 153, 255}},
    };
    for (const Case& c : cases) {
        Scene sc(4, 4);
        auto& gl = sc.gl;
        // Paint the "before" pixel with a replacing sprite.
        sc.uploadTexture(2, 2, solid(2, 2, c.before));
        sc.spritesOn();
        gl.blendFunc(ONE, ZERO);
        gl.color4f(1, 1, 1, 1);
        sc.drawPoint(2, 2, 4);
        sc.uploadTexture(2, 2, solid(2, 2, c.texel));
        gl.blendFunc(c.src, c.dst);
        gl.color4f(c.color[0], c.color[1], c.color[2], c.color[3]);
        sc.drawPoint(2, 2, 4);
        EXPECT_EQ(sc.at(1, 1), c.after) << "blend " << c.src << "/" << c.dst;
    }
}

// With texturing off every fragment is the current colour, blended like any other.
TEST_F(GlTest, UntexturedSpritesAreTheColour)
{
    makeSurface(4, 4);
    uploadTexture(2, 2, solid(2, 2, {0, 0, 255, 255}));
    spritesOn();
    gl.blendFunc(ONE, ZERO);
    gl.color4f(1, 1, 1, 1);
    drawPoint(2, 2, 4);
    gl.disable(TEXTURE_2D);
    gl.blendFunc(ONE, ONE_MINUS_SRC_ALPHA);
    gl.color4f(0.5f, 0, 0, 0.5f);
    drawPoint(2, 2, 2);
    EXPECT_EQ(at(1, 1), (Pixel{128, 0, 127, 255}));
    EXPECT_EQ(at(2, 2), (Pixel{128, 0, 127, 255}));
    EXPECT_EQ(at(0, 0), (Pixel{0, 0, 255, 255})); // outside the sprite
}

// Image-in's path: a quad over a surface whose GL units are not whole pixels (768 x 2.14 units
// on 1643 pixels, here 5.52 units on 5 pixels) still maps texels 1:1 and reads back unchanged.
TEST_F(GlTest, StretchedUnitQuadIsTheIdentityAtOneToOne)
{
    makeSurface(5, 3, 5.52f, 3.3f);
    std::vector<std::uint8_t> texels(8 * 4 * 4);
    for (std::size_t i = 0; i < texels.size(); ++i)
        texels[i] = static_cast<std::uint8_t>(i * 37 + 11);
    uploadTexture(8, 4, texels, LINEAR);
    gl.enable(TEXTURE_2D);
    gl.blendFunc(ONE, ZERO);
    gl.color4f(1, 1, 1, 1);
    const float maxS = 5.0f / 8, maxT = 3.0f / 4;
    const float verts[] = {0, 0, 5.52f, 0, 0, 3.3f, 5.52f, 3.3f};
    const float coords[] = {0, maxT, maxS, maxT, 0, 0, maxS, 0};
    gl.vertexPointer(2, FLOAT, 0, verts);
    gl.enableClientState(TEXTURE_COORD_ARRAY);
    gl.texCoordPointer(2, FLOAT, 0, coords);
    gl.drawArrays(TRIANGLE_STRIP, 0, 4);
    ASSERT_EQ(gl.getError(), NO_ERROR);

    std::vector<std::uint8_t> out(5 * 3 * 4);
    gl.pixelStorei(PACK_REVERSE_ROW_ORDER_ANGLE, 1);
    gl.readPixels(0, 0, 5, 3, RGBA, UNSIGNED_BYTE, out.data());
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            for (int ch = 0; ch < 4; ++ch)
                ASSERT_EQ(out[(y * 5 + x) * 4 + ch], texels[(y * 8 + x) * 4 + ch]) << x << "," << y;
}

namespace {

// What a texture holds, texel for texel: drawn 1:1 over a surface of its size and read back,
// first row the texture's row 0.
std::vector<std::uint8_t> texelsOf(Scene& sc, GLuint texture, int w, int h)
{
    sc.makeSurface(w, h);
    auto& gl = sc.gl;
    gl.bindTexture(TEXTURE_2D, texture);
    gl.enable(TEXTURE_2D);
    gl.disable(BLEND);
    gl.color4f(1, 1, 1, 1);
    const float verts[] = {0, 0, float(w), 0, 0, float(h), float(w), float(h)};
    const float coords[] = {0, 1, 1, 1, 0, 0, 1, 0};
    gl.vertexPointer(2, FLOAT, 0, verts);
    gl.enableClientState(TEXTURE_COORD_ARRAY);
    gl.texCoordPointer(2, FLOAT, 0, coords);
    gl.drawArrays(TRIANGLE_STRIP, 0, 4);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(w) * h * 4);
    gl.pixelStorei(PACK_REVERSE_ROW_ORDER_ANGLE, 1);
    gl.readPixels(0, 0, w, h, RGBA, UNSIGNED_BYTE, out.data());
    gl.pixelStorei(PACK_REVERSE_ROW_ORDER_ANGLE, 0);
    return out;
}

} // namespace

// A part of a texture replaced in place, in each upload format, with the rows' alignment; the
// rest keeps what texImage2D gave it. Parts outside the texture, in another format or of a
// texture never specified are refused.
TEST_F(GlTest, TexSubImageReplacesARectangleOfTexels)
{
    struct Case {
        GLenum format, type;
        std::vector<std::uint8_t> part; // 3 x 2 pixels, rows padded to 4 bytes
        Pixel empty, first, last;        // an untouched texel, the part's first and last
    };
    const Case cases[] = {
        {RGBA, UNSIGNED_BYTE, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24},
         {0, 0, 0, 0}, {1, 2, 3, 4}, {21, 22, 23, 24}},
        {RGB, UNSIGNED_BYTE, {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0, 10, 11, 12, 13, 14, 15, 16, 17, 18, 0, 0, 0},
         {0, 0, 0, 255}, {1, 2, 3, 255}, {16, 17, 18, 255}},
        {RGB, UNSIGNED_SHORT_5_6_5, {0x1f, 0xf8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xe0, 0x07, 0, 0},
         {0, 0, 0, 255}, {255, 0, 255, 255}, {0, 255, 0, 255}},
        {ALPHA, UNSIGNED_BYTE, {7, 8, 9, 0, 10, 11, 12, 0}, {255, 255, 255, 0}, {255, 255, 255, 7}, {255, 255, 255, 12}},
    };
    for (const Case& c : cases) {
        Scene sc;
        auto& gl = sc.gl;
        GLuint t;
        gl.genTextures(1, &t);
        gl.bindTexture(TEXTURE_2D, t);
        gl.texParameteri(TEXTURE_2D, TEXTURE_MIN_FILTER, NEAREST);
        gl.texParameteri(TEXTURE_2D, TEXTURE_MAG_FILTER, NEAREST);
        gl.texImage2D(TEXTURE_2D, 0, GLint(c.format), 8, 4, 0, c.format, c.type, nullptr);
        gl.pixelStorei(UNPACK_ALIGNMENT, 4);
        gl.texSubImage2D(TEXTURE_2D, 0, 4, 1, 3, 2, c.format, c.type, c.part.data());
        EXPECT_EQ(gl.getError(), NO_ERROR);

        gl.texSubImage2D(TEXTURE_2D, 0, 6, 3, 3, 2, c.format, c.type, c.part.data()); // beyond the corner
        EXPECT_EQ(gl.getError(), INVALID_VALUE);
        gl.texSubImage2D(TEXTURE_2D, 0, -1, 0, 3, 2, c.format, c.type, c.part.data());
        EXPECT_EQ(gl.getError(), INVALID_VALUE);
        gl.texSubImage2D(TEXTURE_2D, 0, 0, 0, 1, 1, c.format == ALPHA ? RGBA : ALPHA, UNSIGNED_BYTE, c.part.data());
        EXPECT_EQ(gl.getError(), INVALID_OPERATION);

        const auto texels = texelsOf(sc, t, 8, 4);
        auto texel = [&](int x, int y) {
            const std::uint8_t* p = texels.data() + (y * 8 + x) * 4;
            return Pixel{p[0], p[1], p[2], p[3]};
        };
        EXPECT_EQ(texel(3, 1), c.empty) << c.format;
        EXPECT_EQ(texel(4, 1), c.first) << c.format;
        EXPECT_EQ(texel(6, 2), c.last) << c.format;
        EXPECT_EQ(texel(7, 2), c.empty) << c.format;
        EXPECT_EQ(texel(4, 3), c.empty) << c.format;
    }

    Scene sc(4, 4);
    GLuint never;
    sc.gl.genTextures(1, &never);
    sc.gl.bindTexture(TEXTURE_2D, never);
    const std::uint8_t px[4] = {1, 2, 3, 4};
    sc.gl.texSubImage2D(TEXTURE_2D, 0, 0, 0, 1, 1, RGBA, UNSIGNED_BYTE, px);
    EXPECT_EQ(sc.gl.getError(), INVALID_OPERATION);
}

// A large texture's memory goes on to the next texture of its size; what the new one was given
// is all that shows, whether it is drawn before or after its picture goes in, and whatever part
// of the old one's ink the picture covers.
TEST_F(GlTest, ReusedTextureMemoryShowsOnlyWhatTheNewTextureWasGiven)
{
    constexpr int kSide = 512; // 1 MiB of texels: large enough to be kept
    std::vector<std::uint8_t> noise(kSide * kSide * 4);
    for (std::size_t i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<std::uint8_t>(i * 131 + 7);
    const std::vector<std::uint8_t> part = solid(64, 32, {9, 8, 7, 200});
    struct Case {
        const char* name;
        PixelRect before; // the old texture's ink (empty: all of it)
        PixelRect now;    // the part the new one is given after texImage2D without pixels
        bool drawnBetween; // drawn once while still empty
    };
    const Case cases[] = {
        {"all ink before, nothing now", {}, {}, false},
        {"all ink before, drawn empty, then a part", {}, {100, 200, 64, 32}, true},
        {"all ink before, a part now", {}, {100, 200, 64, 32}, false},
        {"a part before, the same part now", {100, 200, 64, 32}, {100, 200, 64, 32}, false},
        {"a part before, another part now", {100, 200, 64, 32}, {120, 190, 64, 32}, false},
    };
    for (const Case& c : cases) {
        Scene sc;
        auto& gl = sc.gl;
        GLuint old;
        gl.genTextures(1, &old);
        gl.bindTexture(TEXTURE_2D, old);
        gl.pixelStorei(UNPACK_ALIGNMENT, 1);
        if (c.before.isEmpty()) {
            gl.texImage2D(TEXTURE_2D, 0, RGBA, kSide, kSide, 0, RGBA, UNSIGNED_BYTE, noise.data());
        } else {
            gl.texImage2D(TEXTURE_2D, 0, RGBA, kSide, kSide, 0, RGBA, UNSIGNED_BYTE, nullptr);
            gl.texSubImage2D(TEXTURE_2D, 0, c.before.x, c.before.y, c.before.width, c.before.height, RGBA,
                             UNSIGNED_BYTE, noise.data());
        }
        gl.deleteTextures(1, &old);

        GLuint t;
        gl.genTextures(1, &t);
        gl.bindTexture(TEXTURE_2D, t);
        gl.texParameteri(TEXTURE_2D, TEXTURE_MIN_FILTER, NEAREST);
        gl.texImage2D(TEXTURE_2D, 0, RGBA, kSide, kSide, 0, RGBA, UNSIGNED_BYTE, nullptr);
        if (c.drawnBetween) {
            EXPECT_EQ(texelsOf(sc, t, kSide, kSide), std::vector<std::uint8_t>(noise.size(), 0)) << c.name;
        }
        if (!c.now.isEmpty()) {
            gl.bindTexture(TEXTURE_2D, t);
            gl.texSubImage2D(TEXTURE_2D, 0, c.now.x, c.now.y, c.now.width, c.now.height, RGBA, UNSIGNED_BYTE, part.data());
        }
        std::vector<std::uint8_t> expected(noise.size(), 0);
        for (int y = c.now.y; y < c.now.y + c.now.height; ++y)
            for (int x = c.now.x; x < c.now.x + c.now.width; ++x)
                std::copy_n(part.begin(), 4, expected.begin() + (y * kSide + x) * 4);
        EXPECT_EQ(texelsOf(sc, t, kSide, kSide), expected) << c.name;
        EXPECT_EQ(gl.getError(), NO_ERROR);
    }
}

// Sprites blended over see texels changed in place since they last drew: the columns a brush
// row holds ink in are worked out again.
TEST_F(GlTest, SpritesSeeTexelsChangedInPlace)
{
    makeSurface(8, 8);
    std::vector<std::uint8_t> texels(4 * 4 * 4, 0);
    texels[0] = texels[1] = texels[2] = texels[3] = 255; // only texel (0, 0)
    const GLuint t = uploadTexture(4, 4, texels, LINEAR); // filtered: rows are trimmed to their ink
    spritesOn();
    gl.color4f(1, 1, 1, 1);
    drawPoint(2, 6, 4); // covers pixels 0..3 of rows 0..3 (top down)
    EXPECT_EQ(at(0, 0)[3], 255);
    EXPECT_EQ(at(3, 3)[3], 0);

    gl.bindTexture(TEXTURE_2D, t);
    const std::uint8_t corner[4] = {255, 255, 255, 255};
    gl.texSubImage2D(TEXTURE_2D, 0, 3, 3, 1, 1, RGBA, UNSIGNED_BYTE, corner);
    drawPoint(2, 6, 4);
    EXPECT_EQ(at(3, 3)[3], 255);
}

// Bilinear magnification halfway between two texels, and the repeat wrap at the edge.
TEST_F(GlTest, LinearFilteringAndRepeatWrap)
{
    makeSurface(4, 1);
    // 2 x 1 texture stretched over 4 pixels: centres sample u = 0.25, 0.75, 1.25, 1.75 texels.
    uploadTexture(2, 1, {0, 0, 0, 0, 200, 200, 200, 200}, LINEAR);
    gl.enable(TEXTURE_2D);
    gl.blendFunc(ONE, ZERO);
    const float verts[] = {0, 0, 4, 0, 0, 1, 4, 1};
    const float coords[] = {0, 1, 1, 1, 0, 0, 1, 0};
    gl.vertexPointer(2, FLOAT, 0, verts);
    gl.enableClientState(TEXTURE_COORD_ARRAY);
    gl.texCoordPointer(2, FLOAT, 0, coords);
    gl.drawArrays(TRIANGLE_STRIP, 0, 4);
    // Filter positions u - 0.5 = -0.25, 0.25, 0.75, 1.25: the outer two reach across the edge
    // into the texel on the other side.
    EXPECT_EQ(at(0, 0)[0], 50); // 0.25 x texel 1 (wrapped from -1) + 0.75 x texel 0
    EXPECT_EQ(at(1, 0)[0], 50);
    EXPECT_EQ(at(2, 0)[0], 150);
    EXPECT_EQ(at(3, 0)[0], 150); // 0.75 x texel 1 + 0.25 x texel 0 (wrapped from 2)

    gl.texParameteri(TEXTURE_2D, TEXTURE_WRAP_S, CLAMP_TO_EDGE);
    gl.drawArrays(TRIANGLE_STRIP, 0, 4);
    EXPECT_EQ(at(0, 0)[0], 0);
    EXPECT_EQ(at(3, 0)[0], 200);
}

// The same drawing gives the same bytes everywhere: a fingerprint of a bilinear, blended row of
// sprites of varying size, as the stroke renderer draws them.
TEST_F(GlTest, SpriteStrokeIsBitExact)
{
    makeSurface(64, 48);
    std::vector<std::uint8_t> brush;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const double d = std::hypot(x - 7.5, y - 7.5);
            const int a = d >= 7 ? 0 : static_cast<int>(255 * (1 - d / 7));
            brush.insert(brush.end(), {static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(a),
                                       static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(a)});
        }
    uploadTexture(16, 16, brush, LINEAR);
    spritesOn();
    gl.color4f(0.6f * 0.8f, 0.1f * 0.8f, 0.3f * 0.8f, 0.8f);
    std::vector<float> verts, sizes;
    for (int i = 0; i < 200; ++i) {
        verts.push_back(4 + i * 0.28f);
        const float t = i / 200.0f;
        verts.push_back(6 + 120 * t * (1 - t)); // exact arithmetic only: the input must not vary
        sizes.push_back(2.0f + i * 0.07f);
    }
    gl.vertexPointer(2, FLOAT, 0, verts.data());
    gl.enableClientState(POINT_SIZE_ARRAY_OES);
    gl.pointSizePointerOES(FLOAT, 0, sizes.data());
    gl.drawArrays(POINTS, 0, 200);
    gl.blendFunc(ZERO, ONE_MINUS_SRC_ALPHA);
    gl.color4f(0, 0, 0, 1);
    drawPoint(40, 24, 9.3f);

    std::uint64_t hash = 1469598103934665603ull; // FNV-1a
    const SurfaceView v = gl.colorSurface();
    for (int i = 0; i < v.height * v.bytesPerRow; ++i)
        hash = (hash ^ v.pixels[i]) * 1099511628211ull;
    EXPECT_EQ(hash, 4963100400192700280ull) << "fingerprint changed";
}

// The filter choice and the largest soft eraser (fingerprints.h); the ink benchmark checks the
// same fingerprints in its optimised build.
TEST(GlFingerprints, FilterChoiceAndLargestSoftEraserAreBitExact)
{
    for (const auto& d : kit::gl::fingerprints::kDrawings)
        EXPECT_EQ(kit::gl::fingerprints::draw(d), d.expected) << d.name;
}

// Present hands the drawable exactly what changed since the previous present.
TEST_F(GlTest, PresentReportsTheChangedRectangle)
{
    makeSurface(32, 32);
    uploadTexture(2, 2, solid(2, 2, {255, 255, 255, 255}));
    spritesOn();
    drawPoint(5, 5, 2);
    drawPoint(10, 8, 2);
    ASSERT_TRUE(gl.presentRenderbuffer(RENDERBUFFER_OES));
    EXPECT_EQ(drawable->lastDirty, (PixelRect{4, 32 - 9, 7, 5}));
    ASSERT_TRUE(gl.presentRenderbuffer(RENDERBUFFER_OES));
    EXPECT_TRUE(drawable->lastDirty.isEmpty());
    gl.clear(COLOR_BUFFER_BIT);
    gl.presentRenderbuffer(RENDERBUFFER_OES);
    EXPECT_EQ(drawable->lastDirty, (PixelRect{0, 0, 32, 32}));
}

// Calls outside the subset or on a missing surface fail with GL's errors and change nothing.
TEST_F(GlTest, OutsideTheSubsetFailsCleanly)
{
    // No framebuffer yet: drawing and reading report an error, read-back leaves zeros.
    float v[2] = {1, 1};
    gl.enableClientState(VERTEX_ARRAY);
    gl.vertexPointer(2, FLOAT, 0, v);
    gl.enable(POINT_SPRITE_OES);
    gl.texEnvi(POINT_SPRITE_OES, COORD_REPLACE_OES, 1);
    gl.drawArrays(POINTS, 0, 1);
    EXPECT_EQ(gl.getError(), INVALID_FRAMEBUFFER_OPERATION_OES);
    std::uint8_t px[4] = {9, 9, 9, 9};
    gl.readPixels(0, 0, 1, 1, RGBA, UNSIGNED_BYTE, px);
    EXPECT_EQ(gl.getError(), INVALID_FRAMEBUFFER_OPERATION_OES);
    EXPECT_FALSE(gl.presentRenderbuffer(RENDERBUFFER_OES));

    makeSurface(8, 8);
    gl.blendFunc(SRC_ALPHA, ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(gl.getError(), INVALID_ENUM);
    GLuint t;
    gl.genTextures(1, &t);
    gl.bindTexture(TEXTURE_2D, t);
    std::vector<std::uint8_t> npot(3 * 4 * 4);
    gl.texImage2D(TEXTURE_2D, 0, RGBA, 3, 4, 0, RGBA, UNSIGNED_BYTE, npot.data());
    EXPECT_EQ(gl.getError(), INVALID_VALUE);
    gl.disable(POINT_SPRITE_OES);
    gl.drawArrays(POINTS, 0, 1);
    EXPECT_EQ(gl.getError(), INVALID_OPERATION);
    EXPECT_TRUE(inkBounds().isEmpty());

    // Reading beyond the surface yields zeros there and the surface where it overlaps, on
    // either side and above it.
    gl.clearColor(1, 0, 0, 1);
    gl.clear(COLOR_BUFFER_BIT);
    std::uint8_t rows[2][12 * 4];
    std::memset(rows, 0xab, sizeof rows);
    gl.readPixels(-2, 7, 12, 2, RGBA, UNSIGNED_BYTE, rows);
    for (int x = 0; x < 12; ++x) {
        const bool inside = x >= 2 && x < 10;
        EXPECT_EQ(rows[0][x * 4], inside ? 255 : 0) << x;
        EXPECT_EQ(rows[0][x * 4 + 3], inside ? 255 : 0) << x;
        EXPECT_EQ(rows[1][x * 4], 0) << x;
    }
}
