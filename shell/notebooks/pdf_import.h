#pragma once
// Turning a PDF file into a notebook of type "PDF": one page per PDF page, each carrying the
// picture of its PDF page (`pdfdata`) on white paper and no ink.
//
// The file comes from outside (opened with the application, handed over by a second start, picked
// in the Documents folder, downloaded from Dropbox or dropped on the library), so it is checked
// before anything is stored: only a local regular file that reads as a PDF with 1 to
// kMaxImportPages pages, each of a sane size, makes a notebook. Pages are drawn and stored one at
// a time, each saved before the next is drawn, so a long PDF never holds more than one page
// picture in memory.

#include <QDateTime>
#include <QString>

#include "kit/store/status.h"

#include <QImage>
#include <QSizeF>

#include <filesystem>
#include <vector>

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
    ReaderFailed,  // the PDF reader crashed on the file
    TimedOut,      // the PDF reader did not get through the file within its time limit
    ReaderMissing, // the PDF reader is missing or cannot be run: the installation is incomplete
};

// The localisation key of the message that tells the user why an import made nothing; empty for
// ImportError::None. The alert's title is the key "ImportPDFFailed".
QString importErrorMessageKey(ImportError error);

// The name of the file urlText names, for the messages that tell of it: the URL's last path
// component, decoded (the whole URL when it has none), with its middle left out when it is longer
// than kShownNameLength, so the words around it still show.
inline constexpr int kShownNameLength = 60;
QString importFileName(const QString& urlText);

// The local file that urlText names: a "file:" URL (no host or "localhost") or an absolute path.
// NotLocal for any other URL.
ImportError localFileOfUrl(const QString& urlText, std::filesystem::path* file);

// The steps of an import, done piece by piece by PdfImportJob, which reads the file in the PDF
// reader helper (kit/graphics/pdf_reader.h) so that no file can hold up or end the application.
// The notebook row is stored last, after every page, so a notebook never shows with pages
// missing; until then the settings key below names the import, and the next start removes what an
// import cut short left.
inline constexpr char kUnfinishedImportKey[] = "UnfinishedPDFImport";

// The local regular file that urlText names, checked before the reader is started.
ImportError importFileOfUrl(const QString& urlText, std::filesystem::path* file);
// Every reason to refuse a document of pageCount pages whose first pages measure sizes (the
// reader measures at most kMaxImportPages), found before anything is stored.
ImportError checkPdfPages(int pageCount, const std::vector<QSizeF>& sizes);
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

} // namespace notebooks
