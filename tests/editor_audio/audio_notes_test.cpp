// The audio bar, recording with its spots, playback and seeking to spots, on virtual sound devices
// and the virtual clock.

#include "tests/editor_audio/audio_fixture.h"

#include "editor/audio/recording_list.h"
#include "kit/audio/audio_player.h"
#include "kit/audio/audio_recorder.h"
#include "kit/audio/unfinished_recording.h"
#include "kit/foundation/user_defaults.h"
#include "kit/ui/activity_overlay.h"
#include "kit/ui/strings.h"

#include <QDeadlineTimer>

#include <fstream>
#include <limits>
#include <set>

using namespace editor::audio;
using audio_test::AudioFixture;
using audio_test::LogCatcher;
using audio_test::RefusingSession;
namespace model = shell::store;

namespace {

// Returns the text the status label shows now, for comparison with statusText below.
QString status(const AudioFixture&, const PlaybackControls& controls)
{
    return controls.labelStatus->text();
}

// Builds the expected status text: the localized "AudioState", one space, then the localized state
// key. For example, statusText("Idle") is that label followed by the localized "Idle".
QString statusText(const char* key)
{
    return kit::localized("AudioState") + " " + kit::localized(key);
}

// ---- the audio bar -----------------------------------------------------------------------------

class AudioBarTest : public AudioFixture {};

// Each call to audioRecord flips the bar. The first showing also gives the one-time tip and sets
// FirstAudio to 1, and each flip calls checkState once.
TEST_F(AudioBarTest, ShowingAndHidingTheBarFadesThePlaybackViewsAndTipsOnce)
{
    notes().audioRecord();
    EXPECT_FALSE(host.toolbarHidden);
    EXPECT_TRUE(state.audioBar);
    EXPECT_EQ(alerts(), QStringList{kit::localized("Tip") + "|" + kit::localized("iTunesShareHelp")});
    EXPECT_EQ(kit::UserDefaults::standard().integerForKey("FirstAudio"), 1);
    // The slider stays disabled while the bar has no playback to show.
    EXPECT_FALSE(controls.slider->isEnabled());
    // The views reach full alpha only after the whole fade, so the virtual clock moves by exactly
    // kFadeSeconds.
    clock.advance(AudioNotes::kFadeSeconds);
    EXPECT_EQ(kit::ui::alpha(controls.slider), 1);
    EXPECT_EQ(kit::ui::alpha(controls.currentTime), 1);
    EXPECT_EQ(kit::ui::alpha(controls.totalTime), 1);
    EXPECT_EQ(host.checkStates, 1);
    // Clears the tip so that later alerts() checks see only alerts raised after this point.
    dismissAlerts();

    // Hiding the bar while text editing is marked active also clears that flag, as checked below.
    state.textEditingActive = true;
    notes().audioRecord();
    EXPECT_TRUE(host.toolbarHidden);
    EXPECT_FALSE(state.audioBar);
    EXPECT_FALSE(state.textEditingActive);
    // The slider is at alpha 0 right after hiding, without advancing the clock.
    EXPECT_EQ(kit::ui::alpha(controls.slider), 0);
    EXPECT_EQ(host.checkStates, 2);

    // Shown again: no second tip.
    notes().audioRecord();
    // FirstAudio is already 1 from the first showing, so the third call raises no alert.
    EXPECT_TRUE(alerts().isEmpty());
}

TEST_F(AudioBarTest, NothingHappensWhileTheKeyboardShows)
{
    // With the keyboard up, audioRecord leaves everything as it was: the bar stays hidden, the
    // editing flag stays set and checkState is never called.
    state.keyboardUp = true;
    state.textEditingActive = true;
    notes().audioRecord();
    EXPECT_TRUE(host.toolbarHidden);
    EXPECT_FALSE(state.audioBar);
    EXPECT_TRUE(state.textEditingActive);
    EXPECT_EQ(host.checkStates, 0);
}

TEST_F(AudioBarTest, ListsOpenFromTheirItemAndASecondTapCloses)
{
    // Building the notes sets up the idle bar, so its items can be looked up by title.
    notes();
    kit::ui::BarButtonItem* play = barItem("PlayRecordings");
    ASSERT_TRUE(play);
    play->trigger();
    // The list opens as a popover of 320 × 380, anchored on the item that was tapped.
    ASSERT_TRUE(host.popover);
    EXPECT_TRUE(dynamic_cast<RecordingsTableView*>(host.popover.get()));
    EXPECT_EQ(host.popoverSize, QSizeF(320, 380));
    EXPECT_EQ(host.popoverItem, play);
    // Tapping the same item while its popover is shown closes it.
    play->trigger();
    EXPECT_FALSE(host.popover);

    // The first opening of the share list gives its own tip, recorded under FirstAudio2.
    barItem("ShareAudio")->trigger();
    EXPECT_TRUE(dynamic_cast<ShareTableView*>(host.popover.get()));
    EXPECT_EQ(alerts().size(), 1);
    EXPECT_EQ(kit::UserDefaults::standard().integerForKey("FirstAudio2"), 1);
    dismissAlerts();
    barItem("ShareAudio")->trigger(); // closes
    barItem("ShareAudio")->trigger(); // opens again, without the tip
    EXPECT_TRUE(alerts().isEmpty());
    // Closes the share list directly, so the last item opens its list from a state with no
    // popover.
    host.dismissPopover();

    barItem("DropBoxAudioText")->trigger();
    EXPECT_TRUE(dynamic_cast<DropboxAudioTableView*>(host.popover.get()));
}

// ---- recording ---------------------------------------------------------------------------------

class RecordingTest : public AudioFixture {
protected:
    // This is the name recordingFileName gives for the fixture's now in an English or C locale.
    // Month names differ in other locales, so checks against it are guarded.
    const QString name = QStringLiteral("Dec 14 2026 01-45-39.m4a");
    QString path() const { return shared.currentPath + "/" + name; }
    // Runs what the threads post to the main thread until done (at most a minute).
    bool until(const std::function<bool()>& done)
    {
        // A real-time deadline, not the virtual clock, bounds the wait. The background threads run
        // in real time, and their results reach the main thread only through runPosted.
        const QDeadlineTimer giveUp(std::chrono::minutes(1));
        while (!done() && !giveUp.hasExpired())
            clock.runPosted();
        // Evaluates done once more, so the caller learns whether it was met rather than whether
        // time ran out.
        return done();
    }
};

TEST_F(RecordingTest, RecordingWithoutTypingMakesNoSpotsButTheTimeCounts)
{
    notes();
    // Record changes the bar to the Recording set. In that set, Stop takes the place of Record
    // between the list item and Share.
    barItem("Record")->trigger();
    EXPECT_EQ(notes().barSet(), AudioBarSet::Recording);
    EXPECT_EQ(barTitles(), (QStringList{kit::localized("PlayRecordings"), kit::localized("Stop"), kit::localized("ShareAudio"),
                                        kit::localized("DropBoxAudioText")}));
    EXPECT_EQ(status(*this, controls), statusText("Recording"));
    // Recording shows the status in red.
    EXPECT_EQ(controls.labelStatus->textColor(), QColor(Qt::red));
    // Recording needs the PlayAndRecord category with the session active. After Stop, the category
    // returns to Playback.
    EXPECT_EQ(session.category(), kit::audio::AudioSession::Category::PlayAndRecord);
    EXPECT_TRUE(session.isActive());
    // The host gets a significant event first and then the usage event named "Record Audio".
    EXPECT_EQ(host.reports, (QStringList{"significant", "usage:Record Audio"}));
    if (QLocale::system().language() == QLocale::English || QLocale::system().language() == QLocale::C) {
        EXPECT_EQ(shared.playFile, name);
        EXPECT_EQ(notes().recorderFilePath(), path());
    }
    EXPECT_TRUE(notes().recorder()->isMeteringEnabled());

    // Three virtual seconds pass with host.editing false. No spot is stored, yet the time label
    // counts to 0:03.
    clock.advance(3.0);
    EXPECT_TRUE(spots().empty());
    EXPECT_EQ(controls.currentTime->text(), "0:03");

    barItem("Stop")->trigger();
    EXPECT_EQ(notes().barSet(), AudioBarSet::Idle);
    EXPECT_EQ(status(*this, controls), statusText("Idle"));
    // Stop releases the recorder and stops the spot timer.
    EXPECT_FALSE(notes().recorder());
    EXPECT_FALSE(notes().isSpotTimerRunning());
    EXPECT_EQ(session.category(), kit::audio::AudioSession::Category::Playback);
    kit::audio::AudioError error;
    // The file is read right after Stop, with no posted work run. It must hold 3 × 22050 = 66150
    // samples, one per sample at kRate.
    const auto data = kit::audio::readAudioFile(notes().recorderFilePath().toStdString(), error);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->samples.size(), std::size_t(3 * kRate));
    // The recording must log no line with the "audio data:" prefix.
    EXPECT_TRUE(LogCatcher::starting("audio data:").isEmpty());
}

