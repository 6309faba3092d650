#include "kit/graphics/pdf_document.h"
#include "kit/graphics/pdf_page_picture.h"
#include "tests/kit_graphics/test_pdfs.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QGuiApplication* app()
{
    static int argc = 1;
    static char name[] = "kit_graphics_test";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* instance = QGuiApplication::instance() ? nullptr : new QGuiApplication(argc, argv);
    return instance;
}

class PdfPicture : public ::testing::Test {
protected:
    void SetUp() override
    {
        app();
        ASSERT_TRUE(dir.isValid());
    }
    QString path(const char* name) const { return dir.filePath(name); }

    QImage drawOnlyPage(const QString& file)
    {
        kit::PdfDocument::OpenError error;
        auto document = kit::PdfDocument::open(file.toStdString(), &error);
        EXPECT_TRUE(document) << int(error);
        if (!document)
            return {};
        EXPECT_EQ(document->pageCount(), 1);
        return kit::drawPdfPagePicture(*document, 0);
    }

    QTemporaryDir dir;
};

bool transparentAt(const QImage& image, int x, int y) { return qAlpha(image.pixel(x, y)) == 0; }

QRgb opaque(const QImage& image, int x, int y)
{
    const QRgb p = image.pixel(x, y);
    return qAlpha(p) == 255 ? p : 0;
}

} // namespace

TEST(PdfDrawingTransform, FitsCentredAndNeverScalesUp)
{
    const QRectF frame(0, 0, 640, 830);
    struct Case {
        QSizeF box;
        QRectF expected;
    } cases[] = {
        {{612, 792}, {14, 19, 612, 792}},       // letter: fits as it is, centred
        {{100, 200}, {270, 315, 100, 200}},     // small: not scaled up
        {{1280, 1660}, {0, 0, 640, 830}},       // twice the frame: halved
        {{1280, 415}, {0, 311.25, 640, 207.5}}, // wide: the width decides
        {{640, 830}, {0, 0, 640, 830}},
    };
    for (const auto& c : cases) {
        const QRectF r = kit::fitPdfBox(c.box, frame);
        EXPECT_DOUBLE_EQ(r.x(), c.expected.x()) << c.box.width() << "x" << c.box.height();
        EXPECT_DOUBLE_EQ(r.y(), c.expected.y()) << c.box.width() << "x" << c.box.height();
        EXPECT_DOUBLE_EQ(r.width(), c.expected.width());
        EXPECT_DOUBLE_EQ(r.height(), c.expected.height());
    }
    EXPECT_TRUE(kit::fitPdfBox({0, 792}, frame).isEmpty());
    EXPECT_TRUE(kit::fitPdfBox({612, -1}, frame).isEmpty());
}

TEST(PdfDrawingTransform, LetterPageReachesAboveThePicture)
{
    const QRectF r = kit::pdfPagePictureRect({612, 792});
    EXPECT_NEAR(r.left(), 16.8, 1e-9);
    EXPECT_NEAR(r.right(), 751.2, 1e-9);
    EXPECT_NEAR(r.top(), -13.2, 1e-9);
    EXPECT_NEAR(r.bottom(), 937.2, 1e-9);
}

TEST_F(PdfPicture, FilledRectangleOnLetterPageLandsWhereTheTransformPutsIt)
{
    // Points (100, 100)-(300, 400) from the page's top left. The page's top left corner is at pixel
    // (16.8, -13.2) and every point is 1.2 pixels, so the rectangle covers columns 136.8 to 376.8
    // and rows 106.8 to 466.8.
    const QString file = path("letter.pdf");
    test_pdfs::writeFilledRectangle(file, {612, 792}, {100, 100, 200, 300}, Qt::red);
    const QImage picture = drawOnlyPage(file);
    ASSERT_EQ(picture.size(), QSize(768, 960));
    EXPECT_TRUE(picture.hasAlphaChannel());

    for (auto [x, y] : {std::pair{138, 108}, {375, 465}, {250, 300}})
        EXPECT_EQ(opaque(picture, x, y), qRgb(255, 0, 0)) << x << "," << y;
    for (auto [x, y] : {std::pair{135, 300}, {378, 300}, {250, 105}, {250, 468}, {0, 0}, {767, 959}, {20, 500},
                        {748, 500}, {400, 930}})
        EXPECT_TRUE(transparentAt(picture, x, y)) << x << "," << y;
}

TEST_F(PdfPicture, TopOfALetterPageIsCutOff)
{
    // A 20-point band at the page's top covers rows -13.2 to 10.8: only rows 0 to 10 remain.
    const QString file = path("band.pdf");
    test_pdfs::writeFilledRectangle(file, {612, 792}, {0, 0, 612, 20}, Qt::blue);
    const QImage picture = drawOnlyPage(file);
    EXPECT_EQ(opaque(picture, 300, 0), qRgb(0, 0, 255));
    EXPECT_EQ(opaque(picture, 300, 9), qRgb(0, 0, 255));
    EXPECT_TRUE(transparentAt(picture, 300, 12));
    EXPECT_TRUE(transparentAt(picture, 15, 5));
    EXPECT_TRUE(transparentAt(picture, 753, 5));
}

