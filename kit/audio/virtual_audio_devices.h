#pragma once
// Sound devices that run on the kit clock instead of hardware, for tests (and nothing else): the
// microphone hands over a chunk of generated sound every kChunkSeconds; the speaker asks for a
// chunk as often and keeps what it was given. Chunks are sized so that n ticks always carry
// round(n * kChunkSeconds * rate) frames: with a virtual clock, advancing it by one second records
// or plays exactly one second of sound.

#include "kit/audio/audio_devices.h"

#include <memory>
#include <vector>

namespace kit::audio {

class VirtualAudioDevices final : public AudioDevices {
public:
    // A power of two, so that ticks fall on whole seconds and tenths add up without drift.
    static constexpr double kChunkSeconds = 1.0 / 16;
    // The sample of channel at frame (counted from the start of each capture).
    using Signal = std::function<std::int16_t(std::int64_t frame, int channel)>;

    VirtualAudioDevices();
    ~VirtualAudioDevices() override;

    // ---- what the devices are like ----
    void setInputAvailable(bool available);
    void setOutputAvailable(bool available);
    // Silence until set.
    void setSignal(Signal signal);
    // Makes the next start() of a device fail with error.
    void failNextStart(const AudioError& error);

    // ---- what they did ----
    // Every frame any speaker took, in order.
    const std::vector<std::int16_t>& played() const;
    // Speakers started and not yet stopped, and whether the last one is suspended.
    int runningOutputs() const;
    bool isOutputSuspended() const;
    double outputVolume() const;
    int runningInputs() const;

    bool hasInput() const override;
    std::unique_ptr<AudioInputDevice> makeInput() override;
    std::unique_ptr<AudioOutputDevice> makeOutput() override;

    struct Shared;

private:
    std::shared_ptr<Shared> shared_;
};

} // namespace kit::audio
