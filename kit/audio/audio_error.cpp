/*
 * Builds AudioError values for the three domains. An FFmpeg code gets FFmpeg's own text when the
 * library loads, and a plain "error N" otherwise.
 */
#include "kit/audio/audio_error.h"

#include "kit/audio/ffmpeg_library.h"

#include <cstdio>

namespace kit::audio {

AudioError ffmpegError(int code, const QString& what)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    if (const FFmpegLibrary* ff = ffmpegLibrary())
        ff->av_strerror(code, text, sizeof text);
    else
        std::snprintf(text, sizeof text, "error %d", code);
    // The failed step comes first, then FFmpeg's text after a colon.
    return {QString::fromLatin1(kFFmpegDomain), code, QStringLiteral("%1: %2").arg(what, QString::fromUtf8(text))};
}

AudioError fileError(int code, const QString& description)
{
    return {QString::fromLatin1(kFileDomain), code, description};
}

AudioError deviceError(int code, const QString& description)
{
    return {QString::fromLatin1(kDeviceDomain), code, description};
}

} // namespace kit::audio
