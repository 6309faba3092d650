/*
 * Tests the one-call PDF import: a three-page file becomes one Pad row and three Page rows with a
 * rendered picture each, checked after reopening the store file. Files and URLs that cannot make a
 * notebook each give their own ImportError, a message key and no rows. Localhost URLs and plain
 * paths count as local files. A last test checks how importFileName shortens a long name for an
 * alert. The fixture gives the store, the documents folder and a fixed creation time that
 * CreationDate is compared against exactly.
 */
#include "shell/notebooks/pdf_import.h"
#include "tests/kit_graphics/test_pdfs.h"
#include "tests/shell_notebooks/run_import.h"
#include "tests/support/notebook_store.h"

#include <QUrl>

using notebooks::ImportError;
using test_support::importPdfNotebook;

namespace {

class PdfImport : public test_support::NotebookStoreFixture {
protected:
    // Full encoding turns a space into %20, the form the importer gets from a real file URL.
    QString urlOf(const QString& path) { return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded); }
    const QDateTime now = QDateTime(QDate(2026, 12, 14), QTime(17, 43, 5));
};

// Page i (from 0) of the three-page test file fills a 100-point square whose x grows with i.
std::string squareAt(int i)
{
    // The PDF operators set a blue fill, add a rectangle and fill it; for i = 1 the square runs
    // from x 250 to 350 and y 300 to 400 points, so its middle is x 300, y 350.
    return "0 0 1 rg " + std::to_string(100 + 150 * i) + " 300 100 100 re f";
}

} // namespace

TEST_F(PdfImport, ThreePagesBecomeThreeStoredPagesOnWhitePaper)
{
    const QString path = documentFile("Three Pages.pdf");
    test_pdfs::writePages(path, {{.mediaBox = "0 0 612 792", .cropBox = "", .rotate = 0, .content = squareAt(0)},
                                 {.mediaBox = "0 0 612 792", .cropBox = "", .rotate = 0, .content = squareAt(1)},
                                 {.mediaBox = "0 0 612 792", .cropBox = "", .rotate = 0, .content = squareAt(2)}});
    kit::store::Object pad;
    const auto result = importPdfNotebook(store, urlOf(path), "key 1", now, "folder A", &pad);
    ASSERT_EQ(result.error, ImportError::None);
    EXPECT_EQ(result.pages, 3);
    ASSERT_TRUE(pad);
    // No unsaved change means the import saved its own rows rather than leaving them for the
    // caller.
    EXPECT_FALSE(store.hasChanges()) << "every row is saved";

    // Read back from the file itself, as the editor will.
    store.close();
    // Reopening drops anything held only in memory, so what follows reads only what reached the
    // file.
    ASSERT_TRUE(store.open(file, shell::store::model()));
    const auto stored = store.fetchFirst("Pad", kit::store::Predicate("(PadID == %@)", {QString("key 1")}));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored.text("Type"), "PDF");
    EXPECT_EQ(stored.text("Title"), "Three Pages.pdf");
    EXPECT_EQ(stored.text("padIcon"), "PDFLeftSpace.png");
    EXPECT_EQ(stored.text("DefaultPageBG"), "WhitePaper.png");
    // A freshly imported notebook opens at its first page.
    EXPECT_EQ(stored.integer("lastPage"), 1);
    EXPECT_EQ(stored.text("padFolderID"), "folder A");
    EXPECT_EQ(stored.date("CreationDate"), now);

    const auto pages = store.fetchAll("Page", "pageNO", true, kit::store::Predicate("(pagePadID == %@)", {QString("key 1")}));
    ASSERT_EQ(pages.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const auto& page = pages[size_t(i)];
        EXPECT_EQ(page.integer("pageNO"), i + 1);
        EXPECT_EQ(page.text("background"), "WhitePaper.png");
        // Imported pages carry the PDF picture but no ink and no thumbnail of ink yet.
        EXPECT_FALSE(page.hasValue("drawdata"));
        EXPECT_FALSE(page.hasValue("thumbdrawdata"));
        const QImage picture = page.image("pdfdata");
        ASSERT_EQ(picture.size(), QSize(768, 960));
        // The square's middle: x 150 + 150 i points, y 350 points from the bottom of the page.
        const int column = int(16.8 + 1.2 * (150 + 150 * i));
        // Points become pixels at 1.2 per point, with the page's x 0 at column 16.8 and its y 0 at
        // row 937.2, y rising upward; for page 1 this gives column 196 and row 517.
        const int row = int(937.2 - 1.2 * 350);
        EXPECT_EQ(qAlpha(picture.pixel(column, row)), 255) << "page " << i + 1;
        EXPECT_EQ(qBlue(picture.pixel(column, row)), 255) << "page " << i + 1;
        // 180 pixels is 150 points to the right, past the square's right edge, where the picture
        // stays transparent because the paper is not painted into it.
        EXPECT_EQ(qAlpha(picture.pixel(column + 180, row)), 0) << "page " << i + 1;
        EXPECT_EQ(qAlpha(picture.pixel(5, 5)), 0);
    }
}

