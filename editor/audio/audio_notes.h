#pragma once
// Audio notes: recording while the user types, recording spots that tie each second of the
// recording to the caret, and playback that follows taps into the text to what was being said
// when that text was typed. The page editor owns one AudioNotes, calls its operations from its
// bar items, notifications and leaving sequence, and reaches the screen through AudioHost.
//
// The audio bar: the editor's toolbar, whose item sets AudioNotes puts (audio_rules.h), and on the
// page the playback slider, the time labels, the state label and the spot indicator, which the
// editor builds and hands over with attachControls().
//
// Recordings: Documents/<notebook>/<start time>.m4a (`currentPath`, audio_rules.h). While one
// runs and the text is being edited, a `RecordingSpots` row is made every second with the
// recording's current second and the caret; the main context is saved whenever the caret has moved
// more than 10 characters since the last such save (later page saves write the rest). During
// playback every touch of the text seeks to the spot nearest the caret.
//
// States: idle -> recording (startRecording) -> idle (stopRecording); idle -> playing (playAudio)
// <-> paused (pausePlay / continuePlay) -> idle (stopPlay, or the end of the file).
//
// Threading: main thread only. Timers and observers go with the object.

#include "editor/audio/audio_host.h"
#include "editor/audio/audio_rules.h"

#include "kit/foundation/clock.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class QSlider;
struct SharedEditingState;

namespace kit::audio {
class AudioPlayer;
class AudioRecorder;
class AudioSession;
class RecordingRecovery;
} // namespace kit::audio
namespace kit::services {
class MailComposer;
}
namespace kit::store {
class Store;
}
namespace kit::ui {
class ActivityOverlay;
class BarButtonItem;
class ImageView;
class Label;
} // namespace kit::ui

namespace editor {
struct EditorState;
}

namespace editor::audio {

class RecordingSharing;

struct AudioServices {
    SharedEditingState& shared; // currentPath, playFile, currentPadIndex, currentPadPage
    kit::store::Store& store;   // the RecordingSpots rows
    EditorState& state;         // the current page, the keyboard and audio-bar flags
    // Null: the application's session and mail program.
    kit::audio::AudioSession* session = nullptr;
    kit::services::MailComposer* mail = nullptr;
    // The time a recording starts (its file name); the wall clock when empty.
    std::function<QDateTime()> now = {};
};

// The audio bar's views on the page (the editor makes them; all may be null in tests of parts
// that do not show them).
struct PlaybackControls {
    QPointer<QSlider> slider;
    QPointer<kit::ui::Label> currentTime;
    QPointer<kit::ui::Label> totalTime;
    QPointer<kit::ui::Label> labelStatus;
    QPointer<kit::ui::ImageView> playbackStatusDot;
};

class AudioNotes {
public:
    static constexpr double kSpotSeconds = 1.0;   // the spot timer
    static constexpr double kSliderSeconds = 0.1; // the slider timer
    static constexpr double kSkipDelay = 0.1;     // a touch of the text -> skipToSpot
    static constexpr double kFadeSeconds = 0.4;
    static constexpr QSizeF kListSize{320, 380};
    // The slider counts in thousandths of a second.
    static constexpr int kSliderUnitsPerSecond = 1000;

    AudioNotes(AudioHost& host, AudioServices services);
    ~AudioNotes();
    AudioNotes(const AudioNotes&) = delete;
    AudioNotes& operator=(const AudioNotes&) = delete;

    // Takes the page's playback views; the slider's value changes (when the user lets it go) run
    // sliderAction.
    void attachControls(const PlaybackControls& controls);
    // Puts the idle item set (the editor's construction).
    void putIdleBar();

    // ---- the audio bar ----
    // Shows or hides the toolbar (nothing while the keyboard shows); the first time ever, a tip.
    void audioRecord();
    // The list popovers, from the item pressed; a tap while the editor's popover shows closes it.
    void showRecordings(kit::ui::BarButtonItem* item);
    void showRecordingsShare(kit::ui::BarButtonItem* item);
    void showRecordingsDropbox(kit::ui::BarButtonItem* item);

