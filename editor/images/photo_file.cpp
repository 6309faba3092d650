#include "editor/images/photo_file.h"

#include <QFileInfo>
#include <QImageReader>
#include <QStringList>
#include <QTransform>

namespace editor {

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
    reader.setAutoTransform(false);
    // The decoder itself refuses to allocate more than the pixel limit needs (4 bytes a pixel).
    reader.setAllocationLimit(int((limits.maxPixels * 4 >> 20) + 1));
    if (!reader.canRead())
        return result;
    const QSize declared = reader.size();
    auto tooLarge = [&](QSize s) {
        return s.width() > limits.maxSide || s.height() > limits.maxSide
               || std::int64_t(s.width()) * s.height() > limits.maxPixels;
    };
    if (declared.isValid() && tooLarge(declared)) {
        result.error = PhotoReadError::TooLarge;
        return result;
    }
    const QImageIOHandler::Transformations orientation = reader.transformation();
    QImage image = reader.read();
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return result;
    if (tooLarge(image.size())) {
        result.error = PhotoReadError::TooLarge;
        return result;
    }
    result.photo = PickedPhoto{std::move(image), orientation, PhotoSource::PhotoLibrary};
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