TEST_F(PdfImport, FilesThatMakeNoNotebookStoreNothing)
{
    QFile junk(documentFile("junk.pdf"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("%PDF-1.4 and then nothing that a reader understands\n");
    junk.close();
    test_pdfs::writePages(documentFile("empty.pdf"), {});
    // A 20000-point width is refused as PageTooLarge before any rendering.
    test_pdfs::writePages(documentFile("huge.pdf"), {{.mediaBox = "0 0 20000 800", .cropBox = "", .rotate = 0, .content = ""}});
    test_pdfs::writePages(documentFile("flat.pdf"), {{.mediaBox = "0 0 612 0", .cropBox = "", .rotate = 0, .content = ""}});
    // One page over the limit is enough to be refused as TooManyPages.
    std::vector<test_pdfs::Page> many(notebooks::kMaxImportPages + 1, test_pdfs::Page{});
    test_pdfs::writePages(documentFile("many.pdf"), many);
    // A folder whose name ends in .pdf is not a file, so it counts as NotFound.
    std::filesystem::create_directories(documents() / "folder.pdf");

    struct Case {
        QString url;
        ImportError expected;
    } cases[] = {
        {urlOf(documentFile("junk.pdf")), ImportError::Unreadable},
        {urlOf(documentFile("missing.pdf")), ImportError::NotFound},
        {urlOf(documentFile("folder.pdf")), ImportError::NotFound},
        // The PDF library already refuses a document without pages; either way it makes nothing.
        {urlOf(documentFile("empty.pdf")), ImportError::Unreadable},
        {urlOf(documentFile("huge.pdf")), ImportError::PageTooLarge},
        {urlOf(documentFile("many.pdf")), ImportError::TooManyPages},
        {"https://files.invalid/notes.pdf", ImportError::NotLocal},
        {"file://fileserver/share/notes.pdf", ImportError::NotLocal},
        {"", ImportError::NotLocal},
        // Relative file URLs would name a file under whatever folder the application started in.
        {"file:z//otherhost/share/a.pdf", ImportError::NotLocal},
        {"file:notes.pdf", ImportError::NotLocal},
        {"notes.pdf", ImportError::NotLocal},
        {"file:///home/ann/a%00.pdf", ImportError::NotLocal},
    };
    // Each case also needs a non-empty message key, so every error can be shown in an alert.
    for (const auto& c : cases) {
        kit::store::Object pad;
        const auto result = importPdfNotebook(store, c.url, "key", now, "", &pad);
        EXPECT_EQ(result.error, c.expected) << c.url.toStdString();
        EXPECT_FALSE(notebooks::importErrorMessageKey(result.error).isEmpty());
        EXPECT_FALSE(pad);
    }
    // Across all the refused cases not a single row was left in the store.
    EXPECT_EQ(store.count("Pad"), 0);
    EXPECT_EQ(store.count("Page"), 0);
}

TEST_F(PdfImport, LocalhostUrlsAndPlainPathsAreLocalFiles)
{
    const QString path = documentFile("My Notes.pdf");
    test_pdfs::writePages(path, {{.mediaBox = "0 0 612 792", .cropBox = "", .rotate = 0, .content = ""}});
    const QString encoded = QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
    // The same file as an encoded URL, as a URL with the localhost host, and as a plain path; each
    // gets its own key so the three imports do not clash.
    for (const QString& url : {encoded, QString(encoded).replace("file:///", "file://localhost/"), path}) {
        kit::store::Object pad;
        EXPECT_EQ(importPdfNotebook(store, url, "key " + url, now, "", &pad).error, ImportError::None) << url.toStdString();
        EXPECT_EQ(pad.text("Title"), "My Notes.pdf");
    }
}

// A refused file is named in its alert as the user knows it; a name too long for the alert keeps
// its two ends, whole characters only, so the reason after it still shows.
TEST(ImportFileName, IsTheDecodedNameWithALongOneCutInItsMiddle)
{
    const QString longName = QString(40, 'a') + QStringLiteral("😀") + QString(40, 'b') + QStringLiteral(".pdf");
    // The first long name is 86 UTF-16 units (the emoji takes two) and shows as 29 from its start,
    // the ellipsis and its last 30, 60 in all. With 28 a's first, the 29th unit would be the
    // emoji's first half, so the head keeps 28; with 29 b's last, the 30th from the end would be
    // the emoji's second half, so the tail keeps 29.
    const struct {
        QString url;
        QString shown;
    } cases[] = {
        {"file:///home/me/Documents/Inkwright/My%20Notes.pdf", "My Notes.pdf"},
        {"/home/me/Lecture 3.pdf", "Lecture 3.pdf"},
        {"https://example.org/", "https://example.org/"},
        {QUrl::fromLocalFile("/tmp/" + longName).toString(QUrl::FullyEncoded),
         QString(29, 'a') + QStringLiteral("…") + QString(26, 'b') + QStringLiteral(".pdf")},
        // A cut that would fall inside a character made of two halves moves off it.
        {QUrl::fromLocalFile("/tmp/" + QString(28, 'a') + QStringLiteral("😀") + QString(40, 'b')).toString(QUrl::FullyEncoded),
         QString(28, 'a') + QStringLiteral("…") + QString(30, 'b')},
        {QUrl::fromLocalFile("/tmp/" + QString(40, 'a') + QStringLiteral("😀") + QString(29, 'b')).toString(QUrl::FullyEncoded),
         QString(29, 'a') + QStringLiteral("…") + QString(29, 'b')},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(notebooks::importFileName(c.url), c.shown) << c.url.toStdString();
        // The limit counts UTF-16 units, the same units QString::size gives.
        EXPECT_LE(notebooks::importFileName(c.url).size(), notebooks::kShownNameLength);
    }
}
