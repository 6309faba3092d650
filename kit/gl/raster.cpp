#include "kit/gl/raster.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>

namespace kit::gl::raster {

namespace {

// Sub-texel precision of filtering: texture coordinates are rounded to 1/256 of a texel, as GPUs
// do, so that coordinates a rounding error away from a texel centre sample exactly that texel.
constexpr int kSubTexelBits = 8;
constexpr int kSubTexelOne = 1 << kSubTexelBits;

// floor(x) for finite x, clamped to +-1e15, without a call into the maths library (x86-64's
// baseline has no rounding instruction, and this runs for every row and column of every sprite).
inline std::int64_t floorClamped(double x)
{
    if (!(x > -1e15))
        return static_cast<std::int64_t>(-1e15);
    if (!(x < 1e15))
        return static_cast<std::int64_t>(1e15);
    std::int64_t i = static_cast<std::int64_t>(x); // towards zero
    if (static_cast<double>(i) > x)
        --i;
    return i;
}

inline std::int64_t toFixed(double texel)
{
    // Coordinates are finite here; the clamp only keeps the conversion defined for absurd ones.
    return floorClamped(texel * kSubTexelOne + 0.5);
}

inline int wrapIndex(std::int64_t i, int size, Wrap wrap)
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

// The tap of a texel coordinate in fixed point (toFixed() of the coordinate, less half a texel
// when filtering).
inline Tap tapAt(std::int64_t f, bool linear, int size, Wrap wrap)
{
    const std::int64_t i = f >> kSubTexelBits; // floor, also for negative values
    if (!linear) {
        const int w = wrapIndex(i, size, wrap);
        return {w, w, 0};
    }
    return {wrapIndex(i, size, wrap), wrapIndex(i + 1, size, wrap), static_cast<std::int32_t>(f & (kSubTexelOne - 1))};
}

// Texel coordinate (in texels, not yet offset for filtering) of a pixel centre -> tap.
inline Tap makeTap(double texel, bool linear, int size, Wrap wrap)
{
    return tapAt(toFixed(linear ? texel - 0.5 : texel), linear, size, wrap);
}

// The taps of a sprite's pixels first .. first + n - 1 along one axis, each at texel coordinate
// (0.5 + ((i + 0.5) - centre) / size) x texels, or with the quotient subtracted for rows, whose
// window y runs against the texture's t: makeTap() of the same doubles, two pixels at a time.
void spriteTaps(Tap* out, int first, int n, double centre, double size, bool rows, bool linear, int texels, Wrap wrap)
{
    int k = 0;
#if defined(__SSE2__)
    const __m128d half = _mm_set1_pd(0.5), c = _mm_set1_pd(centre), sz = _mm_set1_pd(size);
    const __m128d scale = _mm_set1_pd(static_cast<double>(texels)), sub = _mm_set1_pd(kSubTexelOne);
    const __m128d limit = _mm_set1_pd(1 << 30);
    for (; k + 2 <= n; k += 2) {
        const __m128d d = _mm_div_pd(_mm_sub_pd(_mm_add_pd(_mm_set_pd(first + k + 1, first + k), half), c), sz);
        __m128d texel = _mm_mul_pd(rows ? _mm_sub_pd(half, d) : _mm_add_pd(half, d), scale);
        if (linear)
            texel = _mm_sub_pd(texel, half);
        const __m128d x = _mm_add_pd(_mm_mul_pd(texel, sub), half);
        if (_mm_movemask_pd(_mm_and_pd(_mm_cmplt_pd(x, limit), _mm_cmpgt_pd(x, _mm_sub_pd(_mm_setzero_pd(), limit)))) != 3)
            break; // beyond what a 32-bit floor holds: the scalar way below clamps
        // floor: truncation, one less where that rounded up.
        const __m128i t = _mm_cvttpd_epi32(x);
        const __m128i up = _mm_shuffle_epi32(_mm_castpd_si128(_mm_cmpgt_pd(_mm_cvtepi32_pd(t), x)), _MM_SHUFFLE(3, 3, 2, 0));
        const __m128i f = _mm_add_epi32(t, up);
        out[k] = tapAt(_mm_cvtsi128_si32(f), linear, texels, wrap);
        out[k + 1] = tapAt(_mm_cvtsi128_si32(_mm_srli_si128(f, 4)), linear, texels, wrap);
    }
#endif
    for (; k < n; ++k) {
        const double d = ((first + k + 0.5) - centre) / size;
        out[k] = makeTap((rows ? 0.5 - d : 0.5 + d) * texels, linear, texels, wrap);
    }
}

struct Scratch {
    std::vector<Tap> columns;
    // The brush's texels modulated by the current colour, for nearest sampling, where a fragment
    // is exactly one texel: computed once per texture content and colour, not once per pixel.
    const TexelImage* modulatedImage = nullptr;
    std::uint64_t modulatedGeneration = 0;
    std::uint8_t modulatedColor[4] = {0, 0, 0, 0};
    std::vector<std::uint8_t> modulated;
    // The trimmed column range of each texel-row span seen in the current column taps: rows of a
    // sprite that sample the same brush rows trim alike, and a large sprite has several per row.
    struct Trim {
        std::uint32_t stamp = 0;
        std::int32_t lo = 0, hi = 0, begin = 0, end = 0;
    };
    std::array<Trim, 512> trims{};
    std::uint32_t tapsStamp = 0; // changes with the column taps
    // The eraser needs only the texels' alpha: kept apart, one byte a texel, per texture content.
    const TexelImage* alphaImage = nullptr;
    std::uint64_t alphaGeneration = 0;
    std::vector<std::uint8_t> alpha;
    // Range maxima of each texel row's alpha (level l: the largest of 2^l texels from a column),
    // for brush-sized textures; empty for larger ones.
    std::vector<std::uint8_t> alphaMax;
    std::vector<std::uint8_t> alphaMaxPairs; // the same, each row's the larger of it and the next row's
    int alphaLevels = 0;
    // Per 16-pixel surface block that the eraser's current sprite covers: the texel columns its
    // pixels sample, and where the two look-ups of their range maxima start.
    struct BlockColumns {
        std::int32_t c0, c1, level, c1Start;
    };
    std::vector<BlockColumns> blockColumns;
    // One row's vertical pass of the filter, per texel column: zero outside the columns it was
    // last worked out for.
    std::vector<float> columnAlpha;
    // The eraser's pixels whose column taps run forwards (never wrap back): [forwardBegin, forwardEnd).
    int forwardBegin = 0, forwardEnd = 0;
    std::vector<Tap> rowTaps; // the eraser's, one per row of the sprite
    // The eraser's column taps apart, weights as floats (padded for four at a time).
    std::vector<std::int32_t> tapI0, tapI1;
    std::vector<float> tapW0, tapW1;
};

// The column taps changed: trims worked out for the previous ones no longer hold.
void newColumnTaps(Scratch& s)
{
    if (++s.tapsStamp == 0) {
        s.trims.fill({});
        s.tapsStamp = 1;
    }
}

// The texel columns [c0, c1] that the eraser's pixels [b, e) sample (prepareErase() done): a range
// where the taps run forwards, as they do unless the repeat wrap brings the texture's edge inside
// the sprite; else every column.
inline void sampledColumns(const Scratch& s, int b, int e, int width, int& c0, int& c1)
{
    if (b >= s.forwardBegin && e <= s.forwardEnd) {
        c0 = s.tapI0[static_cast<std::size_t>(b)];
        c1 = s.tapI1[static_cast<std::size_t>(e - 1)];
    } else {
        c0 = 0;
        c1 = width - 1;
    }
}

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

// A premultiplied source pixel over a premultiplied destination pixel (ONE, ONE_MINUS_SRC_ALPHA).
inline void blendOver(std::uint8_t* px, const std::uint8_t* f)
{
    const int inv = 255 - f[3];
    for (int ch = 0; ch < 4; ++ch)
        px[ch] = static_cast<std::uint8_t>(std::min(255, f[ch] + mul255(px[ch], inv)));
}

inline std::uint64_t load64(const std::uint8_t* p)
{
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

// The first pixel at or after k, before end, that is not fully transparent (end when none).
// The eraser spends most of its time over pixels it has already cleared (nine in ten in a
// sweep); they are passed over sixteen at a time.
inline int nextNonZero(const std::uint8_t* row, int k, int end)
{
    while (k + 16 <= end) {
        const std::uint8_t* p = row + k * 4;
        if ((load64(p) | load64(p + 8) | load64(p + 16) | load64(p + 24) | load64(p + 32) | load64(p + 40) |
             load64(p + 48) | load64(p + 56)) != 0)
            break;
        k += 16;
    }
    while (k + 2 <= end && load64(row + k * 4) == 0)
        k += 2;
    while (k < end && load32(row + k * 4) == 0)
        ++k;
    return k;
}

const std::uint8_t* modulatedTexels(const TexelImage& tex, const std::uint8_t color[4])
{
    Scratch& s = scratch();
    if (s.modulatedImage != &tex || s.modulatedGeneration != tex.generation || std::memcmp(s.modulatedColor, color, 4) != 0) {
        s.modulated.resize(tex.rgba.size());
        for (std::size_t i = 0; i < tex.rgba.size(); i += 4)
            for (int ch = 0; ch < 4; ++ch)
                s.modulated[i + ch] = static_cast<std::uint8_t>(mul255(tex.rgba[i + ch], color[ch]));
        s.modulatedImage = &tex;
        s.modulatedGeneration = tex.generation;
        std::memcpy(s.modulatedColor, color, 4);
    }
    return s.modulated.data();
}

const std::uint8_t* alphaTexels(const TexelImage& tex)
{
    Scratch& s = scratch();
    if (s.alphaImage != &tex || s.alphaGeneration != tex.generation) {
        // Padded so that a row's texels can be read four at a time.
        s.alpha.assign(tex.rgba.size() / 4 + 8, 0);
        for (std::size_t i = 0; i < tex.rgba.size() / 4; ++i)
            s.alpha[i] = tex.rgba[i * 4 + 3];
        s.alphaImage = &tex;
        s.alphaGeneration = tex.generation;
        s.alphaMax.clear();
        s.alphaLevels = 0;
        if (tex.width * tex.height <= 256 * 256) {
            while ((2 << s.alphaLevels) <= tex.width)
                ++s.alphaLevels;
            ++s.alphaLevels;
            const std::size_t plane = static_cast<std::size_t>(tex.width) * tex.height;
            s.alphaMax.resize(plane * s.alphaLevels);
            std::copy(s.alpha.begin(), s.alpha.begin() + plane, s.alphaMax.begin());
            for (int l = 1; l < s.alphaLevels; ++l)
                for (int r = 0; r < tex.height; ++r)
                    for (int c = 0; c + (1 << l) <= tex.width; ++c) {
                        const std::uint8_t* prev = s.alphaMax.data() + (l - 1) * plane + static_cast<std::size_t>(r) * tex.width;
                        s.alphaMax[l * plane + static_cast<std::size_t>(r) * tex.width + c] = std::max(prev[c], prev[c + (1 << (l - 1))]);
                    }
            s.alphaMaxPairs.resize(s.alphaMax.size());
            for (std::size_t row = 0; row < s.alphaMax.size() / tex.width; ++row) {
                const std::uint8_t* a = s.alphaMax.data() + row * tex.width;
                const std::uint8_t* b = (row + 1) % tex.height == 0 ? a : a + tex.width; // the last row: itself
                for (int c = 0; c < tex.width; ++c)
                    s.alphaMaxPairs[row * tex.width + c] = std::max(a[c], b[c]);
            }
        }
        s.columnAlpha.assign(static_cast<std::size_t>(tex.width) + 8, 0);
    }
    return s.alpha.data();
}

// The largest channel of n pixels.
inline int largestByte(const std::uint8_t* p, int n)
{
    int m = 0;
#if defined(__SSE2__)
    if (n == 16) {
        __m128i x = _mm_max_epu8(_mm_max_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)),
                                              _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16))),
                                 _mm_max_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32)),
                                              _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 48))));
        x = _mm_max_epu8(x, _mm_srli_si128(x, 8));
        x = _mm_max_epu8(x, _mm_srli_si128(x, 4));
        x = _mm_max_epu8(x, _mm_srli_si128(x, 2));
        x = _mm_max_epu8(x, _mm_srli_si128(x, 1));
        return _mm_cvtsi128_si32(x) & 0xff;
    }
