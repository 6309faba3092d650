/*
 * A fake microphone and speaker, driven by kit::Timers on the kit clock. VirtualAudioDevices and
 * every device it makes hold one Shared record. Settings such as availability, the signal and a
 * one-shot start failure reach the devices through it. What the devices do comes back to the test
 * through it: frames played, running counts, suspension and volume. Each start() first stops any
 * earlier run, then consumes a pending failure, then repeats a timer every kChunkSeconds. On each
 * tick the input pushes a generated chunk to its sink, and the output pulls a chunk from its
 * source and appends what it got to played.
 */
#include "kit/audio/virtual_audio_devices.h"

#include "kit/foundation/clock.h"

#include <cmath>

namespace kit::audio {

// Devices hold this by shared_ptr too, so a device that outlives its VirtualAudioDevices still
// reads and writes valid state.
struct VirtualAudioDevices::Shared {
    bool inputAvailable = true;
    bool outputAvailable = true;
    Signal signal;
    std::optional<AudioError> nextStartFailure;
    std::vector<std::int16_t> played;
    int runningOutputs = 0;
    int runningInputs = 0;
    // One flag for all outputs: the latest start(), suspend() or resume() of any output decides
    // it.
    bool suspended = false;
    double volume = 1.0;

    // One-shot: the first start() of any device, input or output, takes the failure and clears it,
    // so the start after that succeeds.
    std::optional<AudioError> takeFailure()
    {
        auto failure = nextStartFailure;
        nextStartFailure.reset();
        return failure;
    }
};

namespace {

// The frames of the tick-th chunk, so that chunks never drift from the clock.
std::int64_t chunkFrames(const PcmFormat& format, std::int64_t tick)
{
    // The frames of the first n ticks come from rounding the cumulative count, so rounding errors
    // never add up. At 44100 Hz, upTo(1) = round(2756.25) = 2756 and upTo(2) = round(5512.5) =
    // 5513, so the first two chunks are 2756 and 2757 frames, and upTo(16) = 44100 exactly.
    auto upTo = [&](std::int64_t ticks) {
        return std::llround(double(ticks) * VirtualAudioDevices::kChunkSeconds * format.sampleRate);
    };
    return upTo(tick + 1) - upTo(tick);
}

class VirtualInput final : public AudioInputDevice {
public:
    explicit VirtualInput(std::shared_ptr<VirtualAudioDevices::Shared> shared) : shared_(std::move(shared)) {}
    ~VirtualInput() override { stop(); }

    std::optional<AudioError> start(const PcmFormat& format, Sink sink) override
    {
        // Stopping first cancels any earlier timer and drops its sink, so a start that then fails
        // leaves the device stopped.
        stop();
        if (auto failure = shared_->takeFailure())
            return failure;
        format_ = format;
        sink_ = std::move(sink);
        frame_ = 0;
        tick_ = 0;
        running_ = true;
        ++shared_->runningInputs;
        // The lambda captures this; the timer belongs to timers_, which stop() and the destructor
        // cancel, so deliver() never runs on a stopped device.
        timers_.every(VirtualAudioDevices::kChunkSeconds, [this] { deliver(); });
        return std::nullopt;
    }

    void stop() override
    {
        timers_.cancelAll();
        // running_ guards the count, so a second stop(), or the one in the destructor, does not
        // decrement runningInputs again.
        if (running_)
            --shared_->runningInputs;
        running_ = false;
        sink_ = {};
    }

private:
    void deliver()
    {
        // frame_ restarts at 0 on each start(), so Signal sees frame numbers counted from the
        // beginning of this capture; tick_ only picks the chunk's size.
        const std::int64_t frames = chunkFrames(format_, tick_++);
        std::vector<std::int16_t> chunk(std::size_t(frames) * std::size_t(format_.channels));
        for (std::int64_t i = 0; i < frames; ++i)
            for (int c = 0; c < format_.channels; ++c)
                chunk[std::size_t(i) * std::size_t(format_.channels) + std::size_t(c)] =
                    shared_->signal ? shared_->signal(frame_ + i, c) : 0;
        // Frames are advanced even without a sink, so the signal stays in step with the clock.
        frame_ += frames;
        if (sink_)
            sink_(chunk.data(), frames);
    }

