// The recorder and the player on virtual devices and the virtual clock: what they capture and play,
// their times, their ends, and what happens without a microphone or a speaker.

#include "kit/audio/audio_player.h"
#include "kit/audio/audio_recorder.h"
#include "kit/audio/audio_session.h"
#include "kit/audio/unfinished_recording.h"
#include "kit/media/camera.h"
#include "kit/media/media_module.h"
#include "tests/kit_audio/audio_fixture.h"

#include <QFile>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace kit::audio;
using audio_test::AudioFixture;
using audio_test::tone;
using audio_test::toneSample;

namespace {

// The rate the default RecordSettings record at, as the reads below check, and the rate the
// virtual microphone's tone is computed at; 2.5 seconds of it is 22050 × 2.5 = 55,125 frames.
constexpr int kRate = 22050;

// Feeds the virtual microphone with the test tone, so that a recording of n frames from its start
// can be compared sample for sample with tone(n, channels, kRate).
class RecorderTest : public AudioFixture {
protected:
    RecorderTest()
    {
        // The signal depends only on frame and channel, so what is captured is fixed by how far
        // the virtual clock moves.
        devices.setSignal([](std::int64_t frame, int channel) { return toneSample(frame, channel, kRate); });
    }

    // A failed creation shows its description in the test's failure message; the pointer returned
    // is then null.
    std::unique_ptr<AudioRecorder> makeRecorder(const char* name)
    {
        AudioError error;
        auto recorder = AudioRecorder::create(file(name), RecordSettings{}, error);
        EXPECT_TRUE(recorder) << error.description.toStdString();
        return recorder;
    }
};

TEST_F(RecorderTest, RecordsWhatTheMicrophoneHearsAndCountsItsTime)
{
    auto recorder = makeRecorder("take.m4a");
    std::vector<bool> finished;
    recorder->setFinishHandler([&](AudioRecorder&, bool ok) { finished.push_back(ok); });
    // Calls like prepareToRecord and record return an error when they fail, so false here means
    // success.
    ASSERT_FALSE(recorder->prepareToRecord());
    // The recording appears whole when it stops, never half-made.
    EXPECT_FALSE(std::filesystem::exists(file("take.m4a")));
    EXPECT_EQ(recorder->currentTime(), 0);
    ASSERT_FALSE(recorder->record());
    EXPECT_TRUE(recorder->isRecording());

    // Moving the virtual clock is what makes the virtual microphone deliver frames; 2.5 seconds
    // gives the 55,125 frames checked below.
    clock.advance(2.5);
    EXPECT_DOUBLE_EQ(recorder->currentTime(), 2.5);
    recorder->stop();
    EXPECT_FALSE(recorder->isRecording());
    // After stopping, the time goes back to 0 rather than keeping the length recorded.
    EXPECT_EQ(recorder->currentTime(), 0);
    EXPECT_EQ(finished, std::vector<bool>{true});
    // Stopping lets the microphone go: no input is left running.
    EXPECT_EQ(devices.runningInputs(), 0);

    AudioError error;
    auto data = readAudioFile(file("take.m4a"), error);
    ASSERT_TRUE(data) << error.description.toStdString();
    EXPECT_EQ(data->info.sampleRate, kRate);
    EXPECT_EQ(data->info.channels, 1);
    EXPECT_TRUE(data->samples == tone(kRate * 5 / 2, 1, kRate));

    // Stopping again does nothing more.
    recorder->stop();
    EXPECT_EQ(finished.size(), 1u);
}

// Making the file of a stop is work of seconds for a long recording: it is done on a thread of its
// own, the handler told afterwards on the main thread; the recording's folder never holds a
// half-made file, and nothing made on the way is left behind.
TEST_F(RecorderTest, StoppingMakesTheFileOnAThreadAndTellsOnTheMainThread)
{
    // Overrides the fixture's AtOnce, under which the file is made inside stop(); the fixture's
    // destructor sets Background again.
    AudioRecorder::setFinishing(AudioRecorder::Finishing::Background);
    auto recorder = makeRecorder("long.m4a");
    std::vector<bool> finished;
    recorder->setFinishHandler([&](AudioRecorder&, bool ok) { finished.push_back(ok); });
    ASSERT_FALSE(recorder->record());
    clock.advance(60);
    recorder->stop();
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_TRUE(recorder->isFinishing());
    // With background finishing, stop() returns before the handler is told.
    EXPECT_TRUE(finished.empty()) << "told on the main thread, after the file is made";

    // Until it is told, the folder holds no file or the whole one: the size first seen is the last.
    std::uintmax_t firstSeen = 0;
    const auto start = std::chrono::steady_clock::now();
    // Waits at most a minute; each runPosted() delivers work posted to the main thread, which is
    // where the finish handler is called.
    while (finished.empty() && std::chrono::steady_clock::now() - start < std::chrono::minutes(1)) {
        std::error_code ec;
        // Only the first size seen is kept: if the file ever appeared half-made, that size would
        // differ from the final one.
        if (firstSeen == 0 && std::filesystem::exists(file("long.m4a"), ec))
            firstSeen = std::filesystem::file_size(file("long.m4a"), ec);
        clock.runPosted();
    }
    EXPECT_EQ(finished, std::vector<bool>{true});
    // When the file first appeared only after the handler ran, nothing was seen and there is
    // nothing to compare.
    if (firstSeen > 0)
        EXPECT_EQ(firstSeen, std::filesystem::file_size(file("long.m4a")));
    EXPECT_FALSE(recorder->isFinishing());
    AudioError error;
    auto data = readAudioFile(file("long.m4a"), error);
    ASSERT_TRUE(data) << error.description.toStdString();
    EXPECT_TRUE(data->samples == tone(kRate * 60, 1, kRate));
    // The fixture's "unfinished" folder holds what is made on the way; it must be empty once the
    // file is done.
    EXPECT_TRUE(std::filesystem::is_empty(file("unfinished")));
}

TEST_F(RecorderTest, ARecorderLetGoWhileItsFileIsMadeLeavesItWhole)
{
    AudioRecorder::setFinishing(AudioRecorder::Finishing::Background);
    auto recorder = makeRecorder("left.m4a");
    bool told = false;
    recorder->setFinishHandler([&](AudioRecorder&, bool) { told = true; });
    ASSERT_FALSE(recorder->record());
    clock.advance(30);
    recorder->stop();
    // The recorder is destroyed while its file is being made: the handler is never told, yet the
    // file still holds all 30 × 22050 = 661,500 samples.
    recorder.reset();
    clock.runPosted();
    EXPECT_FALSE(told);
    AudioError error;
    auto data = readAudioFile(file("left.m4a"), error);
    ASSERT_TRUE(data) << error.description.toStdString();
    EXPECT_EQ(data->samples.size(), std::size_t(kRate * 30));
}

TEST_F(RecorderTest, MeteringReportsTheLevelOnlyWhenEnabled)
{
    auto recorder = makeRecorder("meter.m4a");
    ASSERT_FALSE(recorder->record());
    clock.advance(0.2);
    // With metering off the level stays at kSilence even while sound comes in.
    EXPECT_EQ(recorder->averagePower(), AudioRecorder::kSilence);
    recorder->setMeteringEnabled(true);
    clock.advance(0.2);
    // The tone's RMS is about 6,700 of 32,768: -14 dB.
    EXPECT_NEAR(recorder->averagePower(), -13.8, 1.0);
}

TEST_F(RecorderTest, NoRecorderForAFolderThatIsMissingOrLocked)
{
    AudioError error;
    EXPECT_FALSE(AudioRecorder::create(file("gone/take.m4a"), RecordSettings{}, error));
    EXPECT_EQ(error.code, error_code::kFolderMissing);

    std::filesystem::create_directory(file("locked"));
    // Read and enter only, no write, for the owner.
    std::filesystem::permissions(file("locked"), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // An account that can still write here, such as one with administrator rights, cannot test the
    // refusal.
    if (QFileInfo(QString::fromStdString(file("locked").string())).isWritable())
        GTEST_SKIP() << "running with rights that write into read-only folders";
    EXPECT_FALSE(AudioRecorder::create(file("locked/take.m4a"), RecordSettings{}, error));
    EXPECT_EQ(error.code, error_code::kFolderNotWritable);
}

TEST_F(RecorderTest, AMicrophoneThatIsMissingOrFailsLeavesNoFile)
{
    // No microphone: record() fails with kNoDevice and no file is made.
    devices.setInputAvailable(false);
    auto recorder = makeRecorder("none.m4a");
    auto failed = recorder->record();
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->code, error_code::kNoDevice);
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_FALSE(std::filesystem::exists(file("none.m4a")));

    devices.setInputAvailable(true);
    // Only the start of the device is made to fail; prepareToRecord() still succeeds, and the
    // failure and its description come from record().
    devices.failNextStart(deviceError(error_code::kDeviceFailed, "busy"));
    ASSERT_FALSE(recorder->prepareToRecord());
    failed = recorder->record();
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->description, "busy");
    EXPECT_FALSE(std::filesystem::exists(file("none.m4a")));

