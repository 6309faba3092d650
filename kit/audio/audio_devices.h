#pragma once
// The sound devices: a microphone that hands over frames as they are captured and a speaker that
// asks for frames as it needs them. Both speak interleaved 16-bit frames in the format the caller
// asks for; where the hardware wants another format the device converts.
//
// Time: a device calls its sink or source on the main thread, as the hardware goes (the system
// devices) or as the kit clock goes (the virtual devices of tests, virtual_audio_devices.h).

#include "kit/audio/audio_error.h"
#include "kit/audio/pcm.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace kit::audio {

class AudioInputDevice {
public:
    // Gets every captured chunk: frames frames of interleaved samples.
    using Sink = std::function<void(const std::int16_t* samples, std::int64_t frames)>;

    virtual ~AudioInputDevice() = default;
    // Starts capturing in format (Int16); nothing reaches the sink after stop().
    virtual std::optional<AudioError> start(const PcmFormat& format, Sink sink) = 0;
    virtual void stop() = 0;
};

class AudioOutputDevice {
public:
    // Fills out with up to maxFrames frames and says how many; 0 means the sound has ended.
    using Source = std::function<std::int64_t(std::int16_t* out, std::int64_t maxFrames)>;

    virtual ~AudioOutputDevice() = default;
    // Starts asking source for frames of format (Int16).
    virtual std::optional<AudioError> start(const PcmFormat& format, Source source) = 0;
    // Stops asking for a while, keeping its place; resume() goes on.
    virtual void suspend() = 0;
    virtual void resume() = 0;
    // Stops for good; the source is not called again.
    virtual void stop() = 0;
    // 0 (silent) to 1 (as recorded).
    virtual void setVolume(double volume) = 0;
};

class AudioDevices {
public:
    virtual ~AudioDevices() = default;
    // Whether a microphone is there to record from.
    virtual bool hasInput() const = 0;
    // The default microphone and speaker; null when there is none.
    virtual std::unique_ptr<AudioInputDevice> makeInput() = 0;
    virtual std::unique_ptr<AudioOutputDevice> makeOutput() = 0;
};

// The devices in use: the system's (Qt Multimedia, through the media module: none where it cannot
// be loaded) unless a test installed others.
AudioDevices& audioDevices();
// Installs devices (not owned) as the devices in use; null restores the system's.
void setAudioDevices(AudioDevices* devices);

} // namespace kit::audio
