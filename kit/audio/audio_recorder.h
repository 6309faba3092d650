#pragma once
// A recorder: sound from the microphone into one recording file (audio_file.h), in the settings
// it was made with. It is made for a file, prepared, started and stopped. While it records the
// sound goes as it comes into a raw file (unfinished_recording.h), so a crash, a kill or a full
// disk loses nothing already captured; stopping makes the recording file from it and then tells
// the finish handler whether the file is whole. Making the file takes seconds for an hour of
// sound, so it is done on a thread of its own: stop() returns at once and the handler runs later,
// on the main thread.
//
//     AudioError error;
//     auto recorder = AudioRecorder::create(path, settings, error);   // null: error says why
//     recorder->setFinishHandler([](AudioRecorder&, bool ok) { ... });
//     if (auto failed = recorder->record()) ...;                       // prepares when needed
//     ... recorder->currentTime() ...
//     recorder->stop();
//
// Time: currentTime() counts the frames captured, so it follows the sound itself, not a clock.
// Main thread only; the microphone hands its chunks over on the main thread, and the handler is
// posted there through the kit clock.

#include "kit/audio/audio_devices.h"
#include "kit/audio/audio_file.h"
#include "kit/audio/unfinished_recording.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

namespace kit::audio {

class AudioRecorder {
public:
    // Runs once the file is complete; it may let the recorder go.
    using FinishHandler = std::function<void(AudioRecorder& recorder, bool successfully)>;

    // How stop() makes the file: on a thread of its own (the handler runs afterwards), or at once,
    // inside stop() and the handler with it (for tests that want every step in one order).
    enum class Finishing { Background, AtOnce };
    static void setFinishing(Finishing how);

    // A recorder for file with settings, recording from audioDevices(). Checks the settings, that
    // the file can be encoded on this computer (checkEncoder) and that its folder exists and can be
    // written; null with error set when not. Makes no file yet.
    static std::unique_ptr<AudioRecorder> create(const std::filesystem::path& file, const RecordSettings& settings,
                                                 AudioError& error);
    // A recorder going away while it records, or while its file is being made, completes the file
    // first (without telling the handler).
    ~AudioRecorder();
    AudioRecorder(const AudioRecorder&) = delete;
    AudioRecorder& operator=(const AudioRecorder&) = delete;

    void setFinishHandler(FinishHandler handler) { finished_ = std::move(handler); }

    // Creates the raw file the sound goes into. Does nothing when already prepared. After a stop()
    // whose file is still being made, waits for it (and tells the handler) first.
    std::optional<AudioError> prepareToRecord();
    // Starts recording from the microphone, preparing first when needed.
    std::optional<AudioError> record();
    // Stops recording and has the file made; the finish handler runs when it is (see Finishing).
    // Nothing when not recording.
    void stop();

    bool isRecording() const { return recording_; }
    // Whether the file of the last stop() is still being made.
    bool isFinishing() const { return finisher_.joinable(); }
    // Seconds of sound captured since record(); 0 when not recording.
    double currentTime() const;

    // Level metering of the captured sound (off by default).
    void setMeteringEnabled(bool enabled) { metering_ = enabled; }
    bool isMeteringEnabled() const { return metering_; }
    // Mean power of the last chunk captured, in decibels of full scale: 0 at most, -160 for
    // silence or when metering is off.
    double averagePower() const { return metering_ ? power_ : kSilence; }

    const std::filesystem::path& url() const { return file_; }
    const RecordSettings& settings() const { return settings_; }

    static constexpr double kSilence = -160.0;

private:
    AudioRecorder(std::filesystem::path file, const RecordSettings& settings);
    void take(const std::int16_t* samples, std::int64_t frames);
    // Completes the file; true when it is whole.
    bool complete();
    // The file made on the finisher: its thread joined, the handler told (once, whoever asks first).
    void endFinishing();
    // Runs the handler, which may let this recorder go.
    void tell(bool whole);

    std::filesystem::path file_;
    RecordSettings settings_;
    std::unique_ptr<RawRecording> writer_;
    std::unique_ptr<AudioInputDevice> input_;
    FinishHandler finished_;
    std::optional<AudioError> writeFailure_;
    std::int64_t startFrame_ = 0;
    bool recording_ = false;
    bool metering_ = false;
    double power_ = kSilence;
    std::thread finisher_;
    bool finishedWhole_ = false; // written by the finisher before it posts, read after the join
    // What the finisher posts may arrive after the recorder went.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace kit::audio
