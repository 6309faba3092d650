/*
 * Runs a subset of OpenGL ES 1 calls in software. Context keeps all GL state in one State behind
 * s_, checks each call's arguments and records only the first error until getError() reads it.
 * Textures are stored as RGBA texel images, and a framebuffer pairs a colour renderbuffer with an
 * optional depth renderbuffer that keeps only its size. clear() and drawArrays() reach the colour
 * surface through target(), which refuses incomplete framebuffers; the raster functions then draw,
 * and each drawn rect is united into the renderbuffer's dirty rect until presentRenderbuffer()
 * hands the surface to its Drawable. A spare image and deferred zeroing let page-sized textures
 * reuse memory instead of reallocating and clearing it.
 */
#include "kit/gl/gl.h"
#include "kit/gl/raster.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace kit::gl {

// An empty side is ignored; otherwise the result is the bounding box, e.g. {0,0,2,2} with
// {3,1,2,2} gives l=0, t=0, r=5, b=3, so {0,0,5,3}.
PixelRect PixelRect::united(const PixelRect& o) const
{
    if (o.isEmpty())
        return *this;
    if (isEmpty())
        return o;
    const int l = std::min(x, o.x), t = std::min(y, o.y);
    const int r = std::max(x + width, o.x + o.width), b = std::max(y + height, o.y + o.height);
    return {l, t, r - l, b - t};
}

// Rects that only touch, or do not overlap, give an empty rect: {0,0,2,2} and {2,0,2,2} give r = l
// = 2. {0,0,4,4} with {2,2,4,4} gives {2,2,2,2}.
PixelRect PixelRect::intersected(const PixelRect& o) const
{
    const int l = std::max(x, o.x), t = std::max(y, o.y);
    const int r = std::min(x + width, o.x + o.width), b = std::min(y + height, o.y + o.height);
    if (r <= l || b <= t)
        return {};
    return {l, t, r - l, b - t};
}

namespace {

// This filter is neither NEAREST nor LINEAR, so a new texture stays incomplete and is not sampled
// until its minifying filter is set to one of those.
constexpr GLenum kNearestMipmapLinear = 0x2702; // GL's initial minifying filter

// v & (v - 1) clears the lowest set bit, so only a single-bit value gives 0: 8 & 7 = 0, 6 & 5 = 4.
// Zero and negative sizes fail.
bool isPowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

// Column-major 4x4 matrix, as GL keeps them; doubles so that composing is exact enough.
using Matrix = std::array<double, 16>;

Matrix identity()
{
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

// Returns a·b with element (row, c) = sum over k of a(row,k)·b(k,c). A vector transformed by the
// result is transformed by b first, then by a.
Matrix multiply(const Matrix& a, const Matrix& b)
{
    Matrix r{};
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            double v = 0;
            for (int k = 0; k < 4; ++k)
                v += a[k * 4 + row] * b[c * 4 + k];
            r[c * 4 + row] = v;
        }
    return r;
}

// One client array as given to a *Pointer call. The memory stays the caller's, and it is read only
// at draw time.
struct ArrayPointer {
    GLint size = 4;
    GLsizei stride = 0;
    const void* pointer = nullptr;
    bool enabled = false;

    // Stride 0 means tightly packed floats: with 3 components the step is 12 bytes, so element 2
    // starts 24 bytes in. An explicit stride is used as given.
    const float* element(int i, int components) const
    {
        const int step = stride ? stride : components * static_cast<int>(sizeof(float));
        return reinterpret_cast<const float*>(static_cast<const std::uint8_t*>(pointer) + static_cast<std::ptrdiff_t>(i) * step);
    }
};

} // namespace

// A rectangle of texels (x a column, y a row).
using TexelRect = PixelRect;

// complete() needs defined, which only texImage2D sets, and a non-mipmap minifying filter.
struct Texture {
    raster::TexelImage image;
    GLenum format = 0, type = 0; // as specified by texImage2D
    // Where the texel bytes may be other than zero; outside it they are all zero (RGBA textures).
    TexelRect maybeInk;
    // Texels that read as zero but whose bytes are not cleared yet: a texture re-specified empty
    // on reused storage is cleared when first drawn, or not at all when its picture overwrites
    // them first.
    TexelRect pendingZero;
    GLenum minFilter = kNearestMipmapLinear;
    GLenum magFilter = LINEAR;
    GLenum wrapS = REPEAT;
    GLenum wrapT = REPEAT;
    bool defined = false;

    bool complete() const
    {
        return defined && (minFilter == NEAREST || minFilter == LINEAR); // no mipmaps in the subset
    }
};

// drawable is set only by renderbufferStorageFromDrawable and cleared by every storage call. dirty
// collects what was drawn since the last present.
struct Renderbuffer {
    GLenum format = 0;
    raster::Surface surface; // colour pixels; depth storage keeps only its size
    Drawable* drawable = nullptr;
    PixelRect dirty;
};

// Names of the attached renderbuffers; 0 means nothing is attached.
struct Framebuffer {
    GLuint color = 0;
    GLuint depth = 0;
};

struct Context::State {
    GLenum error = NO_ERROR;
    // Only the first error is kept: INVALID_ENUM followed by INVALID_VALUE makes getError() return
    // INVALID_ENUM, then NO_ERROR.
    void fail(GLenum e)
    {
        if (error == NO_ERROR)
            error = e;
    }

    bool texture2D = false, blend = false, dither = true, pointSmooth = false, pointSprite = false;
    bool coordReplace = false;
    GLenum blendSrc = ONE, blendDst = ZERO;
    std::array<float, 4> color{1, 1, 1, 1};
    std::array<float, 4> clearColor{0, 0, 0, 0};
    float pointSize = 1;
    GLint unpackAlignment = 4, packAlignment = 4;
    bool packReverseRows = false;

    GLenum matrixMode = MODELVIEW;
    Matrix modelview = identity(), projection = identity();
    GLint viewport[4] = {0, 0, 0, 0};