// A long recording's file takes a while to make: the bar is idle at once, "Saving the recording…"
// shows once that takes longer than a moment and goes when the file is whole; an editor leaving
// meanwhile waits for the file.
TEST_F(RecordingTest, TheFileIsMadeOffTheMainThreadUnderASavingNotice)
{
    // The recorder finishes its file on a background thread, so stopRecording returns before the
    // file is whole.
    kit::audio::AudioRecorder::setFinishing(kit::audio::AudioRecorder::Finishing::Background);
    notes().startRecording();
    // The path is kept before Stop, because recorderFilePath names the next recording's file once
    // one starts.
    const std::filesystem::path first = notes().recorderFilePath().toStdString();
    clock.advance(300.0); // five minutes: making the file takes far longer than the notice's delay
    notes().stopRecording();
    EXPECT_EQ(notes().barSet(), AudioBarSet::Idle);
    // The bar goes idle and the recorder is dropped at once, although the file is still being
    // made.
    EXPECT_EQ(notes().recorder(), nullptr);
    EXPECT_FALSE(notes().isSpotTimerRunning());
    ASSERT_EQ(notes().finishingCount(), 1);
    // Advancing by the notice's delay gives the saving notice its chance to appear while finishing
    // still runs.
    clock.advance(editor::audio::AudioNotes::kSavingNoticeSeconds);
    // The notice shows exactly while the file is still being made (five minutes of sound take far
    // longer than the moment above, however busy the machine; were it done, no notice is due).
    const auto shown = kit::ui::ActivityOverlay::visibleOverlays();
    ASSERT_EQ(shown.size(), std::size_t(notes().finishingCount()));
    if (!shown.empty())
        EXPECT_EQ(shown[0]->text(), kit::localized("SavingRecording"));

    // Runs posted work until the finishing count drops to zero, which happens only once the
    // background thread reports the file done.
    ASSERT_TRUE(until([&] { return notes().finishingCount() == 0; }));
    // Half a virtual second more lets the notice be taken down after finishing ends.
    clock.advance(0.5);
    EXPECT_TRUE(kit::ui::ActivityOverlay::visibleOverlays().empty());
    kit::audio::AudioError error;
    const auto data = kit::audio::readAudioFile(first, error);
    ASSERT_TRUE(data) << error.description.toStdString();
    // Five minutes at kRate is 300 × 22050 = 6615000 samples, all kept.
    EXPECT_EQ(data->samples.size(), std::size_t(300 * kRate));
    EXPECT_TRUE(LogCatcher::starting("audio data:").isEmpty());

    // Leaving while the next file is made waits for it.
    now = now.addSecs(600);
    notes().startRecording();
    const std::filesystem::path second = notes().recorderFilePath().toStdString();
    ASSERT_NE(second, first);
    clock.advance(60.0);
    notes().stopRecording();
    // Destroying the notes while the second file is still being made is the editor leaving. The
    // file is then expected to be readable.
    notes_.reset();
    clock.runPosted();
    EXPECT_TRUE(kit::audio::readAudioFile(second, error)) << error.description.toStdString();
}

