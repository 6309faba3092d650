#pragma once
// Recording files: sound written as Apple Lossless (ALAC) in an MPEG-4 audio file (.m4a) and read
// back from any file FFmpeg reads.
//
// Writing. AudioFileWriter takes interleaved 16-bit frames as they come and encodes them a codec
// frame at a time; finish() encodes the rest and writes the file's index, without which the file
// cannot be read. A writer that goes away unfinished finishes the file itself, so a recording
// stopped by anything keeps what was recorded.
//
// Reading. AudioFileReader decodes a file's first sound stream to interleaved 16-bit frames at the
// file's own rate and channel count, from the start or from any moment it seeks to (exact to the
// frame). ALAC decodes to exactly the frames that were written.
//
// Errors: every failure is an AudioError; a writer keeps its first failure and answers it again
// from every later call, writing nothing more.

#include "kit/audio/audio_error.h"

#include <QString>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <vector>

// FFmpeg's types, kept out of this header.
struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
struct SwrContext;

namespace kit::audio {

struct FFmpegLibrary;

// What a recorder is asked to write, field for field as the tablet's recorder takes it.
struct RecordSettings {
    enum class Format { AppleLossless, LinearPCM };
    Format format = Format::AppleLossless;
    double sampleRate = 22050.0;
    int channels = 1;
    int linearPCMBitDepth = 16;
    bool linearPCMIsBigEndian = false;
    bool linearPCMIsFloat = false;
    // Bit rate and bit depth hint of the encoder; a lossless encoder has no use for either.
    int encoderBitRate = 64;
    int encoderBitDepthHint = 16;

    friend bool operator==(const RecordSettings&, const RecordSettings&) = default;
};

// Whether the writer writes these settings: Apple Lossless from 16-bit little-endian integer
// samples, 8,000 to 192,000 frames a second, 1 or 2 channels. The reason when it does not.
std::optional<AudioError> checkRecordSettings(const RecordSettings& settings);

// Whether a file of these settings can be written on this computer: the settings are taken, and
// FFmpeg's libraries load and open their Apple Lossless encoder for them. The reason when not
// (kNoCodecLibrary, kNoCodec). Loads FFmpeg on its first call.
std::optional<AudioError> checkEncoder(const RecordSettings& settings);

// Whether the error says that this computer lacks what makes or plays every recording (FFmpeg's
// libraries, or their encoder or decoder), rather than something about one file.
bool isMissingCodec(const AudioError& error);

class AudioFileWriter {
public:
    // Creates (or replaces) the file at path for settings. Null with error set when the settings
    // are refused or the file cannot be made.
    static std::unique_ptr<AudioFileWriter> create(const std::filesystem::path& path, const RecordSettings& settings,
                                                   AudioError& error);
    ~AudioFileWriter();
    AudioFileWriter(const AudioFileWriter&) = delete;
    AudioFileWriter& operator=(const AudioFileWriter&) = delete;

    // Appends interleaved samples; a trailing part frame (fewer samples than channels) is dropped.
    std::optional<AudioError> write(std::span<const std::int16_t> samples);
    // Encodes what is held and completes the file. Further calls answer the same.
    std::optional<AudioError> finish();

    std::int64_t framesWritten() const { return frames_; }
    int sampleRate() const { return rate_; }
    int channels() const { return channels_; }
    const std::filesystem::path& path() const { return path_; }

private:
    AudioFileWriter() = default;
    std::optional<AudioError> encodeHeld(bool lastFrame);
    std::optional<AudioError> encode(AVFrame* frame);
    std::optional<AudioError> fail(const AudioError& error);

    std::filesystem::path path_;
    const FFmpegLibrary* ff_ = nullptr;
    AVFormatContext* format_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    AVStream* stream_ = nullptr;
    AVPacket* packet_ = nullptr;
    std::vector<std::int16_t> held_; // interleaved samples waiting for a whole codec frame
    int frameSize_ = 0;              // frames per codec frame
    int rate_ = 0;
    int channels_ = 0;
    std::int64_t frames_ = 0;        // accepted so far
    std::int64_t nextPts_ = 0;
    bool finished_ = false;
    std::optional<AudioError> failure_;
};

struct AudioStreamInfo {
    QString container;     // FFmpeg's demuxer names, e.g. "mov,mp4,m4a,3gp,3g2,mj2"
    QString majorBrand;    // of an MPEG-4 file, e.g. "M4A "
    QString codec;         // e.g. "alac"
    int sampleRate = 0;
    int channels = 0;
    int bitsPerSample = 0; // of the stored samples (16 for our recordings)
    double duration = 0;   // seconds
};

class AudioFileReader {
public:
    // Opens path and its first sound stream. Null with error set when it cannot be read.
    static std::unique_ptr<AudioFileReader> open(const std::filesystem::path& path, AudioError& error);
    ~AudioFileReader();
    AudioFileReader(const AudioFileReader&) = delete;
    AudioFileReader& operator=(const AudioFileReader&) = delete;

    const AudioStreamInfo& info() const { return info_; }

    // Decodes up to maxFrames frames into out (room for maxFrames * channels samples). Returns how
    // many; 0 at the end of the sound or after an error (lastError()).
    std::int64_t read(std::int16_t* out, std::int64_t maxFrames);
    // Moves to seconds from the start (clamped to the sound); the next read starts exactly there.
    std::optional<AudioError> seek(double seconds);
    // The frame the next read starts at.
    std::int64_t position() const { return position_; }
    const std::optional<AudioError>& lastError() const { return error_; }

private:
    AudioFileReader() = default;
    // Decodes the next frame into pending_; false at the end or on error.
    bool decodeMore();

    const FFmpegLibrary* ff_ = nullptr;
    AVFormatContext* format_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    SwrContext* swr_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVFrame* frame_ = nullptr;
    int streamIndex_ = -1;
    AudioStreamInfo info_;
    std::vector<std::int16_t> pending_; // decoded, not yet read
    std::size_t pendingStart_ = 0;      // samples of pending_ already read
    std::int64_t position_ = 0;
    std::int64_t skip_ = 0;             // frames still to drop after a seek
    bool drained_ = false;
    bool awaitingStart_ = false;        // a seek happened; the next frame's start is not known yet
    std::optional<AudioError> error_;
};

// A whole file decoded at once: its stream and every sample.
struct AudioData {
    AudioStreamInfo info;
    std::vector<std::int16_t> samples; // interleaved
};
std::optional<AudioData> readAudioFile(const std::filesystem::path& path, AudioError& error);

// For tests: FFmpeg's libraries are looked for under names starting with prefix ("lib" normally) in
// place of the ones this process loaded, until called with an empty prefix. Not while audio work
// is under way.
void setFFmpegLibraryPrefixForTests(const QString& prefix);

} // namespace kit::audio