#endif
    for (int i = 0; i < n * 4; ++i)
        m = std::max<int>(m, p[i]);
    return m;
}

// The largest channel value that an erasing fragment of alpha at most a leaves as it is:
// round(m (255 - a) / 255) = m exactly when 2 m a < 255.
constexpr std::array<std::uint8_t, 256> kKeptBelow = [] {
    std::array<std::uint8_t, 256> t{};
    t[0] = 255;
    for (int a = 1; a < 256; ++a)
        t[a] = static_cast<std::uint8_t>(127 / a);
    return t;
}();

inline int keptBelow(int a)
{
    return kKeptBelow[static_cast<std::size_t>(a)];
}

// Bilinear (or nearest, when the weights are 0 and both taps equal) sample of one channel.
inline int filtered(const std::uint8_t* row0, const std::uint8_t* row1, const Tap& c, int wy1, int ch)
{
    const int wx1 = c.w1, wx0 = kSubTexelOne - wx1, wy0 = kSubTexelOne - wy1;
    const int top = row0[c.i0 * 4 + ch] * wx0 + row0[c.i1 * 4 + ch] * wx1;
    const int bottom = row1[c.i0 * 4 + ch] * wx0 + row1[c.i1 * 4 + ch] * wx1;
    return (top * wy0 + bottom * wy1 + (1 << 15)) >> 16;
}