// Record, Stop and Record again within the same second, the first file still being made: the
// second recording has a name of its own from its start, so its spots name it and not the first.
TEST_F(RecordingTest, RecordingAgainWhileTheFirstIsSavedTakesANameOfItsOwn)
{
    kit::audio::AudioRecorder::setFinishing(kit::audio::AudioRecorder::Finishing::Background);
    notes().startRecording();
    // Keeps the first recording's name before the next start replaces playFile.
    const QString first = shared.playFile;
    clock.advance(300.0); // five minutes: its file takes far longer to make than what follows
    notes().stopRecording();
    ASSERT_EQ(notes().finishingCount(), 1); // told only through the main thread, not run since

    notes().startRecording();
    const QString second = shared.playFile;
    // now has not moved, so the second start falls in the same second. Its name is the first with
    // its four-character ".m4a" cut off and " 2.m4a" added.
    EXPECT_EQ(second, first.chopped(4) + " 2.m4a");
    EXPECT_EQ(notes().recorderFilePath(), shared.currentPath + "/" + second);
    // Editing with the caret at 12 for three seconds gives three spots, one per second, all taken
    // during the second recording.
    host.editing = true;
    host.caret = 12;
    clock.advance(3.0);
    notes().stopRecording();
    ASSERT_TRUE(until([&] { return notes().finishingCount() == 0; }));

    const auto rows = spots();
    // Every spot must name the second recording, even though the first recording's file finished
    // after these spots were taken.
    ASSERT_EQ(rows.size(), 3u);
    for (const kit::store::Object& row : rows)
        EXPECT_EQ(row.text(model::recording::recording), second);
    // The folder must hold exactly the two finished files, with nothing else beside them.
    std::set<std::string> entries;
    for (const auto& entry : std::filesystem::directory_iterator(folder()))
        entries.insert(entry.path().filename().string());
    EXPECT_EQ(entries, (std::set<std::string>{first.toStdString(), second.toStdString()}));
    kit::audio::AudioError error;
    // The first file is checked at 300 × 22050 = 6615000 samples and the second at 3 × 22050 =
    // 66150.
    for (const auto& [file, seconds] : {std::pair{first, 300}, std::pair{second, 3}}) {
        const auto data = kit::audio::readAudioFile((shared.currentPath + "/" + file).toStdString(), error);
        ASSERT_TRUE(data) << error.description.toStdString();
        EXPECT_EQ(data->samples.size(), std::size_t(seconds * kRate)) << file.toStdString();
    }
}

