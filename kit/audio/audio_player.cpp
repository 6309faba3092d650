/*
 * Plays one file by pulling decoded frames from an AudioFileReader into an output device, which
 * calls pull() for each buffer it wants. play() either resumes an output that pause() suspended or
 * makes and starts a new one at the file's rate and channel count. stop() and the end of the sound
 * release the output. The reader's position is the current time, so seeking moves the reader and
 * the next pull reads from there.
 */
#include "kit/audio/audio_player.h"

#include <algorithm>

namespace kit::audio {

std::unique_ptr<AudioPlayer> AudioPlayer::create(const std::filesystem::path& file, AudioError& error)
{
    auto reader = AudioFileReader::open(file, error);
    if (!reader)
        return nullptr;
    return std::unique_ptr<AudioPlayer>(new AudioPlayer(file, std::move(reader)));
}

AudioPlayer::AudioPlayer(std::filesystem::path file, std::unique_ptr<AudioFileReader> reader)
    : file_(std::move(file)), reader_(std::move(reader))
{
}

AudioPlayer::~AudioPlayer()
{
    // Cancelled first because a pending end-of-sound callback captures this and must not run on a
    // destroyed player.
    timers_.cancelAll();
    releaseOutput();
}

std::optional<AudioError> AudioPlayer::play()
{
    if (playing_)
        return std::nullopt;
    // Only an output suspended by pause() is resumed. An output still waiting for its end-of-sound
    // release is not suspended, so it is replaced below.
    if (output_ && suspended_) {
        output_->resume();
        suspended_ = false;
        playing_ = true;
        return std::nullopt;
    }
    releaseOutput();
    output_ = audioDevices().makeOutput();
    if (!output_)
        return deviceError(error_code::kNoDevice, QStringLiteral("No sound output is available."));
    output_->setVolume(volume_);
    const PcmFormat format{SampleType::Int16, reader_->info().sampleRate, reader_->info().channels};
    // On failure the output is dropped and playing_ stays false.
    if (auto failed = output_->start(format, [this](std::int16_t* out, std::int64_t maxFrames) { return pull(out, maxFrames); })) {
        output_.reset();
        return failed;
    }
    playing_ = true;
    return std::nullopt;
}

std::int64_t AudioPlayer::pull(std::int16_t* out, std::int64_t maxFrames)
{
    if (!playing_)
        return 0;
    const std::int64_t got = reader_->read(out, maxFrames);
    if (got == 0) {
        // The end: back to the start, and the speaker goes once its call has returned.
        playing_ = false;
        // Rewinding makes the current time read 0 and the next play() start at the beginning. The
        // seek's result is not checked.
        reader_->seek(0);
        timers_.after(0, [this] {
            // If play() ran before this callback, playing_ is true again and the output it made is
            // kept.
            if (!playing_)
                releaseOutput();
        });
    }
    return got;
}

void AudioPlayer::pause()
{
    if (!playing_)
        return;
    playing_ = false;
    if (output_) {
        output_->suspend();
        suspended_ = true;
    }
}

void AudioPlayer::stop()
{
    playing_ = false;
    releaseOutput();
}

void AudioPlayer::releaseOutput()
{
    if (output_)
        output_->stop();
    output_.reset();
    suspended_ = false;
}

double AudioPlayer::currentTime() const
{
    // For example, frame 44100 at 22050 frames a second gives 2.0 seconds.
    return double(reader_->position()) / reader_->info().sampleRate;
}

void AudioPlayer::setCurrentTime(double seconds)
{
    // For example, -1 becomes 0, and anything past the end becomes the duration.
    reader_->seek(std::clamp(seconds, 0.0, duration()));
}

void AudioPlayer::setVolume(double volume)
{
    volume_ = std::clamp(volume, 0.0, 1.0);
    if (output_)
        output_->setVolume(volume_);
}

} // namespace kit::audio
