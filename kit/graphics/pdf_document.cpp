/*
 * Hides QPdfDocument behind PdfDocument's owned Impl. open() first checks that the path is a
 * regular file, then loads it, maps Qt's load errors onto OpenError, and returns a document only
 * once its status is Ready. pageCount, pageSize and render then pass straight to the held
 * QPdfDocument, where a bad index or size gives an empty result instead of a call into Qt.
 */
#include "kit/graphics/pdf_document.h"

#include <QPdfDocument>

#include <system_error>

namespace kit {

struct PdfDocument::Impl {
    QPdfDocument document;
};

PdfDocument::PdfDocument(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
PdfDocument::~PdfDocument() = default;

std::unique_ptr<PdfDocument> PdfDocument::open(const std::filesystem::path& path, OpenError* error)
{
    // Sets *error only when a pointer was given and always returns null, so each early exit
    // reports and fails in one statement.
    auto fail = [error](OpenError e) -> std::unique_ptr<PdfDocument> {
        if (error)
            *error = e;
        return nullptr;
    };
    std::error_code ec;
    // The error_code overload does not throw: a missing path, a directory or a failed stat all
    // read as NotFound before Qt sees the file.
    if (!std::filesystem::is_regular_file(path, ec))
        return fail(OpenError::NotFound);

    auto impl = std::make_unique<Impl>();
    switch (impl->document.load(QString::fromStdString(path.string()))) {
    case QPdfDocument::Error::None:
        break;
    case QPdfDocument::Error::FileNotFound:
        return fail(OpenError::NotFound);
    case QPdfDocument::Error::IncorrectPassword:
    case QPdfDocument::Error::UnsupportedSecurityScheme:
        return fail(OpenError::Encrypted);
    // Every other load error reads as NotAPdf.
    default:
        return fail(OpenError::NotAPdf);
    }
    if (impl->document.status() != QPdfDocument::Status::Ready)
        return fail(OpenError::NotAPdf);
    if (error)
        *error = OpenError::None;
    return std::unique_ptr<PdfDocument>(new PdfDocument(std::move(impl)));
}

int PdfDocument::pageCount() const
{
    return impl_->document.pageCount();
}

QSizeF PdfDocument::pageSize(int index) const
{
    if (index < 0 || index >= pageCount())
        return {};
    return impl_->document.pagePointSize(index);
}

QImage PdfDocument::render(int index, QSize pixels) const
{
    if (index < 0 || index >= pageCount() || pixels.isEmpty())
        return {};
    QImage image = impl_->document.render(index, pixels);
    if (image.isNull())
        return {};
    // One format for callers whatever Qt rendered in.
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace kit