// A recording cut off by a kill is made into its file when an editor opens: on a thread of its
// own, under the notice of a recording being saved, while the window goes on working.
TEST_F(RecordingTest, ARecordingCutOffEarlierIsMadeOffTheMainThreadUnderTheSavingNotice)
{
    const std::filesystem::path target = folder() / "Dec 13 2026 09-00-00.m4a";
    // Two minutes of samples, 120 × 22050 = 2646000, rising in a ramp that repeats every 4000
    // values, so the recovered file can be compared sample for sample.
    std::vector<std::int16_t> samples(std::size_t(120 * kRate));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = std::int16_t(i % 4000);
    {
        kit::audio::AudioError error;
        // A raw recording with kRate and one channel. The block ends before it is finished, which
        // leaves it as an unfinished recording.
        auto cutOff = kit::audio::RawRecording::create(target, kRate, 1, error);
        ASSERT_TRUE(cutOff) << error.description.toStdString();
        // The write must report no error.
        ASSERT_FALSE(cutOff->write(samples));
    } // never finished: the raw file stays, as after a kill

    // Creating the notes starts recovering the cut-off recording.
    notes();
    EXPECT_TRUE(notes().isRecovering()); // told only through the main thread, not run since
    clock.advance(AudioNotes::kSavingNoticeSeconds);
    const auto shown = kit::ui::ActivityOverlay::visibleOverlays();
    // The notice is expected only if recovery is still running when its delay has passed. If
    // recovery is already done, no notice is due.
    ASSERT_EQ(shown.size(), notes().isRecovering() ? 1u : 0u);
    if (!shown.empty()) {
        EXPECT_EQ(shown[0]->text(), kit::localized("SavingRecording"));
    }

    ASSERT_TRUE(until([&] { return !notes().isRecovering(); }));
    clock.advance(0.5);
    EXPECT_TRUE(kit::ui::ActivityOverlay::visibleOverlays().empty());
    kit::audio::AudioError error;
    const auto data = kit::audio::readAudioFile(target, error);
    ASSERT_TRUE(data) << error.description.toStdString();
    // The recovered file holds exactly the samples that were written.
    EXPECT_TRUE(data->samples == samples);
    // Exactly one line was logged off the main thread, which shows that recovery ran on a thread
    // of its own.
    EXPECT_EQ(LogCatcher::offMainThread(), QStringList{"Recording: 1 unfinished recording(s) recovered"});
}

TEST_F(RecordingTest, TypingMakesASpotEverySecondAndFarCaretMovesFlushThem)
{
    notes().startRecording();
    host.editing = true;
    // The caret at each second, and whether that second's spot reaches the file at once.
    const std::pair<int, bool> seconds[] = {{5, false}, {12, true}, {15, false}, {22, false}, {30, true}, {25, false}};
    for (const auto& [caret, flushed] : seconds) {
        host.caret = caret;
        clock.advance(1.0);
        // Unsaved changes in the store mean that second's spot is still pending and has not been
        // written.
        EXPECT_EQ(store.hasChanges(), !flushed) << caret;
    }
    const auto rows = spots();
    ASSERT_EQ(rows.size(), 6u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].text(model::recording::recordingPadID), shared.currentPadIndex);
        EXPECT_EQ(rows[i].integer(model::recording::recordingPageNO), 3);
        EXPECT_EQ(rows[i].text(model::recording::recording), shared.playFile);
        // Spot i was taken at second i + 1 and carries that second's caret as its selection.
        EXPECT_EQ(rows[i].integer(model::recording::recordingTime), std::int64_t(i + 1));
        EXPECT_EQ(rows[i].integer(model::recording::recordingSelection), seconds[i].first);
    }
    notes().stopRecording();
}