// Where a row of the surface is known to be transparent, in blocks of 16 pixels (see
// Surface::inkBlocks): the eraser's span of that row, its first pixel's column, the row's words.
struct BlockRow {
    std::uint64_t* words;
    int x0;    // column of the span's first pixel (taps[0])
    int width; // of the surface
    const Scratch::BlockColumns* columns; // of the sprite's blocks, from the one holding x0 on
};

inline bool allZero(const std::uint8_t* p, int pixels)
{
    int k = 0;
    for (; k + 2 <= pixels; k += 2)
        if (load64(p + k * 4) != 0)
            return false;
    return k == pixels || load32(p + k * 4) == 0;
}

// Erases pixels [begin, end) of one sprite row: destination x (1 - source alpha). Only the
// fragment's alpha matters, a cleared pixel stays cleared and a fragment alpha of 0 leaves a pixel
// as it is, so pixels may be passed over when they are clear (and blocks known clear are not even
// read) and worked on in fours when not, whatever their fragment.
template <bool opaque> // the colour's alpha is 255: the fragment's alpha is the texel's
void eraseSpan(std::uint8_t* dst, int begin, int end, const TexelImage& tex, const Tap& row, int ca, const BlockRow* blocks)
{
    Scratch& s = scratch();
    // The filter's vertical pass, once per texel column that a pixel with ink samples: a pixel then
    // costs two look-ups. The products are summed in another order than filtered() sums them, and
    // in single precision, both exactly: every sum is a whole number below 2^24. Needs
    // alphaTexels() and the float taps of prepareErase().
    float* const v = s.columnAlpha.data();
    const std::int32_t* tapI0 = s.tapI0.data();
    const std::int32_t* tapI1 = s.tapI1.data();
    const float* tapW0 = s.tapW0.data();
    const float* tapW1 = s.tapW1.data();
    int vlo = 0, vhi = -1; // the columns of v worked out for this row
    auto workOut = [&](int c, int last) {
        const std::uint8_t* a0 = s.alpha.data() + static_cast<std::size_t>(row.i0) * tex.width;
        const std::uint8_t* a1 = s.alpha.data() + static_cast<std::size_t>(row.i1) * tex.width;
        const float w0 = static_cast<float>(kSubTexelOne - row.w1), w1 = static_cast<float>(row.w1);
#if defined(__SSE2__)
        // Four columns at a time, the same values again where they overlap columns already worked
        // out; columns past the row's end land in the padding.
        const __m128i zero = _mm_setzero_si128();
        const __m128 w0v = _mm_set1_ps(w0), w1v = _mm_set1_ps(w1);
        for (; c <= last; c += 4) {
            const __m128 t0 = _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(load32(a0 + c))), zero), zero));
            const __m128 t1 = _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(load32(a1 + c))), zero), zero));
            _mm_storeu_ps(v + c, _mm_add_ps(_mm_mul_ps(t0, w0v), _mm_mul_ps(t1, w1v)));
        }
#else
        for (; c <= last; ++c)
            v[c] = static_cast<float>(a0[c]) * w0 + static_cast<float>(a1[c]) * w1;