    ArrayPointer vertices, texCoords, pointSizes;

    GLuint nextName = 1;
    std::map<GLuint, Texture> textures;
    GLuint boundTexture = 0;
    std::map<GLuint, Renderbuffer> renderbuffers;
    GLuint boundRenderbuffer = 0;
    std::map<GLuint, Framebuffer> framebuffers;
    GLuint boundFramebuffer = 0;

    // The texels of the last large texture deleted, kept for the next texture of the same size:
    // the canvas uploads a page-sized picture for every page it shows and deletes it after one
    // draw, and memory that is new to the process costs far more to touch than to copy into.
    struct Spare {
        raster::TexelImage image;
        TexelRect maybeInk;
    } spare;
    // 1 MiB of texels: a 512x512 RGBA texture is exactly 1<<20 bytes and is kept; a 256x512 one is
    // not.
    static constexpr std::size_t kSpareAtLeast = std::size_t{1} << 20;

    // Clears the texels that read as zero but were not cleared yet.
    static void settle(Texture& t)
    {
        if (t.pendingZero.isEmpty())
            return;
        raster::TexelImage& img = t.image;
        const std::size_t stride = static_cast<std::size_t>(img.width) * 4;
        for (int y = t.pendingZero.y; y < t.pendingZero.y + t.pendingZero.height; ++y)
            std::memset(img.rgba.data() + y * stride + static_cast<std::size_t>(t.pendingZero.x) * 4, 0,
                        static_cast<std::size_t>(t.pendingZero.width) * 4);
        // When everything that could hold ink was pending, no byte is non-zero after the clearing,
        // so maybeInk can shrink to nothing.
        if (t.pendingZero == t.maybeInk)
            t.maybeInk = {};
        t.pendingZero = {};
        img.changed();
    }

    // The matrix that loadIdentity() and orthof() change, chosen by matrixMode().
    Matrix& current() { return matrixMode == MODELVIEW ? modelview : projection; }

    // Object names of one kind (textures, renderbuffers, framebuffers), all drawn from one counter.
    // Generating a name makes its object; so does binding an unused name, as GL does. Deleting
    // skips 0 and unbinds a deleted name.
    template <typename Objects>
    void generate(Objects& objects, GLsizei n, GLuint* names)
    {
        for (GLsizei i = 0; i < n; ++i) {
            names[i] = nextName++;
            objects[names[i]];
        }
    }
    template <typename Objects>
    void remove(Objects& objects, GLuint& bound, GLsizei n, const GLuint* names)
    {
        for (GLsizei i = 0; i < n; ++i) {
            if (names[i] == 0)
                continue;
            // Erasing a name that has no object does nothing; the name is never handed out again.
            objects.erase(names[i]);
            if (bound == names[i])
                bound = 0;
        }
    }
    // INVALID_ENUM when target is not the kind's own.
    template <typename Objects>
    void bind(Objects& objects, GLuint& bound, GLenum target, GLenum kindTarget, GLuint name)
    {
        if (target != kindTarget) {
            fail(INVALID_ENUM);
            return;
        }
        // Binding 0 creates no object, except that texParameteri and texImage2D later use
        // textures[0] as the default texture.
        if (name != 0)
            objects[name];
        bound = name;
    }

    Renderbuffer* renderbuffer(GLuint name)
    {
        auto it = renderbuffers.find(name);
        return it == renderbuffers.end() ? nullptr : &it->second;
    }

    // No bound framebuffer object (for example the unused name 0) counts as missing attachments.
    // The colour renderbuffer must be RGBA8 with a positive size. A depth renderbuffer is
    // optional, but it must be DEPTH_COMPONENT16 and match the colour size.
    GLenum status()
    {
        auto it = framebuffers.find(boundFramebuffer);
        if (it == framebuffers.end())
            return FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT_OES;
        Renderbuffer* c = renderbuffer(it->second.color);
        if (!c || c->format != RGBA8_OES || c->surface.width <= 0 || c->surface.height <= 0)
            return it->second.color ? FRAMEBUFFER_INCOMPLETE_ATTACHMENT_OES : FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT_OES;
        if (it->second.depth) {
            Renderbuffer* d = renderbuffer(it->second.depth);
            if (!d || d->format != DEPTH_COMPONENT16_OES)
                return FRAMEBUFFER_INCOMPLETE_ATTACHMENT_OES;
            if (d->surface.width != c->surface.width || d->surface.height != c->surface.height)
                return FRAMEBUFFER_INCOMPLETE_DIMENSIONS_OES;
        }
        return FRAMEBUFFER_COMPLETE_OES;
    }

    // The colour renderbuffer to draw into, or null (with an error) when the framebuffer is not
    // complete.
    Renderbuffer* target()
    {
        if (status() != FRAMEBUFFER_COMPLETE_OES) {
            fail(INVALID_FRAMEBUFFER_OPERATION_OES);
            return nullptr;
        }
        // status() has just found this framebuffer and its colour renderbuffer, so neither lookup
        // can create an entry here.
        return renderbuffer(framebuffers[boundFramebuffer].color);
    }

    raster::FragmentState fragmentState()
    {
        raster::FragmentState st;
        for (int i = 0; i < 4; ++i)
            st.color[i] = raster::unitToByte(color[static_cast<std::size_t>(i)]);
        // blendFunc allows only three pairs. Blending off or (ONE, ZERO) replaces the pixel, (ONE,
        // ONE_MINUS_SRC_ALPHA) is Over, and the remaining (ZERO, ONE_MINUS_SRC_ALPHA) is Erase.
        if (!blend || (blendSrc == ONE && blendDst == ZERO))
            st.blend = raster::Blend::Replace;
        else if (blendSrc == ONE)
            st.blend = raster::Blend::Over;
        else
            st.blend = raster::Blend::Erase;
        if (texture2D) {
            auto it = textures.find(boundTexture);
            // An incomplete or missing texture leaves the sampler empty rather than raising an
            // error.
            if (it != textures.end() && it->second.complete()) {
                Texture& t = it->second;
                // Pending zeros are written out before the raster code reads the texels directly.
                settle(t);
                st.sampler.image = &t.image;
                st.sampler.wrapS = t.wrapS == REPEAT ? raster::Wrap::Repeat : raster::Wrap::ClampToEdge;
                st.sampler.wrapT = t.wrapT == REPEAT ? raster::Wrap::Repeat : raster::Wrap::ClampToEdge;
                st.sampler.minLinear = t.minFilter == LINEAR;
                st.sampler.magLinear = t.magFilter == LINEAR;
            }
        }
        return st;
    }

