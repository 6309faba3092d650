#pragma once
// A software OpenGL ES 1.1 context: exactly the state and calls the ink canvas uses, with the
// names and values of the real API, so that drawing code reads like the GL code it stands for.
//
// What it renders into: one RGBA renderbuffer (8 bits a channel, alpha premultiplied by the
// drawing code, as GL leaves it), attached to one framebuffer object. Its storage comes either
// from renderbufferStorageOES or from a Drawable (the analogue of a layer-backed drawable), which
// is then handed the pixels and the changed rectangle on every presentRenderbuffer.
//
// The subset:
//   - points drawn as point sprites (POINT_SPRITE_OES on, COORD_REPLACE_OES on) with a per-point
//     size array (POINT_SIZE_ARRAY_OES) or the current point size; the sprite's texture
//     coordinates are GL's: s = 1/2 + (x_pixel_centre - x_point) / size, t = 1/2 - (y - y_point) / size;
//     a point covers the pixels whose centres lie inside its size x size square; it is clipped to
//     the surface pixel by pixel (a point whose centre is outside still draws its visible part);
//     there is no upper size limit, and sizes below 1 draw as 1 as on every GL;
//   - one textured quad: a TRIANGLE_STRIP of 4 vertices forming an axis-aligned rectangle, with a
//     texture-coordinate array;
//   - 2D textures of power-of-two sides up to MAX_TEXTURE_SIZE, formats RGBA/UNSIGNED_BYTE,
//     RGB/UNSIGNED_BYTE, RGB/UNSIGNED_SHORT_5_6_5 and ALPHA/UNSIGNED_BYTE, level 0 only, specified
//     whole (texImage2D) or in parts (texSubImage2D); NEAREST and LINEAR filters chosen by GL's
//     magnification rule, REPEAT and CLAMP_TO_EDGE wrap;
//   - texture environment MODULATE with the current colour;
//   - blending with (ONE, ONE_MINUS_SRC_ALPHA), (ZERO, ONE_MINUS_SRC_ALPHA) or (ONE, ZERO);
//   - orthographic projection, model-view matrix, viewport; clear; readPixels as RGBA bytes,
//     optionally top row first (PACK_REVERSE_ROW_ORDER_ANGLE).
// Accepted with no effect: DITHER (never dithers), POINT_SMOOTH (ignored for sprites, as GL does),
// depth storage (the subset has no depth test, so it keeps no depth pixels), discardFramebufferEXT.
// Anything outside the subset sets an error (getError) and draws nothing.
//
// Memory: the texels of the last large texture deleted are kept for the next texture of the same
// size (a page-sized picture goes in for every page shown); at most one such store, freed with the
// context.
//
// Results are bit-exact on every machine: colours, texels, filtering and blending are integer
// arithmetic with fixed rounding, and coordinates are IEEE double arithmetic without contraction.
// Non-finite coordinates and sizes are ignored (the point is skipped, the call has no effect).
//
// Threading: one context is used from one thread.

#include "kit/gl/drawable.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace kit::gl {

using GLenum = unsigned int;
using GLuint = unsigned int;
using GLint = int;
using GLsizei = int;
using GLfloat = float;
using GLbitfield = unsigned int;
using GLboolean = unsigned char;

// Enumerants, with the values of the real API.
inline constexpr GLenum NO_ERROR = 0;
inline constexpr GLenum INVALID_ENUM = 0x0500;
inline constexpr GLenum INVALID_VALUE = 0x0501;
inline constexpr GLenum INVALID_OPERATION = 0x0502;
inline constexpr GLenum OUT_OF_MEMORY = 0x0505;
inline constexpr GLenum INVALID_FRAMEBUFFER_OPERATION_OES = 0x0506;

inline constexpr GLenum POINTS = 0x0000;
inline constexpr GLenum TRIANGLE_STRIP = 0x0005;

inline constexpr GLenum ZERO = 0;
inline constexpr GLenum ONE = 1;
inline constexpr GLenum SRC_ALPHA = 0x0302;
inline constexpr GLenum ONE_MINUS_SRC_ALPHA = 0x0303;

