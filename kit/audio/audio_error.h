#pragma once
// How the audio kit reports a failure: a domain, a code within it and a sentence for people, the
// three values the application's log lines and alerts show. Operations that can fail return
// std::optional<AudioError> (nullopt: success) or hand one out beside a null result.

#include <QString>

namespace kit::audio {

struct AudioError {
    // "FFmpeg" (codes are FFmpeg's negative AVERROR values), "AudioFile" (the kit's own file
    // checks, codes below), "AudioDevice" (no device, or one that refused to start).
    QString domain;
    int code = 0;
    QString description;

    friend bool operator==(const AudioError&, const AudioError&) = default;
};

namespace error_code {
inline constexpr int kUnsupportedSettings = 1; // a format the recorder does not write
inline constexpr int kFolderMissing = 2;       // the file's folder does not exist
inline constexpr int kFolderNotWritable = 3;
inline constexpr int kNoAudioStream = 4;       // a file without sound in it
inline constexpr int kNotPrepared = 5;         // an operation out of order
inline constexpr int kWriteFailed = 6;         // the disk took no more (full, gone)
inline constexpr int kNotARecording = 7;       // a raw file that is not one of ours
inline constexpr int kStopped = 8;             // work given up when asked, to be done again later
inline constexpr int kNoCodecLibrary = 9;      // FFmpeg's libraries could not be loaded
inline constexpr int kNoDevice = 10;
inline constexpr int kDeviceFailed = 11;
inline constexpr int kNoCodec = 12;            // FFmpeg is there, but without the encoder or decoder
} // namespace error_code

inline constexpr const char* kFFmpegDomain = "FFmpeg";
inline constexpr const char* kFileDomain = "AudioFile";
inline constexpr const char* kDeviceDomain = "AudioDevice";

// An error of FFmpeg's, with its own text for the code; what says which step failed.
AudioError ffmpegError(int code, const QString& what);
AudioError fileError(int code, const QString& description);
AudioError deviceError(int code, const QString& description);

} // namespace kit::audio