#endif
    };
    auto need = [&](int c0, int c1) __attribute__((always_inline)) {
        if (vlo > vhi) {
            workOut(c0, c1);
            vlo = c0;
            vhi = c1;
            return;
        }
        if (c0 < vlo) {
            workOut(c0, vlo - 1);
            vlo = c0;
        }
        if (c1 > vhi) {
            workOut(vhi + 1, c1);
            vhi = c1;
        }
    };
    auto keepOf = [&](int k) __attribute__((always_inline)) {
        const float t = v[tapI0[k]] * tapW0[k] + v[tapI1[k]] * tapW1[k] + 32768.0f;
        const int a = static_cast<int>(t * (1.0f / 65536.0f));
        return 255 - (opaque ? a : mul255(a, ca));
    };
    auto scalar = [&](int k) {
        std::uint8_t* px = dst + k * 4;
        if (load32(px) == 0)
            return;
        const int inv = keepOf(k);
        px[0] = static_cast<std::uint8_t>(mul255(px[0], inv));
        px[1] = static_cast<std::uint8_t>(mul255(px[1], inv));
        px[2] = static_cast<std::uint8_t>(mul255(px[2], inv));
        px[3] = static_cast<std::uint8_t>(mul255(px[3], inv));
    };
    // Pixels [b, e), whose columns v holds; pixels that are clear are passed over.
    auto run = [&](int b, int e, [[maybe_unused]] int amax) __attribute__((always_inline)) {
        int k = b;
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        const __m128i half = _mm_set1_epi16(128);
        const __m128i all255 = _mm_set1_epi16(255);
        const __m128i caV = _mm_set1_epi16(static_cast<short>(ca));
        const __m128 sum0 = _mm_set1_ps(32768.0f), scale = _mm_set1_ps(1.0f / 65536.0f);
        const __m128i keeps = _mm_set1_epi8(static_cast<char>(keptBelow(amax)));
        for (; k + 4 <= e; k += 4) {
            std::uint8_t* p = dst + k * 4;
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_subs_epu8(d, keeps), zero)) == 0xffff) // also when clear
                continue;
            // keepOf() for the four, side by side.
            const __m128 v0 = _mm_set_ps(v[tapI0[k + 3]], v[tapI0[k + 2]], v[tapI0[k + 1]], v[tapI0[k]]);
            const __m128 v1 = _mm_set_ps(v[tapI1[k + 3]], v[tapI1[k + 2]], v[tapI1[k + 1]], v[tapI1[k]]);
            const __m128 t = _mm_add_ps(_mm_add_ps(_mm_mul_ps(v0, _mm_loadu_ps(tapW0 + k)), _mm_mul_ps(v1, _mm_loadu_ps(tapW1 + k))), sum0);
            __m128i a = _mm_cvttps_epi32(_mm_mul_ps(t, scale));
            a = _mm_packs_epi32(a, a);
            if (!opaque) {
                const __m128i x = _mm_add_epi16(_mm_mullo_epi16(a, caV), half);
                a = _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
            }
            const __m128i keep = _mm_sub_epi16(all255, a);
            const __m128i pairs = _mm_unpacklo_epi16(keep, keep);
            const __m128i invLo = _mm_unpacklo_epi32(pairs, pairs);
            const __m128i invHi = _mm_unpackhi_epi32(pairs, pairs);
            // round(d x keep / 255) as mul255 does it: x = d keep + 128, (x + (x >> 8)) >> 8; every
            // step stays below 2^16.
            __m128i l = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), invLo), half);
            __m128i h = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), invHi), half);
            l = _mm_srli_epi16(_mm_add_epi16(l, _mm_srli_epi16(l, 8)), 8);
            h = _mm_srli_epi16(_mm_add_epi16(h, _mm_srli_epi16(h, 8)), 8);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(l, h));
        }
#endif
        for (; k < e; ++k)
            scalar(k);
    };

    if (!blocks) {
        int c0, c1;
        sampledColumns(s, begin, end, tex.width, c0, c1);
        for (int k = begin; k < end; k = nextNonZero(dst, k + 4, end)) {
            k = nextNonZero(dst, k, end);
            if (k < end)
                need(c0, c1);
            run(k, std::min(k + 4, end), 255);
        }
    } else {
        // Block by block, in surface columns; a block the span covers to the end of the surface
        // row (or its own end) and leaves clear is marked so.
        const int x0 = blocks->x0;
        const int first = (x0 + begin) >> 4, last = (x0 + end - 1) >> 4;
        // The range maxima of this row's one or two texel rows (none for large textures).
        const std::size_t plane = static_cast<std::size_t>(tex.width) * tex.height;
        const std::uint8_t* maxRow = nullptr;
        const std::uint8_t* maxRow1 = nullptr;
        if (s.alphaLevels > 0) {
            const std::size_t r0 = static_cast<std::size_t>(row.i0) * tex.width;
            if (row.w1 == 0) {
                maxRow = s.alphaMax.data() + r0;
            } else if (row.i1 == row.i0 + 1) {
                maxRow = s.alphaMaxPairs.data() + r0;
            } else {
                maxRow = s.alphaMax.data() + r0;
                maxRow1 = s.alphaMax.data() + static_cast<std::size_t>(row.i1) * tex.width;
            }
        }
        for (int w = first >> 6; w <= last >> 6; ++w) {
            std::uint64_t bits = blocks->words[w];
            if (w == first >> 6)
                bits &= ~std::uint64_t{0} << (first & 63);
            if (w == last >> 6 && (last & 63) != 63)
                bits &= (std::uint64_t{1} << ((last & 63) + 1)) - 1;
            while (bits) {
                const int b = w * 64 + __builtin_ctzll(bits);
                bits &= bits - 1;
                const int bx = b * 16, bw = std::min(16, blocks->width - bx);
                const int rs = std::max(begin, bx - x0), re = std::min(end, bx + bw - x0);
                const std::uint64_t bit = std::uint64_t{1} << (b & 63);
                const Scratch::BlockColumns& cols = blocks->columns[b - (x0 >> 4)];
                int a = 255;
                if (maxRow) {
                    const std::size_t level = static_cast<std::size_t>(cols.level) * plane;
                    a = std::max(maxRow[level + cols.c0], maxRow[level + cols.c1Start]);
                    if (maxRow1)
                        a = std::max({a, int(maxRow1[level + cols.c0]), int(maxRow1[level + cols.c1Start])});
                }
                // A pixel whose channels are at most m keeps its value under a fragment alpha a
                // when 2 m a < 255 (the product rounds back to it): much of what the eraser
                // meets is ink it has already thinned to a trace under the brush's soft rim.
                std::uint8_t* block = dst + (bx - x0) * 4;
#if defined(__SSE2__)
                if (bw == 16) {
                    const __m128i* q = reinterpret_cast<const __m128i*>(block);
                    const __m128i m = _mm_max_epu8(_mm_max_epu8(_mm_loadu_si128(q), _mm_loadu_si128(q + 1)),
                                                   _mm_max_epu8(_mm_loadu_si128(q + 2), _mm_loadu_si128(q + 3)));
                    const __m128i zero = _mm_setzero_si128();
                    if (_mm_movemask_epi8(_mm_cmpeq_epi8(m, zero)) == 0xffff) {
                        blocks->words[w] &= ~bit;
                        continue;
                    }
                    const __m128i kept = _mm_set1_epi8(static_cast<char>(keptBelow(a)));
                    if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_subs_epu8(m, kept), zero)) == 0xffff)
                        continue;
                    need(cols.c0, cols.c1);
                    run(rs, re, a);
                    const __m128i any = _mm_or_si128(_mm_or_si128(_mm_loadu_si128(q), _mm_loadu_si128(q + 1)),
                                                     _mm_or_si128(_mm_loadu_si128(q + 2), _mm_loadu_si128(q + 3)));
                    if (_mm_movemask_epi8(_mm_cmpeq_epi8(any, zero)) == 0xffff)
                        blocks->words[w] &= ~bit;
                    continue;
                }