    // Object coordinates -> window coordinates; false when the vertex is not finite or lies
    // outside the depth range (GL clips such points whole).
    bool toWindow(const Matrix& m, const float* v, int components, double& wx, double& wy) const
    {
        const double x = v[0], y = v[1], z = components > 2 ? v[2] : 0.0;
        if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z))
            return false;
        const double cx = m[0] * x + m[4] * y + m[8] * z + m[12];
        const double cy = m[1] * x + m[5] * y + m[9] * z + m[13];
        const double cz = m[2] * x + m[6] * y + m[10] * z + m[14];
        const double cw = m[3] * x + m[7] * y + m[11] * z + m[15];
        // Only w > 0 and -w ≤ z ≤ w are tested here; x and y outside the viewport still produce
        // window coordinates.
        if (!(cw > 0) || cz < -cw || cz > cw)
            return false;
        // Normalised -1..1 maps across the viewport: with viewport {0,0,800,600}, x/w = 0 gives wx
        // = 400 and -1 gives 0. wy counts up from the bottom.
        wx = (cx / cw + 1.0) * (viewport[2] * 0.5) + viewport[0];
        wy = (cy / cw + 1.0) * (viewport[3] * 0.5) + viewport[1];
        return std::isfinite(wx) && std::isfinite(wy);
    }

    // Clearing keeps the vector's capacity, so repeated point draws do not reallocate.
    std::vector<raster::WindowPoint> points; // reused between draws
};

Context::Context() : s_(std::make_unique<State>()) {}
Context::~Context() = default;

GLenum Context::getError()
{
    const GLenum e = s_->error;
    s_->error = NO_ERROR;
    return e;
}

void Context::enable(GLenum cap)
{
    switch (cap) {
    case TEXTURE_2D: s_->texture2D = true; break;
    case BLEND: s_->blend = true; break;
    case DITHER: s_->dither = true; break;
    case POINT_SMOOTH: s_->pointSmooth = true; break;
    case POINT_SPRITE_OES: s_->pointSprite = true; break;
    // An unknown cap changes no state and only records INVALID_ENUM.
    default: s_->fail(INVALID_ENUM);
    }
}

void Context::disable(GLenum cap)
{
    switch (cap) {
    case TEXTURE_2D: s_->texture2D = false; break;
    case BLEND: s_->blend = false; break;
    case DITHER: s_->dither = false; break;
    case POINT_SMOOTH: s_->pointSmooth = false; break;
    case POINT_SPRITE_OES: s_->pointSprite = false; break;
    default: s_->fail(INVALID_ENUM);
    }
}

bool Context::isEnabled(GLenum cap) const
{
    switch (cap) {
    case TEXTURE_2D: return s_->texture2D;
    case BLEND: return s_->blend;
    case DITHER: return s_->dither;
    case POINT_SMOOTH: return s_->pointSmooth;
    case POINT_SPRITE_OES: return s_->pointSprite;
    case VERTEX_ARRAY: return s_->vertices.enabled;
    case TEXTURE_COORD_ARRAY: return s_->texCoords.enabled;
    case POINT_SIZE_ARRAY_OES: return s_->pointSizes.enabled;
    // An unknown cap answers false without recording an error.
    default: return false;
    }
}

void Context::enableClientState(GLenum array)
{
    switch (array) {
    case VERTEX_ARRAY: s_->vertices.enabled = true; break;
    case TEXTURE_COORD_ARRAY: s_->texCoords.enabled = true; break;
    case POINT_SIZE_ARRAY_OES: s_->pointSizes.enabled = true; break;
    default: s_->fail(INVALID_ENUM);
    }
}

void Context::disableClientState(GLenum array)
{
    switch (array) {
    case VERTEX_ARRAY: s_->vertices.enabled = false; break;
    case TEXTURE_COORD_ARRAY: s_->texCoords.enabled = false; break;
    case POINT_SIZE_ARRAY_OES: s_->pointSizes.enabled = false; break;
    default: s_->fail(INVALID_ENUM);
    }
}

void Context::blendFunc(GLenum sfactor, GLenum dfactor)
{
    // Only these three pairs are accepted, matching the three blend modes that fragmentState()
    // maps them to.
    const bool supported = (sfactor == ONE && (dfactor == ONE_MINUS_SRC_ALPHA || dfactor == ZERO))
        || (sfactor == ZERO && dfactor == ONE_MINUS_SRC_ALPHA);
    if (!supported) {
        s_->fail(INVALID_ENUM);
        return;
    }
    s_->blendSrc = sfactor;
    s_->blendDst = dfactor;
}

void Context::color4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a)
{
    s_->color = {r, g, b, a};
}

void Context::pointSize(GLfloat size)
{
    // Written as !(size > 0) so that NaN is rejected along with zero and negatives.
    if (!(size > 0) || !std::isfinite(size)) {
        s_->fail(INVALID_VALUE);
        return;
    }
    s_->pointSize = size;
}

void Context::texEnvi(GLenum target, GLenum pname, GLint param)
{
    // Any non-zero param turns coordinate replacement on. drawArrays needs it, together with
    // POINT_SPRITE_OES, to draw points.
    if (target == POINT_SPRITE_OES && pname == COORD_REPLACE_OES) {
        s_->coordReplace = param != 0;
        return;
    }
    if (target == TEXTURE_ENV && pname == TEXTURE_ENV_MODE && static_cast<GLenum>(param) == MODULATE)
        return; // the only environment of the subset, and GL's initial one
    s_->fail(INVALID_ENUM);
}