    std::shared_ptr<VirtualAudioDevices::Shared> shared_;
    PcmFormat format_;
    Sink sink_;
    std::int64_t frame_ = 0;
    std::int64_t tick_ = 0;
    bool running_ = false;
    kit::Timers timers_;
};

class VirtualOutput final : public AudioOutputDevice {
public:
    explicit VirtualOutput(std::shared_ptr<VirtualAudioDevices::Shared> shared) : shared_(std::move(shared)) {}
    ~VirtualOutput() override { stop(); }

    std::optional<AudioError> start(const PcmFormat& format, Source source) override
    {
        stop();
        if (auto failure = shared_->takeFailure())
            return failure;
        format_ = format;
        source_ = std::move(source);
        tick_ = 0;
        running_ = true;
        shared_->suspended = false;
        ++shared_->runningOutputs;
        timers_.every(VirtualAudioDevices::kChunkSeconds, [this] { pull(); });
        return std::nullopt;
    }
    void suspend() override
    {
        suspended_ = true;
        shared_->suspended = true;
    }
    void resume() override
    {
        suspended_ = false;
        shared_->suspended = false;
    }
    void stop() override
    {
        timers_.cancelAll();
        if (running_)
            --shared_->runningOutputs;
        running_ = false;
        source_ = {};
    }
    // Recorded in Shared only; pull() does not scale samples by it.
    void setVolume(double volume) override { shared_->volume = volume; }

private:
    void pull()
    {
        // While suspended, tick_ does not move, so on resume the chunk sizes carry on from where
        // they stopped rather than from the clock.
        if (suspended_ || !source_)
            return;
        const std::int64_t frames = chunkFrames(format_, tick_++);
        std::vector<std::int16_t> chunk(std::size_t(frames) * std::size_t(format_.channels));
        // The source reports how many frames it filled; only those frames, times the channel
        // count, are appended to played, so a short source shows up as fewer samples.
        const std::int64_t got = source_(chunk.data(), frames);
        shared_->played.insert(shared_->played.end(), chunk.begin(), chunk.begin() + std::ptrdiff_t(got) * format_.channels);
    }

    std::shared_ptr<VirtualAudioDevices::Shared> shared_;
    PcmFormat format_;
    Source source_;
    std::int64_t tick_ = 0;
    bool running_ = false;
    bool suspended_ = false;
    kit::Timers timers_;
};

} // namespace

VirtualAudioDevices::VirtualAudioDevices() : shared_(std::make_shared<Shared>()) {}
VirtualAudioDevices::~VirtualAudioDevices() = default;

void VirtualAudioDevices::setInputAvailable(bool available) { shared_->inputAvailable = available; }
void VirtualAudioDevices::setOutputAvailable(bool available) { shared_->outputAvailable = available; }
void VirtualAudioDevices::setSignal(Signal signal) { shared_->signal = std::move(signal); }
void VirtualAudioDevices::failNextStart(const AudioError& error) { shared_->nextStartFailure = error; }
const std::vector<std::int16_t>& VirtualAudioDevices::played() const { return shared_->played; }
int VirtualAudioDevices::runningOutputs() const { return shared_->runningOutputs; }
bool VirtualAudioDevices::isOutputSuspended() const { return shared_->suspended; }
double VirtualAudioDevices::outputVolume() const { return shared_->volume; }
int VirtualAudioDevices::runningInputs() const { return shared_->runningInputs; }
bool VirtualAudioDevices::hasInput() const { return shared_->inputAvailable; }

std::unique_ptr<AudioInputDevice> VirtualAudioDevices::makeInput()
{
    // Each call makes a new device sharing the same state; null stands for an input that is not
    // there.
    if (!shared_->inputAvailable)
        return nullptr;
    return std::make_unique<VirtualInput>(shared_);
}

std::unique_ptr<AudioOutputDevice> VirtualAudioDevices::makeOutput()
{
    if (!shared_->outputAvailable)
        return nullptr;
    return std::make_unique<VirtualOutput>(shared_);
}

} // namespace kit::audio
