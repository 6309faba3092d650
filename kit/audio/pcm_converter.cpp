/*
 * Converts interleaved sound between PcmFormats through FFmpeg's resampler, reached through the
 * lazily loaded function table. The constructor settles one of three states: invalid, plain copy
 * for equal formats, or a resampler context. convert() and flush() both hand their input to run(),
 * which sizes its output from the resampler's own estimate.
 */
#include "kit/audio/pcm_converter.h"

#include "kit/audio/ffmpeg_library.h"

namespace kit::audio {

namespace {
AVSampleFormat avFormat(SampleType type)
{
    switch (type) {
    case SampleType::UInt8: return AV_SAMPLE_FMT_U8;
    case SampleType::Int16: return AV_SAMPLE_FMT_S16;
    case SampleType::Int32: return AV_SAMPLE_FMT_S32;
    case SampleType::Float: return AV_SAMPLE_FMT_FLT;
    }
    return AV_SAMPLE_FMT_NONE;
}
} // namespace

PcmConverter::PcmConverter(const PcmFormat& from, const PcmFormat& to) : from_(from), to_(to)
{
    if (!from.isValid() || !to.isValid())
        return;
    if (from == to) {
        valid_ = true;
        return;
    }
    // Equal formats returned above, so copying works even when FFmpeg cannot be loaded.
    ff_ = ffmpegLibrary();
    if (!ff_)
        return;
    AVChannelLayout inLayout;
    AVChannelLayout outLayout;
    ff_->av_channel_layout_default(&inLayout, from.channels);
    ff_->av_channel_layout_default(&outLayout, to.channels);
    const int status = ff_->swr_alloc_set_opts2(&swr_, &outLayout, avFormat(to.type), to.sampleRate, &inLayout,
                                                avFormat(from.type), from.sampleRate, 0, nullptr);
    ff_->av_channel_layout_uninit(&inLayout);
    ff_->av_channel_layout_uninit(&outLayout);
    // Valid only when both allocation and init succeed; the destructor frees swr_ either way.
    valid_ = status >= 0 && ff_->swr_init(swr_) >= 0;
}

PcmConverter::~PcmConverter()
{
    if (swr_)
        ff_->swr_free(&swr_);
}

QByteArray PcmConverter::convert(const char* data, qint64 frames)
{
    if (!valid_ || frames <= 0)
        return {};
    // No resampler means equal formats, so the bytes are copied: 100 stereo Int16 frames give 400
    // bytes.
    if (!swr_)
        return QByteArray(data, frames * from_.bytesPerFrame());
    const auto* in = reinterpret_cast<const std::uint8_t*>(data);
    return run(&in, int(frames));
}

QByteArray PcmConverter::flush()
{
    if (!valid_ || !swr_)
        return {};
    // Null input of zero frames drains what the resampler holds back.
    return run(nullptr, 0);
}

QByteArray PcmConverter::run(const std::uint8_t* const* in, int frames)
{
    const int room = ff_->swr_get_out_samples(swr_, frames);
    if (room <= 0)
        return {};
    QByteArray out(qsizetype(room) * to_.bytesPerFrame(), Qt::Uninitialized);
    auto* outData = reinterpret_cast<std::uint8_t*>(out.data());
    const int made = ff_->swr_convert(swr_, &outData, room, const_cast<const std::uint8_t**>(in), frames);
    // A negative count from an error leaves an empty result; otherwise it trims to the frames
    // actually made.
    out.resize(made > 0 ? qsizetype(made) * to_.bytesPerFrame() : 0);
    return out;
}

} // namespace kit::audio
