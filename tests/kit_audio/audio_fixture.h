#pragma once
// The audio kit's surroundings for one test: a temporary folder, a virtual clock and virtual sound
// devices, and the test signals.

#include "kit/audio/audio_recorder.h"
#include "kit/audio/unfinished_recording.h"
#include "kit/audio/virtual_audio_devices.h"
#include "kit/foundation/clock.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <numbers>
#include <vector>

namespace audio_test {

// A tone with an overtone and a little deterministic noise: every bit of a sample matters to a
// lossless round trip, and channels differ.
inline std::int16_t toneSample(std::int64_t frame, int channel, int rate)
{
    const double t = double(frame) / rate;
    const double tone = 9000 * std::sin(2 * std::numbers::pi * 440 * t) + 3000 * std::sin(2 * std::numbers::pi * 1310 * t + channel);
    const auto noise = std::int16_t((frame * 2654435761u + std::uint64_t(channel) * 97u) % 257) - 128;
    return std::int16_t(std::lround(tone) + noise);
}

inline std::vector<std::int16_t> tone(std::int64_t frames, int channels, int rate)
{
    std::vector<std::int16_t> samples(std::size_t(frames) * std::size_t(channels));
    for (std::int64_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            samples[std::size_t(i) * std::size_t(channels) + std::size_t(c)] = toneSample(i, c, rate);
    return samples;
}

class AudioFixture : public ::testing::Test {
protected:
    AudioFixture()
    {
        kit::setClock(&clock);
        kit::audio::setAudioDevices(&devices);
        // Files made inside stop(), so that every step comes in one order; the tests of the thread say so.
        kit::audio::AudioRecorder::setFinishing(kit::audio::AudioRecorder::Finishing::AtOnce);
        kit::audio::setUnfinishedRecordingsFolder(file("unfinished"));
    }
    ~AudioFixture() override
    {
        kit::audio::setUnfinishedRecordingsFolder({});
        kit::audio::AudioRecorder::setFinishing(kit::audio::AudioRecorder::Finishing::Background);
        kit::audio::setAudioDevices(nullptr);
        kit::setClock(nullptr);
    }

    std::filesystem::path file(const char* name) const { return std::filesystem::path(dir.path().toStdString()) / name; }

    QTemporaryDir dir;
    kit::VirtualClock clock;
    kit::audio::VirtualAudioDevices devices;
};

} // namespace audio_test
