#include "kit/audio/ffmpeg_library.h"

#include "kit/audio/audio_file.h"

#include "kit/foundation/log.h"

#include <dlfcn.h>

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace kit::audio {

namespace {

// In the order they depend on one another, each opened by the name the headers were made for, so
// that a library of another major version (another ABI) is never picked up.
enum Library { avutil, swresample, avcodec, avformat, kLibraryCount };

struct LoadedFFmpeg {
    FFmpegLibrary functions;
    bool complete = false;
    QString error;
};

std::string soname(const std::string& prefix, Library library)
{
    switch (library) {
    case avutil: return prefix + "avutil.so." + std::to_string(LIBAVUTIL_VERSION_MAJOR);
    case swresample: return prefix + "swresample.so." + std::to_string(LIBSWRESAMPLE_VERSION_MAJOR);
    case avcodec: return prefix + "avcodec.so." + std::to_string(LIBAVCODEC_VERSION_MAJOR);
    case avformat: return prefix + "avformat.so." + std::to_string(LIBAVFORMAT_VERSION_MAJOR);
    case kLibraryCount: break;
    }
    return {};
}

QString dlText()
{
    const char* text = dlerror();
    return text ? QString::fromLocal8Bit(text) : QStringLiteral("unknown error");
}

// Libraries opened stay open for the life of the process: the table points into them.
void load(LoadedFFmpeg& loaded, const std::string& prefix)
{
    std::array<void*, kLibraryCount> handles{};
    auto giveUp = [&](const QString& why) {
        for (auto it = handles.rbegin(); it != handles.rend(); ++it)
            if (*it)
                dlclose(*it);
        loaded.functions = {};
        loaded.error = why;
    };
    for (int library = 0; library < kLibraryCount; ++library) {
        handles[library] = dlopen(soname(prefix, Library(library)).c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handles[library])
            return giveUp(dlText());
    }
#define KIT_AUDIO_FFMPEG_RESOLVE(library, name)                                                                      \
    loaded.functions.name = reinterpret_cast<decltype(&::name)>(dlsym(handles[library], #name));                     \
    if (!loaded.functions.name)                                                                                        \
        return giveUp(dlText());
    KIT_AUDIO_FFMPEG_FUNCTIONS(KIT_AUDIO_FFMPEG_RESOLVE)
#undef KIT_AUDIO_FFMPEG_RESOLVE
    loaded.complete = true;
    // FFmpeg's own chatter would fill the application's log; its failures reach us as error codes.
    loaded.functions.av_log_set_level(AV_LOG_FATAL);
}

void report(const LoadedFFmpeg& loaded)
{
    if (!loaded.complete)
        kit::log(QStringLiteral("Audio: FFmpeg could not be loaded, recordings can be neither made nor played: %1")
                     .arg(loaded.error));
}

// Set only by tests; it takes the place of the process's own load.
std::atomic<const LoadedFFmpeg*> substitute{nullptr};

const LoadedFFmpeg& processLoad()
{
    static LoadedFFmpeg loaded;
    static std::once_flag once;
    std::call_once(once, [] {
        load(loaded, "lib");
        report(loaded);
    });
    return loaded;
}

} // namespace

const FFmpegLibrary* ffmpegLibrary(QString* error)
{
    const LoadedFFmpeg* loaded = substitute.load(std::memory_order_acquire);
    if (!loaded)
        loaded = &processLoad();
    if (!loaded->complete) {
        if (error)
            *error = loaded->error;
        return nullptr;
    }
    return &loaded->functions;
}

void setFFmpegLibraryPrefixForTests(const QString& prefix)
{
    // Kept, never freed: a table handed out earlier may still be read.
    static std::mutex guard;
    static std::vector<std::unique_ptr<LoadedFFmpeg>> kept;
    if (prefix.isEmpty()) {
        substitute.store(nullptr, std::memory_order_release);
        return;
    }
    std::lock_guard lock(guard);
    auto loaded = std::make_unique<LoadedFFmpeg>();
    load(*loaded, prefix.toStdString());
    report(*loaded);
    substitute.store(kept.emplace_back(std::move(loaded)).get(), std::memory_order_release);
}

} // namespace kit::audio
