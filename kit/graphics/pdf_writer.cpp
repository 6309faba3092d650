#include "kit/graphics/pdf_writer.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <cmath>

namespace kit {

struct PdfWriter::Impl {
    explicit Impl(const QString& path) : file(path) {}
    // Destroyed bottom to top: the painter lets go of the writer before the writer of the file.
    QSaveFile file;
    std::unique_ptr<QPdfWriter> writer;
    QPainter painter;
};

PdfWriter::PdfWriter(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

PdfWriter::~PdfWriter()
{
    if (impl_->painter.isActive()) {
        impl_->painter.restore(); // the page's state, saved by beginPage()
        impl_->painter.end();
    }
    // An uncommitted QSaveFile removes its temporary file and leaves the destination alone.
}

std::unique_ptr<PdfWriter> PdfWriter::create(const std::filesystem::path& path, QSizeF pageSize, Status* status)
{
    auto fail = [status]() -> std::unique_ptr<PdfWriter> {
        if (status)
            *status = Status::CannotCreate;
        return nullptr;
    };
    if (!(pageSize.width() > 0) || !(pageSize.height() > 0) || !std::isfinite(pageSize.width())
        || !std::isfinite(pageSize.height()))
        return fail();

    auto impl = std::make_unique<Impl>(QString::fromStdString(path.string()));
    if (!impl->file.open(QIODevice::WriteOnly))
        return fail();

    impl->writer = std::make_unique<QPdfWriter>(&impl->file);
    // One device unit a point, so callers draw in the page's own points.
    impl->writer->setResolution(72);
    const bool landscape = pageSize.width() > pageSize.height();
    const QPageSize size(landscape ? pageSize.transposed() : pageSize, QPageSize::Point, QString(),
                         QPageSize::ExactMatch);
    impl->writer->setPageLayout(QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                            QMarginsF(0, 0, 0, 0), QPageLayout::Point));
    if (status)
        *status = Status::Ok;
    return std::unique_ptr<PdfWriter>(new PdfWriter(std::move(impl)));
}

QPainter& PdfWriter::beginPage()
{
    QPainter& painter = impl_->painter;
    if (pages_ == 0) {
        // The first page exists as soon as painting starts.
        painter.begin(impl_->writer.get());
    } else {
        painter.restore();
        impl_->writer->newPage();
    }
    painter.save();
    ++pages_;
    return painter;
}

PdfWriter::Status PdfWriter::commit()
{
    if (pages_ == 0 || !impl_->painter.isActive())
        return Status::NoPages;
    impl_->painter.restore();
    // Ending the painter writes the last page and the document's closing tables.
    const bool ended = impl_->painter.end();
    if (!ended || impl_->file.error() != QFileDevice::NoError)
        return Status::WriteFailed;
    if (!impl_->file.commit())
        return Status::WriteFailed;
    return Status::Ok;
}

} // namespace kit