// Picking a recording to play while one is being recorded keeps the microphone with its Stop
// button; every spot carries the name of the recording it was taken for, and the file being made
// is in no list (nothing offers it for mail or upload) until it is finished.
TEST_F(RecordingTest, PlayingWhileRecordingKeepsTheRecordingAndItsSpots)
{
    writeRecording("other.m4a", 2);
    notes().startRecording();
    const QString recording = shared.playFile;
    host.editing = true;
    host.caret = 4;
    clock.advance(2.0);

    // The share list shows only the finished file. The file being recorded is not offered.
    RecordingFolderList list(RecordingListKind::Share, shared);
    list.load();
    EXPECT_EQ(list.subpaths(), QStringList{"other.m4a"});
    list.select(0); // the share list now holds "other.m4a" in playFile
    RecordingFolderList play(RecordingListKind::Play, shared);
    play.load();
    play.select(0);
    // Asking to play while recording keeps the recording going. No player is made, playFile goes
    // back to the recording's name, and one alert is shown.
    notes().playAudio();
    EXPECT_EQ(notes().barSet(), AudioBarSet::Recording);
    EXPECT_TRUE(notes().recorder() && notes().recorder()->isRecording());
    EXPECT_FALSE(notes().player());
    EXPECT_EQ(shared.playFile, recording);
    EXPECT_EQ(alerts().size(), 1);
    dismissAlerts();

    shared.playFile = "other.m4a"; // whatever a list leaves there
    clock.advance(2.0);
    barItem("Stop")->trigger();
    // Two seconds before and two after the pick make four spots. All of them name the recording,
    // though playFile was changed in between.
    const auto rows = spots();
    ASSERT_EQ(rows.size(), 4u);
    for (const auto& row : rows)
        EXPECT_EQ(row.text(model::recording::recording), recording);

    // The finished recording plays, and a tap finds its spots.
    shared.playFile = recording;
    notes().playAudio();
    EXPECT_EQ(notes().barSet(), AudioBarSet::Playing);
    list.load();
    // Once finished, the recording is listed beside other.m4a.
    EXPECT_EQ(list.subpaths().size(), 2);
}

// Two recordings started within the same second get two files; the first is never replaced.
TEST_F(RecordingTest, TwoRecordingsInOneSecondKeepBothFiles)
{
    QStringList names;
    // now never moves, so all three recordings start in the same second and need distinct names.
    for (const double seconds : {2.0, 1.0, 1.0}) {
        notes().startRecording();
        names << shared.playFile;
        clock.advance(seconds);
        notes().stopRecording();
    }
    // removeDuplicates returns how many names it removed, so 0 means all three differ.
    EXPECT_EQ(names.removeDuplicates(), 0) << names.join(", ").toStdString();
    const QString stem = QString(names[0]).remove(".m4a");
    EXPECT_EQ(names[1], stem + " 2.m4a");
    EXPECT_EQ(names[2], stem + " 3.m4a");
    for (int i = 0; i < 3; ++i) {
        kit::audio::AudioError error;
        const auto data = kit::audio::readAudioFile((folder() / names[i].toStdString()), error);
        ASSERT_TRUE(data) << names[i].toStdString();
        // The first file holds 2 × 22050 = 44100 samples, and each later file holds 22050.
        EXPECT_EQ(data->samples.size(), std::size_t((i == 0 ? 2 : 1) * kRate)) << names[i].toStdString();
    }
}

TEST_F(RecordingTest, ASpotWithoutCaretPositionStoresZero)
{
    notes().startRecording();
    host.editing = true;
    // A caret at the largest int, meaning no position, is stored as selection 0.
    host.caret = std::numeric_limits<int>::max();
    clock.advance(1.0);
    ASSERT_EQ(spots().size(), 1u);
    EXPECT_EQ(spots()[0].integer(model::recording::recordingSelection), 0);
}