    // The same recorder records once the microphone works.
    ASSERT_FALSE(recorder->record());
    clock.advance(1);
    recorder->stop();
    AudioError error;
    EXPECT_TRUE(readAudioFile(file("none.m4a"), error));
}

TEST_F(RecorderTest, ARecorderGoingAwayMidRecordingKeepsTheFile)
{
    {
        auto recorder = makeRecorder("dropped.m4a");
        bool told = false;
        recorder->setFinishHandler([&](AudioRecorder&, bool) { told = true; });
        ASSERT_FALSE(recorder->record());
        clock.advance(1.0);
        // Destroying the recorder mid-recording keeps one second of sound, 22050 samples, without
        // telling the handler.
        recorder.reset();
        EXPECT_FALSE(told);
    }
    AudioError error;
    auto data = readAudioFile(file("dropped.m4a"), error);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->samples.size(), std::size_t(kRate));
}

// A recorder process killed mid-recording keeps what it captured: the next start makes a playable
// Apple Lossless file of it, at the recording's rate and channels, sample for sample.
TEST_F(RecorderTest, AKilledRecordingIsRecoveredAtTheNextStart)
{
    // Recovery below is given this folder and is expected to put the file back at its path inside
    // "notebook".
    const std::filesystem::path documents = file("Documents");
    std::filesystem::create_directories(documents / "notebook");
    for (const int channels : {1, 2}) {
        SCOPED_TRACE(channels);
        const std::filesystem::path target = documents / "notebook" / (channels == 1 ? "killed-mono.m4a" : "killed-stereo.m4a");
        // A pipe through which the child says it has recorded two seconds, so the parent kills it
        // only then.
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            RecordSettings settings;
            settings.channels = channels;
            AudioError error;
            auto recorder = AudioRecorder::create(target, settings, error);
            // A child that cannot record exits without writing; the parent's read then sees the
            // end of the pipe and fails instead of waiting.
            if (!recorder || recorder->record())
                ::_exit(1);
            // The child's own virtual clock drives its microphone: 2 seconds are 44,100 frames per
            // channel.
            clock.advance(2.0);
            const char done = 1;
            (void)!::write(ready[1], &done, 1);
            for (;;)
                ::pause(); // killed here, mid-recording
        }
        ::close(ready[1]);
        char done = 0;
        ASSERT_EQ(::read(ready[0], &done, 1), 1);
        ::close(ready[0]);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // The child must have ended by the signal, not by exiting after a failure.
        ASSERT_TRUE(WIFSIGNALED(status));
        // A killed recording leaves no file at its target path before recovery.
        EXPECT_FALSE(std::filesystem::exists(target));

        // One recording recovered; the second call at the end finds nothing left and returns 0.
        EXPECT_EQ(recoverUnfinishedRecordings(documents), 1);
        AudioError error;
        auto data = readAudioFile(target, error);
        ASSERT_TRUE(data) << error.description.toStdString();
        EXPECT_EQ(data->info.codec, "alac");
        // Trimmed because the stored brand is padded with a space to four characters.
        EXPECT_EQ(data->info.majorBrand.trimmed(), "M4A");
        EXPECT_EQ(data->info.sampleRate, kRate);
        EXPECT_EQ(data->info.channels, channels);
        // Two seconds of the tone, interleaved for each channel count.
        EXPECT_TRUE(data->samples == tone(2 * kRate, channels, kRate));
        EXPECT_TRUE(std::filesystem::is_empty(unfinishedRecordingsFolder()));
        EXPECT_EQ(recoverUnfinishedRecordings(documents), 0);
    }
}

