#include "kit/services/printing.h"

#include "kit/graphics/pdf_document.h"
#include "kit/ui/scaled_stage.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QWidget>

#include <algorithm>
#include <memory>

namespace kit::services {

namespace {

// Where a page of pageSize lands on an area of area's size: as large as fits, same shape, centred.
QRectF fitted(const QSizeF& pageSize, const QSizeF& area)
{
    const double scale = std::min(area.width() / pageSize.width(), area.height() / pageSize.height());
    const QSizeF size = pageSize * scale;
    return QRectF(QPointF((area.width() - size.width()) / 2, (area.height() - size.height()) / 2), size);
}

} // namespace

bool printPdfPages(const QString& path, QPagedPaintDevice& device)
{
    const auto document = kit::PdfDocument::open(path.toStdString());
    if (!document || document->pageCount() == 0)
        return false;
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const QSizeF area(device.width(), device.height());
    for (int i = 0; i < document->pageCount(); ++i) {
        if (i > 0 && !device.newPage())
            return false;
        const QSizeF pageSize = document->pageSize(i);
        if (pageSize.isEmpty())
            continue;
        const QRectF target = fitted(pageSize, area);
        // The page's pixels at the device's resolution (so print keeps the ink's detail), but never
        // finer than kMaxPrintDpi: a high-resolution printer would otherwise need hundreds of
        // megabytes a page for detail the ink image does not have.
        const double dpi = std::max(1, device.logicalDpiX());
        const QImage picture = document->render(i, (target.size() * std::min(1.0, kMaxPrintDpi / dpi)).toSize());
        painter.fillRect(target, Qt::white);
        painter.drawImage(target, picture);
    }
    return painter.end();
}

DesktopPrintController& DesktopPrintController::standard()
{
    static DesktopPrintController controller;
    return controller;
}

bool DesktopPrintController::isPrintingAvailable() const
{
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

void DesktopPrintController::printPdf(const QString& path, const QString& jobName, QWidget* host, const QRectF& anchor,
                                      Done done)
{
    (void)anchor; // the dialog is a window of its own, centred on the host's window
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(jobName);
    printer->setPageOrientation(QPageLayout::Portrait);
    auto* dialog = new QPrintDialog(printer.get(), kit::ui::topLevelShowing(host));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QDialog::finished, dialog, [printer, path, done](int result) {
        if (result != QDialog::Accepted) {
            if (done)
                done(PrintOutcome::Cancelled);
            return;
        }
        const bool printed = printPdfPages(path, *printer);
        if (done)
            done(printed ? PrintOutcome::Printed : PrintOutcome::Failed);
    });
    dialog->open();
}

} // namespace kit::services