void Context::pixelStorei(GLenum pname, GLint param)
{
    switch (pname) {
    case UNPACK_ALIGNMENT:
    case PACK_ALIGNMENT:
        // Alignment must be 1, 2, 4 or 8; it pads client rows in texture uploads (unpack) and
        // readPixels (pack).
        if (param != 1 && param != 2 && param != 4 && param != 8) {
            s_->fail(INVALID_VALUE);
            return;
        }
        (pname == UNPACK_ALIGNMENT ? s_->unpackAlignment : s_->packAlignment) = param;
        return;
    case PACK_REVERSE_ROW_ORDER_ANGLE:
        // When set, readPixels writes the top window row first.
        s_->packReverseRows = param != 0;
        return;
    default:
        s_->fail(INVALID_ENUM);
    }
}

void Context::getIntegerv(GLenum pname, GLint* params) const
{
    switch (pname) {
    case TEXTURE_BINDING_2D: params[0] = static_cast<GLint>(s_->boundTexture); return;
    case UNPACK_ALIGNMENT: params[0] = s_->unpackAlignment; return;
    case PACK_ALIGNMENT: params[0] = s_->packAlignment; return;
    case MAX_TEXTURE_SIZE: params[0] = kMaxTextureSize; return;
    case FRAMEBUFFER_BINDING_OES: params[0] = static_cast<GLint>(s_->boundFramebuffer); return;
    case RENDERBUFFER_BINDING_OES: params[0] = static_cast<GLint>(s_->boundRenderbuffer); return;
    // VIEWPORT writes four values, so params must have room for four.
    case VIEWPORT: std::copy(s_->viewport, s_->viewport + 4, params); return;
    default: s_->fail(INVALID_ENUM);
    }
}

void Context::matrixMode(GLenum mode)
{
    if (mode != MODELVIEW && mode != PROJECTION) {
        s_->fail(INVALID_ENUM);
        return;
    }
    s_->matrixMode = mode;
}

void Context::loadIdentity()
{
    s_->current() = identity();
}

void Context::orthof(GLfloat l, GLfloat r, GLfloat b, GLfloat t, GLfloat n, GLfloat f)
{
    // Equal bounds would divide by zero below.
    if (l == r || b == t || n == f) {
        s_->fail(INVALID_VALUE);
        return;
    }
    const double L = l, R = r, B = b, T = t, N = n, F = f;
    Matrix o{};
    // Maps l..r to -1..1: with l=0 and r=800, o[0] = 2/800 and o[12] = -1, so x=0 goes to -1 and
    // x=800 to 1.
    o[0] = 2.0 / (R - L);
    o[5] = 2.0 / (T - B);
    o[10] = -2.0 / (F - N);
    o[12] = -(R + L) / (R - L);
    o[13] = -(T + B) / (T - B);
    o[14] = -(F + N) / (F - N);
    o[15] = 1.0;
    // o is multiplied on the right, so it applies to vertices before what the current matrix
    // already holds.
    s_->current() = multiply(s_->current(), o);
}

void Context::viewport(GLint x, GLint y, GLsizei width, GLsizei height)
{
    // A negative origin is allowed; only negative sizes are rejected.
    if (width < 0 || height < 0) {
        s_->fail(INVALID_VALUE);
        return;
    }
    s_->viewport[0] = x;
    s_->viewport[1] = y;
    s_->viewport[2] = width;
    s_->viewport[3] = height;
}

void Context::genTextures(GLsizei n, GLuint* textures)
{
    s_->generate(s_->textures, n, textures);
}

void Context::deleteTextures(GLsizei n, const GLuint* textures)
{
    for (GLsizei i = 0; i < n; ++i) {
        // Name 0 is skipped. Of several large textures deleted in one call, the last one's texels
        // end up as the spare, replacing any earlier spare.
        auto it = textures[i] ? s_->textures.find(textures[i]) : s_->textures.end();
        if (it != s_->textures.end() && it->second.image.rgba.size() >= State::kSpareAtLeast) {
            s_->spare.image = std::move(it->second.image);
            s_->spare.maybeInk = it->second.maybeInk;
        }
    }
    s_->remove(s_->textures, s_->boundTexture, n, textures);
}

void Context::bindTexture(GLenum target, GLuint texture)
{
    s_->bind(s_->textures, s_->boundTexture, target, TEXTURE_2D, texture);
}

void Context::texParameteri(GLenum target, GLenum pname, GLint param)
{
    if (target != TEXTURE_2D) {
        s_->fail(INVALID_ENUM);
        return;
    }
    // Creates the entry for the bound name if there is none, including the default texture at name
    // 0.
    Texture& t = s_->textures[s_->boundTexture];
    const auto p = static_cast<GLenum>(param);
    switch (pname) {
    case TEXTURE_MIN_FILTER:
        // A filter from the range that contains kNearestMipmapLinear is accepted and stored, but
        // it leaves complete() false, so the texture is not sampled.
        if (p != NEAREST && p != LINEAR && (p < 0x2700 || p > 0x2703)) {
            s_->fail(INVALID_ENUM);
            return;
        }
        t.minFilter = p;
        return;
    case TEXTURE_MAG_FILTER:
        if (p != NEAREST && p != LINEAR) {
            s_->fail(INVALID_ENUM);
            return;
        }
        t.magFilter = p;
        return;
    case TEXTURE_WRAP_S:
    case TEXTURE_WRAP_T:
        if (p != REPEAT && p != CLAMP_TO_EDGE) {
            s_->fail(INVALID_ENUM);
            return;
        }
        (pname == TEXTURE_WRAP_S ? t.wrapS : t.wrapT) = p;
        return;
    default:
        s_->fail(INVALID_ENUM);
    }
}

