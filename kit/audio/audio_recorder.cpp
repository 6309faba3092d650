/*
 * Records microphone chunks into a RawRecording and, at stop(), completes the file either inside
 * stop() or on a finisher thread, chosen by a process-wide mode. While a finisher runs, only it
 * touches writer_. endFinishing() joins it, drops the writer and calls the handler; it is reached
 * from a callback posted to the main thread or from the next prepareToRecord(). alive_ lets that
 * posted callback see that the recorder has already gone.
 */
#include "kit/audio/audio_recorder.h"

#include "kit/foundation/clock.h"

#include <QFileInfo>

#include <atomic>
#include <cmath>

namespace kit::audio {

namespace {
// Shared by every recorder and read by each stop().
std::atomic<AudioRecorder::Finishing> finishing{AudioRecorder::Finishing::Background};
} // namespace

void AudioRecorder::setFinishing(Finishing how)
{
    finishing = how;
}

std::unique_ptr<AudioRecorder> AudioRecorder::create(const std::filesystem::path& file, const RecordSettings& settings,
                                                     AudioError& error)
{
    // The sound is kept raw while it records and encoded only at the stop: a recorder without its
    // encoder would take the user's words and then make no file of them.
    if (auto refused = checkEncoder(settings)) {
        error = *refused;
        return nullptr;
    }
    const QFileInfo folder(QString::fromStdString(file.parent_path().string()));
    // A path with no file name is refused as a missing folder.
    if (file.filename().empty() || !folder.isDir()) {
        error = fileError(error_code::kFolderMissing, QStringLiteral("The folder for the recording does not exist."));
        return nullptr;
    }
    if (!folder.isWritable()) {
        error = fileError(error_code::kFolderNotWritable, QStringLiteral("The folder for the recording cannot be written."));
        return nullptr;
    }
    return std::unique_ptr<AudioRecorder>(new AudioRecorder(file, settings));
}

AudioRecorder::AudioRecorder(std::filesystem::path file, const RecordSettings& settings)
    : file_(std::move(file)), settings_(settings)
{
}

AudioRecorder::~AudioRecorder()
{
    // Expiring alive_ first makes any callback the finisher posts skip endFinishing(). Stopping
    // the input ends take(). The file is then completed, by the finisher's join or by complete(),
    // and the handler is not told.
    alive_.reset();
    if (input_)
        input_->stop();
    if (finisher_.joinable())
        finisher_.join();
    else
        complete();
}

std::optional<AudioError> AudioRecorder::prepareToRecord()
{
    // The finisher owns writer_ until joined, so it is joined before writer_ is looked at. Because
    // it resets writer_, a new raw file is made afterwards.
    endFinishing();
    if (writer_)
        return std::nullopt;
    AudioError error;
    // The rate is truncated, so 22050.0 gives 22050.
    writer_ = RawRecording::create(file_, int(settings_.sampleRate), settings_.channels, error);
    if (!writer_)
        return error;
    return std::nullopt;
}

std::optional<AudioError> AudioRecorder::record()
{
    if (recording_)
        return std::nullopt;
    if (auto failed = prepareToRecord())
        return failed;
    // A microphone that cannot start leaves no empty recording behind.
    auto discard = [this](const AudioError& error) {
        input_.reset();
        // The raw path is taken before the writer goes; a removal failure is ignored.
        const std::filesystem::path raw = writer_->rawPath();
        writer_.reset();
        std::error_code ignored;
        std::filesystem::remove(raw, ignored);
        return error;
    };
    input_ = audioDevices().makeInput();
    if (!input_)
        return discard(deviceError(error_code::kNoDevice, QStringLiteral("Audio input hardware not available")));
    const PcmFormat format{SampleType::Int16, writer_->sampleRate(), writer_->channels()};
    if (auto failed = input_->start(format, [this](const std::int16_t* samples, std::int64_t frames) { take(samples, frames); }))
        return discard(*failed);
    // currentTime() counts from here, leaving out frames already in the writer.
    startFrame_ = writer_->framesWritten();
    recording_ = true;
    return std::nullopt;
}

void AudioRecorder::take(const std::int16_t* samples, std::int64_t frames)
{
    // After the first failed write every later chunk is dropped, and the recording is reported as
    // not whole.
    if (!recording_ || writeFailure_)
        return;
    // For example, 512 stereo frames make 1024 samples.
    const std::size_t count = std::size_t(frames) * std::size_t(writer_->channels());
    writeFailure_ = writer_->write({samples, count});
    if (metering_ && count > 0) {
        double sum = 0;
        for (std::size_t i = 0; i < count; ++i)
            sum += double(samples[i]) * double(samples[i]);
        // For example, every sample at 16384 gives an rms of 0.5, about -6 dB. Exact silence and
        // anything below -160 read as kSilence.
        const double rms = std::sqrt(sum / double(count)) / 32768.0;
        power_ = rms > 0 ? std::max(kSilence, 20 * std::log10(rms)) : kSilence;
    }
}

double AudioRecorder::currentTime() const
{
    if (!recording_ || !writer_)
        return 0;
    // For example, 44100 frames at 22050 frames a second gives 2 seconds.
    return double(writer_->framesWritten() - startFrame_) / writer_->sampleRate();
}

void AudioRecorder::stop()
{
    if (!recording_)
        return;
    recording_ = false;
    input_->stop();
    input_.reset();
    if (finishing == Finishing::AtOnce) {
        const bool whole = complete();
        writer_.reset(); // a later record() starts the file again
        writeFailure_.reset();
        tell(whole);
        return;
    }
    // Only the finisher touches the writer until endFinishing() has joined it.
    const bool failedWriting = writeFailure_.has_value();
    writeFailure_.reset();
    kit::Clock* clock = &kit::clock();
    finisher_ = std::thread([this, alive = std::weak_ptr<bool>(alive_), failedWriting, clock] {
        // Whole only when finish() reports no error and no chunk failed to write.
        finishedWhole_ = !writer_->finish() && !failedWriting;
        clock->postToMain([this, alive] {
            if (alive.lock())
                endFinishing();
        });
    });
}

void AudioRecorder::endFinishing()
{
    // Already joined, so the handler is told only once.
    if (!finisher_.joinable())
        return;
    finisher_.join();
    writer_.reset(); // a later record() starts the file again
    tell(finishedWhole_);
}

void AudioRecorder::tell(bool whole)
{
    // Copied because the handler may destroy this recorder, finished_ with it.
    const FinishHandler handler = finished_; // the handler may let this recorder go
    if (handler)
        handler(*this, whole);
}

bool AudioRecorder::complete()
{
    // Without a writer there is no file, so it is not whole.
    if (!writer_)
        return false;
    const bool whole = !writer_->finish() && !writeFailure_;
    return whole;
}

} // namespace kit::audio
