/*
 * Records and plays Apple Lossless sound through an FFmpeg loaded at run time. Settings are
 * checked before anything opens. The writer gathers interleaved 16-bit samples, encodes them in
 * the encoder's frame size as planar frames and muxes the packets into an MPEG-4 audio file;
 * finish drains the encoder and writes the trailer. The reader decodes the best audio stream of
 * any file FFmpeg opens, converts each frame to interleaved 16-bit samples in a pending buffer,
 * and after a seek drops the samples before the target. A writer keeps the first error it meets
 * and answers it from then on.
 */
#include "kit/audio/audio_file.h"

#include "kit/audio/ffmpeg_library.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kit::audio {

namespace {

// Without FFmpeg no recording can be made or played; the load's failure was logged once already.
const FFmpegLibrary* loadFFmpeg(AudioError& error)
{
    // The loader fills why when it fails, and that reason goes into the sentence. error is left
    // alone on success, so callers test the returned pointer.
    QString why;
    const FFmpegLibrary* ff = ffmpegLibrary(&why);
    if (!ff)
        error = fileError(error_code::kNoCodecLibrary,
                          QStringLiteral("Recordings cannot be made or played: the sound libraries are missing (%1).")
                              .arg(why));
    return ff;
}

QString pathText(const std::filesystem::path& path)
{
    return QString::fromStdString(path.string());
}

// The Apple Lossless encoder opened for rate and channels (with its header apart from the packets
// when the container keeps it so); null with error set when FFmpeg has none or refuses them.
AVCodecContext* openEncoder(const FFmpegLibrary* ff, int rate, int channels, bool globalHeader, AudioError& error)
{
    // Only the ALAC encoder is looked for; its absence is kNoCodec, which isMissingCodec groups
    // with a missing library.
    const AVCodec* encoder = ff->avcodec_find_encoder(AV_CODEC_ID_ALAC);
    if (!encoder) {
        error = fileError(error_code::kNoCodec,
                          QStringLiteral("Recordings cannot be made: FFmpeg's libavcodec has no Apple Lossless encoder."));
        return nullptr;
    }
    AVCodecContext* codec = ff->avcodec_alloc_context3(encoder);
    if (!codec) {
        error = ffmpegError(AVERROR(ENOMEM), QStringLiteral("Cannot start the Apple Lossless encoder"));
        return nullptr;
    }
    // Planar samples: write receives interleaved ones, so encodeHeld splits them into one plane
    // per channel.
    codec->sample_fmt = AV_SAMPLE_FMT_S16P;
    codec->sample_rate = rate;
    ff->av_channel_layout_default(&codec->ch_layout, channels);
    // One tick per sample frame, so pts counts frames: at 44100 Hz with frames of 4096, the tenth
    // encoded frame starts at pts 36864.
    codec->time_base = AVRational{1, rate};
    // The muxer may want the codec header in the stream parameters rather than in the packets;
    // checkEncoder passes false because no file is made.
    if (globalHeader)
        codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // On failure the context is freed here, so a null return leaves nothing to free.
    if (const int status = ff->avcodec_open2(codec, encoder, nullptr); status < 0) {
        ff->avcodec_free_context(&codec);
        error = ffmpegError(status, QStringLiteral("Cannot start the Apple Lossless encoder"));
        return nullptr;
    }
    return codec;
}

} // namespace

std::optional<AudioError> checkRecordSettings(const RecordSettings& s)
{
    auto refuse = [](const QString& why) { return fileError(error_code::kUnsupportedSettings, why); };
    if (s.format != RecordSettings::Format::AppleLossless)
        return refuse(QStringLiteral("Only Apple Lossless recordings are written."));
    // Only the interleaved little-endian 16-bit integer layout that write copies is accepted.
    if (s.linearPCMBitDepth != 16 || s.linearPCMIsFloat || s.linearPCMIsBigEndian)
        return refuse(QStringLiteral("Recordings are made from 16-bit little-endian integer samples."));
    // The negated range test also refuses NaN, which fails both comparisons. The floor test
    // refuses rates such as 44100.5, because the rate becomes an int time base.
    if (!(s.sampleRate >= 8000 && s.sampleRate <= 192000) || s.sampleRate != std::floor(s.sampleRate))
        return refuse(QStringLiteral("The sample rate %1 is not supported.").arg(s.sampleRate));
    if (s.channels < 1 || s.channels > 2)
        return refuse(QStringLiteral("%1 channels are not supported.").arg(s.channels));
    return std::nullopt;
}

