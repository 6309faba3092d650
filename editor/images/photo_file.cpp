#include "editor/images/photo_file.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeData>
#include <QStringList>
#include <QTransform>

namespace editor {

namespace {

bool beyondLimits(QSize size, const PhotoLimits& limits)
{
    return size.width() > limits.maxSide || size.height() > limits.maxSide
           || std::int64_t(size.width()) * size.height() > limits.maxPixels;
}

// Decodes what reader reads, refusing a picture beyond the limits before any pixel is decoded
// where its header tells the size, and after decoding otherwise.
PhotoRead decodeWithin(QImageReader& reader, const PhotoLimits& limits)
{
    PhotoRead result;
    reader.setAutoTransform(false);
    // The decoder itself refuses to allocate more than the pixel limit needs (4 bytes a pixel).
    reader.setAllocationLimit(int((limits.maxPixels * 4 >> 20) + 1));
    if (!reader.canRead())
        return result;
    const QSize declared = reader.size();
    if (declared.isValid() && beyondLimits(declared, limits)) {
        result.error = PhotoReadError::TooLarge;
        return result;
    }
    const QImageIOHandler::Transformations orientation = reader.transformation();
    QImage image = reader.read();
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return result;
    if (beyondLimits(image.size(), limits)) {
        result.error = PhotoReadError::TooLarge;
        return result;
    }
    result.photo = PickedPhoto{std::move(image), orientation, PhotoSource::PhotoLibrary};
    return result;
}

} // namespace

PhotoRead readPhotoFile(const QString& path, const PhotoLimits& limits)
{
    PhotoRead result;
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable())
        return result;
    if (info.size() > limits.maxFileBytes) {
        result.error = PhotoReadError::TooLarge;
        return result;
    }
    QImageReader reader(path);
    return decodeWithin(reader, limits);
}

PhotoRead readPastedPhoto(const QMimeData& data, const PhotoLimits& limits)
{
    // The picture's own bytes, in the first format this machine decodes, go through the same
    // checks as a file's; only a picture handed over as pixels alone is taken as it is, and
    // measured.
    const QList<QByteArray> decodable = QImageReader::supportedMimeTypes();
    for (const QString& format : data.formats()) {
        if (!decodable.contains(format.toLatin1()))
            continue;
        const QByteArray bytes = data.data(format);
        if (bytes.isEmpty())
            continue;
        if (bytes.size() > limits.maxFileBytes) {
            PhotoRead result;
            result.error = PhotoReadError::TooLarge;
            return result;
        }
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        return decodeWithin(reader, limits);
    }
    PhotoRead result;
    if (!data.hasImage())
        return result;
    QImage image = qvariant_cast<QImage>(data.imageData());
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return result;
    if (beyondLimits(image.size(), limits)) {
        result.error = PhotoReadError::TooLarge;
        return result;
    }
    result.photo = PickedPhoto{std::move(image), QImageIOHandler::TransformationNone, PhotoSource::PhotoLibrary};
    return result;
}

QImage normalizeImageOrientation(const QImage& picture, QImageIOHandler::Transformations orientation)
{
    QImage upright = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const bool mirror = orientation.testFlag(QImageIOHandler::TransformationMirror);
    const bool flip = orientation.testFlag(QImageIOHandler::TransformationFlip);
    if (mirror || flip)
        upright = upright.mirrored(mirror, flip);
    if (orientation.testFlag(QImageIOHandler::TransformationRotate90))
        upright = upright.transformed(QTransform().rotate(90));
    upright.setDevicePixelRatio(1);
    return upright;
}

QString photoFileFilter(const QString& label)
{
    QStringList patterns;
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    return QStringLiteral("%1 (%2)").arg(label, patterns.join(QLatin1Char(' ')));
}

} // namespace editor
