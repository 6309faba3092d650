#include "kit/audio/audio_error.h"

extern "C" {
#include <libavutil/error.h>
}

namespace kit::audio {

AudioError ffmpegError(int code, const QString& what)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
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
