/*
 * Tests kit::PdfWriter by writing files into a fresh temporary directory and reading them back
 * with kit::PdfDocument to check page count, page size and where drawing lands. The writer is used
 * in a fixed order: create, then one beginPage per page (each returning the page's painter), then
 * commit. The destination file changes only on a successful commit; abandoning the writer, or
 * committing with no pages, leaves an earlier file as it was. Counting the directory's entries
 * shows whether anything else was left beside it.
 */
#include "kit/graphics/pdf_document.h"
#include "kit/graphics/pdf_writer.h"

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

class NotebookPdfWriter : public ::testing::Test {
protected:
    // Stops the test before any path is built from a directory that could not be created.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    fs::path file(const char* name) const { return fs::path(dir.path().toStdString()) / name; }

    static void writeText(const fs::path& path, const QByteArray& bytes)
    {
        QFile f(QString::fromStdString(path.string()));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static QByteArray readAll(const fs::path& path)
    {
        QFile f(QString::fromStdString(path.string()));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Counts every entry in the temporary directory, so a temporary file the writer left behind
    // shows up as one more than expected.
    int entries() const { return int(std::distance(fs::directory_iterator(dir.path().toStdString()), fs::directory_iterator())); }

    QTemporaryDir dir;
};

TEST_F(NotebookPdfWriter, PagesComeBackWithTheirSizeAndDrawingInPoints)
{
    struct Case {
        QSizeF size;
    } cases[] = {{QSizeF(608, 760)}, {QSizeF(800, 500)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size.width());
        const fs::path path = file("pages.pdf");
        auto writer = kit::PdfWriter::create(path, c.size);
        ASSERT_TRUE(writer);
        for (int i = 0; i < 3; ++i) {
            QPainter& p = writer->beginPage();
            // Each page starts afresh: a transform left by the page before must not carry over.
            p.fillRect(QRectF(10 + 100 * i, 20, 50, 50), Qt::black);
            // If this translation carried into the next page, page i+1's square would land 200
            // points down and right, and its check pixel would stay clear.
            p.translate(200, 200);
        }
        EXPECT_EQ(writer->pageCount(), 3);
        ASSERT_EQ(writer->commit(), kit::PdfWriter::Status::Ok);

        auto document = kit::PdfDocument::open(path);
        ASSERT_TRUE(document);
        ASSERT_EQ(document->pageCount(), 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(document->pageSize(i).width(), c.size.width(), 0.01);
            EXPECT_NEAR(document->pageSize(i).height(), c.size.height(), 0.01);
            const QImage page = document->render(i, c.size.toSize());
            // The check pixel is the square's centre: for i = 1 the square covers x 110..160, y
            // 20..70, and (135, 45) lies inside it.
            EXPECT_EQ(page.pixel(35 + 100 * i, 45), qRgb(0, 0, 0)) << i;
            // (5, 5) lies outside every square, and alpha 0 there shows a page gets no painted
            // ground of its own.
            EXPECT_EQ(qAlpha(page.pixel(5, 5)), 0) << i;
        }
    }
}

TEST_F(NotebookPdfWriter, DestinationChangesOnlyOnCommit)
{
    const fs::path path = file("note.pdf");
    writeText(path, "old");
    {
        auto abandoned = kit::PdfWriter::create(path, QSizeF(100, 100));
        ASSERT_TRUE(abandoned);
        // The page is drawn but not committed, so the old contents must still be in place while
        // the writer is alive.
        abandoned->beginPage().fillRect(0, 0, 10, 10, Qt::red);
        EXPECT_EQ(readAll(path), "old");
    }
    EXPECT_EQ(readAll(path), "old");
    EXPECT_EQ(entries(), 1) << "no temporary file is left behind";

    auto empty = kit::PdfWriter::create(path, QSizeF(100, 100));
    ASSERT_TRUE(empty);
    // A writer that never began a page refuses to commit and reports NoPages instead.
    EXPECT_EQ(empty->commit(), kit::PdfWriter::Status::NoPages);
    empty.reset();
    EXPECT_EQ(readAll(path), "old");
    EXPECT_EQ(entries(), 1);

    auto writer = kit::PdfWriter::create(path, QSizeF(100, 100));
    // A single blank page is enough for commit to write a real PDF over the old file.
    writer->beginPage();
    ASSERT_EQ(writer->commit(), kit::PdfWriter::Status::Ok);
    EXPECT_TRUE(readAll(path).startsWith("%PDF-"));
    EXPECT_EQ(entries(), 1);
}

TEST_F(NotebookPdfWriter, RefusesWhatCannotBeWritten)
{
    writeText(file("plain"), "x");
    kit::PdfWriter::Status status = kit::PdfWriter::Status::Ok;
    // A missing parent directory and a parent that is a plain file both fail creation, and both
    // report CannotCreate through the status out-parameter.
    for (const fs::path& path : {file("missing") / "a.pdf", file("plain") / "a.pdf"}) {
        EXPECT_FALSE(kit::PdfWriter::create(path, QSizeF(100, 100), &status)) << path;
        EXPECT_EQ(status, kit::PdfWriter::Status::CannotCreate);
    }
    // A zero-width page size is refused at creation, and no file appears at the path.
    EXPECT_FALSE(kit::PdfWriter::create(file("a.pdf"), QSizeF(0, 100), &status));
    EXPECT_FALSE(fs::exists(file("a.pdf")));
}

} // namespace