#endif
                const int m = largestByte(block, bw);
                if (m == 0) {
                    blocks->words[w] &= ~bit;
                    continue;
                }
                if (m <= keptBelow(a))
                    continue;
                need(cols.c0, cols.c1);
                run(rs, re, a);
                if (allZero(block, bw))
                    blocks->words[w] &= ~bit;
            }
        }
    }
}

#if defined(__SSE2__)
// dst is pixel begin; texels outside columns [lo, hi] are zero. The "over" blend of bilinearly
// filtered fragments, all four channels of a pixel side by side:
// the same sums as filtered() and mul255(), the vertical step in single floats, where every sum is
// a whole number below 2^24 and so exact.
void overFiltered(std::uint8_t* dst, const Tap* taps, int begin, int end, const std::uint8_t* row0,
                  const std::uint8_t* row1, int wy1, const std::uint8_t col[4], int lo, int hi)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i half = _mm_set1_epi16(128);
    const __m128i all255 = _mm_set1_epi16(255);
    const __m128i colour = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(load32(col))), zero);
    const __m128 wy0v = _mm_set1_ps(static_cast<float>(kSubTexelOne - wy1));
    const __m128 wy1v = _mm_set1_ps(static_cast<float>(wy1));
    const __m128 rounding = _mm_set1_ps(32768.0f), scale = _mm_set1_ps(1.0f / 65536.0f);
    for (int k = begin; k < end; ++k, dst += 4) {
        const Tap& c = taps[k];
        if ((c.i0 < lo || c.i0 > hi) && (c.w1 == 0 || c.i1 < lo || c.i1 > hi))
            continue; // only zero texels: a zero fragment
        // Lanes 0-3: the texel at i0, lanes 4-7: the one at i1, each times its weight.
        const __m128i weights = _mm_unpacklo_epi64(_mm_set1_epi16(static_cast<short>(kSubTexelOne - c.w1)),
                                                   _mm_set1_epi16(static_cast<short>(c.w1)));
        const __m128i t0 = _mm_unpacklo_epi8(
            _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(load32(row0 + c.i0 * 4))),
                               _mm_cvtsi32_si128(static_cast<int>(load32(row0 + c.i1 * 4)))), zero);
        const __m128i t1 = _mm_unpacklo_epi8(
            _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(load32(row1 + c.i0 * 4))),
                               _mm_cvtsi32_si128(static_cast<int>(load32(row1 + c.i1 * 4)))), zero);
        const __m128i p0 = _mm_mullo_epi16(t0, weights), p1 = _mm_mullo_epi16(t1, weights);
        const __m128i top = _mm_add_epi16(p0, _mm_srli_si128(p0, 8)); // at most 255 x 256
        const __m128i bottom = _mm_add_epi16(p1, _mm_srli_si128(p1, 8));
        const __m128 sum = _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_cvtepi32_ps(_mm_unpacklo_epi16(top, zero)), wy0v),
                                                 _mm_mul_ps(_mm_cvtepi32_ps(_mm_unpacklo_epi16(bottom, zero)), wy1v)),
                                      rounding);
        const __m128i texel = _mm_cvttps_epi32(_mm_mul_ps(sum, scale));
        // mul255(texel, colour) per channel.
        __m128i f = _mm_add_epi16(_mm_mullo_epi16(_mm_packs_epi32(texel, texel), colour), half);
        f = _mm_srli_epi16(_mm_add_epi16(f, _mm_srli_epi16(f, 8)), 8);
        if ((_mm_movemask_epi8(_mm_cmpeq_epi16(f, zero)) & 0xff) == 0xff)
            continue;
        const __m128i keep = _mm_sub_epi16(all255, _mm_shufflelo_epi16(f, 0xff));
        __m128i d = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(load32(dst))), zero), keep), half);
        d = _mm_add_epi16(_mm_srli_epi16(_mm_add_epi16(d, _mm_srli_epi16(d, 8)), 8), f);
        const int out = _mm_cvtsi128_si32(_mm_packus_epi16(d, d)); // saturates: min(255, f + ...)
        std::memcpy(dst, &out, 4);
    }
}
#endif