// Writes the tone to a file and opens a player on it; played frames are checked against the same
// samples.
class PlayerTest : public AudioFixture {
protected:
    // A file of seconds of the tone.
    std::unique_ptr<AudioPlayer> makePlayer(double seconds)
    {
        // For 3.0 seconds this is llround(3.0 × 22050) = 66,150 frames, mono.
        samples = tone(std::llround(seconds * kRate), 1, kRate);
        AudioError error;
        {
            // The writer lives only in this block, so it is destroyed before the player opens the
            // file.
            auto writer = AudioFileWriter::create(file("play.m4a"), RecordSettings{}, error);
            EXPECT_TRUE(writer);
            EXPECT_FALSE(writer->write(samples));
        }
        auto player = AudioPlayer::create(file("play.m4a"), error);
        EXPECT_TRUE(player) << error.description.toStdString();
        return player;
    }

    // The frames played so far equal the file from frame `from` on.
    void expectPlayedFrom(std::size_t playedStart, std::int64_t from, std::size_t count)
    {
        // playedStart counts frames in what the virtual speaker received, `from` frames in the
        // file; both are mono, so frames equal samples.
        const auto& played = devices.played();
        ASSERT_GE(played.size(), playedStart + count);
        EXPECT_TRUE(std::equal(played.begin() + std::ptrdiff_t(playedStart), played.begin() + std::ptrdiff_t(playedStart + count),
                               samples.begin() + from));
    }

