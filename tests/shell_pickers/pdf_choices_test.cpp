/*
 * Tests the plain helpers under the pickers. They decide which names in a local folder or a
 * Dropbox listing count as PDFs, and how a picked name becomes the file URL written for the
 * import. The URL tests also check that the import side opens exactly that file and titles the
 * notebook after it. The last fixture runs a real import with importPdfNotebook on a store, tying
 * a pick written into the shared editing state to the notebook it makes.
 */
#include "shell/pickers/pdf_choices.h"

#include "kit/services/dropbox_types.h"
#include "shell/app_delegate/shared_editing_state.h"
#include "shell/notebooks/pdf_import.h"
#include "shell/notebooks/title_rule.h"
#include "tests/kit_graphics/test_pdfs.h"
#include "tests/shell_notebooks/run_import.h"
#include "tests/support/notebook_store.h"

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using kit::services::DropboxMetadata;

// The helpers keep directory order, which is not fixed, so lists are sorted before they are
// compared.
QStringList sorted(const std::vector<QString>& names)
{
    QStringList list(names.begin(), names.end());
    list.sort();
    return list;
}

void touch(const fs::path& file)
{
    // Writes one byte, so the name exists as a regular file.
    std::ofstream(file) << "x";
}

TEST(PdfChoices, TheDocumentsListTakesExactlyPdfOrPDFByNameOnly)
{
    QTemporaryDir dir;
    const fs::path folder = dir.path().toStdString();
    for (const char* name : {"a.pdf", "b.PDF", "c.Pdf", "e.txt", "pdf", "f.pdf.txt", ".pdf"})
        touch(folder / name);
    fs::create_directory(folder / "d.pdf");
    fs::create_directory(folder / "sub");
    touch(folder / "sub" / "inner.pdf");

    // The match is on the name alone: ".pdf" or ".PDF" exactly, so "c.Pdf" is left out. A folder
    // named d.pdf and the bare ".pdf" are kept, and sub is never entered.
    EXPECT_EQ(sorted(pickers::documentsPdfNames(folder)), QStringList({".pdf", "a.pdf", "b.PDF", "d.pdf"}));
    // The order is the file system's own.
    std::vector<QString> listed;
    // Rebuilds the list with isDocumentsPdfName in directory_iterator order, showing that
    // documentsPdfNames uses the same test and keeps that order.
    for (const auto& entry : fs::directory_iterator(folder))
        if (pickers::isDocumentsPdfName(QString::fromStdString(entry.path().filename().string())))
            listed.push_back(QString::fromStdString(entry.path().filename().string()));
    EXPECT_EQ(pickers::documentsPdfNames(folder), listed);

    // A missing folder and a path that is a regular file both give an empty list.
    EXPECT_TRUE(pickers::documentsPdfNames(folder / "missing").empty());
    EXPECT_TRUE(pickers::documentsPdfNames(folder / "a.pdf").empty());
}

TEST(PdfChoices, TheDropboxListTakesFilesWhoseExtensionIsPdfInAnyCase)
{
    DropboxMetadata root;
    root.isDirectory = true;
    // Unlike the Documents list, case is ignored here, so c.Pdf stays. Folder.pdf is a folder and
    // is dropped, and the listing's order is kept.
    for (const auto& [name, folder] : std::vector<std::pair<QString, bool>>{
             {"a.pdf", false}, {"b.PDF", false}, {"Folder.pdf", true}, {"c.Pdf", false}, {"notes.txt", false}})
        root.contents.push_back(DropboxMetadata{folder, "/" + name, name, {}, 0, {}, {}});
    const auto names = pickers::dropboxPdfNames(root);
    EXPECT_EQ(QStringList(names.begin(), names.end()), QStringList({"a.pdf", "b.PDF", "c.Pdf"}));

    // An entry that is not a folder lists nothing, even when it is given contents: only a folder's
    // contents count.
    DropboxMetadata file = root.contents[0];
    file.contents = root.contents;
    EXPECT_TRUE(pickers::dropboxPdfNames(file).empty()) << "a listing whose entry is not a folder";
}

