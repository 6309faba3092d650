/*
 * Stores images as PNG bytes and back: straight RGBA is written, and premultiplied RGBA is handed
 * out after reading. The transformer methods wrap encode and decode for QVariant values.
 */
#include "shell/store/image_transformers.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

namespace shell::store {

QByteArray ImageToDataTransformer::encode(const QImage& image)
{
    // A null image gives empty bytes, and decode() turns empty bytes back into a null image, so
    // "no picture" survives the round trip.
    if (image.isNull())
        return {};
    // PNG keeps straight (not premultiplied) alpha; converting here rather than leaving it to the
    // writer keeps the conversion the one that decode() undoes exactly.
    const QImage straight = image.hasAlphaChannel() ? image.convertToFormat(QImage::Format_RGBA8888)
                                                    : image.convertToFormat(QImage::Format_RGBX8888);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    // A failed write also gives empty bytes, the same as no image.
    if (!writer.write(straight))
        return {};
    return bytes;
}

QImage ImageToDataTransformer::decode(const QByteArray& data)
{
    if (data.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    // The format is named, so bytes that are not PNG give a null image rather than being read as
    // something else.
    QImageReader reader(&buffer, "png");
    QImage image = reader.read();
    if (image.isNull())
        return {};
    return image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
}

QByteArray ImageToDataTransformer::transformedValue(const QVariant& value) const
{
    return encode(value.value<QImage>());
}

QVariant ImageToDataTransformer::reverseTransformedValue(const QByteArray& data) const
{
    const QImage image = decode(data);
    // A null image becomes an empty QVariant, not one holding a null image.
    return image.isNull() ? QVariant() : QVariant(image);
}

QImage inkThumbnail(const QImage& ink)
{
    if (ink.isNull())
        return {};
    // The fit ignores the aspect ratio, but a 768 x 960 page is 4:5, like 64 x 80, so page ink
    // keeps its shape.
    return ink.scaled(kInkThumbnailWidth, kInkThumbnailHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace shell::store
