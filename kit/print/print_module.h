#pragma once
// Qt Print Support and Qt Pdf, loaded when the user first prints rather than at every launch:
// linked in, they and the image codecs Qt Pdf pulls in would be mapped and relocated before the
// first window shows. Everything that touches them lives in the inkwright-print module beside the
// program; the module hands out what printing needs (the desktop's printers, the print dialog, the
// pages of one of our PDFs drawn onto a printer) through the functions below, and stays loaded for
// the life of the process.

#include <QString>

#include <functional>
#include <memory>

class QPagedPaintDevice;
class QWidget;

namespace kit::print {

enum class PrintOutcome {
    Printed,   // every page went to the printer
    Cancelled, // the user closed the dialog without printing, or stopped the printing
    Failed,    // the file could not be read as a PDF, or the printer refused the job
};

// The finest resolution pages are drawn at, in dots per inch.
inline constexpr double kMaxPrintDpi = 300;

// What the module exports, each under the name in print_module.cpp.
extern "C" {
// Whether the desktop knows a printer at all.
using HasPrinterFunction = bool();
// Shows the desktop's print dialog over parent for a high-resolution portrait job named jobName,
// without waiting for it. chosen runs once, on the main thread, when the dialog ends: with the
// printer the user chose to print on, or with null when the dialog was closed without printing.
using PrintDialogFunction = void(const QString& jobName, QWidget* parent,
                                 std::function<void(std::shared_ptr<QPagedPaintDevice> printer)> chosen);
// Draws every page of the PDF at path onto device (printPdfPages in kit/services/printing.h).
using DrawPdfPagesFunction = PrintOutcome(const QString& path, QPagedPaintDevice& device,
                                          const std::function<void(int drawn, int total)>& progress,
                                          const std::function<bool()>& cancelled);
}

struct PrintModule {
    HasPrinterFunction* hasPrinter = nullptr;
    PrintDialogFunction* printDialog = nullptr;
    DrawPdfPagesFunction* drawPdfPages = nullptr;
};

// The loaded module, or null when it is missing or incomplete; then error (when given) says why.
// Loads on the first call, once for the process; a failure is logged once.
const PrintModule* printModule(QString* error = nullptr);

// The module beside the running program.
QString printModulePath();

// Tests: the module is loaded from path from now on (a missing file: no module); empty goes back to
// the one beside the program.
void setPrintModulePathForTests(const QString& path);

} // namespace kit::print
