#include "kit/media/media_module.h"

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

namespace kit::media {

namespace {

struct LoadedModule {
    MediaModule functions;
    bool complete = false;
    QString error;
};

QString dlText()
{
    const char* text = dlerror();
    return text ? QString::fromLocal8Bit(text) : QStringLiteral("unknown error");
}

// A module opened stays open: the devices and cameras it made point into it.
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
    resolve(loaded.functions.audioDevices, "inkwright_media_audio_devices");
    resolve(loaded.functions.hasCamera, "inkwright_media_has_camera");
    resolve(loaded.functions.makeCamera, "inkwright_media_make_camera");
    loaded.complete = loaded.error.isEmpty();
    if (!loaded.complete) {
        loaded.functions = {};
        dlclose(handle);
    }
}

void report(const LoadedModule& loaded)
{
    if (!loaded.complete)
        kit::log(QStringLiteral("Media: the sound devices and the camera module could not be loaded, there is no "
                                "microphone, speaker or camera: %1")
                     .arg(loaded.error));
}

// Set only by tests; it takes the place of the process's own load.
std::atomic<const LoadedModule*> substitute{nullptr};

const LoadedModule& processLoad()
{
    static LoadedModule loaded;
    static std::once_flag once;
    std::call_once(once, [] {
        load(loaded, mediaModulePath());
        report(loaded);
    });
    return loaded;
}

} // namespace

QString mediaModulePath()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("inkwright-media.so"));
}

const MediaModule* mediaModule(QString* error)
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

void setMediaModulePathForTests(const QString& path)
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

} // namespace kit::media