namespace {

bool uploadFormatOk(GLenum format, GLenum type)
{
    return (format == RGBA && type == UNSIGNED_BYTE) || (format == RGB && type == UNSIGNED_BYTE)
        || (format == RGB && type == UNSIGNED_SHORT_5_6_5) || (format == ALPHA && type == UNSIGNED_BYTE);
}

// Bytes from one row of client pixels to the next.
std::size_t uploadRowBytes(int width, GLenum format, GLenum type, int alignment)
{
    // Example: width 3 in RGB bytes is 9 bytes, rounded up to 12 with alignment 4.
    const int bytesPerPixel = format == RGBA ? 4 : format == RGB ? (type == UNSIGNED_BYTE ? 3 : 2) : 1;
    return (static_cast<std::size_t>(width) * bytesPerPixel + alignment - 1) / alignment * alignment;
}

// Client rows of width x height pixels (rowBytes apart) into RGBA texels stride bytes apart.
// ALPHA expands to (255, 255, 255, a), RGB to (r, g, b, 255), 5-6-5 widened by bit replication.
void expandRows(const std::uint8_t* src, std::size_t rowBytes, GLenum format, GLenum type, int width, int height,
                std::uint8_t* dst, std::size_t stride)
{
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* in = src + y * rowBytes;
        std::uint8_t* out = dst + y * stride;
        if (format == RGBA) {
            std::memcpy(out, in, static_cast<std::size_t>(width) * 4);
            continue;
        }
        for (int x = 0; x < width; ++x, out += 4) {
            if (format == ALPHA) {
                out[0] = out[1] = out[2] = 255;
                out[3] = in[x];
            } else if (type == UNSIGNED_BYTE) {
                out[0] = in[x * 3];
                out[1] = in[x * 3 + 1];
                out[2] = in[x * 3 + 2];
                out[3] = 255;
            } else {
                std::uint16_t v;
                std::memcpy(&v, in + x * 2, 2);
                // Bit replication widens 5 bits to 8 so the extremes stay exact: r=31 gives 248|7
                // = 255, and r=16 gives 128|4 = 132.
                const int r = v >> 11, g = (v >> 5) & 63, b = v & 31;
                out[0] = static_cast<std::uint8_t>((r << 3) | (r >> 2));
                out[1] = static_cast<std::uint8_t>((g << 2) | (g >> 4));
                out[2] = static_cast<std::uint8_t>((b << 3) | (b >> 2));
                out[3] = 255;
            }
        }
    }
}

} // namespace

void Context::texImage2D(GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height,
                         GLint border, GLenum format, GLenum type, const void* pixels)
{
    if (target != TEXTURE_2D) {
        s_->fail(INVALID_ENUM);
        return;
    }
    // A mismatch between internalformat and format is reported as INVALID_OPERATION before an
    // unsupported format/type pair is reported as INVALID_ENUM.
    const bool formatOk = static_cast<GLenum>(internalformat) == format && uploadFormatOk(format, type);
    if (!formatOk) {
        s_->fail(static_cast<GLenum>(internalformat) != format ? INVALID_OPERATION : INVALID_ENUM);
        return;
    }
    // Sizes must be powers of two up to kMaxTextureSize; width 0 fails isPowerOfTwo.
    if (level != 0 || border != 0 || !isPowerOfTwo(width) || !isPowerOfTwo(height) || width > kMaxTextureSize
        || height > kMaxTextureSize) {
        s_->fail(INVALID_VALUE);
        return;
    }

    Texture& t = s_->textures[s_->boundTexture];
    raster::TexelImage& img = t.image;
    const std::size_t bytes = static_cast<std::size_t>(width) * height * 4;
    auto storageOf = [&](const raster::TexelImage& i) {
        return i.width == width && i.height == height && i.rgba.size() == bytes;
    };
    // When the current storage is the wrong size but the spare fits, they are swapped, so the old
    // storage becomes the spare. maybeInk travels with its bytes so that it still describes them.
    if (!storageOf(img) && storageOf(s_->spare.image)) {
        std::swap(img, s_->spare.image);
        std::swap(t.maybeInk, s_->spare.maybeInk);
    }
    // From here on, reused means the buffer already has exactly the bytes needed, whether it came
    // from the spare or from this texture.
    const bool reused = storageOf(img);
    const TexelRect whole{0, 0, width, height};
    img.width = width;
    img.height = height;
    t.format = format;
    t.type = type;
    t.pendingZero = {};
    if (pixels) {
        img.rgba.resize(bytes); // every texel is written below
        const std::size_t rowBytes = uploadRowBytes(width, format, type, s_->unpackAlignment);
        expandRows(static_cast<const std::uint8_t*>(pixels), rowBytes, format, type, width, height, img.rgba.data(),
                   static_cast<std::size_t>(width) * 4);
        t.maybeInk = whole;
    } else if (format == RGBA && reused) {
        // Bytes outside maybeInk are already zero, so only maybeInk is marked for clearing. A
        // later texSubImage2D that covers it skips the clearing entirely.
        t.pendingZero = t.maybeInk; // undefined contents read as zero
    } else {
        // Undefined contents read as zero; keep the expansion rule for the implied channels.
        img.rgba.assign(bytes, 0);
        t.maybeInk = {};
        // ALPHA texels read as (255,255,255,0) and RGB texels as (0,0,0,255), so non-zero bytes
        // cover the whole image.
        if (format != RGBA) {
            for (std::size_t i = 0; i < img.rgba.size(); i += 4) {
                if (format == ALPHA)
                    img.rgba[i] = img.rgba[i + 1] = img.rgba[i + 2] = 255;
                else
                    img.rgba[i + 3] = 255;
            }
            t.maybeInk = whole;
        }
    }
    img.changed();
    t.defined = true;
}