std::optional<AudioError> checkEncoder(const RecordSettings& settings)
{
    if (auto refused = checkRecordSettings(settings))
        return refused;
    AudioError error;
    const FFmpegLibrary* ff = loadFFmpeg(error);
    if (!ff)
        return error;
    // Opens a real encoder and frees it at once, so a caller learns before recording whether this
    // FFmpeg takes the settings.
    AVCodecContext* codec = openEncoder(ff, int(settings.sampleRate), settings.channels, false, error);
    if (!codec)
        return error;
    ff->avcodec_free_context(&codec);
    return std::nullopt;
}

bool isMissingCodec(const AudioError& error)
{
    // Only the two file-domain codes about absent libraries or codecs count; an FFmpeg-domain
    // failure of a present encoder does not.
    return error.domain == QLatin1String(kFileDomain) &&
           (error.code == error_code::kNoCodecLibrary || error.code == error_code::kNoCodec);
}

// ---- writing -----------------------------------------------------------------------------------

std::unique_ptr<AudioFileWriter> AudioFileWriter::create(const std::filesystem::path& path,
                                                         const RecordSettings& settings, AudioError& error)
{
    if (auto refused = checkRecordSettings(settings)) {
        error = *refused;
        return nullptr;
    }
    const FFmpegLibrary* ff = loadFFmpeg(error);
    if (!ff)
        return nullptr;
    // Each early return below drops w, and its destructor frees the parts made so far. packet_ is
    // still null then, so no finish is tried.
    std::unique_ptr<AudioFileWriter> w(new AudioFileWriter);
    w->ff_ = ff;
    w->path_ = path;
    w->rate_ = int(settings.sampleRate);
    w->channels_ = settings.channels;
    const std::string file = path.string();

    // The MPEG-4 audio muxer whatever the name says: these files are always .m4a.
    int status = ff->avformat_alloc_output_context2(&w->format_, nullptr, "ipod", file.c_str());
    if (status < 0) {
        error = ffmpegError(status, QStringLiteral("Cannot make an MPEG-4 audio file"));
        return nullptr;
    }
    w->codec_ = openEncoder(ff, w->rate_, w->channels_, (w->format_->oformat->flags & AVFMT_GLOBALHEADER) != 0, error);
    if (!w->codec_)
        return nullptr;
    // When the encoder gives no frame size, frames of 4096 are made.
    w->frameSize_ = w->codec_->frame_size > 0 ? w->codec_->frame_size : 4096;

    w->stream_ = ff->avformat_new_stream(w->format_, nullptr);
    // When avformat_new_stream fails, status is still the non-negative result of the muxer
    // allocation, so ENOMEM is reported instead.
    if (!w->stream_ || (status = ff->avcodec_parameters_from_context(w->stream_->codecpar, w->codec_)) < 0) {
        error = ffmpegError(status < 0 ? status : AVERROR(ENOMEM), QStringLiteral("Cannot add the sound stream"));
        return nullptr;
    }
    w->stream_->time_base = w->codec_->time_base;

    if ((status = ff->avio_open(&w->format_->pb, file.c_str(), AVIO_FLAG_WRITE)) < 0) {
        error = ffmpegError(status, QStringLiteral("Cannot create %1").arg(pathText(path)));
        return nullptr;
    }
    // A failed header leaves an unusable file, so the file is closed and removed; an error from
    // the removal is ignored.
    if ((status = ff->avformat_write_header(w->format_, nullptr)) < 0) {
        error = ffmpegError(status, QStringLiteral("Cannot write the start of %1").arg(pathText(path)));
        ff->avio_closep(&w->format_->pb);
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        return nullptr;
    }
    // packet_ is made last: the destructor takes its presence to mean the header was written and
    // finish is due.
    w->packet_ = ff->av_packet_alloc();
    return w;
}