inline constexpr GLenum TEXTURE_2D = 0x0DE1;
inline constexpr GLenum BLEND = 0x0BE2;
inline constexpr GLenum DITHER = 0x0BD0;
inline constexpr GLenum POINT_SMOOTH = 0x0B10;
inline constexpr GLenum POINT_SPRITE_OES = 0x8861;
inline constexpr GLenum COORD_REPLACE_OES = 0x8862;

inline constexpr GLenum VERTEX_ARRAY = 0x8074;
inline constexpr GLenum TEXTURE_COORD_ARRAY = 0x8078;
inline constexpr GLenum POINT_SIZE_ARRAY_OES = 0x8B9C;

inline constexpr GLenum TEXTURE_ENV = 0x2300;
inline constexpr GLenum TEXTURE_ENV_MODE = 0x2200;
inline constexpr GLenum MODULATE = 0x2100;

inline constexpr GLenum UNSIGNED_BYTE = 0x1401;
inline constexpr GLenum FLOAT = 0x1406;
inline constexpr GLenum UNSIGNED_SHORT_5_6_5 = 0x8363;
inline constexpr GLenum ALPHA = 0x1906;
inline constexpr GLenum RGB = 0x1907;
inline constexpr GLenum RGBA = 0x1908;

inline constexpr GLenum TEXTURE_MAG_FILTER = 0x2800;
inline constexpr GLenum TEXTURE_MIN_FILTER = 0x2801;
inline constexpr GLenum TEXTURE_WRAP_S = 0x2802;
inline constexpr GLenum TEXTURE_WRAP_T = 0x2803;
inline constexpr GLenum NEAREST = 0x2600;
inline constexpr GLenum LINEAR = 0x2601;
inline constexpr GLenum REPEAT = 0x2901;
inline constexpr GLenum CLAMP_TO_EDGE = 0x812F;

inline constexpr GLenum UNPACK_ALIGNMENT = 0x0CF5;
inline constexpr GLenum PACK_ALIGNMENT = 0x0D05;
inline constexpr GLenum PACK_REVERSE_ROW_ORDER_ANGLE = 0x93A4;

inline constexpr GLenum MODELVIEW = 0x1700;
inline constexpr GLenum PROJECTION = 0x1701;

inline constexpr GLbitfield DEPTH_BUFFER_BIT = 0x0100;
inline constexpr GLbitfield COLOR_BUFFER_BIT = 0x4000;

inline constexpr GLenum FRAMEBUFFER_OES = 0x8D40;
inline constexpr GLenum RENDERBUFFER_OES = 0x8D41;
inline constexpr GLenum RGBA8_OES = 0x8058;
inline constexpr GLenum DEPTH_COMPONENT16_OES = 0x81A5;
inline constexpr GLenum COLOR_ATTACHMENT0_OES = 0x8CE0;
inline constexpr GLenum DEPTH_ATTACHMENT_OES = 0x8D00;
inline constexpr GLenum RENDERBUFFER_WIDTH_OES = 0x8D42;
inline constexpr GLenum RENDERBUFFER_HEIGHT_OES = 0x8D43;
inline constexpr GLenum FRAMEBUFFER_COMPLETE_OES = 0x8CD5;
inline constexpr GLenum FRAMEBUFFER_INCOMPLETE_ATTACHMENT_OES = 0x8CD6;
inline constexpr GLenum FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT_OES = 0x8CD7;
inline constexpr GLenum FRAMEBUFFER_INCOMPLETE_DIMENSIONS_OES = 0x8CD9;

inline constexpr GLenum TEXTURE_BINDING_2D = 0x8069;
inline constexpr GLenum MAX_TEXTURE_SIZE = 0x0D33;
inline constexpr GLenum VIEWPORT = 0x0BA2;
inline constexpr GLenum FRAMEBUFFER_BINDING_OES = 0x8CA6;
inline constexpr GLenum RENDERBUFFER_BINDING_OES = 0x8CA7;

inline constexpr GLint kMaxTextureSize = 4096;

struct Texture;
struct Renderbuffer;

class Context {
public:
    Context();
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    // Errors: the first error since the last call, then NO_ERROR.
    GLenum getError();