void Context::texSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height,
                            GLenum format, GLenum type, const void* pixels)
{
    if (target != TEXTURE_2D || !uploadFormatOk(format, type)) {
        s_->fail(INVALID_ENUM);
        return;
    }
    auto it = s_->textures.find(s_->boundTexture);
    // A sub-upload needs a texture that texImage2D has defined, using the same format and type.
    if (it == s_->textures.end() || !it->second.defined || it->second.format != format || it->second.type != type) {
        s_->fail(INVALID_OPERATION);
        return;
    }
    Texture& t = it->second;
    raster::TexelImage& img = t.image;
    // Written as xoffset > width - subwidth so the sum cannot overflow: an 8-wide image with a
    // 4-wide upload allows xoffset up to 4, and 5 fails.
    if (level != 0 || xoffset < 0 || yoffset < 0 || width < 0 || height < 0 || xoffset > img.width - width
        || yoffset > img.height - height) {
        s_->fail(INVALID_VALUE);
        return;
    }
    // A null pointer or an empty rect is accepted but writes nothing.
    if (!pixels || width == 0 || height == 0)
        return;
    const TexelRect rect{xoffset, yoffset, width, height};
    // When the rect covers all the pending zeros (an empty pendingZero always counts as covered),
    // they need not be cleared. Otherwise they are cleared now, before part of them is
    // overwritten.
    if (t.pendingZero.intersected(rect) == t.pendingZero)
        t.pendingZero = {}; // what was to be cleared is overwritten now
    else
        State::settle(t);
    t.maybeInk = t.maybeInk.united(rect);
    const std::size_t rowBytes = uploadRowBytes(width, format, type, s_->unpackAlignment);
    const std::size_t stride = static_cast<std::size_t>(img.width) * 4;
    expandRows(static_cast<const std::uint8_t*>(pixels), rowBytes, format, type, width, height,
               img.rgba.data() + yoffset * stride + static_cast<std::size_t>(xoffset) * 4, stride);
    img.changed();
}

void Context::vertexPointer(GLint size, GLenum type, GLsizei stride, const void* pointer)
{
    if (type != FLOAT) {
        s_->fail(INVALID_ENUM);
        return;
    }
    // Two to four floats per vertex; stride 0 means tightly packed.
    if (size < 2 || size > 4 || stride < 0) {
        s_->fail(INVALID_VALUE);
        return;
    }
    s_->vertices.size = size;
    s_->vertices.stride = stride;
    s_->vertices.pointer = pointer;
}

void Context::texCoordPointer(GLint size, GLenum type, GLsizei stride, const void* pointer)
{
    if (type != FLOAT) {
        s_->fail(INVALID_ENUM);
        return;
    }
    if (size < 2 || size > 4 || stride < 0) {
        s_->fail(INVALID_VALUE);
        return;
    }
    s_->texCoords.size = size;
    s_->texCoords.stride = stride;
    s_->texCoords.pointer = pointer;
}

void Context::pointSizePointerOES(GLenum type, GLsizei stride, const void* pointer)
{
    if (type != FLOAT) {
        s_->fail(INVALID_ENUM);
        return;
    }
    if (stride < 0) {
        s_->fail(INVALID_VALUE);
        return;
    }
    // One float per point.
    s_->pointSizes.size = 1;
    s_->pointSizes.stride = stride;
    s_->pointSizes.pointer = pointer;
}

void Context::clearColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a)
{
    s_->clearColor = {r, g, b, a};
}

void Context::clear(GLbitfield mask)
{
    if (mask & ~(COLOR_BUFFER_BIT | DEPTH_BUFFER_BIT)) {
        s_->fail(INVALID_VALUE);
        return;
    }
    // target() runs even for a depth-only clear so that an incomplete framebuffer is still
    // reported. Depth holds no values, so only the colour bit draws.
    Renderbuffer* rb = s_->target();
    if (!rb || !(mask & COLOR_BUFFER_BIT))
        return;
    std::uint8_t value[4];
    for (int i = 0; i < 4; ++i)
        value[i] = raster::unitToByte(s_->clearColor[static_cast<std::size_t>(i)]);
    raster::Surface& surf = rb->surface;
    // The rect that fill reports is added to what the next present must show.
    rb->dirty = rb->dirty.united(raster::fill(surf, {0, 0, surf.width, surf.height}, value));
}