// Shades one run of pixels of a row. dst points at the first pixel, taps[k] is pixel k's column.
// modulated: the texels times the colour when every tap of this row is a single texel (nearest
// sampling), else null.
void shadeRow(Scratch& s, std::uint8_t* dst, const Tap* taps, int count, const FragmentState& st, const Tap& row,
              const std::uint8_t* modulated = nullptr, const BlockRow* blocks = nullptr)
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
    int lo = 0, hi = tex->width - 1; // the columns holding non-zero texels
    if (st.blend != Blend::Replace) {
        lo = tex->firstNonZero[row.i0];
        hi = tex->lastNonZero[row.i0];
        if (wy1 > 0) {
            lo = std::min(lo, tex->firstNonZero[row.i1]);
            hi = std::max(hi, tex->lastNonZero[row.i1]);
        }
        if (lo > hi)
            return;
        Scratch::Trim& trim = s.trims[static_cast<std::size_t>(lo * 31 + hi) & (s.trims.size() - 1)];
        if (trim.stamp == s.tapsStamp && trim.lo == lo && trim.hi == hi) {
            begin = trim.begin;
            end = trim.end;
        } else {
            auto outside = [&](const Tap& t) {
                return (t.i0 < lo || t.i0 > hi) && (t.w1 == 0 || t.i1 < lo || t.i1 > hi);
            };
            while (begin < end && outside(taps[begin]))
                ++begin;
            while (end > begin && outside(taps[end - 1]))
                --end;
            trim = {s.tapsStamp, lo, hi, begin, end};
        }
    }

    if (modulated && st.blend == Blend::Over) {
        const std::uint8_t* texRow = modulated + static_cast<std::size_t>(row.i0) * tex->width * 4;
        std::uint8_t* px = dst + begin * 4;
        for (int k = begin; k < end; ++k, px += 4) {
            const std::uint8_t* f = texRow + taps[k].i0 * 4;
            if (load32(f) == 0)
                continue;
            blendOver(px, f);
        }
        return;
    }

    if (st.blend == Blend::Erase) {
        if (col[3] == 255)
            eraseSpan<true>(dst, begin, end, *tex, row, col[3], blocks);
        else
            eraseSpan<false>(dst, begin, end, *tex, row, col[3], blocks);
        return;
    }
    dst += begin * 4;

    switch (st.blend) {
    case Blend::Erase:
        break; // above
    case Blend::Over:
#if defined(__SSE2__)
        overFiltered(dst, taps, begin, end, row0, row1, wy1, col, lo, hi);
        break;
#endif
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

// What eraseSpan() needs of the texture and of the column taps, once for all rows.
void prepareErase(const TexelImage& tex, const Tap* taps, int count)
{
    Scratch& s = scratch();
    alphaTexels(tex);
    const std::size_t padded = static_cast<std::size_t>(count) + 4;
    s.tapI0.resize(padded);
    s.tapI1.resize(padded);
    s.tapW0.resize(padded);
    s.tapW1.resize(padded);
    for (int k = 0; k < count; ++k) {
        s.tapI0[k] = taps[k].i0;
        s.tapI1[k] = taps[k].i1;
        s.tapW0[k] = static_cast<float>(kSubTexelOne - taps[k].w1);
        s.tapW1[k] = static_cast<float>(taps[k].w1);
    }
    // The repeat wrap can only bring the texture's far edge to a sprite's ends: from the middle
    // outwards, as far as the taps run forwards.
    auto forwards = [&](int k) { return taps[k].i0 <= taps[k].i1; };
    auto step = [&](int k) { return taps[k].i0 >= taps[k - 1].i0 && taps[k].i1 >= taps[k - 1].i1; };
    int b = count / 2, e = b;
    if (count > 0 && forwards(b)) {
        ++e;
        while (b > 0 && forwards(b - 1) && step(b))
            --b;
        while (e < count && forwards(e) && step(e))
            ++e;
    }
    s.forwardBegin = b;
    s.forwardEnd = e;
}

// One sprite of the textured eraser: rows [jb, je) (window), columns [ib, ie) with taps given.
void eraseSprite(Surface& surface, const FragmentState& state, const Tap* taps, int ib, int ie, int jb, int je,
                 const WindowPoint& pt, double size, bool linear)
{
    const TexelImage& tex = *state.sampler.image;
    Scratch& s = scratch();
    const int count = ie - ib;
    prepareErase(tex, taps, count);
    s.rowTaps.resize(static_cast<std::size_t>(je - jb));
    spriteTaps(s.rowTaps.data(), jb, je - jb, pt.y, size, true, linear, tex.height, state.sampler.wrapT);
    // The pixel columns whose taps can meet a row's non-zero texels, from the texel coordinate of
    // the first column and its step (the taps come from the same coordinates): with a texel and two
    // pixels to spare on each side, rounding never leaves out a column that matters. Pixels outside
    // get a zero fragment, which leaves them as they are. Rows reaching the texture's edge take
    // every column, the repeat wrap may bring that edge to the sprite's other side.
    const double step = tex.width / size;
    const double u0 = (0.5 + ((ib + 0.5) - pt.x) / size) * tex.width - (linear ? 0.5 : 0.0);
    auto columnsOf = [&](int lo, int hi, int& begin, int& end) {
        if (lo <= 0 || hi >= tex.width - 1) {
            begin = 0;
            end = count;
            return;
        }
        const double b = std::max(-1.0, (lo - 1.5 - u0) / step - 2.0);
        const double e = std::min(count + 1.0, (hi + 1.5 - u0) / step + 2.0);
        begin = std::max(0, static_cast<int>(b));
        end = std::min(count, static_cast<int>(e) + 1);
    };
    const std::size_t stride = static_cast<std::size_t>(surface.bytesPerRow());
    const std::size_t blockWords = static_cast<std::size_t>(surface.blockWordsPerRow());
    const int ca = state.color[3];
    // Which texel columns each 16-pixel block samples, the same in every row.
    s.blockColumns.clear();
    for (int b = ib >> 4; b <= (ie - 1) >> 4; ++b) {
        const int pb = std::max(0, b * 16 - ib), pe = std::min(count, b * 16 + 16 - ib);
        Scratch::BlockColumns c{0, 0, 0, 0};
        sampledColumns(s, pb, pe, tex.width, c.c0, c.c1);
        c.level = 31 - __builtin_clz(static_cast<unsigned>(c.c1 - c.c0 + 1));
        c.c1Start = c.c1 - (1 << c.level) + 1;
        s.blockColumns.push_back(c);
    }
    int lastLo = -1, lastHi = -2, lastBegin = 0, lastEnd = 0;
    for (int j = jb; j < je; ++j) {
        const Tap& row = s.rowTaps[static_cast<std::size_t>(j - jb)];
        int lo = tex.firstNonZero[row.i0], hi = tex.lastNonZero[row.i0];
        if (row.w1 > 0) {
            lo = std::min(lo, tex.firstNonZero[row.i1]);
            hi = std::max(hi, tex.lastNonZero[row.i1]);
        }
        if (lo > hi)
            continue;
        // Neighbouring rows mostly sample the same texel rows.
        if (lo != lastLo || hi != lastHi) {
            columnsOf(lo, hi, lastBegin, lastEnd);
            lastLo = lo;
            lastHi = hi;
        }
        const int begin = lastBegin, end = lastEnd;
        if (begin >= end)
            continue;
        const int y = surface.height - 1 - j;
        std::uint8_t* dst = surface.pixels.data() + y * stride + ib * 4;
        const BlockRow blocks{surface.inkBlocks.data() + static_cast<std::size_t>(y) * blockWords, ib, surface.width,
                              s.blockColumns.data()};
        if (ca == 255)
            eraseSpan<true>(dst, begin, end, tex, row, ca, &blocks);
        else
            eraseSpan<false>(dst, begin, end, tex, row, ca, &blocks);
    }
}

// Pixel index range [begin, end) whose centres c satisfy lo <= c < hi, clipped to [0, limit).
void coveredRange(double lo, double hi, int limit, int& begin, int& end)
{
    const std::int64_t b = -floorClamped(-(lo - 0.5)); // ceil
    const std::int64_t e = -floorClamped(-(hi - 0.5));
    begin = static_cast<int>(std::clamp<std::int64_t>(b, 0, limit));
    end = static_cast<int>(std::clamp<std::int64_t>(e, 0, limit));
}

bool isWhite(const std::uint8_t c[4])
{
    return c[0] == 255 && c[1] == 255 && c[2] == 255 && c[3] == 255;
}

} // namespace

