// Recording files: ALAC in .m4a written chunk by chunk and read back exactly, seeking, the
// settings the writer refuses and the files the reader refuses.

#include "kit/audio/audio_file.h"
#include "kit/audio/audio_recorder.h"
#include "kit/audio/pcm_converter.h"
#include "tests/kit_audio/audio_fixture.h"

#include <QFile>

#include <algorithm>
#include <fstream>

using namespace kit::audio;
using audio_test::AudioFixture;
using audio_test::tone;

namespace {

RecordSettings settingsFor(int rate, int channels)
{
    RecordSettings s;
    s.sampleRate = rate;
    s.channels = channels;
    return s;
}

// Writes samples in chunks of uneven sizes, as a microphone hands them over.
void writeInChunks(AudioFileWriter& writer, const std::vector<std::int16_t>& samples)
{
    const std::size_t sizes[] = {1, 733, 4096, 10001, 3};
    std::size_t at = 0;
    for (int i = 0; at < samples.size(); ++i) {
        const std::size_t n = std::min(sizes[i % 5] * std::size_t(writer.channels()), samples.size() - at);
        ASSERT_FALSE(writer.write({samples.data() + at, n}));
        at += n;
    }
}

class AudioFileTest : public AudioFixture {};

struct RoundTrip {
    int rate;
    int channels;
    std::int64_t frames;
};

class AudioFileRoundTrip : public AudioFileTest, public ::testing::WithParamInterface<RoundTrip> {};

TEST_P(AudioFileRoundTrip, LosslessFileReadsBackEverySampleAndItsStream)
{
    const auto [rate, channels, frames] = GetParam();
    const auto samples = tone(frames, channels, rate);
    AudioError error;
    auto writer = AudioFileWriter::create(file("tone.m4a"), settingsFor(rate, channels), error);
    ASSERT_TRUE(writer) << error.description.toStdString();
    writeInChunks(*writer, samples);
    ASSERT_FALSE(writer->finish());
    EXPECT_EQ(writer->framesWritten(), frames);

    auto data = readAudioFile(file("tone.m4a"), error);
    ASSERT_TRUE(data) << error.description.toStdString();
    EXPECT_EQ(data->info.codec, "alac");
    EXPECT_TRUE(data->info.container.contains("m4a"));
    EXPECT_EQ(data->info.majorBrand, "M4A ");
    EXPECT_EQ(data->info.sampleRate, rate);
    EXPECT_EQ(data->info.channels, channels);
    EXPECT_EQ(data->info.bitsPerSample, 16);
    EXPECT_DOUBLE_EQ(data->info.duration, double(frames) / rate);
    ASSERT_EQ(data->samples.size(), samples.size());
    EXPECT_TRUE(data->samples == samples);
}

INSTANTIATE_TEST_SUITE_P(Formats, AudioFileRoundTrip,
                         ::testing::Values(RoundTrip{22050, 1, 22050 * 3 + 1234}, // the recordings' own format
                                           RoundTrip{44100, 2, 4096 * 5},         // whole codec frames only
                                           RoundTrip{22050, 1, 17}));             // less than one codec frame

// A recording stopped before any sound came is a file without a sound track, which the reader
// refuses as such.
TEST_F(AudioFileTest, ARecordingWithoutSoundReadsAsNoSound)
{
    AudioError error;
    ASSERT_FALSE(AudioFileWriter::create(file("silent.m4a"), RecordSettings{}, error)->finish());
    EXPECT_FALSE(readAudioFile(file("silent.m4a"), error));
    EXPECT_EQ(error.code, error_code::kNoAudioStream);
}

TEST_F(AudioFileTest, SeekingStartsReadingExactlyAtTheFrame)
{
    const int rate = 22050;
    const std::int64_t frames = rate * 4;
    const auto samples = tone(frames, 1, rate);
    AudioError error;
    {
        auto writer = AudioFileWriter::create(file("seek.m4a"), settingsFor(rate, 1), error);
        ASSERT_TRUE(writer);
        ASSERT_FALSE(writer->write(samples));
    } // an unfinished writer completes its file as it goes

    auto reader = AudioFileReader::open(file("seek.m4a"), error);
    ASSERT_TRUE(reader) << error.description.toStdString();
    std::vector<std::int16_t> got(1000);
    for (double seconds : {1.0, 0.0, 2.5, 3.99, 1.0 / rate, 0.1857}) {
        SCOPED_TRACE(seconds);
        ASSERT_FALSE(reader->seek(seconds));
        const auto at = std::llround(seconds * rate);
        EXPECT_EQ(reader->position(), at);
        const auto n = reader->read(got.data(), 1000);
        ASSERT_EQ(n, std::min<std::int64_t>(1000, frames - at));
        EXPECT_TRUE(std::equal(got.begin(), got.begin() + n, samples.begin() + at));
    }
    // Past the end: nothing more to read, and no error.
    ASSERT_FALSE(reader->seek(99));
    EXPECT_EQ(reader->position(), frames);
    EXPECT_EQ(reader->read(got.data(), 1000), 0);
    EXPECT_FALSE(reader->lastError());
}

TEST_F(AudioFileTest, WriterRefusesWhatItDoesNotWrite)
{
    struct Case {
        const char* name;
        void (*change)(RecordSettings&);
    };
    const Case cases[] = {
        {"linear PCM", [](RecordSettings& s) { s.format = RecordSettings::Format::LinearPCM; }},
        {"float", [](RecordSettings& s) { s.linearPCMIsFloat = true; }},
        {"big-endian", [](RecordSettings& s) { s.linearPCMIsBigEndian = true; }},
        {"24 bits", [](RecordSettings& s) { s.linearPCMBitDepth = 24; }},
        {"3 channels", [](RecordSettings& s) { s.channels = 3; }},
        {"no rate", [](RecordSettings& s) { s.sampleRate = 0; }},
        {"fractional rate", [](RecordSettings& s) { s.sampleRate = 22050.5; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordSettings s;
        c.change(s);
        AudioError error;
        EXPECT_FALSE(AudioFileWriter::create(file("refused.m4a"), s, error));
        EXPECT_EQ(error.domain, kFileDomain);
        EXPECT_EQ(error.code, error_code::kUnsupportedSettings);
        EXPECT_FALSE(std::filesystem::exists(file("refused.m4a")));
    }
    AudioError error;
    EXPECT_FALSE(AudioFileWriter::create(file("missing/folder.m4a"), RecordSettings{}, error));
    EXPECT_EQ(error.domain, kFFmpegDomain);
    EXPECT_LT(error.code, 0);
}

TEST_F(AudioFileTest, ReaderRefusesFilesWithoutSound)
{
    {
        std::ofstream(file("empty.m4a"));
        std::ofstream(file("text.m4a")) << "These are not the sounds you are looking for.\n";
    }
    for (const char* name : {"empty.m4a", "text.m4a", "absent.m4a"}) {
        SCOPED_TRACE(name);
        AudioError error;
        EXPECT_FALSE(AudioFileReader::open(file(name), error));
        EXPECT_FALSE(error.domain.isEmpty());
        EXPECT_NE(error.code, 0);
        EXPECT_FALSE(error.description.isEmpty());
    }
}

TEST_F(AudioFileTest, ConverterChangesRateTypeAndChannelsAndCopiesEqualFormats)
{
    // One second of a 440 Hz float tone at 44.1 kHz stereo, at half scale.
    const PcmFormat from{SampleType::Float, 44100, 2};
    const PcmFormat to{SampleType::Int16, 22050, 1};
    std::vector<float> in(44100 * 2);
    for (std::size_t i = 0; i < 44100; ++i)
        in[2 * i] = in[2 * i + 1] = float(0.5 * std::sin(2 * std::numbers::pi * 440 * double(i) / 44100));

    PcmConverter converter(from, to);
    ASSERT_TRUE(converter.isValid());
    // In two halves, as chunks come.
    QByteArray out = converter.convert(reinterpret_cast<const char*>(in.data()), 22050);
    out += converter.convert(reinterpret_cast<const char*>(in.data() + 44100), 22050);
    out += converter.flush();
    const auto* samples = reinterpret_cast<const std::int16_t*>(out.constData());
    const auto count = out.size() / 2;
    EXPECT_NEAR(double(count), 22050, 2);
    const auto peak = *std::max_element(samples + 1000, samples + count - 1000);
    EXPECT_NEAR(peak, 16384, 200);

    PcmConverter same(to, to);
    const QByteArray raw("\x01\x02\x03\x04\x05", 5);
    EXPECT_EQ(same.convert(raw), raw.left(4));
}

// FFmpeg is opened on first use, not linked: a machine without it still runs the application, and
// every recording it would write or play is refused with the reason.
TEST_F(AudioFileTest, WithoutFFmpegEveryFileIsRefusedWithTheReason)
{
    {
        AudioError error;
        auto writer = AudioFileWriter::create(file("made.m4a"), RecordSettings{}, error);
        ASSERT_TRUE(writer) << error.description.toStdString();
        ASSERT_FALSE(writer->write(tone(5000, 1, 44100)));
        ASSERT_FALSE(writer->finish());
    }
    EXPECT_FALSE(checkEncoder(RecordSettings{}));
    setFFmpegLibraryPrefixForTests(QStringLiteral("libinkwright-absent-"));
    struct Restore {
        ~Restore() { setFFmpegLibraryPrefixForTests({}); }
    } restore;

    auto expectRefused = [](const AudioError& error) {
        EXPECT_EQ(error.domain, kFileDomain);
        EXPECT_EQ(error.code, error_code::kNoCodecLibrary);
        EXPECT_TRUE(isMissingCodec(error));
        EXPECT_TRUE(error.description.contains(QStringLiteral("libinkwright-absent-avutil.so")))
            << error.description.toStdString();
    };
    // The recorder is refused before it takes a word: its sound would be kept raw and then never
    // be made into a file.
    expectRefused(checkEncoder(RecordSettings{}).value_or(AudioError{}));
    AudioError error;
    EXPECT_FALSE(AudioRecorder::create(file("taken.m4a"), RecordSettings{}, error));
    expectRefused(error);
    error = {};
    EXPECT_FALSE(AudioFileWriter::create(file("new.m4a"), RecordSettings{}, error));
    expectRefused(error);
    EXPECT_FALSE(std::filesystem::exists(file("new.m4a")));
    error = {};
    EXPECT_FALSE(AudioFileReader::open(file("made.m4a"), error));
    expectRefused(error);
    error = {};
    EXPECT_FALSE(readAudioFile(file("made.m4a"), error));
    expectRefused(error);
    EXPECT_FALSE(PcmConverter({SampleType::Float, 48000, 2}, {SampleType::Int16, 44100, 1}).isValid());
    // An FFmpeg error code still gets a sentence.
    EXPECT_EQ(ffmpegError(-5, QStringLiteral("Cannot read")).description, QStringLiteral("Cannot read: error -5"));
}

} // namespace