void Context::drawArrays(GLenum mode, GLint first, GLsizei count)
{
    if (mode != POINTS && mode != TRIANGLE_STRIP) {
        s_->fail(INVALID_ENUM);
        return;
    }
    if (first < 0 || count < 0) {
        s_->fail(INVALID_VALUE);
        return;
    }
    State& s = *s_;
    // Nothing to draw: no error is recorded, and the framebuffer is not even checked.
    if (count == 0 || !s.vertices.enabled || !s.vertices.pointer)
        return;
    Renderbuffer* rb = s.target();
    if (!rb)
        return;
    // projection·modelview, so the modelview matrix is applied to each vertex first.
    const Matrix m = multiply(s.projection, s.modelview);
    const raster::FragmentState fragment = s.fragmentState();

    if (mode == POINTS) {
        // Points outside sprites (smooth or square points) are not part of the subset.
        if (!s.pointSprite || !s.coordReplace) {
            s.fail(INVALID_OPERATION);
            return;
        }
        const bool perPoint = s.pointSizes.enabled && s.pointSizes.pointer;
        s.points.clear();
        s.points.reserve(static_cast<std::size_t>(count));
        // A vertex that is clipped, not finite, or has a non-finite size is dropped alone; the
        // remaining points still draw.
        for (GLsizei i = first; i < first + count; ++i) {
            double wx, wy;
            if (!s.toWindow(m, s.vertices.element(i, s.vertices.size), s.vertices.size, wx, wy))
                continue;
            const double size = perPoint ? *s.pointSizes.element(i, 1) : s.pointSize;
            if (!std::isfinite(size))
                continue;
            s.points.push_back({wx, wy, size});
        }
        const PixelRect touched = raster::drawSprites(rb->surface, fragment, s.points.data(),
                                                      static_cast<int>(s.points.size()));
        rb->dirty = rb->dirty.united(touched);
        return;
    }

    // TRIANGLE_STRIP: one axis-aligned quad (v0 v1 along one edge, v2 v3 along the opposite one).
    if (count != 4) {
        s.fail(INVALID_OPERATION);
        return;
    }
    double wx[4], wy[4], ts[4] = {0, 0, 0, 0}, tt[4] = {0, 0, 0, 0};
    for (int k = 0; k < 4; ++k) {
        // Any clipped or non-finite corner drops the whole quad without an error.
        if (!s.toWindow(m, s.vertices.element(first + k, s.vertices.size), s.vertices.size, wx[k], wy[k]))
            return;
        if (s.texCoords.enabled && s.texCoords.pointer) {
            const float* tc = s.texCoords.element(first + k, s.texCoords.size);
            ts[k] = tc[0];
            tt[k] = tc[1];
            if (!std::isfinite(ts[k]) || !std::isfinite(tt[k]))
                return;
        }
    }
    // v0 and v3 are opposite corners of the rectangle; every vertex shares its x (and with it its
    // s) with one of them, and its y (and t) with one of them.
    bool axisAligned = true;
    for (int k = 1; k < 3; ++k) {
        // v1 and v2 must each take x (with s) from v0 or v3, and y (with t) from v0 or v3.
        const bool xOk = (wx[k] == wx[0] && ts[k] == ts[0]) || (wx[k] == wx[3] && ts[k] == ts[3]);
        const bool yOk = (wy[k] == wy[0] && tt[k] == tt[0]) || (wy[k] == wy[3] && tt[k] == tt[3]);
        axisAligned = axisAligned && xOk && yOk;
    }
    // This keeps v1 and v2 from being the same corner. With v0=(0,0) and v3=(10,10), v1=(10,0)
    // with v2=(0,10) passes, but v1=v2=(10,0) fails because their x values match while v0 and v3
    // differ.
    axisAligned = axisAligned && (wx[1] != wx[2] || wx[0] == wx[3]) && (wy[1] != wy[2] || wy[0] == wy[3]);
    if (!axisAligned) {
        s.fail(INVALID_OPERATION);
        return;
    }
    if (wx[0] == wx[3] || wy[0] == wy[3])
        return; // no area
    const raster::WindowQuad quad{wx[0], wy[0], wx[3], wy[3], ts[0], tt[0], ts[3], tt[3]};
    rb->dirty = rb->dirty.united(raster::drawQuad(rb->surface, fragment, quad));
}

void Context::readPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void* pixels)
{
    if (format != RGBA || type != UNSIGNED_BYTE) {
        s_->fail(INVALID_OPERATION);
        return;
    }
    if (width < 0 || height < 0) {
        s_->fail(INVALID_VALUE);
        return;
    }
    Renderbuffer* rb = s_->target();
    if (!rb || width == 0 || height == 0)
        return;
    const raster::Surface& surf = rb->surface;
    const int align = s_->packAlignment;
    // Each output row is padded to the pack alignment; the padding bytes themselves are left
    // unwritten.
    const std::size_t rowBytes = (static_cast<std::size_t>(width) * 4 + align - 1) / align * align;
    auto* out = static_cast<std::uint8_t*>(pixels);
    for (int r = 0; r < height; ++r) {
        const int wy = y + r; // window row, bottom up
        const int outRow = s_->packReverseRows ? height - 1 - r : r;
        std::uint8_t* dst = out + outRow * rowBytes;
        // Example: x=-2, width 5, surface 2 wide gives x0=0 and x1=2, so 2 zeroed pixels, 2 copied
        // and 1 zeroed. An x past the right edge makes x1 ≤ x0, and the whole row is zeroed.
        const int x0 = std::clamp(x, 0, surf.width), x1 = std::clamp(x + width, x0, surf.width);
        if (wy < 0 || wy >= surf.height || x1 <= x0) {
            std::memset(dst, 0, static_cast<std::size_t>(width) * 4);
            continue;
        }
        // Only what lies outside the surface is cleared: a read of the surface is one copy.
        std::memset(dst, 0, static_cast<std::size_t>(x0 - x) * 4);
        // Window rows count from the bottom and surface rows from the top: with height 100, window
        // row 0 is surface row 99.
        const std::uint8_t* src = surf.pixels.data() + static_cast<std::size_t>(surf.height - 1 - wy) * surf.bytesPerRow();
        std::memcpy(dst + static_cast<std::size_t>(x0 - x) * 4, src + x0 * 4, static_cast<std::size_t>(x1 - x0) * 4);
        std::memset(dst + static_cast<std::size_t>(x1 - x) * 4, 0, static_cast<std::size_t>(x + width - x1) * 4);
    }
}

void Context::genFramebuffersOES(GLsizei n, GLuint* framebuffers)
{
    s_->generate(s_->framebuffers, n, framebuffers);
}

void Context::deleteFramebuffersOES(GLsizei n, const GLuint* framebuffers)
{
    s_->remove(s_->framebuffers, s_->boundFramebuffer, n, framebuffers);
}

void Context::bindFramebufferOES(GLenum target, GLuint framebuffer)
{
    s_->bind(s_->framebuffers, s_->boundFramebuffer, target, FRAMEBUFFER_OES, framebuffer);
}

void Context::genRenderbuffersOES(GLsizei n, GLuint* renderbuffers)
{
    s_->generate(s_->renderbuffers, n, renderbuffers);
}

void Context::deleteRenderbuffersOES(GLsizei n, const GLuint* renderbuffers)
{
    // Deleting a renderbuffer also detaches it from every framebuffer, so status() afterwards
    // reports the attachment as missing.
    s_->remove(s_->renderbuffers, s_->boundRenderbuffer, n, renderbuffers);
    // A framebuffer lets go of a deleted renderbuffer.
    for (GLsizei i = 0; i < n; ++i) {
        const GLuint name = renderbuffers[i];
        if (name == 0)
            continue;
        for (auto& [id, fb] : s_->framebuffers) {
            if (fb.color == name)
                fb.color = 0;
            if (fb.depth == name)
                fb.depth = 0;
        }
    }
}