std::uint8_t unitToByte(float value)
{
    if (!(value > 0.0f)) // also NaN
        return 0;
    if (value >= 1.0f)
        return 255;
    return static_cast<std::uint8_t>(static_cast<int>(static_cast<double>(value) * 255.0 + 0.5));
}

void TexelImage::changed()
{
    static std::atomic<std::uint64_t> generations{0};
    generation = ++generations;
    spansCurrent = false;
}

void TexelImage::computeSpans()
{
    changed();
    ensureSpans();
}

void TexelImage::ensureSpans() const
{
    if (spansCurrent)
        return;
    spansCurrent = true;
    firstNonZero.assign(height, width);
    lastNonZero.assign(height, -1);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = rgba.data() + static_cast<std::size_t>(y) * width * 4;
        for (int x = 0; x < width; ++x) {
            if (load32(row + x * 4) != 0) {
                firstNonZero[y] = std::min(firstNonZero[y], x);
                lastNonZero[y] = x;
            }
        }
    }
}

PixelRect drawSprites(Surface& surface, const FragmentState& state, const WindowPoint* points, int count)
{
    PixelRect touched;
    const TexelImage* tex = state.sampler.image;
    Scratch& sc = scratch();
    auto& taps = sc.columns;
    const std::size_t stride = static_cast<std::size_t>(surface.bytesPerRow());
    // Erasing only ever clears: what is known clear stays so. Anything else may put ink anywhere.
    const bool erasing = tex && state.blend == Blend::Erase;
    const std::size_t blockWords = static_cast<std::size_t>(surface.blockWordsPerRow());
    if (!erasing)
        surface.forgetClear();
    else if (surface.inkBlocks.size() != blockWords * static_cast<std::size_t>(surface.height))
        surface.inkBlocks.assign(blockWords * static_cast<std::size_t>(surface.height), ~std::uint64_t{0});

    if (tex && state.blend != Blend::Replace)
        tex->ensureSpans(); // the blends that leave zero texels' pixels alone trim by them
    const std::uint8_t* modulatedOnce = nullptr;
    for (int p = 0; p < count; ++p) {
        const WindowPoint& pt = points[p];
        const double size = std::max(pt.size, 1.0);
        const double half = size * 0.5;
        int ib, ie, jb, je;
        coveredRange(pt.x - half, pt.x + half, surface.width, ib, ie);
        coveredRange(pt.y - half, pt.y + half, surface.height, jb, je);
        if (ib >= ie || jb >= je)
            continue;
        touched = touched.united({ib, surface.height - je, ie - ib, je - jb});

        if (!tex) { // every fragment is the colour
            for (int j = jb; j < je; ++j)
                shadeRow(sc, surface.pixels.data() + (surface.height - 1 - j) * stride + ib * 4, nullptr, ie - ib, state, {});
            continue;
        }

        // GL's choice between the magnifying and minifying filter: minify when one pixel step
        // covers more than one texel.
        const double rho = std::max(tex->width, tex->height) / size;
        const bool linear = rho > 1.0 ? state.sampler.minLinear : state.sampler.magLinear;
        taps.resize(static_cast<std::size_t>(ie - ib));
        newColumnTaps(sc);
        spriteTaps(taps.data(), ib, ie - ib, pt.x, size, false, linear, tex->width, state.sampler.wrapS);
        if (erasing) {
            eraseSprite(surface, state, taps.data(), ib, ie, jb, je, pt, size, linear);
            continue;
        }
        sc.rowTaps.resize(static_cast<std::size_t>(je - jb));
        spriteTaps(sc.rowTaps.data(), jb, je - jb, pt.y, size, true, linear, tex->height, state.sampler.wrapT);
        if (!linear && state.blend == Blend::Over) {
            // The pen's small sprites: one texel a pixel, already times the colour; transparent
            // ones leave the pixel as it is.
            if (!modulatedOnce)
                modulatedOnce = modulatedTexels(*tex, state.color);
            const std::size_t texStride = static_cast<std::size_t>(tex->width) * 4;
            for (int j = jb; j < je; ++j) {
                const std::uint8_t* texRow = modulatedOnce + static_cast<std::size_t>(sc.rowTaps[j - jb].i0) * texStride;
                std::uint8_t* px = surface.pixels.data() + (surface.height - 1 - j) * stride + ib * 4;
                for (int k = 0; k < ie - ib; ++k, px += 4) {
                    const std::uint8_t* f = texRow + taps[k].i0 * 4;
                    if (load32(f) == 0)
                        continue;
                    blendOver(px, f);
                }
            }
            continue;
        }
#if defined(__SSE2__)
        if (state.blend == Blend::Over && ie - ib <= 16) {
            // The pen's small sprites: too few columns to be worth trimming a row's ends apart.
            const std::size_t texStride = static_cast<std::size_t>(tex->width) * 4;
            for (int j = jb; j < je; ++j) {
                const Tap& row = sc.rowTaps[j - jb];
                int lo = tex->firstNonZero[row.i0], hi = tex->lastNonZero[row.i0];
                if (row.w1 > 0) {
                    lo = std::min(lo, tex->firstNonZero[row.i1]);
                    hi = std::max(hi, tex->lastNonZero[row.i1]);
                }
                if (lo <= hi)
                    overFiltered(surface.pixels.data() + (surface.height - 1 - j) * stride + ib * 4, taps.data(), 0, ie - ib,
                                 tex->rgba.data() + row.i0 * texStride, tex->rgba.data() + row.i1 * texStride, row.w1,
                                 state.color, lo, hi);
            }
            continue;
        }
#endif
        for (int j = jb; j < je; ++j)
            shadeRow(sc, surface.pixels.data() + (surface.height - 1 - j) * stride + ib * 4, taps.data(), ie - ib, state,
                     sc.rowTaps[j - jb]);
    }
    return touched;
}

