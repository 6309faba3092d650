/*
 * Provides the default microphone and speaker through Qt Multimedia. Each device runs in the asked
 * format when it supports it, else in its preferred one, and a PcmConverter bridges the two: for
 * input from the device's format to the caller's, for output from the caller's to the device's.
 * The microphone pushes: each readyRead converts the whole frames read so far and hands them to
 * the sink. The speaker pulls: QAudioSink reads a PullDevice, which asks the source for frames and
 * converts them. Every start() calls stop() first, so a device can be restarted.
 */
#include "kit/media/qt_audio_devices.h"

#include "kit/audio/pcm_converter.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QAudioSource>
#include <QIODevice>
#include <QMediaDevices>

#include <algorithm>

namespace kit::audio {

namespace {

// Int16 and every format not listed here fall to the default, 16-bit.
SampleType sampleType(QAudioFormat::SampleFormat format)
{
    switch (format) {
    case QAudioFormat::UInt8: return SampleType::UInt8;
    case QAudioFormat::Int32: return SampleType::Int32;
    case QAudioFormat::Float: return SampleType::Float;
    default: return SampleType::Int16;
    }
}

QAudioFormat qtFormat(const PcmFormat& format)
{
    QAudioFormat f;
    f.setSampleRate(format.sampleRate);
    f.setChannelCount(format.channels);
    // The caller's side is always 16-bit integers, the samples the Sink and Source callbacks
    // carry.
    f.setSampleFormat(QAudioFormat::Int16);
    return f;
}

PcmFormat pcmFormat(const QAudioFormat& format)
{
    return {sampleType(format.sampleFormat()), format.sampleRate(), format.channelCount()};
}

// The asked format when the device takes it, else the device's own.
QAudioFormat deviceFormat(const QAudioDevice& device, const PcmFormat& wanted)
{
    // The format chosen here becomes the device side of the converter.
    const QAudioFormat asked = qtFormat(wanted);
    return device.isFormatSupported(asked) ? asked : device.preferredFormat();
}

class QtAudioInput final : public AudioInputDevice {
public:
    explicit QtAudioInput(QAudioDevice device) : device_(std::move(device)) {}
    ~QtAudioInput() override { stop(); }

    std::optional<AudioError> start(const PcmFormat& format, Sink sink) override
    {
        stop();
        // For input the converter runs from the device's format to the caller's.
        const QAudioFormat used = deviceFormat(device_, format);
        converter_ = std::make_unique<PcmConverter>(pcmFormat(used), format);
        if (!converter_->isValid())
            return deviceError(error_code::kDeviceFailed, QStringLiteral("The microphone's sound format cannot be used."));
        source_ = std::make_unique<QAudioSource>(device_, used);
        io_ = source_->start();
        // A null device or a reported error both mean the start failed; the source is dropped so a
        // later stop() has nothing to undo.
        if (!io_ || source_->error() != QAudio::NoError) {
            source_.reset();
            io_ = nullptr;
            return deviceError(error_code::kDeviceFailed, QStringLiteral("The microphone did not start."));
        }
        sink_ = std::move(sink);
        // io_ is the connection's context, so the connection goes with the source's device and
        // take() is not called after stop().
        QObject::connect(io_, &QIODevice::readyRead, io_, [this] { take(); });
        return std::nullopt;
    }

    void stop() override
    {
        if (source_)
            source_->stop();
        source_.reset();
        io_ = nullptr;
        sink_ = {};
        // Bytes of a part frame from the previous run are dropped so they cannot join the next
        // run's data.
        partial_.clear();
    }

private:
    void take()
    {
        if (!io_ || !sink_)
            return;
        partial_ += io_->readAll();
        const int frameBytes = converter_->from().bytesPerFrame();
        // Only whole frames are converted: with 4-byte frames and 10 bytes held, whole is 8 and 2
        // bytes wait.
        const qsizetype whole = partial_.size() - partial_.size() % frameBytes;
        if (whole == 0)
            return;
        const QByteArray converted = converter_->convert(partial_.constData(), whole / frameBytes);
        // The leftover part frame stays for the next readyRead.
        partial_.remove(0, whole);
        // The frame count given to the sink is in the caller's format: converted bytes over its
        // frame size.
        if (!converted.isEmpty())
            sink_(reinterpret_cast<const std::int16_t*>(converted.constData()),
                  converted.size() / converter_->to().bytesPerFrame());
    }

