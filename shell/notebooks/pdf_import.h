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

#include <filesystem>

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
};

// Imports the PDF that urlText names as a new notebook with key padID, created at now, in the
// folder folderID ("" for the top level), titled after the file name (titleFromFileUrl). On
// success the Pad row is *pad (a main-context row, saved). On failure nothing is stored and *pad
// is left alone.
ImportedNotebook importPdfNotebook(kit::store::Store& store, const QString& urlText, const QString& padID,
                                   const QDateTime& now, const QString& folderID, kit::store::Object* pad);

} // namespace notebooks
