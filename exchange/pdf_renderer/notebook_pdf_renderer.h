#pragma once
// The notebook PDF: the one document the application writes. Every PDF that leaves the application
// is one (the share panel's page range, the automatic Dropbox sync of whole notebooks, the account
// backup of every notebook); they differ only in the pages they take and the file name.
//
// One PDF page for each notebook page, in ascending page order (comparePageNumbers), each
// 608 x 760 points: the 768 x 960 point page shown at 0.7916 of its size, paper left out. A page
// numbered 0 or below never becomes a PDF page. Each page is drawn bottom to top:
//
//   1. white over the whole page;
//   2. the typed text, when the page has a `text` (an empty one counts; a missing one draws
//      nothing): the page HTML as printed (print_markup.h) laid out at the print template's width
//      and drawn at the page scale from (53, 46), cut at the printable rectangle (53, 46, 547,
//      753) and the page's edge, so text beyond the first printed page is not in the document;
//   3. the placed images (`Image` rows of the page, in fetch order), each stretched over its frame
//      with every value (read as a single-precision number) x 0.7916, rounded up to a whole point
//      (a frame with no area, or with a value that is not a finite number, draws nothing);
//   4. the imported PDF page picture (`pdfdata`) over the whole page, its near-white (red, green
//      and blue each 250 to 255) made transparent first so the text and images below show through
//      the picture's paper;
//   5. the page ink image (`drawdata`) over the whole page.
// A layer whose value is missing (no text, no picture, an image row without a picture) is left out.
// Pictures keep their stored resolution; the PDF scales them.
//
// The file is Documents/<file name>, replaced as a whole when the document is complete; nothing is
// kept between calls. Pages are drawn and written out one at a time and each page's pictures are
// let go once it is drawn, so a long notebook needs no more memory than its largest page.
//
// Threading: render() runs on the main thread (the store's main context) and blocks it;
// PdfRenderJob (pdf_render_job.h) reads each page there, decodes its pictures on helper threads
// and draws it on a worker thread.

#include "kit/store/predicate.h"
#include "kit/store/store.h"

#include <QImage>
#include <QRectF>
#include <QString>

#include <filesystem>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QPainter;

namespace exchange {

// Which of a notebook's pages to take (pages numbered 0 or below are always left out).
class PageSelection {
public:
    static PageSelection wholeNotebook();
    // The share panel's range: each slider value truncated to a whole number, both ends included
    // (2.9 to 4.2 takes pages 2 to 4).
    static PageSelection range(double start, double end);

    // The fetch of the selected Page rows of the notebook padId.
    kit::store::Predicate predicate(const QString& padId) const;

private:
    std::optional<std::pair<int, int>> range_;
};

// One page as read from the store on the main thread, its pictures still as stored: decoding them
// is left to preparePage on another thread.
struct PageSource {
    std::optional<QString> text; // the page HTML; none: no text layer
    std::vector<std::pair<QRectF, kit::store::StoredImage>> images; // placed images on their PDF frames
    kit::store::StoredImage picture; // the imported PDF page picture
    kit::store::StoredImage ink;     // the page ink image
    bool rightToLeft = false;
};

// Everything one PDF page shows, ready to draw on any thread. The pictures are in the form the PDF
// embeds without converting them again: opaque ones as QImage::Format_RGB32 (no transparency mask),
// the others as QImage::Format_ARGB32.
struct PageContent {
    std::optional<QString> text; // the page HTML; none: no text layer
    std::vector<std::pair<QRectF, QImage>> images; // placed images on their PDF frames
    QImage picture;              // the filtered picture, with the ink already drawn over it when both
                                 // have the same pixel size (one picture for the two in the PDF)
    QImage ink;                  // the page ink image, when it is not part of picture
    bool rightToLeft = false;
};

struct RenderResult {
    enum class Status {
        Cancelled,   // the rendering was stopped: no file written, an existing one left as it was
        Written,     // the file at path holds the document
        NoPages,     // the selection has no page numbered 1 or above: no file written
        BadFileName, // the name is not one plain file name (empty, ".", a "/", control characters)
        StoreFailed, // the pages could not be read
        CannotWrite, // the file could not be written (folder missing or read-only, disk full)
    };
    Status status = Status::NoPages;
    // Documents/<file name>, also when nothing was written (empty for BadFileName). An existing
    // file there is left as it was unless the status is Written.
    std::filesystem::path path;
    // PDF pages in the written document.
    int pageCount = 0;

