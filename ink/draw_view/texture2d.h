#pragma once
// An immutable GL texture made from a picture or from raw pixels, drawn as one textured quad.
// The canvas uses it to draw a stored page drawing (or an undo snapshot) over its whole surface.
//
// A picture goes into a texture whose sides are the picture's raised to powers of two, with the
// picture in its first rows and columns (first row = top of the picture, so the quad stands
// upright on the canvas, whose y grows upwards) and zero texels around it; maxS and maxT are where
// the picture ends. A side above 4096 pixels halves the texture and the picture inside it until
// both fit. The picture's rows go straight into the texture, converted a band at a time where its
// format is not the texture's: no padded or converted copy of a whole page is made.
//
// The texture belongs to the context it was made in and is deleted with the object, which must
// not outlive that context.

#include "kit/gl/gl.h"

#include <QImage>
#include <QSizeF>

#include <memory>

namespace ink {

class Texture2D {
public:
    enum PixelFormat : int { RGBA8888 = 1, RGB565 = 2, A8 = 3 };
    static constexpr int kMaxTextureSide = 4096;

    // A texture of the picture: RGBA when it has an alpha channel, alpha only for an alpha-only
    // picture, else RGB 5-6-5; always RGBA (premultiplied) with fullColour, so that an opaque
    // picture keeps its full colour. Null when the picture has no pixels or cannot be converted.
    static std::unique_ptr<Texture2D> initWithImage(kit::gl::Context& gl, const QImage& image, bool fullColour = false);

    // Uploads raw pixels (format 1: RGBA bytes; 2: 16-bit 5-6-5 values; 3: alpha bytes; null: as
    // if every byte were zero) into a new texture with the linear minifying filter, leaving the bound texture as it
    // was. A format outside 1..3 is a programming error and throws std::logic_error.
    Texture2D(kit::gl::Context& gl, const void* data, int pixelFormat, unsigned pixelsWide, unsigned pixelsHigh,
              QSizeF contentSize);
    ~Texture2D();
    Texture2D(const Texture2D&) = delete;
    Texture2D& operator=(const Texture2D&) = delete;

    // Draws the picture over (x, y, w, h) in GL units as a triangle strip. The caller has the
    // vertex and texture-coordinate arrays enabled.
    void drawInRect(float x, float y, float w, float h) const;

    kit::gl::GLuint name() const { return name_; }
    unsigned pixelsWide() const { return pixelsWide_; }
    unsigned pixelsHigh() const { return pixelsHigh_; }
    int pixelFormat() const { return pixelFormat_; }
    QSizeF contentSize() const { return contentSize_; }
    float maxS() const { return maxS_; }
    float maxT() const { return maxT_; }

private:
    // Puts the picture's first rows and columns (as many as fit) into the texture's, converted to
    // the texture's format; false when a conversion fails.
    bool uploadPicture(const QImage& picture);

    kit::gl::Context& gl_;
    kit::gl::GLuint name_ = 0;
    unsigned pixelsWide_ = 0;
    unsigned pixelsHigh_ = 0;
    int pixelFormat_ = RGBA8888;
    QSizeF contentSize_;
    float maxS_ = 0;
    float maxT_ = 0;
};

} // namespace ink