AudioFileWriter::~AudioFileWriter()
{
    // A writer dropped without finish still gets its held frames encoded and its trailer written,
    // but any error from that is lost.
    if (packet_)
        finish();
    ff_->av_packet_free(&packet_);
    ff_->avcodec_free_context(&codec_);
    if (format_ && format_->pb)
        ff_->avio_closep(&format_->pb);
    ff_->avformat_free_context(format_);
}

// Keeps only the first error and answers it to every later call, so the reported cause is the one
// that broke the file.
std::optional<AudioError> AudioFileWriter::fail(const AudioError& error)
{
    if (!failure_)
        failure_ = error;
    return failure_;
}

std::optional<AudioError> AudioFileWriter::write(std::span<const std::int16_t> samples)
{
    if (failure_)
        return failure_;
    if (finished_)
        return fileError(error_code::kNotPrepared, QStringLiteral("The recording file is already complete."));
    // Only whole frames are taken: with 2 channels and 5 samples, 4 are kept and the odd one is
    // dropped, not carried to the next call.
    const std::size_t whole = samples.size() - samples.size() % std::size_t(channels_);
    held_.insert(held_.end(), samples.begin(), samples.begin() + std::ptrdiff_t(whole));
    frames_ += std::int64_t(whole) / channels_;
    // Encodes in steps of frameSize_ frames; a remainder smaller than that waits in held_ for more
    // samples or for finish.
    while (held_.size() >= std::size_t(frameSize_) * std::size_t(channels_)) {
        if (auto error = encodeHeld(false))
            return error;
    }
    return std::nullopt;
}

std::optional<AudioError> AudioFileWriter::encodeHeld(bool lastFrame)
{
    // Takes at most one encoder frame, and a short one only as the last. With frameSize_ 4096 and
    // 1000 frames held, write does nothing and finish encodes the 1000.
    const int frames = int(std::min<std::size_t>(std::size_t(frameSize_), held_.size() / std::size_t(channels_)));
    if (frames == 0 || (frames < frameSize_ && !lastFrame))
        return std::nullopt;
    AVFrame* frame = ff_->av_frame_alloc();
    frame->nb_samples = frames;
    frame->format = codec_->sample_fmt;
    frame->sample_rate = rate_;
    ff_->av_channel_layout_copy(&frame->ch_layout, &codec_->ch_layout);
    if (const int status = ff_->av_frame_get_buffer(frame, 0); status < 0) {
        ff_->av_frame_free(&frame);
        return fail(ffmpegError(status, QStringLiteral("Cannot hold a frame of sound")));
    }
    // The encoder takes one plane per channel.
    for (int c = 0; c < channels_; ++c) {
        auto* plane = reinterpret_cast<std::int16_t*>(frame->data[c]);
        for (int i = 0; i < frames; ++i)
            plane[i] = held_[std::size_t(i) * std::size_t(channels_) + std::size_t(c)];
    }
    // pts moves on by the frames handed in, matching the 1/rate time base set in openEncoder.
    frame->pts = nextPts_;
    nextPts_ += frames;
    // The frames leave held_ before encoding, so they are gone even if encode fails, and fail
    // keeps that error.
    held_.erase(held_.begin(), held_.begin() + std::ptrdiff_t(frames) * channels_);
    auto error = encode(frame);
    ff_->av_frame_free(&frame);
    return error;
}

std::optional<AudioError> AudioFileWriter::encode(AVFrame* frame)
{
    // The null frame that finish passes starts the drain, after which receiving packets ends in
    // AVERROR_EOF.
    int status = ff_->avcodec_send_frame(codec_, frame);
    if (status < 0)
        return fail(ffmpegError(status, QStringLiteral("Cannot encode the sound")));
    // Writes every packet ready now. EAGAIN (the encoder wants more input) and EOF (the drain is
    // done) both end the loop without an error.
    for (;;) {
        status = ff_->avcodec_receive_packet(codec_, packet_);
        if (status == AVERROR(EAGAIN) || status == AVERROR_EOF)
            return std::nullopt;
        if (status < 0)
            return fail(ffmpegError(status, QStringLiteral("Cannot encode the sound")));
        // Rescaled because writing the header may change the stream's time base from the codec's.
        ff_->av_packet_rescale_ts(packet_, codec_->time_base, stream_->time_base);
        packet_->stream_index = stream_->index;
        if ((status = ff_->av_interleaved_write_frame(format_, packet_)) < 0)
            return fail(ffmpegError(status, QStringLiteral("Cannot write %1").arg(pathText(path_))));
    }
}