PixelRect drawQuad(Surface& surface, const FragmentState& state, const WindowQuad& q)
{
    const double xl = std::min(q.x0, q.x1), xr = std::max(q.x0, q.x1);
    const double yb = std::min(q.y0, q.y1), yt = std::max(q.y0, q.y1);
    int ib, ie, jb, je;
    coveredRange(xl, xr, surface.width, ib, ie);
    coveredRange(yb, yt, surface.height, jb, je);
    if (ib >= ie || jb >= je)
        return {};
    surface.forgetClear();

    const TexelImage* tex = state.sampler.image;
    if (tex && state.blend != Blend::Replace)
        tex->ensureSpans();
    bool linear = false;
    if (tex) {
        const double dudx = std::abs((q.s1 - q.s0) * tex->width / (q.x1 - q.x0));
        const double dvdy = std::abs((q.t1 - q.t0) * tex->height / (q.y1 - q.y0));
        linear = std::max(dudx, dvdy) > 1.0 ? state.sampler.minLinear : state.sampler.magLinear;
    }

    auto& taps = scratch().columns;
    taps.resize(static_cast<std::size_t>(ie - ib));
    newColumnTaps(scratch());
    bool columnsAreCopies = tex != nullptr;
    if (tex) {
        for (int i = ib; i < ie; ++i) {
            const double s = q.s0 + ((i + 0.5) - q.x0) / (q.x1 - q.x0) * (q.s1 - q.s0);
            const Tap tap = makeTap(s * tex->width, linear, tex->width, state.sampler.wrapS);
            taps[i - ib] = tap;
            columnsAreCopies = columnsAreCopies && tap.w1 == 0 && tap.i0 == taps[0].i0 + (i - ib);
        }
    }
    if (tex && state.blend == Blend::Erase)
        prepareErase(*tex, taps.data(), ie - ib);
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
            shadeRow(scratch(), dst, taps.data(), ie - ib, state, row);
        }
    }
    return {ib, surface.height - je, ie - ib, je - jb};
}

PixelRect fill(Surface& surface, const PixelRect& rect, const std::uint8_t rgba[4])
{
    const PixelRect r = rect.intersected({0, 0, surface.width, surface.height});
    if (r.isEmpty())
        return {};
    std::uint32_t value;
    std::memcpy(&value, rgba, 4);
    if (value == 0 && r == PixelRect{0, 0, surface.width, surface.height})
        surface.inkBlocks.assign(static_cast<std::size_t>(surface.blockWordsPerRow()) * surface.height, 0);
    else
        surface.forgetClear();
    for (int y = r.y; y < r.y + r.height; ++y) {
        std::uint8_t* row = surface.pixels.data() + static_cast<std::size_t>(y) * surface.bytesPerRow() + r.x * 4;
        if (value == 0) {
            std::memset(row, 0, static_cast<std::size_t>(r.width) * 4);
        } else {
            for (int x = 0; x < r.width; ++x)
                std::memcpy(row + x * 4, &value, 4);
        }
    }
    return r;
}

} // namespace kit::gl::raster
