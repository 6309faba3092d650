#include "ink/draw_view/texture2d.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace ink {

namespace gl = kit::gl;

namespace {

unsigned nextPowerOfTwo(unsigned v)
{
    unsigned p = 1;
    while (p < v)
        p <<= 1;
    return p;
}

} // namespace

std::unique_ptr<Texture2D> Texture2D::initWithImage(gl::Context& context, const QImage& image)
{
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return nullptr;

    const int format = image.format() == QImage::Format_Alpha8 ? A8 : image.hasAlphaChannel() ? RGBA8888 : RGB565;

    unsigned wide = nextPowerOfTwo(static_cast<unsigned>(image.width()));
    unsigned high = nextPowerOfTwo(static_cast<unsigned>(image.height()));
    double factor = 1.0;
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
        const int w = std::max(1, static_cast<int>(std::lround(content.width())));
        const int h = std::max(1, static_cast<int>(std::lround(content.height())));
        source = image.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    const QImage::Format wanted = format == A8 ? QImage::Format_Alpha8
        : format == RGBA8888                   ? QImage::Format_RGBA8888_Premultiplied
                                               : QImage::Format_RGBX8888;
    source = source.convertToFormat(wanted);
    if (source.isNull())
        return nullptr;

    const int rows = std::min<int>(source.height(), static_cast<int>(high));
    const int cols = std::min<int>(source.width(), static_cast<int>(wide));
    if (format == RGB565) {
        std::vector<std::uint16_t> pixels(static_cast<std::size_t>(wide) * high, 0);
        for (int y = 0; y < rows; ++y) {
            const uchar* in = source.constScanLine(y);
            std::uint16_t* out = pixels.data() + static_cast<std::size_t>(y) * wide;
            for (int x = 0; x < cols; ++x) {
                const unsigned r = in[x * 4], g = in[x * 4 + 1], b = in[x * 4 + 2];
                out[x] = static_cast<std::uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
            }
        }
        return std::make_unique<Texture2D>(context, pixels.data(), format, wide, high, content);
    }
    const int bytes = format == A8 ? 1 : 4;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(wide) * high * bytes, 0);
    for (int y = 0; y < rows; ++y)
        std::memcpy(pixels.data() + static_cast<std::size_t>(y) * wide * bytes, source.constScanLine(y),
                    static_cast<std::size_t>(cols) * bytes);
    return std::make_unique<Texture2D>(context, pixels.data(), format, wide, high, content);
}

Texture2D::Texture2D(gl::Context& context, const void* data, int pixelFormat, unsigned pixelsWide,
                     unsigned pixelsHigh, QSizeF contentSize)
    : gl_(context)
{
    if (pixelFormat < RGBA8888 || pixelFormat > A8)
        throw std::logic_error("");
    gl_.genTextures(1, &name_);
    gl::GLint saved = 0;
    gl_.getIntegerv(gl::TEXTURE_BINDING_2D, &saved);
    gl_.bindTexture(gl::TEXTURE_2D, name_);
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
    maxS_ = static_cast<float>(contentSize.width() / pixelsWide);
    maxT_ = static_cast<float>(contentSize.height() / pixelsHigh);
}

Texture2D::~Texture2D()
{
    gl_.deleteTextures(1, &name_);
}

void Texture2D::drawInRect(float x, float y, float w, float h) const
{
    const gl::GLfloat coordinates[] = {0, maxT_, maxS_, maxT_, 0, 0, maxS_, 0};
    const gl::GLfloat vertices[] = {x, y, 0, x + w, y, 0, x, y + h, 0, x + w, y + h, 0};
    gl_.bindTexture(gl::TEXTURE_2D, name_);
    gl_.vertexPointer(3, gl::FLOAT, 0, vertices);
    gl_.texCoordPointer(2, gl::FLOAT, 0, coordinates);
    gl_.drawArrays(gl::TRIANGLE_STRIP, 0, 4);
}

} // namespace ink
