/*
 * Looks up the print module's three exported functions by name and stores them in a PrintModule
 * table. A LazyLibrary loads that table from printModulePath, or from the path tests set, and
 * hands it to printModule callers.
 */
#include "kit/print/print_module.h"

#include "kit/foundation/lazy_library.h"
#include "kit/foundation/paths.h"

namespace kit::print {

namespace {

// A module opened stays open: the printers and dialogs it made point into it.
QString load(PrintModule& table, const QString& path)
{
    // Each exported name is looked up in the opened module and stored into the matching
    // PrintModule field, so these strings must match the names the module exports.
    return openLibrary(path, [&table](void* module, QString& error) {
        resolveFunction(module, "inkwright_print_has_printer", table.hasPrinter, error);
        resolveFunction(module, "inkwright_print_dialog", table.printDialog, error);
        resolveFunction(module, "inkwright_print_draw_pdf_pages", table.drawPdfPages, error);
    });
}

constinit LazyLibrary<PrintModule> module(load, printModulePath,
    "Print: the printing module could not be loaded, nothing can be printed: %1");

} // namespace

QString printModulePath()
{
    return QString::fromStdString(paths::besideProgram("inkwright-print.so").string());
}

const PrintModule* printModule(QString* error)
{
    return module.table(error);
}

void setPrintModulePathForTests(const QString& path)
{
    module.setNameForTests(path);
}

} // namespace kit::print