    bool written() const { return status == Status::Written; }
};

class NotebookPDFRenderer {
public:
    // Page geometry of the document.
    static constexpr double kPageWidth = 608;
    static constexpr double kPageHeight = 760;
    static constexpr double kScale = 0.7916;
    static constexpr double kTextLeft = 53;
    static constexpr double kTextTop = 46;
    static constexpr double kTextWidth = 547;
    static constexpr double kTextHeight = 753;

    // Reads pages and placed images from context. rightToLeft tells, when asked (once for every
    // page), whether the first input language is written right to left; by default the machine's.
    explicit NotebookPDFRenderer(kit::store::Context& context, std::function<bool()> rightToLeft = {});

    // Renders the selected pages of the notebook padId into folder/fileName (Documents when folder
    // is empty).
    RenderResult render(const QString& padId, const PageSelection& pages, const QString& fileName,
                        const std::filesystem::path& folder = {}) const;

    // A placed image's frame value on the PDF page: value as a single-precision number, x 0.7916,
    // rounded up to a whole point (10.2 gives 9, 100 gives 80).
    static double scaledFrameValue(double value);

    // The selected page rows, sorted, numbers 0 and below left out; the status tells a failed fetch
    // (StoreFailed) or none (NoPages).
    std::vector<kit::store::Object> selectedPages(const QString& padId, const PageSelection& pages,
                                                  RenderResult::Status* status) const;
    // One page as stored (main thread: reads the store).
    PageSource readPage(const kit::store::Object& page, const QString& padId) const;
    // Decodes a page's pictures, filters the imported picture and puts the ink over it (any thread).
    static PageContent preparePage(const PageSource& source);
    // Draws content as one PDF page (any thread).
    static void drawPage(QPainter& painter, const PageContent& content);
    // folder/fileName (Documents when folder is empty); none for a name that is not one plain name.
    static std::optional<std::filesystem::path> destination(const QString& fileName,
                                                            const std::filesystem::path& folder);

private:
    static void drawText(QPainter& painter, const QString& pageHtml, bool rightToLeft);

    kit::store::Context& context_;
    std::function<bool()> rightToLeft_;
};

// File names of the three callers.
// "%@.pdf" of a notebook title with every "/" replaced by "-" (a/b gives a-b.pdf). The page-range
// export passes the notebook's title; the automatic sync passes one already so replaced.
QString notebookPdfFileName(const QString& title);
// "%@-%@.pdf" of the account user name and the notebook's `PadID` with every "/" and ":" of the
// `PadID` replaced by "-".
QString accountBackupPdfFileName(const QString& user, const QString& padId);

// The three callers, each in one call.
// The share panel's export: pages start to end (slider values, truncated) of the open notebook,
// into notebookPdfFileName(title). The editor then shows its current page again from the store.
RenderResult renderPageRange(kit::store::Context& context, const QString& padId, const QString& title,
                             double start, double end);
// The automatic sync (`makePDF:title:`): every page of the notebook into notebookPdfFileName(title).
RenderResult renderNotebook(kit::store::Context& context, const QString& padId, const QString& title);
// The account backup: every page of the notebook into accountBackupPdfFileName(user, padId). A
// notebook without pages gets no file (NoPages).
// folder: where the file goes (Documents when empty).
RenderResult renderAccountBackup(kit::store::Context& context, const QString& user, const QString& padId,
                                 const std::filesystem::path& folder = {});

} // namespace exchange
