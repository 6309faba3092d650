#pragma once
// FFmpeg, loaded when a recording is first written or read rather than at every launch: linked in,
// its libraries and the hundred-odd they pull in would be mapped and relocated before the first
// window shows. Every FFmpeg function the audio kit calls goes through this table; the header's
// inline helpers (av_q2d and the like) are called directly.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libavutil/mathematics.h>
#include <libswresample/swresample.h>
}

#include <QString>

namespace kit::audio {

// Each function with the library that holds it; the signatures come from the headers, so a
// mismatch with what the code calls is a compile error.
#define KIT_AUDIO_FFMPEG_FUNCTIONS(X)           \
    X(avutil, av_log_set_level)                 \
    X(avutil, av_strerror)                      \
    X(avutil, av_channel_layout_default)        \
    X(avutil, av_channel_layout_copy)           \
    X(avutil, av_channel_layout_uninit)         \
    X(avutil, av_frame_alloc)                   \
    X(avutil, av_frame_free)                    \
    X(avutil, av_frame_get_buffer)              \
    X(avutil, av_frame_unref)                   \
    X(avutil, av_dict_get)                      \
    X(avutil, av_rescale_q)                     \
    X(swresample, swr_alloc_set_opts2)          \
    X(swresample, swr_init)                     \
    X(swresample, swr_free)                     \
    X(swresample, swr_get_out_samples)          \
    X(swresample, swr_convert)                  \
    X(avcodec, avcodec_find_encoder)            \
    X(avcodec, avcodec_alloc_context3)          \
    X(avcodec, avcodec_open2)                   \
    X(avcodec, avcodec_free_context)            \
    X(avcodec, avcodec_parameters_from_context) \
    X(avcodec, avcodec_parameters_to_context)   \
    X(avcodec, avcodec_send_frame)              \
    X(avcodec, avcodec_receive_packet)          \
    X(avcodec, avcodec_send_packet)             \
    X(avcodec, avcodec_receive_frame)           \
    X(avcodec, avcodec_flush_buffers)           \
    X(avcodec, av_packet_alloc)                 \
    X(avcodec, av_packet_free)                  \
    X(avcodec, av_packet_unref)                 \
    X(avcodec, av_packet_rescale_ts)            \
    X(avformat, avformat_alloc_output_context2) \
    X(avformat, avformat_new_stream)            \
    X(avformat, avformat_write_header)          \
    X(avformat, avformat_free_context)          \
    X(avformat, avformat_open_input)            \
    X(avformat, avformat_find_stream_info)      \
    X(avformat, avformat_close_input)           \
    X(avformat, av_find_best_stream)            \
    X(avformat, av_interleaved_write_frame)     \
    X(avformat, av_write_trailer)               \
    X(avformat, av_read_frame)                  \
    X(avformat, av_seek_frame)                  \
    X(avformat, avio_open)                      \
    X(avformat, avio_closep)

struct FFmpegLibrary {
#define KIT_AUDIO_FFMPEG_MEMBER(library, name) decltype(&::name) name = nullptr;
    KIT_AUDIO_FFMPEG_FUNCTIONS(KIT_AUDIO_FFMPEG_MEMBER)
#undef KIT_AUDIO_FFMPEG_MEMBER
};

// The loaded table, or null when a library or one of its functions is missing; then error (when
// given) says why. Loads on the first call, once for the process, from any thread; a failure is
// logged once.
const FFmpegLibrary* ffmpegLibrary(QString* error = nullptr);

// setFFmpegLibraryPrefixForTests() is declared in audio_file.h, which tests include.

} // namespace kit::audio
