// The rasterizer against its first, plain form: random scenes of every blend, filter, wrap and
// colour, drawn by both, must come out byte for byte the same.
#include "kit/gl/raster.h"
#include "tests/kit_gl/reference_raster.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace raster = kit::gl::raster;

namespace {

// w x h premultiplied texels: a soft disc like the canvas's brush (opaque middle, soft rim, zero
// corners), or noise inside a margin of zero texels.
raster::TexelImage texture(int w, int h, bool disc, std::mt19937& random)
{
    raster::TexelImage t;
    t.width = w;
    t.height = h;
    std::uniform_int_distribution<int> byte(0, 255);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int a = 0;
            std::uint8_t c[3] = {0, 0, 0};
            if (disc) {
                const double d = std::hypot(x - (w - 1) / 2.0, y - (h - 1) / 2.0) / (w / 2.0);
                a = d >= 1 ? 0 : d < 0.5 ? 255 : static_cast<int>(255 * (1 - (d - 0.5) / 0.5) + 0.5);
                c[0] = c[1] = c[2] = static_cast<std::uint8_t>(a);
            } else if (x > 0 && y > 0 && x < w - 1 && y < h - 1) {
                a = byte(random);
                for (auto& channel : c)
                    channel = static_cast<std::uint8_t>(byte(random) * a / 255);
            }
            t.rgba.insert(t.rgba.end(), {c[0], c[1], c[2], static_cast<std::uint8_t>(a)});
        }
    }
    t.computeSpans();
    return t;
}

struct Case {
    const char* name;
    raster::Blend blend;
    bool minLinear, magLinear;
    raster::Wrap wrap;
    std::uint8_t alpha; // of the colour
    int textureWidth, textureHeight;
    bool disc;
    int surfaceWidth, surfaceHeight;
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

class Scenes : public ::testing::TestWithParam<Case> {};

} // namespace