void Context::bindRenderbufferOES(GLenum target, GLuint renderbuffer)
{
    s_->bind(s_->renderbuffers, s_->boundRenderbuffer, target, RENDERBUFFER_OES, renderbuffer);
}

void Context::renderbufferStorageOES(GLenum target, GLenum internalformat, GLsizei width, GLsizei height)
{
    if (target != RENDERBUFFER_OES || (internalformat != RGBA8_OES && internalformat != DEPTH_COMPONENT16_OES)) {
        s_->fail(INVALID_ENUM);
        return;
    }
    Renderbuffer* rb = s_->renderbuffer(s_->boundRenderbuffer);
    if (!rb) {
        s_->fail(INVALID_OPERATION);
        return;
    }
    // The largest renderbuffer side is that of the largest texture squared away: 16384 pixels.
    if (width < 0 || height < 0 || width > 16384 || height > 16384) {
        s_->fail(INVALID_VALUE);
        return;
    }
    rb->format = internalformat;
    // New storage always detaches any drawable and starts with nothing dirty; colour pixels start
    // at zero.
    rb->drawable = nullptr;
    rb->surface.width = width;
    rb->surface.height = height;
    if (internalformat == RGBA8_OES)
        rb->surface.pixels.assign(static_cast<std::size_t>(width) * height * 4, 0);
    else
        rb->surface.pixels.clear();
    rb->surface.forgetClear();
    rb->dirty = {};
}

void Context::framebufferRenderbufferOES(GLenum target, GLenum attachment, GLenum renderbuffertarget, GLuint renderbuffer)
{
    if (target != FRAMEBUFFER_OES || renderbuffertarget != RENDERBUFFER_OES
        || (attachment != COLOR_ATTACHMENT0_OES && attachment != DEPTH_ATTACHMENT_OES)) {
        s_->fail(INVALID_ENUM);
        return;
    }
    auto it = s_->framebuffers.find(s_->boundFramebuffer);
    // Name 0 detaches the attachment; any other name must already exist as a renderbuffer.
    if (it == s_->framebuffers.end() || (renderbuffer != 0 && !s_->renderbuffer(renderbuffer))) {
        s_->fail(INVALID_OPERATION);
        return;
    }
    (attachment == COLOR_ATTACHMENT0_OES ? it->second.color : it->second.depth) = renderbuffer;
}

void Context::getRenderbufferParameterivOES(GLenum target, GLenum pname, GLint* params)
{
    Renderbuffer* rb = s_->renderbuffer(s_->boundRenderbuffer);
    // The argument enums are checked before the bound renderbuffer's existence.
    if (target != RENDERBUFFER_OES || (pname != RENDERBUFFER_WIDTH_OES && pname != RENDERBUFFER_HEIGHT_OES)) {
        s_->fail(INVALID_ENUM);
        return;
    }
    if (!rb) {
        s_->fail(INVALID_OPERATION);
        return;
    }
    params[0] = pname == RENDERBUFFER_WIDTH_OES ? rb->surface.width : rb->surface.height;
}

GLenum Context::checkFramebufferStatusOES(GLenum target)
{
    if (target != FRAMEBUFFER_OES) {
        s_->fail(INVALID_ENUM);
        // Returns 0 when the target is wrong, with INVALID_ENUM recorded.
        return 0;
    }
    return s_->status();
}

void Context::discardFramebufferEXT(GLenum target, GLsizei numAttachments, const GLenum*)
{
    // A hint about contents that need not be kept; nothing here keeps anything it could drop.
    if (target != FRAMEBUFFER_OES || numAttachments < 0)
        s_->fail(target != FRAMEBUFFER_OES ? INVALID_ENUM : INVALID_VALUE);
}

bool Context::renderbufferStorageFromDrawable(GLenum target, Drawable* drawable)
{
    if (!drawable || drawable->drawableWidth() <= 0 || drawable->drawableHeight() <= 0)
        return false;
    // This call records its own GL error when it fails.
    renderbufferStorageOES(target, RGBA8_OES, drawable->drawableWidth(), drawable->drawableHeight());
    Renderbuffer* rb = s_->renderbuffer(s_->boundRenderbuffer);
    // The storage call may have failed (wrong target, no bound renderbuffer, a side over 16384).
    // The format and width check catches that before the drawable is attached.
    if (!rb || rb->format != RGBA8_OES || rb->surface.width != drawable->drawableWidth())
        return false;
    rb->drawable = drawable;
    return true;
}

bool Context::presentRenderbuffer(GLenum target)
{
    Renderbuffer* rb = s_->renderbuffer(s_->boundRenderbuffer);
    // Returns false without a GL error when the target is wrong, nothing is bound, or no drawable
    // is attached.
    if (target != RENDERBUFFER_OES || !rb || !rb->drawable)
        return false;
    const PixelRect dirty = rb->dirty;
    // Resetting dirty before present means the next present shows only what is drawn after this
    // one.
    rb->dirty = {};
    const raster::Surface& surf = rb->surface;
    rb->drawable->present({surf.pixels.data(), surf.width, surf.height, surf.bytesPerRow()}, dirty);
    return true;
}

SurfaceView Context::colorSurface() const
{
    // There is no completeness check here: any RGBA8 colour renderbuffer of the bound framebuffer
    // is exposed, otherwise an empty view is returned.
    auto it = s_->framebuffers.find(s_->boundFramebuffer);
    if (it == s_->framebuffers.end())
        return {};
    auto rb = s_->renderbuffers.find(it->second.color);
    if (rb == s_->renderbuffers.end() || rb->second.format != RGBA8_OES)
        return {};
    const raster::Surface& surf = rb->second.surface;
    return {surf.pixels.data(), surf.width, surf.height, surf.bytesPerRow()};
}

} // namespace kit::gl
