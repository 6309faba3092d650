#pragma once
// Turning a PDF file into a notebook of type "PDF": one page per PDF page, each carrying the
// picture of its PDF page (`pdfdata`) on white paper and no ink.
//
// The file comes from outside (opened with the application, picked in the Documents folder or
// downloaded from Dropbox), so it is checked before anything is stored: only a local regular file
// that reads as a PDF with 1 to kMaxImportPages pages, each of a sane size, makes a notebook.
// Pages are drawn and stored one at a time, each saved before the next is drawn, so a long PDF
// never holds more than one page picture in memory.

#include <QDateTime>
#include <QString>

#include "kit/store/status.h"

#include <QImage>

#include <filesystem>
#include <memory>

namespace kit {
class PdfDocument;
}

namespace kit::store {
class Object;
class Store;
} // namespace kit::store

namespace notebooks {

// More pages than this are refused: every page becomes a stored picture of about a screen.
inline constexpr int kMaxImportPages = 1000;
// A page side above this many points (200 inches, the largest page the PDF format allows) or
// without a positive size is refused.
inline constexpr double kMaxPagePoints = 14400;

enum class ImportError {
    None,
    NotLocal,      // the URL names no file on this computer
    NotFound,      // no such file, or not a regular file
    Unreadable,    // not a PDF, or damaged
    Encrypted,     // needs a password
    NoPages,
    TooManyPages,
    PageTooLarge,  // a page larger than kMaxPagePoints, or with no area
    SaveFailed,    // a row could not be written (a full disk): nothing of the import is kept
    Cancelled,     // the user stopped it: nothing is kept
};

// The localisation key of the message that tells the user why an import made nothing; empty for
// ImportError::None. The alert's title is the key "ImportPDFFailed".
QString importErrorMessageKey(ImportError error);

// The local file that urlText names: a "file:" URL (no host or "localhost") or an absolute path.
// NotLocal for any other URL.
ImportError localFileOfUrl(const QString& urlText, std::filesystem::path* file);

struct ImportedNotebook {
    ImportError error = ImportError::None;
    int pages = 0;
    kit::store::Status status = {};
};

// The steps of an import, for one done piece by piece (PdfImportJob). The notebook row is stored
// last, after every page, so a notebook never shows with pages missing; until then the settings
// key below names the import, and the next start removes what an import cut short left.
inline constexpr char kUnfinishedImportKey[] = "UnfinishedPDFImport";

struct OpenedPdf {
    ImportError error = ImportError::None;
    std::unique_ptr<kit::PdfDocument> document;
};
// Checks the file named by urlText and opens it; document is null when error says why.
OpenedPdf openPdfForImport(const QString& urlText);
void markImportUnfinished(const QString& padID);
// Stores one page and saves; a page that failed is dropped from memory.
kit::store::Status storeImportedPage(kit::store::Store& store, const QString& padID, int pageNO, const QImage& picture);
// Stores the notebook row and saves; on success the import is no longer unfinished.
kit::store::Status storeImportedNotebook(kit::store::Store& store, const QString& urlText, const QString& padID,
                                         const QDateTime& now, const QString& folderID, kit::store::Object* pad);
// Removes every row of the import padID; the mark goes once that is saved.
kit::store::Status discardImport(kit::store::Store& store, const QString& padID);
// At start: removes what an import cut short left, keeping a notebook whose row was stored. True
// when there was such a leftover and it went.
bool cleanUpUnfinishedImport(kit::store::Store& store);

// Imports the PDF that urlText names as a new notebook with key padID, created at now, in the
// folder folderID ("" for the top level), titled after the file name (titleFromFileUrl). On
// success the Pad row is *pad (a main-context row, saved). On failure nothing is stored and *pad
// is left alone; a failed save gives SaveFailed and the store's status.
ImportedNotebook importPdfNotebook(kit::store::Store& store, const QString& urlText, const QString& padID,
                                   const QDateTime& now, const QString& folderID, kit::store::Object* pad);

} // namespace notebooks