    QAudioDevice device_;
    std::unique_ptr<QAudioSource> source_;
    QIODevice* io_ = nullptr; // owned by source_
    std::unique_ptr<PcmConverter> converter_;
    Sink sink_;
    QByteArray partial_;
};

// What the speaker reads from: frames from the source, converted to the device's format.
class PullDevice final : public QIODevice {
public:
    PullDevice(AudioOutputDevice::Source source, PcmConverter& converter)
        : source_(std::move(source)), converter_(converter)
    {
    }
    bool isSequential() const override { return true; }
    // While the source may still give frames, 4096 extra bytes are reported so the sink keeps
    // reading; once it has ended only the buffered bytes count.
    qint64 bytesAvailable() const override { return ended_ ? buffer_.size() : buffer_.size() + 4096; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const int inFrame = converter_.from().bytesPerFrame();
        while (!ended_ && buffer_.size() < maxSize) {
            // Asks for about as many frames as the read can hold, kept between 64 and 4096: with
            // maxSize 16384, an empty buffer and 4-byte output frames that is 4096; with maxSize
            // 100 it is 25, raised to 64.
            const qint64 frames = std::clamp<qint64>((maxSize - buffer_.size()) / std::max(1, converter_.to().bytesPerFrame()),
                                                     64, 4096);
            chunk_.resize(frames * inFrame);
            const qint64 got = source_(reinterpret_cast<std::int16_t*>(chunk_.data()), frames);
            // A source answering zero or fewer frames ends the stream: the converter's held output
            // is flushed once, and later reads return what is left, then 0.
            if (got <= 0) {
                ended_ = true;
                buffer_ += converter_.flush();
                break;
            }
            buffer_ += converter_.convert(chunk_.constData(), got);
        }
        // The buffer can hold more than maxSize; the rest waits for the next read.
        const qint64 n = std::min<qint64>(maxSize, buffer_.size());
        std::copy_n(buffer_.constData(), n, data);
        buffer_.remove(0, n);
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    AudioOutputDevice::Source source_;
    PcmConverter& converter_;
    QByteArray buffer_;
    QByteArray chunk_;
    bool ended_ = false;
};

class QtAudioOutput final : public AudioOutputDevice {
public:
    explicit QtAudioOutput(QAudioDevice device) : device_(std::move(device)) {}
    ~QtAudioOutput() override { stop(); }

    std::optional<AudioError> start(const PcmFormat& format, Source source) override
    {
        stop();
        const QAudioFormat used = deviceFormat(device_, format);
        // For output the converter runs from the caller's format to the device's; PullDevice keeps
        // a reference to it, so it is only replaced after stop() has destroyed the previous
        // PullDevice.
        converter_ = std::make_unique<PcmConverter>(format, pcmFormat(used));
        if (!converter_->isValid())
            return deviceError(error_code::kDeviceFailed, QStringLiteral("The speaker's sound format cannot be used."));
        pull_ = std::make_unique<PullDevice>(std::move(source), *converter_);
        pull_->open(QIODevice::ReadOnly);
        sink_ = std::make_unique<QAudioSink>(device_, used);
        // The stored volume carries over to each new sink.
        sink_->setVolume(volume_);
        sink_->start(pull_.get());
        if (sink_->error() != QAudio::NoError) {
            stop();
            return deviceError(error_code::kDeviceFailed, QStringLiteral("The speaker did not start."));
        }
        return std::nullopt;
    }
    void suspend() override
    {
        if (sink_)
            sink_->suspend();
    }
    void resume() override
    {
        if (sink_)
            sink_->resume();
    }
    void stop() override
    {
        if (sink_)
            sink_->stop();
        // The sink goes before the PullDevice it reads from.
        sink_.reset();
        pull_.reset();
    }
    void setVolume(double volume) override
    {
        // Out-of-range values are clamped: 1.5 becomes 1.0, -0.2 becomes 0.0.
        volume_ = std::clamp(volume, 0.0, 1.0);
        if (sink_)
            sink_->setVolume(volume_);
    }

private:
    QAudioDevice device_;
    std::unique_ptr<PcmConverter> converter_;
    std::unique_ptr<PullDevice> pull_;
    std::unique_ptr<QAudioSink> sink_;
    double volume_ = 1.0;
};

} // namespace

bool QtAudioDevices::hasInput() const
{
    return !QMediaDevices::defaultAudioInput().isNull();
}

std::unique_ptr<AudioInputDevice> QtAudioDevices::makeInput()
{
    QAudioDevice device = QMediaDevices::defaultAudioInput();
    if (device.isNull())
        return nullptr;
    return std::make_unique<QtAudioInput>(std::move(device));
}

std::unique_ptr<AudioOutputDevice> QtAudioDevices::makeOutput()
{
    QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return nullptr;
    return std::make_unique<QtAudioOutput>(std::move(device));
}

} // namespace kit::audio