// The URL a pick writes is the one the library's import opens, and it titles the notebook after
// the file's name, whatever the name and the Documents path hold.
TEST(PdfChoices, TheHandedOverUrlNamesTheFileForTheImport)
{
    struct Case {
        const char* documents;
        const char* name;
        const char* url; // "" when only the round trip is checked
    };
    // Spaces, '#', '?' and '%' are escaped and non-ASCII letters become UTF-8 escapes, while + ; =
    // & @ : ! ' ( ) * , $ stay as they are. The last case has too many odd characters to spell
    // out, so only its round trip is checked.
    const Case cases[] = {
        {"/home/ann/Documents/Inkwright", "My Notes.pdf", "file:///home/ann/Documents/Inkwright/My%20Notes.pdf"},
        {"/home/ann/Documents/Inkwright", "a#b?c%d.pdf", "file:///home/ann/Documents/Inkwright/a%23b%3Fc%25d.pdf"},
        {"/home/ann/Documents/Inkwright", "Über.pdf", "file:///home/ann/Documents/Inkwright/%C3%9Cber.pdf"},
        {"/home/ann/Documents/Inkwright", "x+y;z=1&q@r:s!'(1)*,$.pdf",
         "file:///home/ann/Documents/Inkwright/x+y;z=1&q@r:s!'(1)*,$.pdf"},
        {"/home/ann/My Files #2/100%/Inkwright", "a.pdf", "file:///home/ann/My%20Files%20%232/100%25/Inkwright/a.pdf"},
        {"/tmp/Ünï [x]", "[1] {2} <3> `4` ^5 |6| \"7\" \\8.pdf", ""},
    };
    for (const Case& c : cases) {
        // The folder is built with QFile::encodeName, so it compares with std::filesystem paths in
        // the local encoding.
        const fs::path documents = QFile::encodeName(QString::fromUtf8(c.documents)).toStdString();
        const QString name = QString::fromUtf8(c.name);
        const QString url = pickers::pdfImportUrl(documents, name);
        // Only a non-empty expected URL is compared as text.
        if (*c.url) {
            EXPECT_EQ(url, QString::fromUtf8(c.url));
        }
        fs::path opened;
        // localFileOfUrl writes the path it would open into opened, and that path must be the
        // folder joined with the encoded name.
        ASSERT_EQ(notebooks::localFileOfUrl(url, &opened), notebooks::ImportError::None) << c.name;
        EXPECT_EQ(opened, documents / QFile::encodeName(name).toStdString()) << url.toStdString();
        // The title is the file name, extension included, cut to the title length.
        EXPECT_EQ(notebooks::titleFromFileUrl(url), notebooks::cutToLength(name, notebooks::kTitleMaxLength))
            << url.toStdString();
    }
}

// Runs on the notebook store fixture, whose documentFile, documents and store the test uses.
class PickedPdfImport : public test_support::NotebookStoreFixture {};

TEST_F(PickedPdfImport, APickedFileBecomesANotebookTitledAfterIt)
{
    const QString name = "My Notes.pdf";
    test_pdfs::writePages(documentFile(name), {{.mediaBox = "0 0 612 792", .cropBox = "", .rotate = 0, .content = ""}});
    SharedEditingState state;
    // The pick writes the same URL that pdfImportUrl gives for that name.
    pickers::setLaunchUrlToDocument(state, name);
    EXPECT_EQ(state.launchURL, pickers::pdfImportUrl(documents(), name));
    EXPECT_TRUE(state.launchURL.endsWith("/My%20Notes.pdf"));

    kit::store::Object pad;
    // The pad ID is "key" and the folder ID is empty. pad is filled from the job's outcome once
    // the notebook is made.
    const auto result = test_support::importPdfNotebook(store, state.launchURL, "key", QDateTime::currentDateTime(), "", &pad);
    ASSERT_EQ(result.error, notebooks::ImportError::None);
    EXPECT_EQ(result.pages, 1);
    EXPECT_EQ(pad.text("Title"), "My Notes.pdf");
}

} // namespace
