// Picture files the user chooses, read as outside input, and pictures turned upright.

#include "editor/images/photo_file.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using editor::PhotoReadError;
using editor::PhotoSource;

// The temporary folder and everything written into it are removed when each test ends.
struct PhotoFiles : ::testing::Test {
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }
};

// A JPEG of picture carrying the EXIF orientation value (1 to 8), as a camera writes it.
QByteArray jpegWithOrientation(const QImage& picture, int orientation)
{
    // Quality 95 keeps the marked pixels close enough to the original for the colour checks.
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPEG", 95);
    // APP1 "Exif": a big-endian TIFF header and one IFD with the orientation tag (0x0112, SHORT).
    const char exif[] = {'\xFF', '\xE1', 0, 34, 'E', 'x', 'i', 'f', 0, 0,
                         'M', 'M', 0, 42, 0, 0, 0, 8,
                         0, 1, 0x01, 0x12, 0, 3, 0, 0, 0, 1, 0, char(orientation), 0, 0,
                         0, 0, 0, 0};
    // Placed at offset 2, right after the JPEG start marker, where an APP1 segment goes.
    jpeg.insert(2, exif, sizeof exif);
    return jpeg;
}

// True only if the file opened and every byte was written.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Top-left pixel red, top-right green, bottom-left white, the rest blue: every turn and mirror
// puts the marks somewhere else.
QImage marked(int w, int h)
{
    QImage picture(w, h, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::blue);
    picture.setPixelColor(0, 0, Qt::red);
    picture.setPixelColor(w - 1, 0, Qt::green);
    picture.setPixelColor(0, h - 1, Qt::white);
    return picture;
}

// A PNG carries no orientation mark, so it comes back with TransformationNone.
TEST_F(PhotoFiles, APictureFileIsReadWithItsOrientationMark)
{
    ASSERT_TRUE(marked(40, 30).save(path("plain.png")));
    const auto plain = editor::readPhotoFile(path("plain.png"));
    ASSERT_TRUE(plain.photo);
    EXPECT_EQ(plain.photo->image.size(), QSize(40, 30));
    EXPECT_EQ(plain.photo->orientation, QImageIOHandler::TransformationNone);
    EXPECT_EQ(plain.photo->source, PhotoSource::PhotoLibrary);

    // A camera JPEG taken sideways: stored 40 x 30, marked to be turned a quarter.
    ASSERT_TRUE(writeFile(path("sideways.jpg"), jpegWithOrientation(marked(40, 30), 6)));
    const auto sideways = editor::readPhotoFile(path("sideways.jpg"));
    ASSERT_TRUE(sideways.photo);
    EXPECT_EQ(sideways.photo->image.size(), QSize(40, 30)) << "the mark is read, not applied";
    EXPECT_EQ(sideways.photo->orientation, QImageIOHandler::TransformationRotate90);
    // Turning a quarter swaps the sides: 40 by 30 becomes 30 by 40.
    EXPECT_EQ(editor::normalizeImageOrientation(sideways.photo->image, sideways.photo->orientation).size(),
              QSize(30, 40));
}

