// The renderer's small parts: page order, the near-white filter, the print markup and file names.
#include "exchange/pdf_renderer/notebook_pdf_renderer.h"
#include "exchange/pdf_renderer/picture_filters.h"
#include "exchange/pdf_renderer/print_markup.h"
#include "kit/text/page_look.h"
#include "shell/store/model.h"
#include "shell/store/page_order.h"
#include "tests/shell_store/shell_store_fixture.h"

#include <gtest/gtest.h>

namespace {

using NotebookPdfPageOrder = shelltest::NotebookStore;

// Each page stores its creation index in background, so the sorted list shows that the two pages
// numbered 1 keep their creation order (index 1 before index 3).
TEST_F(NotebookPdfPageOrder, ComparesAndSortsByNumberKeepingTiesInOrder)
{
    std::vector<kit::store::Object> pages;
    for (int n : {3, 1, 2, 1, -1}) {
        auto page = store.create(shell::store::entity::Page);
        page.setInteger(shell::store::page::pageNO, n);
        page.setText(shell::store::page::background, QString::number(pages.size()));
        pages.push_back(page);
    }
    // comparePageNumbers gives 1, -1 or 0, and equal numbers compare as 0.
    EXPECT_EQ(shell::store::comparePageNumbers(pages[0], pages[1]), 1);
    EXPECT_EQ(shell::store::comparePageNumbers(pages[1], pages[0]), -1);
    EXPECT_EQ(shell::store::comparePageNumbers(pages[1], pages[3]), 0);

    shell::store::sortByPageNumber(pages);
    QStringList order;
    for (const auto& page : pages)
        order << QStringLiteral("%1/%2").arg(page.integer(shell::store::page::pageNO)).arg(page.text(shell::store::page::background));
    EXPECT_EQ(order.join(u' '), QStringLiteral("-1/4 1/1 1/3 2/2 3/0"));
}

// The image is ARGB32 premultiplied, a different format from the filter's output, so the format
// assertion below shows that replaceColor converts its input.
QImage onePixel(QColor color)
{
    QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

TEST(NotebookPdfReplaceColor, ClearsOnlyPixelsWithinTheToleranceOfTheColour)
{
    // By these cases a channel passes when it differs from the colour by at most half the
    // tolerance. At tolerance 10, a difference of 5 clears (255, 252, 250 against white) and 6
    // does not (255, 249, 255). At tolerance 1, any difference fails.
    struct Case {
        QColor pixel;
        QColor color;
        float tolerance;
        bool cleared;
    } cases[] = {
        {QColor(255, 252, 250), Qt::white, 10.0f, true},
        {QColor(250, 250, 250), Qt::white, 10.0f, true},
        {QColor(255, 255, 255), Qt::white, 10.0f, true},
        {QColor(255, 249, 255), Qt::white, 10.0f, false},
        {QColor(250, 250, 249), Qt::white, 10.0f, false},
        // Premultiplied bytes count: half-transparent white is (128, 128, 128, 128), far from white.
        {QColor(255, 255, 255, 128), Qt::white, 10.0f, false},
        // Low end clamps at 0, both ends included.
        {QColor(5, 0, 5), Qt::black, 10.0f, true},
        {QColor(6, 0, 0), Qt::black, 10.0f, false},
        {QColor(100, 150, 200), QColor(100, 150, 200), 1.0f, true},
        {QColor(100, 150, 201), QColor(100, 150, 200), 1.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pixel.name(QColor::HexArgb).toStdString());
        const QImage out = exchange::replaceColor(c.color, onePixel(c.pixel), c.tolerance);
        ASSERT_EQ(out.format(), QImage::Format_RGBA8888_Premultiplied);
        // A cleared pixel becomes fully transparent zero. Any other pixel keeps exactly its
        // original value.
        const QRgb expected = c.cleared ? 0u : onePixel(c.pixel).pixel(0, 0);
        EXPECT_EQ(out.pixel(0, 0), expected);
    }
    // A null picture comes back null.
    EXPECT_TRUE(exchange::replaceColor(Qt::white, QImage(), 10).isNull());
}

TEST(NotebookPdfReplaceColor, KeepsThePicturesSize)
{
    QImage picture(768, 960, QImage::Format_RGBA8888_Premultiplied);
    picture.fill(Qt::white);
    // The one black corner pixel shows that filtering reaches the last row and column without
    // clearing what differs.
    picture.setPixelColor(767, 959, Qt::black);
    const QImage out = exchange::replaceColor(Qt::white, picture, 10);
    EXPECT_EQ(out.size(), picture.size());
    EXPECT_EQ(out.pixel(0, 0), 0u);
    EXPECT_EQ(out.pixel(767, 959), qRgb(0, 0, 0));
}

TEST(NotebookPdfPrintMarkup, TemplateDefinesThePrintedLook)
{
    // The fixed length pins the template's text, so any edit to it fails here first.
    EXPECT_EQ(exchange::printTemplate().size(), 474);
    // The print head is parsed back into a PageLook, exposing the page box, line height and font
    // that the markup sets.
    const kit::text::PageLook look = kit::text::readPageLook(exchange::printHead(false));
    EXPECT_EQ(look.width, 692);
    EXPECT_EQ(look.height, 952);
    EXPECT_EQ(look.lineHeight, 30);
    EXPECT_EQ(look.fontFamily, QStringLiteral("Arial"));
    EXPECT_EQ(look.fontPixelSize, 25);
    EXPECT_TRUE(look.transparent);
    EXPECT_FALSE(look.editable);
    EXPECT_FALSE(look.rightToLeft);
    // Right-to-left adds dir="rtl" to the html tag. Without it a blank stays where the attribute
    // would go, hence "<html >".
    EXPECT_TRUE(exchange::printHead(true).startsWith(QStringLiteral("<html dir=\"rtl\"><head>")));
    EXPECT_TRUE(kit::text::readPageLook(exchange::printHead(true)).rightToLeft);
    EXPECT_TRUE(exchange::printHead(false).startsWith(QStringLiteral("<html ><head>")));
}

TEST(NotebookPdfPrintMarkup, EachPlainLineBreakBecomesAnEmptyLine)
{
    // Every "\n", a trailing one included, becomes an empty div holding a line break. Empty text
    // stays empty.
    EXPECT_EQ(exchange::printPageHtml(QStringLiteral("a\nb\n")), QStringLiteral("a<div><br /></div>b<div><br /></div>"));
    EXPECT_EQ(exchange::printPageHtml(QString()), QString());
}

TEST(NotebookPdfFileNames, FollowTheNotebookOrTheAccount)
{
    // A slash becomes a hyphen and an existing hyphen is kept, so "a/b" and "a-b" name the same
    // file.
    EXPECT_EQ(exchange::notebookPdfFileName(QStringLiteral("a/b")), QStringLiteral("a-b.pdf"));
    EXPECT_EQ(exchange::notebookPdfFileName(QStringLiteral("a-b")), QStringLiteral("a-b.pdf"));
    // Colons in the notebook part also become hyphens, and the account and notebook are joined by
    // a hyphen.
    EXPECT_EQ(exchange::accountBackupPdfFileName(QStringLiteral("me@example.org"), QStringLiteral("Dec 14, 2026, 5:43:05 PM")),
              QStringLiteral("me@example.org-Dec 14, 2026, 5-43-05 PM.pdf"));
    // A name that looks like a QString::arg placeholder is kept literally rather than being
    // substituted.
    EXPECT_EQ(exchange::accountBackupPdfFileName(QStringLiteral("%2"), QStringLiteral("a/b")), QStringLiteral("%2-a-b.pdf"));
}

TEST(NotebookPdfImageFrame, ScalesAndRoundsUpToWholePoints)
{
    struct Case {
        double value;
        double expected;
    } cases[] = {{10.2, 9}, {100, 80}, {0, 0}, {768, 608}, {960, 760}, {-10, -7}};
    for (const Case& c : cases)
        EXPECT_EQ(exchange::NotebookPDFRenderer::scaledFrameValue(c.value), c.expected) << c.value;
}

} // namespace
