#include "kit/audio/ffmpeg_library.h"

#include "kit/audio/audio_file.h"

#include "kit/foundation/lazy_library.h"

#include <array>

namespace kit::audio {

namespace {

// In the order they depend on one another, each opened by the name the headers were made for, so
// that a library of another major version (another ABI) is never picked up.
enum Library { avutil, swresample, avcodec, avformat, kLibraryCount };

QString soname(const QString& prefix, Library library)
{
    switch (library) {
    case avutil: return prefix + QStringLiteral("avutil.so.%1").arg(LIBAVUTIL_VERSION_MAJOR);
    case swresample: return prefix + QStringLiteral("swresample.so.%1").arg(LIBSWRESAMPLE_VERSION_MAJOR);
    case avcodec: return prefix + QStringLiteral("avcodec.so.%1").arg(LIBAVCODEC_VERSION_MAJOR);
    case avformat: return prefix + QStringLiteral("avformat.so.%1").arg(LIBAVFORMAT_VERSION_MAJOR);
    case kLibraryCount: break;
    }
    return {};
}

QString processPrefix()
{
    return QStringLiteral("lib");
}

QString load(FFmpegLibrary& table, const QString& prefix)
{
    QString error;
    std::array<void*, kLibraryCount> handles{};
    for (int library = 0; library < kLibraryCount && error.isEmpty(); ++library)
        handles[library] = openLibrary(soname(prefix, Library(library)), error);
    if (error.isEmpty()) {
#define KIT_AUDIO_FFMPEG_RESOLVE(library, name) resolveFunction(handles[library], #name, table.name, error);
        KIT_AUDIO_FFMPEG_FUNCTIONS(KIT_AUDIO_FFMPEG_RESOLVE)
#undef KIT_AUDIO_FFMPEG_RESOLVE
    }
    if (!error.isEmpty()) {
        for (auto it = handles.rbegin(); it != handles.rend(); ++it)
            if (*it)
                closeLibrary(*it);
        return error;
    }
    // FFmpeg's own chatter would fill the application's log; its failures reach us as error codes.
    table.av_log_set_level(AV_LOG_FATAL);
    return {};
}

constinit LazyLibrary<FFmpegLibrary> library(load, processPrefix,
    "Audio: FFmpeg could not be loaded, recordings can be neither made nor played: %1");

} // namespace

const FFmpegLibrary* ffmpegLibrary(QString* error)
{
    return library.table(error);
}

void setFFmpegLibraryPrefixForTests(const QString& prefix)
{
    library.setNameForTests(prefix);
}

} // namespace kit::audio
