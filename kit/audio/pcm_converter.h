#pragma once
// Converts interleaved sound from one PcmFormat to another (sample type, rate and channel count),
// keeping state between calls so that a stream converted chunk by chunk sounds as one. Between two
// equal formats it copies. Backed by FFmpeg's resampler.

#include "kit/audio/pcm.h"

#include <QByteArray>

#include <memory>

struct SwrContext;

namespace kit::audio {

struct FFmpegLibrary;

class PcmConverter {
public:
    PcmConverter(const PcmFormat& from, const PcmFormat& to);
    ~PcmConverter();
    PcmConverter(const PcmConverter&) = delete;
    PcmConverter& operator=(const PcmConverter&) = delete;

    // False when the resampler could not be set up for these formats (or FFmpeg could not be loaded);
    // convert() then gives nothing.
    bool isValid() const { return valid_; }
    const PcmFormat& from() const { return from_; }
    const PcmFormat& to() const { return to_; }

    // Converts frames whole frames of `from` (bytes beyond them are ignored). A rate change holds
    // back a few frames until the next call or flush().
    QByteArray convert(const char* data, qint64 frames);
    QByteArray convert(const QByteArray& data) { return convert(data.constData(), data.size() / from_.bytesPerFrame()); }
    // The frames a rate change still holds.
    QByteArray flush();

private:
    QByteArray run(const std::uint8_t* const* in, int frames);

    PcmFormat from_;
    PcmFormat to_;
    const FFmpegLibrary* ff_ = nullptr;
    SwrContext* swr_ = nullptr;
    bool valid_ = false;
};

} // namespace kit::audio