    std::vector<std::int16_t> samples;
};

TEST_F(PlayerTest, PlaysPausesMovesAndStopsAtTheEnd)
{
    auto player = makePlayer(3.0);
    EXPECT_DOUBLE_EQ(player->duration(), 3.0);
    EXPECT_FALSE(player->isPlaying());
    ASSERT_FALSE(player->play());
    // The speaker gets the player's volume, 1.0 when none was set.
    EXPECT_EQ(devices.outputVolume(), 1.0);

    clock.advance(1.0);
    EXPECT_DOUBLE_EQ(player->currentTime(), 1.0);
    expectPlayedFrom(0, 0, kRate);

    player->pause();
    EXPECT_FALSE(player->isPlaying());
    // Pausing suspends the speaker: the time and the played count stay frozen while the clock
    // moves.
    EXPECT_TRUE(devices.isOutputSuspended());
    clock.advance(1.0);
    EXPECT_DOUBLE_EQ(player->currentTime(), 1.0);
    EXPECT_EQ(devices.played().size(), std::size_t(kRate));

    // After moving to 2.0 s and playing half a second, the speaker's frames from index 22050 on
    // match the file from frame 44,100.
    player->setCurrentTime(2.0);
    ASSERT_FALSE(player->play());
    clock.advance(0.5);
    EXPECT_DOUBLE_EQ(player->currentTime(), 2.5);
    expectPlayedFrom(kRate, 2 * kRate, kRate / 2);

    // The last half second, then the end: stopped, back at 0, the speaker let go.
    clock.advance(1.0);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(player->currentTime(), 0);
    EXPECT_EQ(devices.runningOutputs(), 0);
    EXPECT_EQ(devices.played().size(), std::size_t(2 * kRate));
}

TEST_F(PlayerTest, MovingIsClampedToTheSound)
{
    auto player = makePlayer(2.0);
    // Times below 0 become 0 and times past the end become the duration; others land within one
    // frame.
    player->setCurrentTime(-5);
    EXPECT_EQ(player->currentTime(), 0);
    player->setCurrentTime(1.25);
    EXPECT_NEAR(player->currentTime(), 1.25, 1.0 / kRate);
    player->setCurrentTime(50);
    EXPECT_DOUBLE_EQ(player->currentTime(), 2.0);
}

TEST_F(PlayerTest, StopKeepsThePlaceAndLetsTheSpeakerGo)
{
    auto player = makePlayer(2.0);
    player->setVolume(0.25);
    ASSERT_FALSE(player->play());
    EXPECT_EQ(devices.outputVolume(), 0.25);
    clock.advance(0.25);
    player->stop();
    EXPECT_FALSE(player->isPlaying());
    // Unlike reaching the end, stopping keeps the place instead of going back to 0.
    EXPECT_NEAR(player->currentTime(), 0.25, 1.0 / kRate);
    EXPECT_EQ(devices.runningOutputs(), 0);
}

TEST_F(PlayerTest, NoSpeakerNoPlayingAndNoPlayerForAnUnreadableFile)
{
    auto player = makePlayer(1.0);
    devices.setOutputAvailable(false);
    auto failed = player->play();
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->code, error_code::kNoDevice);
    EXPECT_FALSE(player->isPlaying());

    AudioError error;
    // A file that does not exist gives no player and an error with a description.
    EXPECT_FALSE(AudioPlayer::create(file("nothing.m4a"), error));
    EXPECT_FALSE(error.description.isEmpty());
}

