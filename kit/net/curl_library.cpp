#include "kit/net/curl_library.h"

#include "kit/net/ftp_transfer.h"

#include "kit/foundation/log.h"

#include <dlfcn.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace kit::net {

namespace {

// Opened by the name of the ABI the header was made for, so that a libcurl of another major
// version is never picked up.
constexpr const char* kLibraryName = "libcurl.so.4";

struct LoadedCurl {
    CurlLibrary functions;
    bool complete = false;
    QString error;
};

QString dlText()
{
    const char* text = dlerror();
    return text ? QString::fromLocal8Bit(text) : QStringLiteral("unknown error");
}

// The library stays open for the life of the process once loaded: the table points into it.
void load(LoadedCurl& loaded, const std::string& name)
{
    void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    auto giveUp = [&](const QString& why) {
        if (handle)
            dlclose(handle);
        loaded.functions = {};
        loaded.error = why;
    };
    if (!handle)
        return giveUp(dlText());
#define KIT_NET_CURL_RESOLVE(name)                                                                                     \
    loaded.functions.name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name));                                 \
    if (!loaded.functions.name)                                                                                        \
        return giveUp(dlText());
    KIT_NET_CURL_FUNCTIONS(KIT_NET_CURL_RESOLVE)
#undef KIT_NET_CURL_RESOLVE
    // Once, before any transfer; curl counts the calls, so a second load (tests) is harmless. The
    // library is kept open even when this fails: curl may have set up part of its state.
    if (const CURLcode code = loaded.functions.curl_global_init(CURL_GLOBAL_DEFAULT); code != CURLE_OK) {
        loaded.functions = {};
        loaded.error = QStringLiteral("initialisation failed (%1)").arg(int(code));
        return;
    }
    loaded.complete = true;
}

void report(const LoadedCurl& loaded)
{
    if (!loaded.complete)
        kit::log(
            QStringLiteral("Network: libcurl could not be loaded, FTP transfers cannot run: %1").arg(loaded.error));
}

// Set only by tests; it takes the place of the process's own load.
std::atomic<const LoadedCurl*> substitute{nullptr};

const LoadedCurl& processLoad()
{
    static LoadedCurl loaded;
    static std::once_flag once;
    std::call_once(once, [] {
        load(loaded, kLibraryName);
        report(loaded);
    });
    return loaded;
}

} // namespace

const CurlLibrary* curlLibrary(QString* error)
{
    const LoadedCurl* loaded = substitute.load(std::memory_order_acquire);
    if (!loaded)
        loaded = &processLoad();
    if (!loaded->complete) {
        if (error)
            *error = loaded->error;
        return nullptr;
    }
    return &loaded->functions;
}

void setCurlLibraryNameForTests(const QString& name)
{
    // Kept, never freed: a table handed out earlier may still be read by a running transfer.
    static std::mutex guard;
    static std::vector<std::unique_ptr<LoadedCurl>> kept;
    if (name.isEmpty()) {
        substitute.store(nullptr, std::memory_order_release);
        return;
    }
    std::lock_guard lock(guard);
    auto loaded = std::make_unique<LoadedCurl>();
    load(*loaded, name.toStdString());
    report(*loaded);
    substitute.store(kept.emplace_back(std::move(loaded)).get(), std::memory_order_release);
}

} // namespace kit::net
