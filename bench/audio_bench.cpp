// Recording files: encoding a minute of sound as Apple Lossless in .m4a the way the recorder does
// (chunks of 50 ms as a microphone hands them over), decoding it back whole, and a seek with a short
// read as a tap into the text does. The counters give the file's size and the work per second of
// sound.
//
// Before anything is timed the minute is written and read back, whole and at the seeks the
// benchmark makes: a lossless file must give back exactly the samples it was given. When it does
// not, or a step fails, the program says what differs and exits with 1 without timing anything.

#include "kit/audio/audio_file.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <optional>
#include <string>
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

// Writes the minute to file; the error of the first step that failed.
std::optional<kit::audio::AudioError> tryWriteMinute(const std::filesystem::path& file)
{
    kit::audio::AudioError error;
    auto writer = kit::audio::AudioFileWriter::create(file, kit::audio::RecordSettings{}, error);
    if (!writer)
        return error;
    const std::size_t chunk = kRate / 20;
    for (std::size_t at = 0; at < minute().size(); at += chunk)
        if (auto failed = writer->write({minute().data() + at, std::min(chunk, minute().size() - at)}))
            return failed;
    return writer->finish();
}

std::filesystem::path writeMinute(const std::filesystem::path& file)
{
    tryWriteMinute(file); // checked once, before anything is timed
    return file;
}

// Where the seek benchmark goes, in order: 17.3 s on each time, wrapping within the minute.
double nextSeek(double at)
{
    return std::fmod(at + 17.3, kSeconds - 1);
}

std::string describe(const kit::audio::AudioError& error)
{
    return (error.domain + QStringLiteral(" %1: ").arg(error.code) + error.description).toStdString();
}

// The first sample where got differs from want (from want's index offset), as words; empty when
// they agree.
std::string firstDifference(const std::vector<std::int16_t>& got, std::size_t offset, std::size_t count)
{
    const std::vector<std::int16_t>& want = minute();
    if (got.size() != count)
        return std::to_string(got.size()) + " samples where " + std::to_string(count) + " were written";
    for (std::size_t i = 0; i < count; ++i)
        if (got[i] != want[offset + i])
            return "sample " + std::to_string(offset + i) + " is " + std::to_string(got[i]) + ", written as " +
                   std::to_string(want[offset + i]);
    return {};
}

// Writes the minute and reads it back whole and at the benchmark's seeks; what is wrong, or empty.
std::string roundTripFault(const std::filesystem::path& file)
{
    if (auto failed = tryWriteMinute(file))
        return "writing failed: " + describe(*failed);
    kit::audio::AudioError error;
    const auto data = kit::audio::readAudioFile(file, error);
    if (!data)
        return "reading it back failed: " + describe(error);
    if (data->info.codec != QLatin1String("alac") || data->info.sampleRate != kRate || data->info.channels != 1 ||
        data->info.bitsPerSample != 16)
        return "read back as " + data->info.codec.toStdString() + ", " + std::to_string(data->info.sampleRate) + " Hz, " +
               std::to_string(data->info.channels) + " channel(s), " + std::to_string(data->info.bitsPerSample) +
               " bits, not alac, 22050 Hz, 1 channel, 16 bits";
    if (const std::string wrong = firstDifference(data->samples, 0, minute().size()); !wrong.empty())
        return "decoded whole: " + wrong;

    auto reader = kit::audio::AudioFileReader::open(file, error);
    if (!reader)
        return "opening it to seek failed: " + describe(error);
    const std::size_t length = kRate / 10;
    double at = 0;
    for (int i = 0; i < 8; ++i) {
        at = nextSeek(at);
        if (auto failed = reader->seek(at))
            return "seeking to " + std::to_string(at) + " s failed: " + describe(*failed);
        const auto frame = std::size_t(std::llround(at * kRate));
        if (reader->position() != std::int64_t(frame))
            return "a seek to " + std::to_string(at) + " s stands at frame " + std::to_string(reader->position()) +
                   ", not " + std::to_string(frame);
        std::vector<std::int16_t> out(length);
        out.resize(std::size_t(std::max<std::int64_t>(0, reader->read(out.data(), std::int64_t(length)))));
        if (const std::string wrong = firstDifference(out, frame, length); !wrong.empty())
            return "read after a seek to " + std::to_string(at) + " s: " + wrong;
    }
    return {};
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
        at = nextSeek(at);
        reader->seek(at);
        benchmark::DoNotOptimize(reader->read(out.data(), std::int64_t(out.size())));
    }
}

} // namespace

BENCHMARK(BM_EncodeMinute)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeMinute)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SeekAndRead)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    {
        QTemporaryDir dir;
        const std::string fault = roundTripFault(std::filesystem::path(dir.path().toStdString()) / "minute.m4a");
        if (!fault.empty()) {
            std::fprintf(stderr, "a minute of sound does not come back as it was written: %s\n", fault.c_str());
            return 1;
        }
        std::printf("a minute of sound written and read back: every sample the same, whole and after 8 seeks\n");
        std::fflush(stdout);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
