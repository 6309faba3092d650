#pragma once
// Writing a PDF file page by page. This and PdfDocument are the only places that know how PDF
// files are made and read; the rest of the application draws pages with a QPainter.
//
// How to use:
//     kit::PdfWriter::Status status;
//     auto writer = kit::PdfWriter::create(path, QSizeF(608, 760), &status);
//     if (!writer) ...                       // the folder is missing or cannot be written
//     QPainter& p = writer->beginPage();     // one unit a point, origin top left, y down
//     p.fillRect(...);
//     ... more pages ...
//     status = writer->commit();             // path now holds the whole document
//
// Atomic replacement: the pages go to a temporary file beside path as they are drawn, so memory
// stays flat however many pages there are, and path is replaced in one step by commit(). Until
// then (and when commit() fails, or the writer is destroyed without it) a file already at path is
// untouched and the temporary file is removed.
//
// Threading: one writer is used from one thread at a time; drawing text needs a QGuiApplication.

#include <QSizeF>

#include <filesystem>
#include <memory>

class QPainter;

namespace kit {

class PdfWriter {
public:
    enum class Status {
        Ok,
        CannotCreate, // the temporary file beside the destination could not be made
        NoPages,      // commit() without a page: a PDF needs at least one, so nothing is written
        WriteFailed,  // writing the pages or replacing the destination failed (disk full, ...)
    };

    // Starts a document whose every page is pageSize points (both sides above 0). Returns null and
    // sets *status (when given) when the temporary file cannot be made or the size is empty.
    static std::unique_ptr<PdfWriter> create(const std::filesystem::path& path, QSizeF pageSize,
                                             Status* status = nullptr);

    // Discards the document unless commit() succeeded.
    ~PdfWriter();
    PdfWriter(const PdfWriter&) = delete;
    PdfWriter& operator=(const PdfWriter&) = delete;

    // Ends the page being drawn (its content is written out) and starts a new one. The painter is
    // reset for it: no transform, no clip, default pen, brush and hints. It stays valid until the
    // next beginPage() or commit().
    QPainter& beginPage();
    int pageCount() const { return pages_; }

    // Ends the last page and replaces the file at path by the document. Ok, NoPages (nothing
    // written, path untouched) or WriteFailed (path untouched). Call it once.
    Status commit();

private:
    struct Impl;
    explicit PdfWriter(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
    int pages_ = 0;
};

} // namespace kit
