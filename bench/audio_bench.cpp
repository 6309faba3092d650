// Recording files: encoding a minute of sound as Apple Lossless in .m4a the way the recorder does
// (chunks of 50 ms as a microphone hands them over), decoding it back whole, and a seek with a short
// read as a tap into the text does. The counters give the file's size and the work per second of
// sound.

#include "kit/audio/audio_file.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr int kSeconds = 60;

// Something like a voice: a wandering tone with overtones and a little noise.
std::vector<std::int16_t> voice()
{
    std::vector<std::int16_t> samples(std::size_t(kRate) * kSeconds);
    std::uint32_t noise = 12345;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double t = double(i) / kRate;
        const double pitch = 140 + 40 * std::sin(2 * std::numbers::pi * 0.7 * t);
        const double envelope = 0.5 + 0.5 * std::sin(2 * std::numbers::pi * 3 * t);
        noise = noise * 1664525u + 1013904223u;
        const double v = envelope * (6000 * std::sin(2 * std::numbers::pi * pitch * t) +
                                     2500 * std::sin(2 * std::numbers::pi * 3 * pitch * t)) +
                         double(int(noise >> 24) - 128) * 4;
        samples[i] = std::int16_t(std::lround(v));
    }
    return samples;
}

const std::vector<std::int16_t>& minute()
{
    static const std::vector<std::int16_t> samples = voice();
    return samples;
}

std::filesystem::path writeMinute(const std::filesystem::path& file)
{
    kit::audio::AudioError error;
    auto writer = kit::audio::AudioFileWriter::create(file, kit::audio::RecordSettings{}, error);
    const std::size_t chunk = kRate / 20;
    for (std::size_t at = 0; at < minute().size(); at += chunk)
        writer->write({minute().data() + at, std::min(chunk, minute().size() - at)});
    writer->finish();
    return file;
}

void BM_EncodeMinute(benchmark::State& state)
{
    QTemporaryDir dir;
    const std::filesystem::path file = std::filesystem::path(dir.path().toStdString()) / "minute.m4a";
    minute();
    for (auto _ : state)
        writeMinute(file);
    state.counters["file_bytes"] = double(std::filesystem::file_size(file));
    state.counters["bytes_per_second_of_sound"] = double(std::filesystem::file_size(file)) / kSeconds;
    state.counters["sound_seconds_per_second"] =
        benchmark::Counter(kSeconds, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_DecodeMinute(benchmark::State& state)
{
    QTemporaryDir dir;
    const auto file = writeMinute(std::filesystem::path(dir.path().toStdString()) / "minute.m4a");
    for (auto _ : state) {
        kit::audio::AudioError error;
        auto data = kit::audio::readAudioFile(file, error);
        benchmark::DoNotOptimize(data);
    }
    state.counters["sound_seconds_per_second"] =
        benchmark::Counter(kSeconds, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_SeekAndRead(benchmark::State& state)
{
    QTemporaryDir dir;
    const auto file = writeMinute(std::filesystem::path(dir.path().toStdString()) / "minute.m4a");
    kit::audio::AudioError error;
    auto reader = kit::audio::AudioFileReader::open(file, error);
    std::vector<std::int16_t> out(kRate / 10);
    double at = 0;
    for (auto _ : state) {
        at = std::fmod(at + 17.3, kSeconds - 1);
        reader->seek(at);
        benchmark::DoNotOptimize(reader->read(out.data(), std::int64_t(out.size())));
    }
}

} // namespace

BENCHMARK(BM_EncodeMinute)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeMinute)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SeekAndRead)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
