/*
 * Builds OpenGL textures from QImages and draws them as one quad. initWithImage chooses a pixel
 * format and rounds each side up to a power of two. It halves both sides together until they fit
 * kMaxTextureSide and scales the picture down by the same factor. It then constructs a texture
 * filled with zeros and calls uploadPicture to write the picture into its top-left corner. The
 * constructor and uploadPicture restore the texture binding they found; drawInRect leaves its own
 * texture bound and samples only up to maxS and maxT.
 */
#include "ink/draw_view/texture2d.h"

#include <QColorSpace>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace ink {

namespace gl = kit::gl;

namespace {

// Smallest power of two that is at least v: 0 and 1 give 1, 600 gives 1024, 1024 stays 1024.
unsigned nextPowerOfTwo(unsigned v)
{
    unsigned p = 1;
    while (p < v)
        p <<= 1;
    return p;
}

} // namespace

std::unique_ptr<Texture2D> Texture2D::initWithImage(gl::Context& context, const QImage& image, bool fullColour)
{
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return nullptr;

    // fullColour takes precedence over the picture's own format. Otherwise an Alpha8 picture gets
    // A8, any other picture with alpha gets RGBA8888, and an opaque one gets RGB565.
    const int format = fullColour                             ? RGBA8888
        : image.format() == QImage::Format_Alpha8 ? A8
        : image.hasAlphaChannel()                 ? RGBA8888
                                                  : RGB565;

    unsigned wide = nextPowerOfTwo(static_cast<unsigned>(image.width()));
    unsigned high = nextPowerOfTwo(static_cast<unsigned>(image.height()));
    double factor = 1.0;
    // Both sides halve together, so the picture keeps the same share of the texture. Example: 5000
    // x 3000 rounds up to 8192 x 4096, one halving gives 4096 x 2048 with factor 0.5, and the
    // content becomes 2500 x 1500.
    while (wide > kMaxTextureSide || high > kMaxTextureSide) {
        wide /= 2;
        high /= 2;
        factor *= 0.5;
    }
    const QSizeF content(image.width() * factor, image.height() * factor);

    // A stored picture can be any size: shrink it before converting, so an oversized one never
    // costs more than the texture it ends up in.
    QImage source = image;
    if (factor < 1.0) {
        // Rounded, with a floor of 1, so a very thin picture still scales to a valid size of at
        // least one pixel.
        const int w = std::max(1, static_cast<int>(std::lround(content.width())));
        const int h = std::max(1, static_cast<int>(std::lround(content.height())));
        source = image.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (source.isNull())
            return nullptr;
    }

    // The texture starts out all zero, the padding around the picture included.
    auto texture = std::make_unique<Texture2D>(context, nullptr, format, wide, high, content);
    // On a failed upload the unique_ptr deletes the half-filled texture before null is returned.
    if (!texture->uploadPicture(source))
        return nullptr;
    return texture;
}

bool Texture2D::uploadPicture(const QImage& picture)
{
    // An RGB565 texture first converts to RGBX8888, and the loop below packs each pixel into 16
    // bits by hand.
    const QImage::Format wanted = pixelFormat_ == A8 ? QImage::Format_Alpha8
        : pixelFormat_ == RGBA8888                   ? QImage::Format_RGBA8888_Premultiplied
                                                     : QImage::Format_RGBX8888;
    const int bytes = pixelFormat_ == A8 ? 1 : pixelFormat_ == RGBA8888 ? 4 : 2;
    const gl::GLenum format = pixelFormat_ == A8 ? gl::ALPHA : pixelFormat_ == RGBA8888 ? gl::RGBA : gl::RGB;
    const gl::GLenum type = pixelFormat_ == RGB565 ? gl::UNSIGNED_SHORT_5_6_5 : gl::UNSIGNED_BYTE;
    // Only the overlap of picture and texture is written. A picture wider or taller than the
    // texture loses its right columns or bottom rows.
    const int rows = std::min<int>(picture.height(), static_cast<int>(pixelsHigh_));
    const int cols = std::min<int>(picture.width(), static_cast<int>(pixelsWide_));
    const std::size_t tight = static_cast<std::size_t>(cols) * bytes;

    // Binding and unpack alignment are saved here and restored at the end, even when a band fails.
    // Alignment 1 lets rows of any byte length be read as they are: 301 RGB565 columns make 602
    // bytes, which is not a multiple of 4.
    gl::GLint savedTexture = 0, savedAlignment = 4;
    gl_.getIntegerv(gl::TEXTURE_BINDING_2D, &savedTexture);
    gl_.getIntegerv(gl::UNPACK_ALIGNMENT, &savedAlignment);
    gl_.bindTexture(gl::TEXTURE_2D, name_);
    gl_.pixelStorei(gl::UNPACK_ALIGNMENT, 1);

    bool ok = true;
    // This branch can only run for RGBA8888 and A8. For RGB565, a row in the wanted RGBX8888
    // format takes 4 bytes per pixel, while tight counts 2.
    if (picture.format() == wanted && static_cast<std::size_t>(picture.bytesPerLine()) == tight) {
        // Already the texture's format, rows without gaps: one copy, straight from the picture.
        gl_.texSubImage2D(gl::TEXTURE_2D, 0, 0, 0, cols, rows, format, type, picture.constBits());
    } else {
        // A band of rows at a time, each converted by the same conversion the whole picture
        // would get, so the texels are those of a converted copy without the copy.
        constexpr int kBandRows = 64;
        std::vector<std::uint8_t> packed;
        for (int y = 0; y < rows && ok; y += kBandRows) {
            const int n = std::min(kBandRows, rows - y);
            // The band reads the picture's own rows through a pointer without copying them. The
            // colour table and colour space are copied over so that indexed and colour-managed
            // pictures convert exactly as the whole image would.
            QImage band(picture.constScanLine(y), picture.width(), n, picture.bytesPerLine(), picture.format());
            band.setColorTable(picture.colorTable());
            band.setColorSpace(picture.colorSpace());
            const QImage converted = band.convertToFormat(wanted);
            if (converted.isNull()) {
                ok = false;
                break;
            }
            const void* pixels = converted.constBits();
            if (pixelFormat_ == RGB565) {
                packed.resize(tight * n);
                for (int r = 0; r < n; ++r) {
                    const uchar* in = converted.constScanLine(r);
                    for (int x = 0; x < cols; ++x) {
                        const unsigned red = in[x * 4], green = in[x * 4 + 1], blue = in[x * 4 + 2];
                        // Keeps the top 5, 6 and 5 bits of red, green and blue. Example: red 255,
                        // green 128, blue 0 gives (31 << 11) | (32 << 5) = 0xFC00. memcpy writes
                        // it in native byte order, which is the order GL_UNSIGNED_SHORT_5_6_5
                        // reads.
                        const auto v = static_cast<std::uint16_t>(((red >> 3) << 11) | ((green >> 2) << 5) | (blue >> 3));
                        std::memcpy(packed.data() + r * tight + x * 2, &v, 2);
                    }
                }
                pixels = packed.data();
            } else if (static_cast<std::size_t>(converted.bytesPerLine()) != tight) {
                packed.resize(tight * n);
                for (int r = 0; r < n; ++r)
                    std::memcpy(packed.data() + r * tight, converted.constScanLine(r), tight);
                pixels = packed.data();
            }
            // Each band lands at row offset y. Bands already uploaded stay in place if a later one
            // fails.
            gl_.texSubImage2D(gl::TEXTURE_2D, 0, 0, y, cols, n, format, type, pixels);
        }
    }

    gl_.pixelStorei(gl::UNPACK_ALIGNMENT, savedAlignment);
    gl_.bindTexture(gl::TEXTURE_2D, static_cast<gl::GLuint>(savedTexture));
    return ok;
}