TEST_F(AudioFixture, SessionKeepsItsCategoryAndAsksTheDevicesForAMicrophone)
{
    AudioSession session;
    // Setting the category and activating return an error only on failure.
    EXPECT_FALSE(session.setCategory(AudioSession::Category::PlayAndRecord));
    EXPECT_EQ(session.category(), AudioSession::Category::PlayAndRecord);
    EXPECT_FALSE(session.setActive(true));
    EXPECT_TRUE(session.isActive());
    EXPECT_TRUE(session.inputIsAvailable());
    // The session asks the devices each time, so a change of availability shows at once.
    devices.setInputAvailable(false);
    EXPECT_FALSE(session.inputIsAvailable());
}

// The system's devices come from the media module beside the program, here as in the application.
TEST(SystemAudioDevices, ComeFromTheMediaModuleAndAMachineWithoutMicrophoneGivesNoInput)
{
    QString error;
    // Loads the media module, writing the reason into `error` when it cannot.
    ASSERT_TRUE(kit::media::mediaModule(&error)) << error.toStdString();
    AudioDevices& system = audioDevices();
    // The check of the missing microphone only runs on a machine without one.
    if (system.hasInput())
        GTEST_SKIP() << "this machine has a microphone";
    EXPECT_FALSE(system.makeInput());
}

// A media module that cannot be loaded leaves the application without microphone, speaker and
// camera: recording and playing fail as on a machine without them, and nothing crashes.
TEST_F(AudioFixture, WithoutTheMediaModuleThereIsNoMicrophoneSpeakerOrCamera)
{
    AudioError error;
    {
        auto writer = AudioFileWriter::create(file("play.m4a"), RecordSettings{}, error);
        ASSERT_TRUE(writer);
        ASSERT_FALSE(writer->write(tone(kRate, 1, kRate)));
    }
    // A file that exists but is not a library, one of the three ways the module cannot be loaded.
    QFile notALibrary(QString::fromStdString(file("not-a-library.so").string()));
    ASSERT_TRUE(notALibrary.open(QIODevice::WriteOnly));
    notALibrary.write("not a library");
    notALibrary.close();
    // Clears the fixture's virtual devices, so the calls below get what the unloadable module
    // gives.
    kit::audio::setAudioDevices(nullptr);

    // A missing file, a file that is not a library, and a real library lacking the module's
    // functions.
    const std::string unusable[] = {file("missing/inkwright-media.so").string(), file("not-a-library.so").string(),
                                    "libm.so.6"}; // a library without the module's functions
    for (const std::string& path : unusable) {
        SCOPED_TRACE(path);
        // The module path is set for each case before it is loaded.
        kit::media::setMediaModulePathForTests(QString::fromStdString(path));
        QString why;
        EXPECT_FALSE(kit::media::mediaModule(&why));
        EXPECT_FALSE(why.isEmpty());
        EXPECT_FALSE(audioDevices().hasInput());
        EXPECT_FALSE(audioDevices().makeInput());
        EXPECT_FALSE(audioDevices().makeOutput());
        EXPECT_FALSE(kit::media::hasCamera());
        EXPECT_FALSE(kit::media::makeCamera());

        // A recorder is still made; only record() fails, with kNoDevice, and leaves no file.
        auto recorder = AudioRecorder::create(file("take.m4a"), RecordSettings{}, error);
        ASSERT_TRUE(recorder);
        const auto notRecorded = recorder->record();
        ASSERT_TRUE(notRecorded);
        EXPECT_EQ(notRecorded->code, error_code::kNoDevice);
        EXPECT_FALSE(std::filesystem::exists(file("take.m4a")));

        // The player opens the file written before the module was changed; only playing fails.
        auto player = AudioPlayer::create(file("play.m4a"), error);
        ASSERT_TRUE(player);
        const auto notPlayed = player->play();
        ASSERT_TRUE(notPlayed);
        EXPECT_EQ(notPlayed->code, error_code::kNoDevice);
        EXPECT_FALSE(player->isPlaying());
    }
    // Puts the default module path back for the tests that follow.
    kit::media::setMediaModulePathForTests({});
}

} // namespace
