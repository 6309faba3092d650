// The desktop hand-overs of a PDF and a picture: printing every page of a real PDF (read back from
// what the printer side received), "Open in" handing only files over, and the tweet sheet keeping
// its picture and text without replacing anything.
#include "kit/foundation/clock.h"
#include "kit/graphics/pdf_document.h"
#include "kit/services/open_in.h"
#include "kit/services/printing.h"
#include "kit/services/tweet_sheet.h"

#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace {

namespace fs = std::filesystem;
using namespace kit::services;

// A PDF of pageCount 608 x 760 point pages, each with a black square whose place tells it apart.
QString writePdf(const QTemporaryDir& dir, int pageCount)
{
    const QString path = dir.filePath(QStringLiteral("range.pdf"));
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QSizeF(608, 760), QPageSize::Point));
    writer.setPageMargins(QMarginsF());
    writer.setResolution(72);
    QPainter painter(&writer);
    for (int i = 0; i < pageCount; ++i) {
        if (i > 0)
            writer.newPage();
        painter.fillRect(QRectF(100 * i, 100, 50, 50), Qt::black);
    }
    painter.end();
    return path;
}

TEST(Printing, EveryPageOfThePdfReachesTheDeviceInItsOrder)
{
    QTemporaryDir dir;
    const QString source = writePdf(dir, 3);
    const QString printed = dir.filePath(QStringLiteral("printed.pdf"));
    {
        QPdfWriter device(printed);
        device.setPageSize(QPageSize(QPageSize::A4));
        ASSERT_TRUE(printPdfPages(source, device));
    }
    const auto document = kit::PdfDocument::open(printed.toStdString());
    ASSERT_TRUE(document);
    ASSERT_EQ(document->pageCount(), 3);
    // Page 3's square lies further right than page 1's: the pages kept their order.
    auto darkestColumn = [&](int page) {
        const QImage image = document->render(page, QSize(210, 297)).convertToFormat(QImage::Format_ARGB32);
        for (int x = 0; x < image.width(); ++x)
            for (int y = 0; y < image.height(); ++y)
                if (qAlpha(image.pixel(x, y)) > 200 && qGray(image.pixel(x, y)) < 60)
                    return x;
        return -1;
    };
    EXPECT_GE(darkestColumn(0), 0);
    EXPECT_GT(darkestColumn(2), darkestColumn(0));
}

TEST(Printing, AFileThatIsNoPdfPrintsNothing)
{
    QTemporaryDir dir;
    const QString notPdf = dir.filePath(QStringLiteral("x.pdf"));
    QFile file(notPdf);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a pdf");
    file.close();
    QPdfWriter device(dir.filePath(QStringLiteral("out.pdf")));
    EXPECT_FALSE(printPdfPages(notPdf, device));
    EXPECT_FALSE(printPdfPages(dir.filePath(QStringLiteral("missing.pdf")), device));
}

TEST(OpenIn, OnlyAnExistingFileGoesToTheDesktopAsAFileAddress)
{
    QTemporaryDir dir;
    const QString pdf = writePdf(dir, 1);
    std::vector<QUrl> opened;
    DesktopDocumentOpener opener([&](const QUrl& url) { opened.push_back(url); return true; });
    EXPECT_TRUE(opener.open(pdf));
    EXPECT_FALSE(opener.open(dir.filePath(QStringLiteral("missing.pdf"))));
    EXPECT_FALSE(opener.open(QStringLiteral("https://example.com/a.pdf")));
    EXPECT_FALSE(opener.open(dir.path()));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].isLocalFile());
    EXPECT_EQ(opened[0].toLocalFile(), QFileInfo(pdf).absoluteFilePath());
}

TEST(TweetSheet, KeepsPictureAndTextSideBySideWithoutReplacingEarlierOnes)
{
    QTemporaryDir dir;
    const fs::path folder = fs::path(dir.path().toStdString()) / "Documents";
    QImage picture(40, 50, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::red);
    const QDateTime when(QDate(2026, 12, 14), QTime(17, 43, 5));

    const auto first = keepTweet(picture, QString::fromUtf8("Seite eins – ü"), folder, when);
    const auto second = keepTweet(picture, QStringLiteral("again"), folder, when);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->picture.filename(), "Note 2026-12-14 17-43-05.png");
    EXPECT_EQ(second->text.filename(), "Note 2026-12-14 17-43-05 2.txt");
    EXPECT_EQ(QImage(QString::fromStdString(first->picture.string())).size(), QSize(40, 50));
    QFile text(QString::fromStdString(first->text.string()));
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(text.readAll()), QString::fromUtf8("Seite eins – ü"));

    // A folder that cannot be made (a file is in the way) keeps nothing.
    QFile blocker(dir.filePath(QStringLiteral("blocked")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(keepTweet(picture, QStringLiteral("x"), fs::path(dir.path().toStdString()) / "blocked" / "Documents", when));
}

TEST(TweetSheet, ReportsOnceHowItEnded)
{
    QTemporaryDir dir;
    QImage picture(10, 10, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::blue);
    std::vector<TweetResult> results;
    TweetComposeViewController sheet(picture, QStringLiteral("A page"), [&](TweetResult r) { results.push_back(r); },
                                     fs::path(dir.path().toStdString()));
    sheet.view();
    sheet.setText(QStringLiteral("My page"));
    sheet.send();
    sheet.cancel();
    ASSERT_EQ(results, std::vector<TweetResult>{TweetResult::Done});
    ASSERT_TRUE(sheet.kept());
    QFile text(QString::fromStdString(sheet.kept()->text.string()));
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    EXPECT_EQ(text.readAll(), "My page");

    std::vector<TweetResult> cancelled;
    TweetComposeViewController other(picture, QStringLiteral("A page"), [&](TweetResult r) { cancelled.push_back(r); },
                                     fs::path(dir.path().toStdString()));
    other.cancel();
    EXPECT_EQ(cancelled, std::vector<TweetResult>{TweetResult::Cancelled});
}

} // namespace
