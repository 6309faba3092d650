#pragma once
// The rasterizer as it was before sprite spans, per-size brushes and vectorised blending: kept
// here, unchanged, as the reference whose bytes the current one must reproduce exactly (the tests
// draw random scenes with both) and that the benchmark times the current one against.
#include "kit/gl/raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace reference_raster {

using namespace kit::gl;
using namespace kit::gl::raster;

namespace {

// Sub-texel precision of filtering: texture coordinates are rounded to 1/256 of a texel, as GPUs
// do, so that coordinates a rounding error away from a texel centre sample exactly that texel.
constexpr int kSubTexelBits = 8;
constexpr int kSubTexelOne = 1 << kSubTexelBits;

std::int64_t toFixed(double texel)
{
    // Coordinates are finite here; the clamp only keeps the conversion defined for absurd ones.
    const double scaled = std::floor(texel * kSubTexelOne + 0.5);
    return static_cast<std::int64_t>(std::clamp(scaled, -1e15, 1e15));
}

int wrapIndex(std::int64_t i, int size, Wrap wrap)
{
    if (wrap == Wrap::Repeat)
        return static_cast<int>(i & (size - 1)); // sizes are powers of two
    return static_cast<int>(std::clamp<std::int64_t>(i, 0, size - 1));
}

// Where one output column (or row) samples: two texel indices and the weight of the second.
struct Tap {
    std::int32_t i0;
    std::int32_t i1;
    std::int32_t w1; // 0..255 out of 256
};

// Texel coordinate (in texels, not yet offset for filtering) of a pixel centre -> tap.
Tap makeTap(double texel, bool linear, int size, Wrap wrap)
{
    if (!linear) {
        const std::int64_t f = toFixed(texel) >> kSubTexelBits;
        const int i = wrapIndex(f, size, wrap);
        return {i, i, 0};
    }
    const std::int64_t f = toFixed(texel - 0.5);
    const std::int64_t i = f >> kSubTexelBits; // floor, also for negative values
    return {wrapIndex(i, size, wrap), wrapIndex(i + 1, size, wrap),
            static_cast<std::int32_t>(f & (kSubTexelOne - 1))};
}

struct Scratch {
    std::vector<Tap> columns;
};

Scratch& scratch()
{
    static thread_local Scratch s;
    return s;
}

inline std::uint32_t load32(const std::uint8_t* p)
{
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// Bilinear (or nearest, when the weights are 0 and both taps equal) sample of one channel.
inline int filtered(const std::uint8_t* row0, const std::uint8_t* row1, const Tap& c, int wy1, int ch)
{
    const int wx1 = c.w1, wx0 = kSubTexelOne - wx1, wy0 = kSubTexelOne - wy1;
    const int top = row0[c.i0 * 4 + ch] * wx0 + row0[c.i1 * 4 + ch] * wx1;
    const int bottom = row1[c.i0 * 4 + ch] * wx0 + row1[c.i1 * 4 + ch] * wx1;
    return (top * wy0 + bottom * wy1 + (1 << 15)) >> 16;
}

// Shades one run of pixels of a row. dst points at the first pixel, taps[k] is pixel k's column.
void shadeRow(std::uint8_t* dst, const Tap* taps, int count, const FragmentState& st, const Tap& row)
{
    const std::uint8_t* col = st.color;
    const TexelImage* tex = st.sampler.image;

    if (!tex) {
        // Texturing off: every fragment is the current colour.
        for (int k = 0; k < count; ++k, dst += 4) {
            switch (st.blend) {
            case Blend::Replace:
                std::memcpy(dst, col, 4);
                break;
            case Blend::Over: {
                const int inv = 255 - col[3];
                for (int ch = 0; ch < 4; ++ch)
                    dst[ch] = static_cast<std::uint8_t>(std::min(255, col[ch] + mul255(dst[ch], inv)));
                break;
            }
            case Blend::Erase: {
                const int inv = 255 - col[3];
                for (int ch = 0; ch < 4; ++ch)
                    dst[ch] = static_cast<std::uint8_t>(mul255(dst[ch], inv));
                break;
            }
            }
        }
        return;
    }

    const std::uint8_t* row0 = tex->rgba.data() + static_cast<std::size_t>(row.i0) * tex->width * 4;
    const std::uint8_t* row1 = tex->rgba.data() + static_cast<std::size_t>(row.i1) * tex->width * 4;
    const int wy1 = row.w1;

    // Trim the columns whose texels are all zero: a zero texel modulates to a zero fragment, which
    // leaves the destination as it is under both "over" and "erase" blending.
    int begin = 0, end = count;
    if (st.blend != Blend::Replace) {
        int lo = tex->firstNonZero[row.i0], hi = tex->lastNonZero[row.i0];
        if (wy1 > 0) {
            lo = std::min(lo, tex->firstNonZero[row.i1]);
            hi = std::max(hi, tex->lastNonZero[row.i1]);
        }
        if (lo > hi)
            return;
        auto outside = [&](const Tap& t) {
            return (t.i0 < lo || t.i0 > hi) && (t.w1 == 0 || t.i1 < lo || t.i1 > hi);
        };
        while (begin < end && outside(taps[begin]))
            ++begin;
        while (end > begin && outside(taps[end - 1]))
            --end;
    }
    dst += begin * 4;

    switch (st.blend) {
    case Blend::Erase: {
        // Only the fragment's alpha matters: destination x (1 - source alpha).
        const int ca = col[3];
        for (int k = begin; k < end; ++k, dst += 4) {
            if (load32(dst) == 0)
                continue;
            const int fa = mul255(filtered(row0, row1, taps[k], wy1, 3), ca);
            if (fa == 0)
                continue;
            const int inv = 255 - fa;
            dst[0] = static_cast<std::uint8_t>(mul255(dst[0], inv));
            dst[1] = static_cast<std::uint8_t>(mul255(dst[1], inv));
            dst[2] = static_cast<std::uint8_t>(mul255(dst[2], inv));
            dst[3] = static_cast<std::uint8_t>(mul255(dst[3], inv));
        }
        break;
    }
    case Blend::Over:
        for (int k = begin; k < end; ++k, dst += 4) {
            int f[4];
            for (int ch = 0; ch < 4; ++ch)
                f[ch] = mul255(filtered(row0, row1, taps[k], wy1, ch), col[ch]);
            if ((f[0] | f[1] | f[2] | f[3]) == 0)
                continue;
            const int inv = 255 - f[3];
            for (int ch = 0; ch < 4; ++ch)
                dst[ch] = static_cast<std::uint8_t>(std::min(255, f[ch] + mul255(dst[ch], inv)));
        }
        break;
    case Blend::Replace:
        for (int k = begin; k < end; ++k, dst += 4)
            for (int ch = 0; ch < 4; ++ch)
                dst[ch] = static_cast<std::uint8_t>(mul255(filtered(row0, row1, taps[k], wy1, ch), col[ch]));
        break;
    }
}

// Pixel index range [begin, end) whose centres c satisfy lo <= c < hi, clipped to [0, limit).
void coveredRange(double lo, double hi, int limit, int& begin, int& end)
{
    const double b = std::ceil(lo - 0.5);
    const double e = std::ceil(hi - 0.5);
    begin = static_cast<int>(std::clamp(b, 0.0, static_cast<double>(limit)));
    end = static_cast<int>(std::clamp(e, 0.0, static_cast<double>(limit)));
}

bool isWhite(const std::uint8_t c[4])
{
    return c[0] == 255 && c[1] == 255 && c[2] == 255 && c[3] == 255;
}

} // namespace

inline PixelRect drawSprites(Surface& surface, const FragmentState& state, const WindowPoint* points, int count)
{
    PixelRect touched;
    const TexelImage* tex = state.sampler.image;
    auto& taps = scratch().columns;
    const std::size_t stride = static_cast<std::size_t>(surface.bytesPerRow());

    for (int p = 0; p < count; ++p) {
        const WindowPoint& pt = points[p];
        const double size = std::max(pt.size, 1.0);
        const double half = size * 0.5;
        int ib, ie, jb, je;
        coveredRange(pt.x - half, pt.x + half, surface.width, ib, ie);
        coveredRange(pt.y - half, pt.y + half, surface.height, jb, je);
        if (ib >= ie || jb >= je)
            continue;

        // GL's choice between the magnifying and minifying filter: minify when one pixel step
        // covers more than one texel.
        bool linear = false;
        if (tex) {
            const double rho = std::max(tex->width, tex->height) / size;
            linear = rho > 1.0 ? state.sampler.minLinear : state.sampler.magLinear;
        }

        taps.resize(static_cast<std::size_t>(ie - ib));
        if (tex) {
            for (int i = ib; i < ie; ++i) {
                const double s = 0.5 + ((i + 0.5) - pt.x) / size;
                taps[i - ib] = makeTap(s * tex->width, linear, tex->width, state.sampler.wrapS);
            }
        }
        for (int j = jb; j < je; ++j) {
            Tap row{0, 0, 0};
            if (tex) {
                const double t = 0.5 - ((j + 0.5) - pt.y) / size;
                row = makeTap(t * tex->height, linear, tex->height, state.sampler.wrapT);
            }
            std::uint8_t* dst = surface.pixels.data() + (surface.height - 1 - j) * stride + ib * 4;
            shadeRow(dst, taps.data(), ie - ib, state, row);
        }
        touched = touched.united({ib, surface.height - je, ie - ib, je - jb});
    }
    return touched;
}

inline PixelRect drawQuad(Surface& surface, const FragmentState& state, const WindowQuad& q)
{
    const double xl = std::min(q.x0, q.x1), xr = std::max(q.x0, q.x1);
    const double yb = std::min(q.y0, q.y1), yt = std::max(q.y0, q.y1);
    int ib, ie, jb, je;
    coveredRange(xl, xr, surface.width, ib, ie);
    coveredRange(yb, yt, surface.height, jb, je);
    if (ib >= ie || jb >= je)
        return {};

    const TexelImage* tex = state.sampler.image;
    bool linear = false;
    if (tex) {
        const double dudx = std::abs((q.s1 - q.s0) * tex->width / (q.x1 - q.x0));
        const double dvdy = std::abs((q.t1 - q.t0) * tex->height / (q.y1 - q.y0));
        linear = std::max(dudx, dvdy) > 1.0 ? state.sampler.minLinear : state.sampler.magLinear;
    }

    auto& taps = scratch().columns;
    taps.resize(static_cast<std::size_t>(ie - ib));
    bool columnsAreCopies = tex != nullptr;
    if (tex) {
        for (int i = ib; i < ie; ++i) {
            const double s = q.s0 + ((i + 0.5) - q.x0) / (q.x1 - q.x0) * (q.s1 - q.s0);
            const Tap tap = makeTap(s * tex->width, linear, tex->width, state.sampler.wrapS);
            taps[i - ib] = tap;
            columnsAreCopies = columnsAreCopies && tap.w1 == 0 && tap.i0 == taps[0].i0 + (i - ib);
        }
    }
    // Texels that land exactly on pixels under plain replacement are copied a row at a time.
    const bool copyRows = columnsAreCopies && state.blend == Blend::Replace && isWhite(state.color);

    const std::size_t stride = static_cast<std::size_t>(surface.bytesPerRow());
    for (int j = jb; j < je; ++j) {
        Tap row{0, 0, 0};
        if (tex) {
            const double t = q.t0 + ((j + 0.5) - q.y0) / (q.y1 - q.y0) * (q.t1 - q.t0);
            row = makeTap(t * tex->height, linear, tex->height, state.sampler.wrapT);
        }
        std::uint8_t* dst = surface.pixels.data() + (surface.height - 1 - j) * stride + ib * 4;
        if (copyRows && row.w1 == 0) {
            const std::uint8_t* src = tex->rgba.data() + (static_cast<std::size_t>(row.i0) * tex->width + taps[0].i0) * 4;
            std::memcpy(dst, src, static_cast<std::size_t>(ie - ib) * 4);
        } else {
            shadeRow(dst, taps.data(), ie - ib, state, row);
        }
    }
    return {ib, surface.height - je, ie - ib, je - jb};
}

} // namespace reference_raster