TEST_F(RecordingTest, WhateverKeepsTheRecordingFromStartingLeavesTheBarIdle)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
        QString alert; // "" for none
        const char* logPrefix;
    };
    const Case cases[] = {
        {"session refuses", [] {}, {}, "audioSession: NSOSStatusErrorDomain 561017449 the session is busy"},
        {"folder missing",
         [this] { shared.currentPath += "-gone"; },
         "Warning|The folder for the recording does not exist.", nullptr},
        {"no microphone",
         [this] { devices.setInputAvailable(false); },
         "Warning|Audio input hardware not available", nullptr},
        {"microphone fails",
         [this] {
             devices.failNextStart(kit::audio::deviceError(kit::audio::error_code::kDeviceFailed, "The microphone did not start."));
         },
         "Warning|The microphone did not start.", nullptr},
        // Without FFmpeg the sound would be taken and then never made into a file.
        {"sound libraries missing",
         [] { kit::audio::setFFmpegLibraryPrefixForTests("libinkwright-absent-"); },
         "Warning|" + kit::localized("RecordingNeedsEncoder"), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RefusingSession refusing;
        // Only the "session refuses" case gets the refusing session. Every case reads the time
        // from the fixture's now.
        editor::audio::AudioServices services{shared, store, state, std::string(c.name) == "session refuses" ? &refusing : &session,
                                              &mail, [this] { return now; }};
        const QString path = shared.currentPath;
        c.arrange();
        // Clears earlier log lines, so the check below sees only this case's lines.
        LogCatcher::lines().clear();
        {
            // The notes live in their own scope, so they are gone before the folder is checked for
            // leftovers.
            AudioNotes local(host, services);
            local.attachControls(controls);
            local.startRecording();
            EXPECT_EQ(local.barSet(), AudioBarSet::Idle);
            EXPECT_EQ(controls.labelStatus->text(), statusText("Idle"));
            EXPECT_FALSE(local.recorder());
            EXPECT_FALSE(local.isSpotTimerRunning());
            // Each case expects exactly its one alert, or none at all.
            EXPECT_EQ(alerts(), c.alert.isEmpty() ? QStringList{} : QStringList{c.alert});
            if (c.logPrefix) {
                EXPECT_EQ(LogCatcher::starting("audioSession:"), QStringList{c.logPrefix});
            }
        }
        // Undoes every case's arrangement before the next case runs.
        dismissAlerts();
        shared.currentPath = path;
        devices.setInputAvailable(true);
        kit::audio::setFFmpegLibraryPrefixForTests({});
        // A failed start must leave no file in the folder.
        EXPECT_TRUE(std::filesystem::is_empty(folder())) << "no recording file is left behind";
        EXPECT_FALSE(kit::audio::hasUnfinishedRecordings()) << "nothing was recorded";
    }
}

// ---- playback ----------------------------------------------------------------------------------

class PlaybackTest : public AudioFixture {
protected:
    // Selects the file as the picked recording and starts playback.
    void play(const QString& file)
    {
        shared.playFile = file;
        notes().playAudio();
    }
    // Requires a current player; call it only when one exists.
    double position() const { return notes_->player()->currentTime(); }
};