TEST_P(Scenes, DrawTheReferenceBytes)
{
    const Case& c = GetParam();
    std::mt19937 random(20261215);
    const raster::TexelImage brush = texture(c.textureWidth, c.textureHeight, c.disc, random);
    const raster::TexelImage inkTexture = texture(8, 8, false, random);

    raster::Surface current, reference;
    current.width = reference.width = c.surfaceWidth;
    current.height = reference.height = c.surfaceHeight;
    current.pixels.assign(static_cast<std::size_t>(c.surfaceWidth) * c.surfaceHeight * 4, 0);
    reference.pixels = current.pixels;

    std::uniform_real_distribution<double> x(-40, c.surfaceWidth + 40), y(-40, c.surfaceHeight + 40);
    std::uniform_real_distribution<double> small(0.5, 12), large(14, 90), unit(0, 1), texCoord(-1.5, 2.5);
    auto sprites = [&](int n, bool penSized) {
        std::vector<raster::WindowPoint> points;
        for (int i = 0; i < n; ++i)
            points.push_back({x(random), y(random), penSized || unit(random) < 0.3 ? small(random) : large(random)});
        return points;
    };
    auto both = [&](const raster::FragmentState& st, const std::vector<raster::WindowPoint>& points) {
        raster::drawSprites(current, st, points.data(), static_cast<int>(points.size()));
        reference_raster::drawSprites(reference, st, points.data(), static_cast<int>(points.size()));
    };

    // Ink to work on: a cleared surface, then noise sprites blended over it.
    const std::uint8_t clear[4] = {0, 0, 0, 0};
    raster::fill(current, {0, 0, c.surfaceWidth, c.surfaceHeight}, clear);
    raster::fill(reference, {0, 0, c.surfaceWidth, c.surfaceHeight}, clear);
    raster::FragmentState ink;
    ink.blend = raster::Blend::Over;
    ink.sampler.image = &inkTexture;
    ink.sampler.magLinear = false;
    both(ink, sprites(40, false));

    raster::FragmentState st;
    st.blend = c.blend;
    st.sampler = {&brush, c.wrap, c.wrap, c.minLinear, c.magLinear};
    const std::uint8_t colour[4] = {90, 40, 200, c.alpha};
    std::copy(colour, colour + 4, st.color);
    for (int round = 0; round < 3; ++round) {
        both(st, sprites(15, round == 0));
        EXPECT_EQ(current.pixels, reference.pixels) << c.name << ", sprites of round " << round;
        // A quad of the same state, its texture stretched, shrunk or repeated.
        const double x0 = x(random), y0 = y(random);
        const raster::WindowQuad quad{x0, y0, x0 + large(random), y0 + large(random),
                                      texCoord(random), texCoord(random), texCoord(random), texCoord(random)};
        raster::drawQuad(current, st, quad);
        reference_raster::drawQuad(reference, st, quad);
        EXPECT_EQ(current.pixels, reference.pixels) << c.name << ", quad of round " << round;
        // New ink where the eraser may already have cleared.
        both(ink, sprites(5, false));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Raster, Scenes,
    ::testing::Values(
        Case{"the canvas's eraser", raster::Blend::Erase, true, true, raster::Wrap::Repeat, 255, 64, 64, true, 131, 97},
        Case{"half-alpha nearest eraser", raster::Blend::Erase, false, false, raster::Wrap::ClampToEdge, 128, 16, 8, false, 131, 97},
        Case{"eraser of a tiny brush", raster::Blend::Erase, true, false, raster::Wrap::Repeat, 255, 4, 4, false, 131, 97},
        Case{"eraser across a wide surface", raster::Blend::Erase, true, true, raster::Wrap::Repeat, 255, 64, 64, true, 1100, 24},
        Case{"the canvas's filtered pen", raster::Blend::Over, true, true, raster::Wrap::Repeat, 230, 64, 64, true, 131, 97},
        Case{"the canvas's first pen", raster::Blend::Over, false, true, raster::Wrap::ClampToEdge, 255, 64, 64, true, 131, 97},
        Case{"replacing", raster::Blend::Replace, true, true, raster::Wrap::Repeat, 255, 8, 16, false, 131, 97}),
    [](const ::testing::TestParamInfo<Case>& info) { return "Case" + std::to_string(info.index); });

// Erasing skips pixels it cannot change: for every fragment alpha and pixel value the result is
// still round(value x (255 - alpha) / 255), whether the pixel stays or changes.
TEST(RasterEraser, EveryAlphaAndValueComeOutAsTheExactProduct)
{
    raster::TexelImage texel;
    texel.width = texel.height = 1;
    texel.rgba = {0, 0, 0, 0};
    raster::FragmentState st;
    st.blend = raster::Blend::Erase;
    st.sampler = {&texel, raster::Wrap::Repeat, raster::Wrap::Repeat, false, false};
    const raster::WindowPoint whole{8, 0.5, 16}; // every pixel of a 16 x 1 surface: one block
    raster::Surface surface;
    surface.width = 16;
    surface.height = 1;
    surface.pixels.resize(16 * 4);
    int wrong = 0;
    for (int alpha = 0; alpha < 256; ++alpha) {
        texel.rgba = {0, 0, 0, static_cast<std::uint8_t>(alpha)};
        texel.computeSpans();
        for (int value = 0; value < 256; ++value) {
            const std::uint8_t v = static_cast<std::uint8_t>(value);
            const std::uint8_t fillWith[4] = {v, v, v, v};
            raster::fill(surface, {0, 0, 16, 1}, fillWith);
            raster::drawSprites(surface, st, &whole, 1);
            const int expected = (value * (255 - alpha) + 127) / 255;
            for (std::uint8_t b : surface.pixels)
                wrong += b != expected;
            if (surface.pixels[3] != expected && wrong < 5)
                ADD_FAILURE() << "alpha " << alpha << ", value " << value << ": " << int(surface.pixels[3]) << " instead of " << expected;
        }
    }
    EXPECT_EQ(wrong, 0);
}

// Quads that put one texel on each pixel, as the canvas's image-in does (where rows are copied
// whole), against the reference's per-pixel sampling: random places, sizes and directions, every
// wrap, filter and blend, white and other colours, exact or a rounding error off.
TEST(RasterQuads, OneTexelAPixelDrawsTheReferenceBytes)
{
    std::mt19937 random(1643);
    std::uniform_int_distribution<int> coin(0, 1), side(0, 5), offset(-24, 64), extent(1, 90), byte(0, 255);
    std::uniform_real_distribution<double> jitter(-1e-7, 1e-7);
    const raster::Blend blends[] = {raster::Blend::Replace, raster::Blend::Over, raster::Blend::Erase};
    for (int round = 0; round < 400; ++round) {
        const int tw = 1 << side(random), th = 1 << side(random);
        const raster::TexelImage tex = texture(tw, th, coin(random) == 1, random);

        raster::Surface current, reference;
        current.width = reference.width = 97;
        current.height = reference.height = 61;
        current.pixels.resize(97 * 61 * 4);
        for (auto& b : current.pixels)
            b = static_cast<std::uint8_t>(byte(random));
        reference.pixels = current.pixels;

        raster::FragmentState st;
        st.blend = blends[round % 3];
        const raster::Wrap wrap = coin(random) ? raster::Wrap::Repeat : raster::Wrap::ClampToEdge;
        st.sampler = {&tex, wrap, coin(random) ? raster::Wrap::Repeat : raster::Wrap::ClampToEdge, coin(random) == 1,
                      coin(random) == 1};
        if (round % 4 != 0) {
            const std::uint8_t white[4] = {255, 255, 255, 255};
            std::copy(white, white + 4, st.color);
        } else {
            for (auto& c : st.color)
                c = static_cast<std::uint8_t>(byte(random));
        }

        // Texel columns a .. a + w and rows b .. b + h on pixels x0 .. x0 + w and y0 .. y0 + h,
        // rows flipped as the canvas has them (t runs down while window y runs up) or not.
        const int w = extent(random), h = extent(random), x0 = offset(random), y0 = offset(random);
        const int a = offset(random), b = offset(random);
        const double off = round % 5 == 4 ? jitter(random) : 0.0;
        raster::WindowQuad q{x0 + off, y0 - off, x0 + w + off, y0 + h + off, double(a) / tw, double(b + h) / th,
                             double(a + w) / tw, double(b) / th};
        if (coin(random))
            std::swap(q.t0, q.t1);
        if (round % 7 == 6) { // the same quad given from its other corner
            std::swap(q.x0, q.x1);
            std::swap(q.s0, q.s1);
        }
        raster::drawQuad(current, st, q);
        reference_raster::drawQuad(reference, st, q);
        ASSERT_EQ(current.pixels, reference.pixels) << "round " << round;
    }
}