Texture2D::Texture2D(gl::Context& context, const void* data, int pixelFormat, unsigned pixelsWide,
                     unsigned pixelsHigh, QSizeF contentSize)
    : gl_(context)
{
    // The check runs before genTextures, so the throw leaves no texture name allocated.
    if (pixelFormat < RGBA8888 || pixelFormat > A8)
        throw std::logic_error("");
    gl_.genTextures(1, &name_);
    gl::GLint saved = 0;
    gl_.getIntegerv(gl::TEXTURE_BINDING_2D, &saved);
    gl_.bindTexture(gl::TEXTURE_2D, name_);
    // The default minifying filter expects mipmaps. Setting LINEAR makes this single-level texture
    // complete, and magnification keeps GL's default filter.
    gl_.texParameteri(gl::TEXTURE_2D, gl::TEXTURE_MIN_FILTER, gl::LINEAR);
    const auto w = static_cast<gl::GLsizei>(pixelsWide), h = static_cast<gl::GLsizei>(pixelsHigh);
    switch (pixelFormat) {
    case RGBA8888: gl_.texImage2D(gl::TEXTURE_2D, 0, gl::RGBA, w, h, 0, gl::RGBA, gl::UNSIGNED_BYTE, data); break;
    case RGB565: gl_.texImage2D(gl::TEXTURE_2D, 0, gl::RGB, w, h, 0, gl::RGB, gl::UNSIGNED_SHORT_5_6_5, data); break;
    case A8: gl_.texImage2D(gl::TEXTURE_2D, 0, gl::ALPHA, w, h, 0, gl::ALPHA, gl::UNSIGNED_BYTE, data); break;
    }
    gl_.bindTexture(gl::TEXTURE_2D, static_cast<gl::GLuint>(saved));

    pixelsWide_ = pixelsWide;
    pixelsHigh_ = pixelsHigh;
    pixelFormat_ = pixelFormat;
    contentSize_ = contentSize;
    // The fraction of the texture that the picture fills. Example: 2500 / 4096 gives maxS ≈ 0.61.
    maxS_ = static_cast<float>(contentSize.width() / pixelsWide);
    maxT_ = static_cast<float>(contentSize.height() / pixelsHigh);
}

Texture2D::~Texture2D()
{
    gl_.deleteTextures(1, &name_);
}

void Texture2D::drawInRect(float x, float y, float w, float h) const
{
    // Strip order is (x, y), (x+w, y), (x, y+h), (x+w, y+h). The corner at y samples t = maxT, the
    // picture's last row, and y + h samples t = 0, its first row. On a canvas whose y grows
    // upwards, the picture therefore stands upright.
    const gl::GLfloat coordinates[] = {0, maxT_, maxS_, maxT_, 0, 0, maxS_, 0};
    const gl::GLfloat vertices[] = {x, y, 0, x + w, y, 0, x, y + h, 0, x + w, y + h, 0};
    // Unlike the constructor and uploadPicture, this binding is not restored.
    gl_.bindTexture(gl::TEXTURE_2D, name_);
    gl_.vertexPointer(3, gl::FLOAT, 0, vertices);
    gl_.texCoordPointer(2, gl::FLOAT, 0, coordinates);
    gl_.drawArrays(gl::TRIANGLE_STRIP, 0, 4);
}

} // namespace ink
