#include "kit/net/curl_library.h"

#include "kit/net/ftp_transfer.h"

#include "kit/foundation/lazy_library.h"

namespace kit::net {

namespace {

// Opened by the name of the ABI the header was made for, so that a libcurl of another major
// version is never picked up.
QString libraryName()
{
    return QStringLiteral("libcurl.so.4");
}

QString load(CurlLibrary& table, const QString& name)
{
    const QString why = openLibrary(name, [&table](void* library, QString& error) {
#define KIT_NET_CURL_RESOLVE(name) resolveFunction(library, #name, table.name, error);
        KIT_NET_CURL_FUNCTIONS(KIT_NET_CURL_RESOLVE)
#undef KIT_NET_CURL_RESOLVE
    });
    if (!why.isEmpty())
        return why;
    // Once, before any transfer; curl counts the calls, so a second load (tests) is harmless. The
    // library is kept open even when this fails: curl may have set up part of its state.
    if (const CURLcode code = table.curl_global_init(CURL_GLOBAL_DEFAULT); code != CURLE_OK)
        return QStringLiteral("initialisation failed (%1)").arg(int(code));
    return {};
}

constinit LazyLibrary<CurlLibrary> library(load, libraryName,
    "Network: libcurl could not be loaded, FTP transfers cannot run: %1");

} // namespace

const CurlLibrary* curlLibrary(QString* error)
{
    return library.table(error);
}

void setCurlLibraryNameForTests(const QString& name)
{
    library.setNameForTests(name);
}

} // namespace kit::net