TEST_F(PlaybackTest, PlayPauseResumeAndStopMoveTheBarAndTheViews)
{
    writeRecording("talk.m4a", 60.0);
    play("talk.m4a");
    // The first playback shows its own one-time tip.
    EXPECT_EQ(alerts(), QStringList{kit::localized("Tip") + "|" + kit::localized("RecordTrackingExplain")});
    EXPECT_EQ(notes().barSet(), AudioBarSet::Playing);
    EXPECT_TRUE(notes().isPlaying());
    EXPECT_EQ(status(*this, controls), statusText("Playing"));
    EXPECT_EQ(controls.totalTime->text(), "1:00");
    EXPECT_EQ(session.category(), kit::audio::AudioSession::Category::Playback);
    EXPECT_EQ(devices.outputVolume(), 1.0);

    clock.advance(1.5);
    // 1.5 s shows as "0:01", because the time text drops fractions.
    EXPECT_EQ(controls.currentTime->text(), "0:01");
    EXPECT_TRUE(controls.slider->isEnabled());
    // The slider runs in milliseconds: 60 s is 60000. Its value trails the player by up to one
    // timer tick.
    EXPECT_EQ(controls.slider->maximum(), 60000);
    EXPECT_NEAR(controls.slider->value(), 1500, 200);

    barItem("AudioPause.png")->trigger();
    EXPECT_EQ(notes().barSet(), AudioBarSet::Paused);
    EXPECT_FALSE(notes().isPlaying());
    EXPECT_EQ(controls.labelStatus->textColor(), QColor(Qt::blue));
    const double paused = position();
    clock.advance(1.0);
    // While paused, the position stays put even as the clock moves, but the slider timer keeps
    // running.
    EXPECT_EQ(position(), paused);
    EXPECT_TRUE(notes().isSliderTimerRunning());

    // The user drags the thumb to 30 s and lets go.
    controls.slider->setValue(30000);
    EXPECT_NEAR(position(), 30.0, 0.001);

    barItem("AudioPlay.png")->trigger();
    // Resuming uses the PlayingAgain set, not Playing. That set has a different Stop tint and
    // Share action.
    EXPECT_EQ(notes().barSet(), AudioBarSet::PlayingAgain);
    EXPECT_TRUE(notes().isPlaying());
    clock.advance(1.25);
    // 30 s plus 1.25 s is 31.25 s, shown as "0:31".
    EXPECT_EQ(controls.currentTime->text(), "0:31");

    // Stop resets the views to zero and releases the player and its sound output.
    barItem("Stop")->trigger();
    EXPECT_EQ(notes().barSet(), AudioBarSet::Idle);
    EXPECT_FALSE(notes().player());
    EXPECT_FALSE(notes().isSliderTimerRunning());
    EXPECT_FALSE(controls.slider->isEnabled());
    EXPECT_EQ(controls.slider->value(), 0);
    EXPECT_EQ(controls.currentTime->text(), "0:00");
    EXPECT_EQ(controls.totalTime->text(), "0:00");
    EXPECT_EQ(devices.runningOutputs(), 0);
}

TEST_F(PlaybackTest, TheEndReturnsTheBarToIdleAndALaterRecordingKeepsItsSet)
{
    writeRecording("short.m4a", 2.0);
    play("short.m4a");
    // The end is noticed on a slider tick, so the clock runs two ticks past the two seconds of
    // sound.
    clock.advance(2.0 + 2 * AudioNotes::kSliderSeconds);
    EXPECT_EQ(notes().barSet(), AudioBarSet::Idle);
    EXPECT_FALSE(notes().player());
    EXPECT_FALSE(notes().isSliderTimerRunning());

    // The next recording after playback ended still shows the Recording set.
    notes().startRecording();
    clock.advance(1.0);
    EXPECT_EQ(notes().barSet(), AudioBarSet::Recording);
    notes().stopRecording();
}

TEST_F(PlaybackTest, AnotherPickStopsTheFirstPlayerAndItsTimer)
{
    writeRecording("a.m4a", 10.0);
    writeRecording("b.m4a", 10.0);
    play("a.m4a");
    clock.advance(1.0);
    play("b.m4a");
    // Picking again leaves only one output running. The new player starts at the beginning of
    // b.m4a.
    EXPECT_EQ(devices.runningOutputs(), 1);
    EXPECT_EQ(notes().player()->url().filename(), "b.m4a");
    EXPECT_LT(position(), 0.001);
    clock.advance(1.0);
    EXPECT_NEAR(position(), 1.0, 0.07);
}

TEST_F(PlaybackTest, AFileThatCannotBePlayedIsSilentAndTheBarReturnsToIdle)
{
    std::ofstream(folder() / "broken.m4a") << "not sound";
    play("broken.m4a");
    // The bar shows Playing even though no player was made. The next slider tick, one
    // kSliderSeconds later, returns it to Idle without any alert.
    EXPECT_FALSE(notes().player());
    EXPECT_EQ(notes().barSet(), AudioBarSet::Playing);
    // Clears the first playback tip, so the final check sees only alerts raised after this point.
    dismissAlerts();
    clock.advance(AudioNotes::kSliderSeconds);
    EXPECT_EQ(notes().barSet(), AudioBarSet::Idle);
    EXPECT_EQ(alerts(), QStringList{});
}

