#pragma once
// A player of one sound file: play, pause, stop, move to any moment, and the duration and current
// time, as the tablet's player offers them. The file is decoded as it plays (audio_file.h) and
// handed to the speaker of audioDevices().
//
// When the sound has played to its end the player stops by itself and its current time is 0
// again; isPlaying() then answers false. Main thread only.

#include "kit/audio/audio_devices.h"
#include "kit/audio/audio_file.h"
#include "kit/foundation/clock.h"

#include <filesystem>
#include <memory>

namespace kit::audio {

class AudioPlayer {
public:
    // A player for file; null with error set when the file cannot be read as sound.
    static std::unique_ptr<AudioPlayer> create(const std::filesystem::path& file, AudioError& error);
    ~AudioPlayer();
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    // Starts or goes on from the current time. The error when there is no speaker or it failed.
    std::optional<AudioError> play();
    // Holds the place; play() goes on from there.
    void pause();
    // Stops playing and lets the speaker go; the current time stays.
    void stop();
    bool isPlaying() const { return playing_; }

    // Seconds.
    double duration() const { return reader_->info().duration; }
    double currentTime() const;
    // Moves to seconds (clamped to the sound), playing or not.
    void setCurrentTime(double seconds);

    // 0 to 1; 1 by default.
    void setVolume(double volume);
    double volume() const { return volume_; }

    const std::filesystem::path& url() const { return file_; }

private:
    AudioPlayer(std::filesystem::path file, std::unique_ptr<AudioFileReader> reader);
    std::int64_t pull(std::int16_t* out, std::int64_t maxFrames);
    void releaseOutput();

    std::filesystem::path file_;
    std::unique_ptr<AudioFileReader> reader_;
    std::unique_ptr<AudioOutputDevice> output_;
    double volume_ = 1.0;
    bool playing_ = false;
    bool suspended_ = false;
    kit::Timers timers_;
};

} // namespace kit::audio
