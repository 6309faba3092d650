#include "kit/print/print_module.h"

#include "kit/foundation/log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <dlfcn.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <type_traits>
#include <vector>

namespace kit::print {

namespace {

struct LoadedModule {
    PrintModule functions;
    bool complete = false;
    QString error;
};

QString dlText()
{
    const char* text = dlerror();
    return text ? QString::fromLocal8Bit(text) : QStringLiteral("unknown error");
}

// A module opened stays open: the printers and dialogs it made point into it.
void load(LoadedModule& loaded, const QString& path)
{
    void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        loaded.error = dlText();
        return;
    }
    auto resolve = [&](auto*& function, const char* name) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(handle, name));
        if (!function && loaded.error.isEmpty())
            loaded.error = dlText();
    };
    resolve(loaded.functions.hasPrinter, "inkwright_print_has_printer");
    resolve(loaded.functions.printDialog, "inkwright_print_dialog");
    resolve(loaded.functions.drawPdfPages, "inkwright_print_draw_pdf_pages");
    loaded.complete = loaded.error.isEmpty();
    if (!loaded.complete) {
        loaded.functions = {};
        dlclose(handle);
    }
}

void report(const LoadedModule& loaded)
{
    if (!loaded.complete)
        kit::log(QStringLiteral("Print: the printing module could not be loaded, nothing can be printed: %1")
                     .arg(loaded.error));
}

// Set only by tests; it takes the place of the process's own load.
std::atomic<const LoadedModule*> substitute{nullptr};

const LoadedModule& processLoad()
{
    static LoadedModule loaded;
    static std::once_flag once;
    std::call_once(once, [] {
        load(loaded, printModulePath());
        report(loaded);
    });
    return loaded;
}

} // namespace

QString printModulePath()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("inkwright-print.so"));
}

const PrintModule* printModule(QString* error)
{
    const LoadedModule* loaded = substitute.load(std::memory_order_acquire);
    if (!loaded)
        loaded = &processLoad();
    if (!loaded->complete) {
        if (error)
            *error = loaded->error;
        return nullptr;
    }
    return &loaded->functions;
}

void setPrintModulePathForTests(const QString& path)
{
    // Kept, never freed: a table handed out earlier may still be read.
    static std::mutex guard;
    static std::vector<std::unique_ptr<LoadedModule>> kept;
    if (path.isEmpty()) {
        substitute.store(nullptr, std::memory_order_release);
        return;
    }
    std::lock_guard lock(guard);
    auto loaded = std::make_unique<LoadedModule>();
    load(*loaded, path);
    report(*loaded);
    substitute.store(kept.emplace_back(std::move(loaded)).get(), std::memory_order_release);
}

} // namespace kit::print
