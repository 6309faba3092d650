// The functions the print module exports (print_module.h); nothing else of it is seen from outside.

#include "kit/print/print_module.h"

#include "kit/graphics/pdf_document.h"

#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <type_traits>

namespace {

using kit::print::PrintOutcome;

// Where a page of pageSize lands on an area of area's size: as large as fits, same shape, centred.
QRectF fitted(const QSizeF& pageSize, const QSizeF& area)
{
    const double scale = std::min(area.width() / pageSize.width(), area.height() / pageSize.height());
    const QSizeF size = pageSize * scale;
    return QRectF(QPointF((area.width() - size.width()) / 2, (area.height() - size.height()) / 2), size);
}

} // namespace

extern "C" {

bool inkwright_print_has_printer()
{
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

void inkwright_print_dialog(const QString& jobName, QWidget* parent,
                            std::function<void(std::shared_ptr<QPagedPaintDevice> printer)> chosen)
{
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(jobName);
    printer->setPageOrientation(QPageLayout::Portrait);
    auto* dialog = new QPrintDialog(printer.get(), parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QDialog::finished, dialog, [printer, chosen = std::move(chosen)](int result) {
        if (chosen)
            chosen(result == QDialog::Accepted ? printer : nullptr);
    });
    dialog->open();
}

PrintOutcome inkwright_print_draw_pdf_pages(const QString& path, QPagedPaintDevice& device,
                                            const std::function<void(int drawn, int total)>& progress,
                                            const std::function<bool()>& cancelled)
{
    const auto document = kit::PdfDocument::open(path.toStdString());
    if (!document || document->pageCount() == 0)
        return PrintOutcome::Failed;
    QPainter painter;
    if (!painter.begin(&device))
        return PrintOutcome::Failed;
    const QSizeF area(device.width(), device.height());
    const int total = document->pageCount();
    for (int i = 0; i < total; ++i) {
        if (cancelled && cancelled()) {
            if (auto* printer = dynamic_cast<QPrinter*>(&device))
                printer->abort();
            painter.end();
            return PrintOutcome::Cancelled;
        }
        if (i > 0 && !device.newPage())
            return PrintOutcome::Failed;
        const QSizeF pageSize = document->pageSize(i);
        if (pageSize.isEmpty())
            continue;
        const QRectF target = fitted(pageSize, area);
        // The page's pixels at the device's resolution (so print keeps the ink's detail), but never
        // finer than kMaxPrintDpi: a high-resolution printer would otherwise need hundreds of
        // megabytes a page for detail the ink image does not have.
        const double dpi = std::max(1, device.logicalDpiX());
        const QImage picture =
            document->render(i, (target.size() * std::min(1.0, kit::print::kMaxPrintDpi / dpi)).toSize());
        painter.fillRect(target, Qt::white);
        painter.drawImage(target, picture);
        if (progress)
            progress(i + 1, total);
    }
    return painter.end() ? PrintOutcome::Printed : PrintOutcome::Failed;
}

} // extern "C"

// What the application calls them as.
static_assert(std::is_same_v<decltype(inkwright_print_has_printer), kit::print::HasPrinterFunction>);
static_assert(std::is_same_v<decltype(inkwright_print_dialog), kit::print::PrintDialogFunction>);
static_assert(std::is_same_v<decltype(inkwright_print_draw_pdf_pages), kit::print::DrawPdfPagesFunction>);
