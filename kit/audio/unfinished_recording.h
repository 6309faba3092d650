#pragma once
// Recordings survive whatever ends them. While a recording runs, its sound goes as it comes into a
// raw file of its own (a short header naming the recording's file, its rate and channels, then the
// 16-bit samples), written straight through to the system with every chunk; the recording's .m4a
// is made from it when the recording stops. A recording cut off by a crash, a kill or a full disk
// leaves its raw file behind, and recoverUnfinishedRecordings() turns it into the .m4a it was to
// become at the next start.
//
// Raw files lie in unfinishedRecordingsFolder(), not beside the recordings, so no list of a
// notebook's recordings ever offers one that is still being made.
//
// Threading: any one thread at a time.

#include "kit/audio/audio_error.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>

namespace kit::audio {

// Application Support/"Unfinished recordings" unless set (tests set their own; empty: back to
// that default).
std::filesystem::path unfinishedRecordingsFolder();
void setUnfinishedRecordingsFolder(const std::filesystem::path& folder);

class RawRecording {
public:
    // Creates a raw file in unfinishedRecordingsFolder() for the recording destination.
    static std::unique_ptr<RawRecording> create(const std::filesystem::path& destination, int rate, int channels,
                                                AudioError& error);
    // Closes the file (it stays; finish() or recovery turns it into the recording).
    ~RawRecording();
    RawRecording(const RawRecording&) = delete;
    RawRecording& operator=(const RawRecording&) = delete;

    // Appends interleaved samples; a failure (a full disk) is kept and answered again, and what was
    // written before it stays.
    std::optional<AudioError> write(std::span<const std::int16_t> samples);
    // Makes the recording's .m4a from everything written and removes the raw file. When that
    // fails the raw file stays for a later recovery.
    std::optional<AudioError> finish();

    std::int64_t framesWritten() const { return frames_; }
    int sampleRate() const { return rate_; }
    int channels() const { return channels_; }
    const std::filesystem::path& rawPath() const { return raw_; }

private:
    RawRecording() = default;

    std::filesystem::path raw_;
    std::filesystem::path destination_;
    int fd_ = -1;
    int rate_ = 0;
    int channels_ = 0;
    std::int64_t frames_ = 0;
    bool finished_ = false;
    std::optional<AudioError> failure_;
};

// Turns the raw file at raw into the recording it names (replacing a half-made .m4a of that name)
// and removes it. A raw file whose recording's folder is gone (its notebook was deleted), or that
// is not a raw recording at all, is removed.
std::optional<AudioError> convertRawRecording(const std::filesystem::path& raw);

// Converts every raw file left in unfinishedRecordingsFolder(); the number of recordings made.
int recoverUnfinishedRecordings();

} // namespace kit::audio
