#pragma once
// What the two PDF pickers offer and how a chosen file reaches the library's PDF import.
//
// The Documents-folder picker offers the entries directly in the Documents folder whose extension
// is exactly "pdf" or "PDF" (by name only: a folder named "d.pdf" is offered too, "c.Pdf" is not),
// in the order the file system lists them. The Dropbox picker offers the files at the top of the
// application's Dropbox folder whose extension, in lower case, is "pdf".
//
// The hand-over: `launchURL` := the file URL of Documents/name, then "importPDF" is posted; the
// library's import opens exactly that URL and names the notebook after its last part. Every
// character that may not stand in a URL path segment as it is (the blank, "#", "?", "%", every
// character outside ASCII...) is written as the percent escapes of its UTF-8 bytes, in the file
// name and in each folder of the Documents path alike, so the URL names the file whatever either
// holds.

#include <QString>

#include <filesystem>
#include <vector>

struct SharedEditingState;

namespace kit::services {
struct DropboxMetadata;
}

namespace pickers {

// Whether the Documents picker offers name: extension exactly "pdf" or "PDF".
bool isDocumentsPdfName(const QString& name);
// The names the Documents picker offers from folder; none when the folder cannot be read. Names
// that cannot be written back to the same file (not in the file system's encoding) are left out.
std::vector<QString> documentsPdfNames(const std::filesystem::path& folder);

// The file names the Dropbox picker offers from a listed folder: its entries that are not folders
// and whose extension, lower-cased, is "pdf", in the listing's order; none when the listed entry is
// not a folder.
std::vector<QString> dropboxPdfNames(const kit::services::DropboxMetadata& folder);

// text written as one URL path segment (see above).
QString percentEncodedSegment(const QString& text);
// The file URL text of documents/name: "file://", the Documents path, "/", the name.
QString pdfImportUrl(const std::filesystem::path& documents, const QString& name);

// The first step of the hand-over: `launchURL` := pdfImportUrl(the Documents folder, name).
void setLaunchUrlToDocument(SharedEditingState& state, const QString& name);
// The same for a file anywhere, given by its absolute path: its folder's URL and its name.
void setLaunchUrlToFile(SharedEditingState& state, const QString& path);

} // namespace pickers