    // ---- recording ----
    void startRecording();
    // Stops the microphone: the spot timer stops, the session goes back to playback and the bar to
    // idle at once; the recording's file is made meanwhile, under a "SavingRecording" overlay
    // when that takes longer than kSavingNoticeSeconds (an hour of sound takes seconds).
    void stopRecording();
    static constexpr double kSavingNoticeSeconds = 0.25;
    // The recorder's report that its file is made (whatever the outcome): it is let go.
    void audioRecorderDidFinishRecording(kit::audio::AudioRecorder& recorder, bool successfully);
    // Recorders whose files are still being made.
    int finishingCount() const { return int(finishing_.size()); }
    // Whether recordings cut off in an earlier run are still being made into their files. That
    // starts when the notes are made, whenever such recordings wait, and runs off the main thread
    // under the same "SavingRecording" overlay; notes going away stop it (kit::audio::
    // RecordingRecovery::stop) unless the notes of another editor still wait for it.
    bool isRecovering() const;
    void recordingSpotSaver();

    // ---- playback ----
    // "playAudio": plays `playFile` from the notebook's folder.
    void playAudio();
    void pausePlay();
    void continuePlay();
    void stopPlay();
    void updateSlider();
    void sliderAction();
    // "textViewDidChangeSelection": skipToSpot kSkipDelay later.
    void textViewDidChangeSelection();
    void skipToSpot();

    // ---- sharing ----
    // "shareAudio" and the paused bar's "ShareAudio": mails `playFile`.
    void sendEmailAudio();
    // "dropboxAudio": the upload panel for `playFile`.
    void dropboxAudio();
    void uploadDropboxAudio();

    // ---- leaving the editor ----
    // stopPlay when a player exists, then stopRecording when a recorder exists.
    void stopForLeaving();

    // ---- state ----
    kit::audio::AudioRecorder* recorder() const { return recorder_.get(); }
    kit::audio::AudioPlayer* player() const { return player_.get(); }
    const QString& recorderFilePath() const { return recorderFilePath_; }
    const kit::audio::RecordSettings& recordSetting() const { return recordSetting_; }
    // The playing flag.
    bool isPlaying() const { return playing_; }
    AudioBarSet barSet() const { return barSet_; }
    // The items of the set shown now, in order (spaces included).
    const QList<kit::ui::BarButtonItem*>& barItems() const { return barItems_; }
    bool isSpotTimerRunning() const { return spotTimer_ != 0; }
    bool isSliderTimerRunning() const { return sliderTimer_ != 0; }
    RecordingSharing& sharing() { return *sharing_; }

private:
    void putBar(AudioBarSet set);
    void run(AudioAction action, kit::ui::BarButtonItem* item);
    void setStatus(AudioState state);
    void setTimeText(kit::ui::Label* label, double seconds);
    // The first use of a feature: sets key to 1, writes the settings and shows the "Tip" alert.
    void firstUseTip(const char* key, const char* messageKey);
    void showWarning(const QString& message);
    void toggleList(kit::ui::BarButtonItem* item, int kind);
    void fadePlaybackViews(double from, double to);
    kit::audio::AudioSession& session() const;
    QString recordingPath(const QString& fileName) const;
    void startRecovery();
    // A recording file or the recovery is still being made.
    bool isSaving() const { return !finishing_.empty() || isRecovering(); }
    // The "SavingRecording" overlay, kSavingNoticeSeconds from now when saving goes on then.
    void showSavingNoticeIfLong();
    // One of them is done: the overlay goes once all are.
    void savingStepDone();

    AudioHost& host_;
    AudioServices services_;
    std::unique_ptr<RecordingSharing> sharing_;
    PlaybackControls controls_;
    std::unique_ptr<kit::audio::AudioRecorder> recorder_;
    // Stopped recorders making their files; one going away waits for its file to be whole.
    std::vector<std::unique_ptr<kit::audio::AudioRecorder>> finishing_;
    std::shared_ptr<kit::audio::RecordingRecovery> recovery_;
    QPointer<kit::ui::ActivityOverlay> savingOverlay_;
    std::unique_ptr<kit::audio::AudioPlayer> player_;
    kit::audio::RecordSettings recordSetting_;
    QString recorderFilePath_;
    QString recordingName_; // the file being recorded, without folder: the name its spots carry
    AudioBarSet barSet_ = AudioBarSet::Idle;
    QList<kit::ui::BarButtonItem*> barItems_;
    bool playing_ = false;
    int flushReference_ = 0; // the caret at the last flush of the spots
    kit::TimerId spotTimer_ = 0;
    kit::TimerId sliderTimer_ = 0;
    kit::Timers timers_;
    QObject context_; // ties the slider's connection to this object
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true); // for the recovery's report
};

} // namespace editor::audio