std::optional<AudioError> AudioFileWriter::finish()
{
    // A second call answers the same outcome without touching the file again.
    if (finished_)
        return failure_;
    finished_ = true;
    // Each step runs only if the one before returned no error: held frames are encoded, then the
    // encoder drained, then the trailer written. The file is closed in every case.
    if (!failure_ && !encodeHeld(true) && !encode(nullptr)) {
        if (const int status = ff_->av_write_trailer(format_); status < 0)
            fail(ffmpegError(status, QStringLiteral("Cannot complete %1").arg(pathText(path_))));
    }
    if (format_->pb) {
        if (const int status = ff_->avio_closep(&format_->pb); status < 0)
            fail(ffmpegError(status, QStringLiteral("Cannot close %1").arg(pathText(path_))));
    }
    return failure_;
}

// ---- reading -----------------------------------------------------------------------------------

std::unique_ptr<AudioFileReader> AudioFileReader::open(const std::filesystem::path& path, AudioError& error)
{
    const FFmpegLibrary* ff = loadFFmpeg(error);
    if (!ff)
        return nullptr;
    std::unique_ptr<AudioFileReader> r(new AudioFileReader);
    r->ff_ = ff;
    const std::string file = path.string();
    // On failure avformat_open_input frees the context and leaves format_ null, so the destructor
    // has nothing to close.
    int status = ff->avformat_open_input(&r->format_, file.c_str(), nullptr, nullptr);
    if (status < 0) {
        error = ffmpegError(status, QStringLiteral("Cannot open %1").arg(pathText(path)));
        return nullptr;
    }
    if ((status = ff->avformat_find_stream_info(r->format_, nullptr)) < 0) {
        error = ffmpegError(status, QStringLiteral("Cannot read %1").arg(pathText(path)));
        return nullptr;
    }
    const AVCodec* decoder = nullptr;
    // FFmpeg picks the audio stream and its decoder. AVERROR_DECODER_NOT_FOUND means a stream
    // exists but no decoder for it, which is reported apart from a file without sound.
    r->streamIndex_ = ff->av_find_best_stream(r->format_, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (r->streamIndex_ == AVERROR_DECODER_NOT_FOUND) {
        error = fileError(error_code::kNoCodec,
                          QStringLiteral("%1 cannot be played: FFmpeg's libavcodec has no decoder for its sound.")
                              .arg(pathText(path)));
        return nullptr;
    }
    if (r->streamIndex_ < 0 || !decoder) {
        error = fileError(error_code::kNoAudioStream, QStringLiteral("%1 holds no sound.").arg(pathText(path)));
        return nullptr;
    }
    const AVStream* stream = r->format_->streams[r->streamIndex_];
    r->codec_ = ff->avcodec_alloc_context3(decoder);
    if ((status = ff->avcodec_parameters_to_context(r->codec_, stream->codecpar)) < 0 ||
        (status = ff->avcodec_open2(r->codec_, decoder, nullptr)) < 0) {
        error = ffmpegError(status, QStringLiteral("Cannot decode %1").arg(pathText(path)));
        return nullptr;
    }
    const int channels = r->codec_->ch_layout.nb_channels;
    const int rate = r->codec_->sample_rate;
    // The channel count and rate size the pending buffer and form the 1/rate time base used in
    // seeking, so zero is refused here.
    if (channels <= 0 || rate <= 0) {
        error = fileError(error_code::kNoAudioStream, QStringLiteral("%1 holds no usable sound.").arg(pathText(path)));
        return nullptr;
    }
    // The layout and rate are the same on both sides, so the converter only changes the sample
    // format to interleaved 16-bit, whatever the decoder yields.
    AVChannelLayout layout;
    ff->av_channel_layout_default(&layout, channels);
    status = ff->swr_alloc_set_opts2(&r->swr_, &layout, AV_SAMPLE_FMT_S16, rate, &layout, r->codec_->sample_fmt, rate,
                                     0, nullptr);
    ff->av_channel_layout_uninit(&layout);
    if (status < 0 || (status = ff->swr_init(r->swr_)) < 0) {
        error = ffmpegError(status, QStringLiteral("Cannot convert the sound of %1").arg(pathText(path)));
        return nullptr;
    }
    r->packet_ = ff->av_packet_alloc();
    r->frame_ = ff->av_frame_alloc();

    AudioStreamInfo& info = r->info_;
    info.container = QString::fromLatin1(r->format_->iformat->name);
    if (const AVDictionaryEntry* brand = ff->av_dict_get(r->format_->metadata, "major_brand", nullptr, 0))
        info.majorBrand = QString::fromLatin1(brand->value);
    info.codec = QString::fromLatin1(decoder->name);
    info.sampleRate = rate;
    info.channels = channels;
    // The decoder's raw sample depth is preferred; when it reports none, the depth coded in the
    // stream is used.
    info.bitsPerSample = r->codec_->bits_per_raw_sample > 0 ? r->codec_->bits_per_raw_sample
                                                            : stream->codecpar->bits_per_coded_sample;
    // The stream's duration is taken in its own time base first, then the container's in
    // AV_TIME_BASE units; with neither, duration is left as it was.
    if (stream->duration != AV_NOPTS_VALUE)
        info.duration = double(stream->duration) * av_q2d(stream->time_base);
    else if (r->format_->duration != AV_NOPTS_VALUE)
        info.duration = double(r->format_->duration) / AV_TIME_BASE;
    return r;
}

AudioFileReader::~AudioFileReader()
{
    ff_->av_frame_free(&frame_);
    ff_->av_packet_free(&packet_);
    ff_->swr_free(&swr_);
    ff_->avcodec_free_context(&codec_);
    ff_->avformat_close_input(&format_);
}

// Appends one decoded frame to pending_ as interleaved samples per call. It answers false once the
// decoder is drained or an error is kept. Frames are pulled first, and packets are read only when
// the decoder answers EAGAIN.
bool AudioFileReader::decodeMore()
{
    if (drained_ || error_)
        return false;
    const AVStream* stream = format_->streams[streamIndex_];
    for (;;) {
        int status = ff_->avcodec_receive_frame(codec_, frame_);
        if (status == 0) {
            if (awaitingStart_) {
                // Where the first frame after a seek starts decides how much of it to drop.
                std::int64_t pts = frame_->best_effort_timestamp;
                if (pts != AV_NOPTS_VALUE) {
                    if (stream->start_time != AV_NOPTS_VALUE)
                        pts -= stream->start_time;
                    const std::int64_t first =
                        ff_->av_rescale_q(pts, stream->time_base, AVRational{1, info_.sampleRate});
                    // Frames from the first frame's start up to the seek target: a seek to frame
                    // 48000 that lands on a frame starting at 44100 drops 3900 frames.
                    skip_ = std::max<std::int64_t>(0, position_ - first);
                }
                awaitingStart_ = false;
            }
            // Room for every sample the converter may put out, including any it still holds.
            const int room = ff_->swr_get_out_samples(swr_, frame_->nb_samples);
            const std::size_t start = pending_.size();
            pending_.resize(start + std::size_t(std::max(room, 0)) * std::size_t(info_.channels));
            auto* out = reinterpret_cast<std::uint8_t*>(pending_.data() + start);
            auto** in = const_cast<const std::uint8_t**>(frame_->extended_data);
            const int made = ff_->swr_convert(swr_, &out, room, in, frame_->nb_samples);
            ff_->av_frame_unref(frame_);
            // Shrunk to what was made, which may be less than the room.
            pending_.resize(start + std::size_t(std::max(made, 0)) * std::size_t(info_.channels));
            return true;
        }
        if (status == AVERROR_EOF) {
            drained_ = true;
            return false;
        }
        if (status != AVERROR(EAGAIN)) {
            error_ = ffmpegError(status, QStringLiteral("Cannot decode the sound"));
            return false;
        }
        status = ff_->av_read_frame(format_, packet_);
        if (status == AVERROR_EOF) {
            // At the end of the file a null packet starts the drain; the loop then receives the
            // last frames and finally AVERROR_EOF.
            ff_->avcodec_send_packet(codec_, nullptr);
            continue;
        }
        if (status < 0) {
            error_ = ffmpegError(status, QStringLiteral("Cannot read the sound"));
            return false;
        }
        // Packets of other streams are not decoded; status then keeps the non-negative result of
        // av_read_frame and passes the check below.
        if (packet_->stream_index == streamIndex_)
            status = ff_->avcodec_send_packet(codec_, packet_);
        ff_->av_packet_unref(packet_);
        if (status < 0 && status != AVERROR(EAGAIN) && status != AVERROR_EOF) {
            error_ = ffmpegError(status, QStringLiteral("Cannot decode the sound"));
            return false;
        }
    }
}

// Fills out from pending_ and decodes more whenever it runs dry, dropping skip_ frames first after
// a seek. It answers fewer than maxFrames only at the end or on an error, which lastError then
// tells.
std::int64_t AudioFileReader::read(std::int16_t* out, std::int64_t maxFrames)
{
    const auto channels = std::size_t(info_.channels);
    std::int64_t got = 0;
    while (got < maxFrames) {
        // pending_ is cleared only once it is used up, so pendingStart_ always indexes into it.
        if (pendingStart_ == pending_.size()) {
            pending_.clear();
            pendingStart_ = 0;
            if (!decodeMore())
                break;
            continue;
        }
        const auto available = std::int64_t((pending_.size() - pendingStart_) / channels);
        // Dropped frames do not advance position_, which already holds the seek target.
        if (skip_ > 0) {
            const std::int64_t drop = std::min(skip_, available);
            pendingStart_ += std::size_t(drop) * channels;
            skip_ -= drop;
            continue;
        }
        const std::int64_t n = std::min(available, maxFrames - got);
        std::memcpy(out + std::size_t(got) * channels, pending_.data() + pendingStart_,
                    std::size_t(n) * channels * sizeof(std::int16_t));
        pendingStart_ += std::size_t(n) * channels;
        got += n;
        position_ += n;
    }
    return got;
}

std::optional<AudioError> AudioFileReader::seek(double seconds)
{
    // The target is clamped to 0 through the duration in frames: 2.5 s at 44100 Hz is frame
    // 110250. A seek past the end stops at the last frame.
    const auto total = std::int64_t(std::llround(info_.duration * info_.sampleRate));
    const std::int64_t target = std::clamp<std::int64_t>(std::llround(std::max(0.0, seconds) * info_.sampleRate), 0, total);
    const AVStream* stream = format_->streams[streamIndex_];
    // The stream time base plus its start time, the reverse of what decodeMore does with a frame's
    // timestamp.
    std::int64_t ts = ff_->av_rescale_q(target, AVRational{1, info_.sampleRate}, stream->time_base);
    if (stream->start_time != AV_NOPTS_VALUE)
        ts += stream->start_time;
    // AVSEEK_FLAG_BACKWARD lands at or before the target, and decodeMore works out how much of the
    // first frame to drop.
    if (const int status = ff_->av_seek_frame(format_, streamIndex_, ts, AVSEEK_FLAG_BACKWARD); status < 0)
        return ffmpegError(status, QStringLiteral("Cannot move in the sound"));
    // All decoding state is reset, including drained_ and a kept error, so a reader that reached
    // the end can play again after seeking.
    ff_->avcodec_flush_buffers(codec_);
    pending_.clear();
    pendingStart_ = 0;
    drained_ = false;
    error_.reset();
    position_ = target;
    skip_ = 0;
    awaitingStart_ = true;
    return std::nullopt;
}

std::optional<AudioData> readAudioFile(const std::filesystem::path& path, AudioError& error)
{
    auto reader = AudioFileReader::open(path, error);
    if (!reader)
        return std::nullopt;
    AudioData data;
    data.info = reader->info();
    // Reads until read answers 0, then uses lastError to tell an end caused by an error from the
    // real end.
    constexpr std::int64_t kChunk = 4096;
    std::vector<std::int16_t> chunk(std::size_t(kChunk) * std::size_t(data.info.channels));
    while (const std::int64_t n = reader->read(chunk.data(), kChunk))
        data.samples.insert(data.samples.end(), chunk.begin(), chunk.begin() + std::ptrdiff_t(n) * data.info.channels);
    if (reader->lastError()) {
        error = *reader->lastError();
        return std::nullopt;
    }
    return data;
}

} // namespace kit::audio