// A text file, the first 60 bytes of a PNG, a missing path and a folder named like a picture are
// each refused as not a picture.
TEST_F(PhotoFiles, WhatIsNotAPictureOrTooLargeIsRefused)
{
    QFile text(path("notes.png"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("this is no picture at all");
    text.close();
    QFile truncated(path("cut.png"));
    ASSERT_TRUE(marked(200, 200).save(path("whole.png")));
    QFile whole(path("whole.png"));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    ASSERT_TRUE(truncated.open(QIODevice::WriteOnly));
    truncated.write(bytes.left(60));
    truncated.close();
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.png"));

    for (const char* name : {"notes.png", "cut.png", "missing.png", "folder.png"}) {
        const auto read = editor::readPhotoFile(path(QString::fromLatin1(name)));
        EXPECT_FALSE(read.photo) << name;
        EXPECT_EQ(read.error, PhotoReadError::NotAPicture) << name;
    }

    // 300 by 100 is 30000 pixels; each limit is set one below the picture while the others are
    // reset, then both at exactly the picture's size.
    ASSERT_TRUE(marked(300, 100).save(path("wide.png")));
    editor::PhotoLimits limits;
    limits.maxSide = 299;
    EXPECT_EQ(editor::readPhotoFile(path("wide.png"), limits).error, PhotoReadError::TooLarge);
    limits = {};
    limits.maxPixels = 29999;
    EXPECT_EQ(editor::readPhotoFile(path("wide.png"), limits).error, PhotoReadError::TooLarge);
    limits = {};
    limits.maxFileBytes = 10;
    EXPECT_EQ(editor::readPhotoFile(path("wide.png"), limits).error, PhotoReadError::TooLarge);
    limits = {};
    limits.maxSide = 300;
    limits.maxPixels = 30000;
    EXPECT_TRUE(editor::readPhotoFile(path("wide.png"), limits).photo) << "the limits themselves are allowed";
}

// Rotate90 on 4 by 2 gives 2 by 4, with red moving from (0, 0) to (1, 0) and green from (3, 0) to
// (1, 3); the table gives the same for each mark.
TEST(UprightRedraw, EachOrientationMarkEndsWithThePictureUpright)
{
    // Where the source's red (top-left) pixel ends up, and the size, for a 4 x 2 picture.
    using T = QImageIOHandler::Transformation;
    struct Case {
        T orientation;
        QSize size;
        QPoint red;
        QPoint green;
    } cases[] = {
        {QImageIOHandler::TransformationNone, {4, 2}, {0, 0}, {3, 0}},
        {QImageIOHandler::TransformationMirror, {4, 2}, {3, 0}, {0, 0}},
        {QImageIOHandler::TransformationFlip, {4, 2}, {0, 1}, {3, 1}},
        {QImageIOHandler::TransformationRotate180, {4, 2}, {3, 1}, {0, 1}},
        {QImageIOHandler::TransformationRotate90, {2, 4}, {1, 0}, {1, 3}},
        {QImageIOHandler::TransformationMirrorAndRotate90, {2, 4}, {1, 3}, {1, 0}},
        {QImageIOHandler::TransformationFlipAndRotate90, {2, 4}, {0, 0}, {0, 3}},
        {QImageIOHandler::TransformationRotate270, {2, 4}, {0, 3}, {0, 0}},
    };
    for (const Case& c : cases) {
        const QImage upright = editor::normalizeImageOrientation(marked(4, 2), c.orientation);
        EXPECT_EQ(upright.size(), c.size) << int(c.orientation);
        EXPECT_EQ(upright.pixelColor(c.red), QColor(Qt::red)) << int(c.orientation);
        EXPECT_EQ(upright.pixelColor(c.green), QColor(Qt::green)) << int(c.orientation);
        // A redraw keeps a device pixel ratio of 1, so its size is in real pixels.
        EXPECT_EQ(upright.devicePixelRatio(), 1.0);
    }
}

// Compares the redraw with QImageReader's own auto-transform for the eight EXIF orientations;
// values 5 to 8 include a quarter turn and so swap the sides.
TEST(UprightRedraw, MatchesWhatTheDecoderDoesWithTheMark)
{
    QTemporaryDir dir;
    for (int orientation = 1; orientation <= 8; ++orientation) {
        const QString file = dir.filePath(QStringLiteral("photo%1.jpg").arg(orientation));
        ASSERT_TRUE(writeFile(file, jpegWithOrientation(marked(64, 32), orientation)));
        QImageReader automatic(file);
        automatic.setAutoTransform(true);
        const QImage expected = automatic.read();
        EXPECT_EQ(expected.size(), orientation >= 5 ? QSize(32, 64) : QSize(64, 32)) << "the mark was read";
        const auto read = editor::readPhotoFile(file);
        ASSERT_TRUE(read.photo);
        const QImage ours = editor::normalizeImageOrientation(read.photo->image, read.photo->orientation);
        EXPECT_EQ(ours.size(), expected.size()) << orientation;
        // Both images are brought to one format so that only the pixels are compared.
        EXPECT_EQ(ours.convertToFormat(QImage::Format_RGB32), expected.convertToFormat(QImage::Format_RGB32))
            << orientation;
    }
}

// The filter begins with the given label and an opening parenthesis, and lists at least the PNG
// and JPEG patterns.
TEST(PhotoFilter, NamesEveryDecodablePictureFormat)
{
    const QString filter = editor::photoFileFilter(QStringLiteral("Pictures"));
    EXPECT_TRUE(filter.startsWith("Pictures ("));
    for (const char* pattern : {"*.png", "*.jpg", "*.jpeg"})
        EXPECT_TRUE(filter.contains(QString::fromLatin1(pattern))) << pattern;
}

} // namespace
