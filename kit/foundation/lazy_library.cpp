/*
 * Wraps the dynamic loader for Qt callers and turns its last error into text. The resolve overload
 * opens a library, lets the caller fill a table from it, and closes it again when the caller
 * reports an error.
 */
#include "kit/foundation/lazy_library.h"

#include "kit/foundation/log.h"

#include <QFile>

#include <dlfcn.h>

namespace kit {

namespace {

QString dlText()
{
    const char* text = dlerror();
    return text ? QString::fromLocal8Bit(text) : QStringLiteral("unknown error");
}

} // namespace

void* openLibrary(const QString& name, QString& error)
{
    // RTLD_NOW makes unresolved symbols fail here rather than at a first call. RTLD_LOCAL keeps
    // this library's symbols from resolving libraries opened later.
    void* handle = dlopen(QFile::encodeName(name).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        error = dlText();
    return handle;
}

void closeLibrary(void* handle)
{
    dlclose(handle);
}

QString openLibrary(const QString& name, const std::function<void(void* library, QString& error)>& resolve)
{
    QString error;
    void* library = openLibrary(name, error);
    if (!library)
        return error;
    resolve(library, error);
    if (!error.isEmpty())
        closeLibrary(library);
    return error;
}

void* librarySymbol(void* handle, const char* name, QString& error)
{
    void* symbol = dlsym(handle, name);
    // Keeps the first failure's text, so later look-ups don't overwrite it.
    if (!symbol && error.isEmpty())
        error = dlText();
    return symbol;
}

namespace detail {

void logLibraryFailure(const char* failure, const QString& why)
{
    kit::log(QString::fromUtf8(failure).arg(why));
}

} // namespace detail

} // namespace kit