TEST_F(PlaybackTest, WithoutTheSoundLibrariesPlayingSaysSoAndTheBarStaysIdle)
{
    writeRecording("talk.m4a", 2.0);
    kit::audio::setFFmpegLibraryPrefixForTests("libinkwright-absent-");
    // Restores the library prefix when the test ends, even if an assertion returns early.
    struct Restore {
        ~Restore() { kit::audio::setFFmpegLibraryPrefixForTests({}); }
    } restore;
    play("talk.m4a");
    // contains is used, not equality, because the first playback tip may also be shown.
    EXPECT_TRUE(alerts().contains("Warning|" + kit::localized("PlaybackNeedsDecoder"))) << alerts().join('\n').toStdString();
    EXPECT_FALSE(notes().player());
    EXPECT_FALSE(notes().isPlaying());
    EXPECT_EQ(notes().barSet(), AudioBarSet::Idle);
    EXPECT_FALSE(notes().isSliderTimerRunning());
}

TEST_F(PlaybackTest, LeavingTheEditorStopsPlaybackAndRecording)
{
    writeRecording("talk.m4a", 10.0);
    play("talk.m4a");
    // stopForLeaving releases the player and its output. When called during recording, it also
    // releases the recorder and its input and leaves the bar idle.
    notes().stopForLeaving();
    EXPECT_FALSE(notes().player());
    EXPECT_EQ(devices.runningOutputs(), 0);

    notes().startRecording();
    clock.advance(1.0);
    notes().stopForLeaving();
    EXPECT_FALSE(notes().recorder());
    EXPECT_EQ(devices.runningInputs(), 0);
    EXPECT_EQ(notes().barSet(), AudioBarSet::Idle);
}

// ---- seeking to spots --------------------------------------------------------------------------

class SpotSeekTest : public PlaybackTest {
protected:
    // Stores one spot row for the current pad with the given page, recording name, time in seconds
    // and caret selection.
    void addSpot(const QString& recording, int page, int time, int selection)
    {
        auto row = store.create(model::entity::RecordingSpots);
        row.setText(model::recording::recordingPadID, shared.currentPadIndex);
        row.setInteger(model::recording::recordingPageNO, page);
        row.setText(model::recording::recording, recording);
        row.setInteger(model::recording::recordingTime, time);
        row.setInteger(model::recording::recordingSelection, selection);
    }
    // A tap into the text at caret, and the dot's picture it shows.
    QString tap(int caret)
    {
        host.caret = caret;
        notes().textViewDidChangeSelection();
        // After kSkipDelay the dot is fading out, and its picture tells whether the tap found a
        // spot.
        clock.advance(AudioNotes::kSkipDelay);
        EXPECT_EQ(kit::ui::alpha(controls.playbackStatusDot), 0) << "fading out";
        return controls.playbackStatusDot->image().name();
    }
};

TEST_F(SpotSeekTest, TapsSeekToTheSpotNearTheCaret)
{
    writeRecording("talk.m4a", 60.0);
    // Only talk.m4a's spots on page 3 take part. The other recording's spot and the page 4 spot,
    // both at 303, are ignored.
    addSpot("talk.m4a", 3, 20, 200);
    addSpot("talk.m4a", 3, 42, 300);
    addSpot("other.m4a", 3, 50, 303);
    addSpot("talk.m4a", 4, 55, 303);
    play("talk.m4a");

    // 303 is 3 characters from the spot at 300, so playback seeks to that spot's 42 s.
    EXPECT_EQ(tap(303), "greendotplayback.png");
    EXPECT_NEAR(position(), 42.0, 0.001);
    // 320 is 20 characters from 300, a far tap, so playback seeks five seconds earlier, to 37 s.
    tap(320);
    EXPECT_NEAR(position(), 37.0, 0.001);
    // Nothing within reach: no seek.
    clock.advance(0.25);
    const double before = position();
    tap(1000);
    EXPECT_NEAR(position(), before, 0.2) << "played on, not moved";

    // Paused: no seek, no dot.
    notes().pausePlay();
    const double paused = position();
    controls.playbackStatusDot->setImage({});
    tap(303);
    EXPECT_EQ(position(), paused);
    EXPECT_TRUE(controls.playbackStatusDot->image().isNull());
}

TEST_F(SpotSeekTest, APageWithoutSpotsOfThisRecordingFlashesTheRedDot)
{
    writeRecording("talk.m4a", 60.0);
    addSpot("other.m4a", 3, 42, 300);
    play("talk.m4a");
    clock.advance(1.0);
    const double before = position();
    // The page has spots, but none of them belong to talk.m4a, so the red dot shows and playback
    // continues.
    EXPECT_EQ(tap(300), "reddotplayback.png");
    EXPECT_NEAR(position(), before, 0.2) << "played on, not moved";
}

} // namespace
