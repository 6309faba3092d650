// Pasted pictures, read as outside input within the limits of a picture file.

#include "editor/images/photo_file.h"

#include <QBuffer>
#include <QImage>
#include <QMimeData>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

using editor::PhotoReadError;

// A blue picture with only its top-left pixel red.
QImage marked(int w, int h)
{
    QImage picture(w, h, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::blue);
    picture.setPixelColor(0, 0, Qt::red);
    return picture;
}

// A pasted picture is held to the limits of a picture file, whether it comes as a picture file's
// bytes or as pixels only.
TEST(PastedPictures, AreReadWithinTheLimitsOfAPictureFile)
{
    // The PNG bytes of a 300 by 100 marked picture; their length becomes the byte limit below.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(marked(300, 100).save(&buffer, "PNG"));
    const auto asBytes = [&](const QByteArray& bytes) {
        auto data = std::make_unique<QMimeData>();
        data->setData(QStringLiteral("image/png"), bytes);
        return data;
    };
    const auto asPixels = [] {
        auto data = std::make_unique<QMimeData>();
        data->setImageData(marked(300, 100));
        return data;
    };
    const auto limited = [](int maxSide, qint64 maxPixels, qint64 maxBytes) {
        editor::PhotoLimits limits;
        limits.maxSide = maxSide;
        limits.maxPixels = maxPixels;
        limits.maxFileBytes = maxBytes;
        return limits;
    };
    // Every limit equals the picture exactly: side 300, 300 x 100 = 30000 pixels and the PNG's
    // length; each case after it lowers one of them by one.
    const editor::PhotoLimits roomy = limited(300, 30000, png.size());
    struct Case {
        const char* name;
        std::unique_ptr<QMimeData> data;
        editor::PhotoLimits limits;
        std::optional<PhotoReadError> error; // none: read
    };
    Case cases[] = {
        {"bytes within", asBytes(png), roomy, std::nullopt},
        {"bytes too wide", asBytes(png), limited(299, 30000, png.size()), PhotoReadError::TooLarge},
        {"bytes too many pixels", asBytes(png), limited(300, 29999, png.size()), PhotoReadError::TooLarge},
        {"too many bytes", asBytes(png), limited(300, 30000, png.size() - 1), PhotoReadError::TooLarge},
        {"bytes that decode to nothing", asBytes("no picture at all"), roomy, PhotoReadError::NotAPicture},
        {"pixels within", asPixels(), roomy, std::nullopt},
        {"pixels too wide", asPixels(), limited(299, 30000, png.size()), PhotoReadError::TooLarge},
        {"pixels too many", asPixels(), limited(300, 29999, png.size()), PhotoReadError::TooLarge},
        {"no picture", std::make_unique<QMimeData>(), roomy, PhotoReadError::NotAPicture},
    };
    // A photo must be present exactly when no error is expected; the size is only checked on a
    // successful read.
    for (const Case& c : cases) {
        const auto read = editor::readPastedPhoto(*c.data, c.limits);
        EXPECT_EQ(bool(read.photo), !c.error) << c.name;
        if (c.error) {
            EXPECT_EQ(read.error, *c.error) << c.name;
        } else if (read.photo) {
            EXPECT_EQ(read.photo->image.size(), QSize(300, 100)) << c.name;
        }
    }
}

} // namespace
