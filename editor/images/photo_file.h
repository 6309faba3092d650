#pragma once
// Pictures as the photo pickers hand them over, and reading one from a file the user chose or from
// what the user pasted.
//
// A picture file or a pasted picture is outside input: it is refused before decoding when its
// bytes, its pixel size or its pixel count is beyond the limits, and refused when it does not
// decode. Its orientation mark (the EXIF orientation of a camera JPEG) is read, not applied: the
// placing turns the picture upright itself (normalizeImageOrientation).

#include <QImage>
#include <QImageIOHandler>
#include <QString>

#include <cstdint>
#include <optional>

class QMimeData;

namespace editor {

enum class PhotoSource { PhotoLibrary, Camera };

// A picture the user picked: its pixels as stored, and how they must be turned to stand upright.
struct PickedPhoto {
    QImage image;
    QImageIOHandler::Transformations orientation = QImageIOHandler::TransformationNone;
    PhotoSource source = PhotoSource::PhotoLibrary;
};

struct PhotoLimits {
    std::int64_t maxFileBytes = std::int64_t(256) << 20;
    int maxSide = 16384;
    std::int64_t maxPixels = std::int64_t(64) << 20;
};

enum class PhotoReadError {
    NotAPicture, // missing, unreadable, or not in a picture format that decodes
    TooLarge,    // beyond the limits: not decoded at all
};

struct PhotoRead {
    std::optional<PickedPhoto> photo; // set on success
    PhotoReadError error = PhotoReadError::NotAPicture;
};

// Reads the picture at path (source PhotoLibrary), within limits.
PhotoRead readPhotoFile(const QString& path, const PhotoLimits& limits = {});

// Reads a pasted picture (source PhotoLibrary) within the same limits: from the first picture
// format among data's that this machine decodes, or else, when data holds the picture only as
// pixels, that picture when its size is within them.
PhotoRead readPastedPhoto(const QMimeData& data, const PhotoLimits& limits = {});

// The picture redrawn upright: mirrored or flipped as the orientation says, then turned a quarter
// clockwise when it says so (its width and height then swap). The result is a new ARGB32
// premultiplied bitmap at scale 1, so its size in points is its size in pixels.
QImage normalizeImageOrientation(const QImage& picture, QImageIOHandler::Transformations orientation);

// The file chooser's filter named label: every picture format this machine decodes.
QString photoFileFilter(const QString& label);

} // namespace editor
