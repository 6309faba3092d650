#pragma once
// A PDF file opened for drawing its pages. This is the one place that knows the PDF library; the
// rest of the application sees page counts, page sizes and pictures.
//
// A page's size is that of its visible area as a reader shows it: the crop box (the media box when
// the page has none) cut to the media box, turned by the page's own rotation entry. Pages are
// counted from 0 here.
//
// Threading: one document is used from one thread at a time.

#include <QImage>
#include <QSize>
#include <QSizeF>

#include <filesystem>
#include <memory>

namespace kit {

class PdfDocument {
public:
    enum class OpenError {
        None,
        NotFound,      // no such file, or not a readable regular file
        NotAPdf,       // the file is not a PDF or is damaged beyond repair
        Encrypted,     // the file needs a password we do not have
    };

    // Opens the file at path. Returns null and sets *error (when given) when it cannot be read as
    // a PDF. A document with no pages opens; callers decide what an empty document means to them.
    static std::unique_ptr<PdfDocument> open(const std::filesystem::path& path, OpenError* error = nullptr);

    ~PdfDocument();
    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;

    int pageCount() const;

    // The visible size of page index in points (see above); an empty size for an index out of range.
    QSizeF pageSize(int index) const;

    // The whole visible area of page index stretched over an image of the given pixel size,
    // transparent where the page paints nothing (no white ground). Format ARGB32 premultiplied.
    // A null image for an index out of range or an empty size.
    QImage render(int index, QSize pixels) const;

private:
    struct Impl;
    explicit PdfDocument(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace kit