TEST_F(PdfPicture, RotatedPageIsTurnedClockwiseBeforeFitting)
{
    // A 200 x 100 page turned by 90 degrees shows as 100 x 200: it lies unscaled at (270, 315) in
    // the frame, i.e. pixels (324, 342) to (444, 582). Its left strip (x 0 to 50) turns into the
    // top quarter of what is shown: rows 342 to 402.
    const QString file = path("rotated.pdf");
    test_pdfs::writePages(file, {{.mediaBox = "0 0 200 100", .cropBox = "", .rotate = 90, .content = "1 0 0 rg 0 0 50 100 re f"}});
    const QImage picture = drawOnlyPage(file);
    EXPECT_EQ(opaque(picture, 326, 344), qRgb(255, 0, 0));
    EXPECT_EQ(opaque(picture, 442, 400), qRgb(255, 0, 0));
    EXPECT_TRUE(transparentAt(picture, 384, 405));
    EXPECT_TRUE(transparentAt(picture, 384, 500));
    EXPECT_TRUE(transparentAt(picture, 322, 370));
    EXPECT_TRUE(transparentAt(picture, 446, 370));
    EXPECT_TRUE(transparentAt(picture, 384, 340));
}

TEST_F(PdfPicture, CropBoxIsCutToTheMediaBox)
{
    struct Case {
        const char* name;
        test_pdfs::Page page;
        std::vector<std::pair<int, int>> painted, clear;
    } cases[] = {
        // A crop box far beyond a 1280 x 1660 media box: the media box decides, halved to fill the
        // frame, so the page's left half (x 0 to 640) covers columns 0 to 384.
        {"oversized",
         {.mediaBox = "0 0 1280 1660", .cropBox = "-500 -500 3000 3000", .rotate = 0, .content = "1 0 0 rg 0 0 640 1660 re f"},
         {{2, 0}, {382, 500}, {200, 958}},
         {{386, 500}, {760, 10}, {700, 958}}},
        // A crop box inside the media box shows only that part: 400 x 400 at (120, 215) in the frame,
        // pixels (144, 222) to (624, 702); the fill right of the crop box is not shown.
        {"inner",
         {.mediaBox = "0 0 1000 1000", .cropBox = "100 100 500 500", .rotate = 0, .content = "0 0 1 rg 0 0 300 1000 re f 1 0 0 rg 500 0 500 1000 re f"},
         {{146, 224}, {380, 700}},
         {{142, 400}, {386, 400}, {626, 400}, {300, 220}, {300, 704}}},
    };
    for (const auto& c : cases) {
        const QString file = path(c.name) + ".pdf";
        test_pdfs::writePages(file, {c.page});
        const QImage picture = drawOnlyPage(file);
        for (auto [x, y] : c.painted)
            EXPECT_NE(opaque(picture, x, y), 0u) << c.name << " " << x << "," << y;
        for (auto [x, y] : c.clear)
            EXPECT_TRUE(transparentAt(picture, x, y)) << c.name << " " << x << "," << y;
    }
}

TEST_F(PdfPicture, FilesThatAreNoPdfDoNotOpen)
{
    QFile junk(path("junk.pdf"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("this is not a PDF at all\n");
    junk.close();

    struct Case {
        QString file;
        kit::PdfDocument::OpenError expected;
    } cases[] = {
        {path("missing.pdf"), kit::PdfDocument::OpenError::NotFound},
        {dir.path(), kit::PdfDocument::OpenError::NotFound},
        {path("junk.pdf"), kit::PdfDocument::OpenError::NotAPdf},
    };
    for (const auto& c : cases) {
        kit::PdfDocument::OpenError error = kit::PdfDocument::OpenError::None;
        EXPECT_FALSE(kit::PdfDocument::open(c.file.toStdString(), &error)) << c.file.toStdString();
        EXPECT_EQ(error, c.expected) << c.file.toStdString();
    }
}

TEST_F(PdfPicture, PagesOutOfRangeDrawNothing)
{
    const QString file = path("one.pdf");
    test_pdfs::writePages(file, {{.mediaBox = "0 0 612 792", .cropBox = "", .rotate = 0, .content = "0 0 0 rg 0 0 10 10 re f"}});
    auto document = kit::PdfDocument::open(file.toStdString());
    ASSERT_TRUE(document);
    EXPECT_TRUE(kit::drawPdfPagePicture(*document, 1).isNull());
    EXPECT_TRUE(kit::drawPdfPagePicture(*document, -1).isNull());
    EXPECT_TRUE(document->pageSize(3).isEmpty());
}