    // Capabilities and client arrays.
    void enable(GLenum cap);
    void disable(GLenum cap);
    bool isEnabled(GLenum cap) const;
    void enableClientState(GLenum array);
    void disableClientState(GLenum array);

    // Fixed-function state.
    void blendFunc(GLenum sfactor, GLenum dfactor);
    void color4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a);
    void pointSize(GLfloat size);
    void texEnvi(GLenum target, GLenum pname, GLint param);
    void pixelStorei(GLenum pname, GLint param);
    void getIntegerv(GLenum pname, GLint* params) const;

    // Transformation.
    void matrixMode(GLenum mode);
    void loadIdentity();
    void orthof(GLfloat left, GLfloat right, GLfloat bottom, GLfloat top, GLfloat zNear, GLfloat zFar);
    void viewport(GLint x, GLint y, GLsizei width, GLsizei height);

    // Textures.
    void genTextures(GLsizei n, GLuint* textures);
    void deleteTextures(GLsizei n, const GLuint* textures);
    void bindTexture(GLenum target, GLuint texture);
    void texParameteri(GLenum target, GLenum pname, GLint param);
    // Null pixels leave every texel zero (with the implied channels of ALPHA and RGB at 255).
    void texImage2D(GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height,
                    GLint border, GLenum format, GLenum type, const void* pixels);
    // Replaces a rectangle of the bound texture's texels (row 0 is t = 0); format and type must be
    // the ones it was specified with (INVALID_OPERATION), the rectangle inside it (INVALID_VALUE).
    void texSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height,
                       GLenum format, GLenum type, const void* pixels);

    // Vertex arrays (client memory, read when drawArrays runs). Only FLOAT data.
    void vertexPointer(GLint size, GLenum type, GLsizei stride, const void* pointer);
    void texCoordPointer(GLint size, GLenum type, GLsizei stride, const void* pointer);
    void pointSizePointerOES(GLenum type, GLsizei stride, const void* pointer);

    // Drawing.
    void clearColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a);
    void clear(GLbitfield mask);
    void drawArrays(GLenum mode, GLint first, GLsizei count);
    void finish() {}
    // Reads RGBA/UNSIGNED_BYTE pixels of the bound framebuffer, bottom row first unless
    // PACK_REVERSE_ROW_ORDER_ANGLE is set; pixels outside the surface read as 0.
    void readPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void* pixels);

    // Framebuffer objects.
    void genFramebuffersOES(GLsizei n, GLuint* framebuffers);
    void deleteFramebuffersOES(GLsizei n, const GLuint* framebuffers);
    void bindFramebufferOES(GLenum target, GLuint framebuffer);
    void genRenderbuffersOES(GLsizei n, GLuint* renderbuffers);
    void deleteRenderbuffersOES(GLsizei n, const GLuint* renderbuffers);
    void bindRenderbufferOES(GLenum target, GLuint renderbuffer);
    void renderbufferStorageOES(GLenum target, GLenum internalformat, GLsizei width, GLsizei height);
    void framebufferRenderbufferOES(GLenum target, GLenum attachment, GLenum renderbuffertarget, GLuint renderbuffer);
    void getRenderbufferParameterivOES(GLenum target, GLenum pname, GLint* params);
    GLenum checkFramebufferStatusOES(GLenum target);
    void discardFramebufferEXT(GLenum target, GLsizei numAttachments, const GLenum* attachments);

    // The drawable link (what a layer-backed context offers): gives the bound RGBA renderbuffer
    // the drawable's size, and later hands the drawable its pixels. Returns false when the
    // drawable is null or has no area.
    bool renderbufferStorageFromDrawable(GLenum target, Drawable* drawable);
    // Shows the bound renderbuffer on its drawable with the rectangle changed since the last
    // present. The renderbuffer keeps its pixels (retained backing). False without a drawable.
    bool presentRenderbuffer(GLenum target);

    // The bound colour renderbuffer's pixels, for tests and the drawable; empty view when none.
    SurfaceView colorSurface() const;

private:
    struct State;
    std::unique_ptr<State> s_;
};

} // namespace kit::gl
