/*
 * Drives the audio notes of one page editor: it swaps the toolbar's item sets as the user records
 * and plays, runs a recorder and a player through the audio session, stores a spot row each second
 * of recording while text is edited, and seeks playback to the spot chosen for the caret. Bar item
 * actions come back through run(), which dispatches to the public operations. Timers in timers_
 * drive the spot saver, the slider and the delayed skip, and all are cancelled on destruction.
 * Stopped recorders and the shared recovery both count as saving, and the saving overlay stays
 * until isSaving() turns false. Mailing and uploading go to RecordingSharing.
 */
#include "editor/audio/audio_notes.h"

#include "editor/audio/recording_list.h"
#include "editor/audio/recording_sharing.h"
#include "editor/persistence/editor_state.h"

#include "kit/audio/audio_player.h"
#include "kit/audio/audio_recorder.h"
#include "kit/audio/audio_session.h"
#include "kit/audio/unfinished_recording.h"
#include "kit/foundation/log.h"
#include "kit/foundation/user_defaults.h"
#include "kit/services/mail.h"
#include "kit/store/store.h"
#include "kit/ui/activity_overlay.h"
#include "kit/ui/animation.h"
#include "kit/ui/bar_button_item.h"
#include "kit/ui/image_view.h"
#include "kit/ui/label.h"
#include "kit/ui/strings.h"
#include "shell/app_delegate/shared_editing_state.h"
#include "shell/store/model.h"
#include "shell/store/save_failures.h"
#include "shell/widgets/custom_alert_view.h"

#include <QSignalBlocker>
#include <QSlider>

#include <cmath>

namespace editor::audio {

namespace {

namespace model = shell::store;

// Names of settings and texts.
constexpr char kFirstAudio[] = "FirstAudio";
constexpr char kFirstAudio2[] = "FirstAudio2";
constexpr char kFirstAudioPlay[] = "FirstAudioPlay";
// kNoEncoderMessage and kNoDecoderMessage go through kit::localized as keys; kWarningTitle,
// kNoInputMessage and kStopRecordingFirstMessage are shown as they stand.
constexpr char kWarningTitle[] = "Warning";
constexpr char kNoInputMessage[] = "Audio input hardware not available";
constexpr char kNoEncoderMessage[] = "RecordingNeedsEncoder";
constexpr char kNoDecoderMessage[] = "PlaybackNeedsDecoder";
constexpr char kStopRecordingFirstMessage[] = "Stop the recording before playing one.";

// Joins the error's domain, code and description with spaces, for log lines only; warnings shown
// to the user use the description or a localized text instead.
QString describe(const kit::audio::AudioError& error)
{
    return QStringLiteral("%1 %2 %3").arg(error.domain).arg(error.code).arg(error.description);
}

} // namespace

// recordSetting_ is filled here so recordSetting() has a value before any recording;
// startRecording reads the settings again.
AudioNotes::AudioNotes(AudioHost& host, AudioServices services)
    : host_(host), services_(std::move(services)), recordSetting_(recordSettings())
{
    // An empty clock falls back to the wall clock, so startRecording can always call
    // services_.now().
    if (!services_.now)
        services_.now = [] { return QDateTime::currentDateTime(); };
    // Recovery starts before sharing_ exists; its finish report only reaches savingStepDone, which
    // does not use sharing_.
    startRecovery();
    // A null mail service selects XdgEmailComposer::standard().
    kit::services::MailComposer& mail =
        services_.mail ? *services_.mail : static_cast<kit::services::MailComposer&>(kit::services::XdgEmailComposer::standard());
    sharing_ = std::make_unique<RecordingSharing>(host_, services_.shared, mail);
}

AudioNotes::~AudioNotes()
{
    // Cancelling every timer first keeps the spot, slider, skip and notice callbacks, which
    // capture this, from running on a destroyed object.
    timers_.cancelAll();
}

namespace {
// The recovery under way, shared by the notes of every editor open while it runs; it stops when
// the last of them goes, and what it had not made yet is made when an editor opens again.
std::weak_ptr<kit::audio::RecordingRecovery>& runningRecovery()
{
    // Only a weak reference is kept here, so the recovery lives as long as some AudioNotes holds
    // it in recovery_.
    static std::weak_ptr<kit::audio::RecordingRecovery> recovery;
    return recovery;
}
} // namespace

void AudioNotes::startRecovery()
{
    // Recordings cut off by a crash or a kill (or whose file could not be made) become playable
    // files. An hour of sound takes seconds, so that is done on a thread of its own, under the same
    // notice as a recording being saved.
    recovery_ = runningRecovery().lock();
    // With no running recovery to join, a new one is made only when unfinished recordings wait;
    // otherwise recovery_ stays null and isRecovering() is false.
    if (!recovery_) {
        if (!kit::audio::hasUnfinishedRecordings())
            return;
        recovery_ = std::make_shared<kit::audio::RecordingRecovery>();
        runningRecovery() = recovery_;
    }
    // Each joining AudioNotes registers its own handler; alive_ dies with this object, so a report
    // arriving after destruction is dropped instead of calling into it.
    recovery_->whenFinished([this, alive = std::weak_ptr<bool>(alive_)](int) {
        if (alive.lock())
            savingStepDone();
    });
    showSavingNoticeIfLong();
}

bool AudioNotes::isRecovering() const
{
    // A finished recovery still held in recovery_ counts as not recovering.
    return recovery_ && recovery_->isRunning();
}

void AudioNotes::showSavingNoticeIfLong()
{
    // The overlay appears only if saving still goes on after kSavingNoticeSeconds and none shows
    // yet, so short saves never show it; several calls may each schedule a check, and the
    // savingOverlay_ test keeps it to one overlay.
    timers_.after(kSavingNoticeSeconds, [this] {
        if (isSaving() && !savingOverlay_)
            savingOverlay_ =
                kit::ui::ActivityOverlay::show(host_.overlayHost(), kit::localized(QStringLiteral("SavingRecording")));
    });
}

void AudioNotes::savingStepDone()
{
    // Called as each recorder or the recovery finishes; the overlay goes only once nothing is
    // saving, and savingOverlay_ turns null if the overlay is destroyed elsewhere.
    if (!isSaving() && savingOverlay_)
        savingOverlay_->remove(true);
}

kit::audio::AudioSession& AudioNotes::session() const
{
    // A null session service means AudioSession::sharedInstance().
    return services_.session ? *services_.session : kit::audio::AudioSession::sharedInstance();
}

void AudioNotes::attachControls(const PlaybackControls& controls)
{
    controls_ = controls;
    // Connecting with context_ as the receiver ties the connection's life to this object.
    if (controls_.slider) {
        // Only the user's moves seek: the slider's own updates are made with its signals blocked.
        QObject::connect(controls_.slider, &QSlider::valueChanged, &context_, [this] { sliderAction(); });
    }
}

void AudioNotes::putIdleBar()
{
    putBar(AudioBarSet::Idle);
}

// ---- the audio bar -----------------------------------------------------------------------------

void AudioNotes::putBar(AudioBarSet set)
{
    using kit::ui::BarButtonItem;
    QList<BarButtonItem*> items;
    // Every call builds fresh items, parented to context_, from the specs audioBarItems gives for
    // the set.
    for (const AudioBarItem& spec : audioBarItems(set)) {
        BarButtonItem* item = nullptr;
        switch (spec.kind) {
        case AudioBarItem::Kind::FixedSpace:
            item = BarButtonItem::fixedSpace(spec.width, &context_);
            break;
        case AudioBarItem::Kind::Titled:
            item = BarButtonItem::withTitle(kit::localized(spec.titleKey), BarButtonItem::Style::Bordered, {}, &context_);
            break;
        case AudioBarItem::Kind::Pause:
        case AudioBarItem::Kind::Play:
            item = BarButtonItem::withImage(
                kit::ui::Image::named(spec.kind == AudioBarItem::Kind::Pause ? QStringLiteral("AudioPause.png")
                                                                              : QStringLiteral("AudioPlay.png")),
                BarButtonItem::Style::Bordered, {}, &context_);
            // Image items take their width from the spec; fixed spaces get it at creation.
            item->setWidth(spec.width);
            break;
        }
        if (spec.tint.isValid())
            item->setTintColor(spec.tint);
        if (spec.action)
            item->setAction([this, action = *spec.action, item] { run(action, item); });
        items << item;
    }
    // The old items may be running the action that changed the set: they go once it has returned.
    for (BarButtonItem* old : std::as_const(barItems_))
        old->deleteLater();
    barItems_ = items;
    barSet_ = set;
    host_.setAudioToolbarItems(items);
}

void AudioNotes::run(AudioAction action, kit::ui::BarButtonItem* item)
{
    switch (action) {
    case AudioAction::ShowRecordings: showRecordings(item); break;
    case AudioAction::StartRecording: startRecording(); break;
    case AudioAction::StopRecording: stopRecording(); break;
    case AudioAction::ShowRecordingsShare: showRecordingsShare(item); break;
    case AudioAction::ShowRecordingsDropbox: showRecordingsDropbox(item); break;
    case AudioAction::PausePlay: pausePlay(); break;
    case AudioAction::ContinuePlay: continuePlay(); break;
    case AudioAction::StopPlay: stopPlay(); break;
    case AudioAction::SendEmailAudio: sendEmailAudio(); break;
    }
}

void AudioNotes::setStatus(AudioState state)
{
    if (!controls_.labelStatus)
        return;
    // The label reads the localized "AudioState" text, a space, then the state's localized key, in
    // the colour statusLook gives.
    const StatusLook look = statusLook(state);
    controls_.labelStatus->setText(
        QStringLiteral("%1 %2").arg(kit::localized(QStringLiteral("AudioState")), kit::localized(look.stateKey)));
    controls_.labelStatus->setTextColor(look.color);
}

void AudioNotes::setTimeText(kit::ui::Label* label, double seconds)
{
    if (label)
        label->setText(timeText(seconds));
}

// Shows the tip once ever per key: a stored 1 returns at once, and the flag is written and
// synchronized before the alert shows.
void AudioNotes::firstUseTip(const char* key, const char* messageKey)
{
    kit::UserDefaults& defaults = kit::UserDefaults::standard();
    if (defaults.integerForKey(QString::fromLatin1(key)) == 1)
        return;
    defaults.setInteger(QString::fromLatin1(key), 1);
    defaults.synchronize();
    auto* alert = new CustomAlertView(QStringLiteral("Tip"), QString::fromLatin1(messageKey), QStringLiteral("OK"), {});
    alert->setStyle(0);
    alert->show();
}

void AudioNotes::showWarning(const QString& message)
{
    auto* alert = new CustomAlertView(QString::fromLatin1(kWarningTitle), CustomAlertView::MessageText{message},
                                      QStringLiteral("OK"), {});
    alert->setStyle(1);
    alert->show();
}

void AudioNotes::fadePlaybackViews(double from, double to)
{
    // Missing views are skipped; alpha jumps to from at once, then animates to to over
    // kFadeSeconds.
    const QList<QWidget*> views{controls_.currentTime, controls_.totalTime, controls_.slider};
    for (QWidget* view : views) {
        if (view)
            kit::ui::setAlpha(view, from);
    }
    kit::ui::animate(kFadeSeconds, [&] {
        for (QWidget* view : views) {
            if (view)
                kit::ui::setAlpha(view, to);
        }
    });
}

void AudioNotes::audioRecord()
{
    EditorState& state = services_.state;
    // While the keyboard shows, nothing toggles: the flags and layout stay as they are.
    if (state.keyboardUp)
        return;
    if (host_.isToolbarHidden()) {
        host_.setToolbarHidden(false);
        state.audioBar = true;
        firstUseTip(kFirstAudio, "iTunesShareHelp");
        // On showing, the slider stays disabled until a slider update or continuePlay enables it.
        if (controls_.slider)
            controls_.slider->setEnabled(false);
        fadePlaybackViews(0, 1);
    } else {
        host_.setToolbarHidden(true);
        state.audioBar = false;
        fadePlaybackViews(1, 0);
    }
    // Either way text editing is marked inactive, and the editor's layout pass runs after the
    // flags change.
    state.textEditingActive = false;
    host_.checkState();
}

void AudioNotes::toggleList(kit::ui::BarButtonItem* item, int kind)
{
    // A press while any popover shows only closes it; the list opens on the next press.
    if (host_.isPopoverVisible()) {
        host_.dismissPopover();
        return;
    }
    // A new list view is made on every opening.
    host_.presentPopoverFromBarButtonItem(makeRecordingList(RecordingListKind(kind), services_.shared), kListSize, item);
}

void AudioNotes::showRecordings(kit::ui::BarButtonItem* item)
{
    toggleList(item, int(RecordingListKind::Play));
}

void AudioNotes::showRecordingsShare(kit::ui::BarButtonItem* item)
{
    if (host_.isPopoverVisible()) {
        host_.dismissPopover();
        return;
    }
    toggleList(item, int(RecordingListKind::Share));
    // Reached only when the list opens, not when the press closed the popover.
    firstUseTip(kFirstAudio2, "iTunesShareHelp");
}

void AudioNotes::showRecordingsDropbox(kit::ui::BarButtonItem* item)
{
    toggleList(item, int(RecordingListKind::Dropbox));
}

// ---- recording ---------------------------------------------------------------------------------

void AudioNotes::startRecording()
{
    // The bar and status switch to recording before any check; backToIdle undoes them on each
    // failure below.
    putBar(AudioBarSet::Recording);
    setStatus(AudioState::Recording);

    // Whatever stops the recording from starting puts the bar back, so it never says "Recording"
    // while nothing records.
    auto backToIdle = [this] {
        recorder_.reset();
        putBar(AudioBarSet::Idle);
        setStatus(AudioState::Idle);
    };

    kit::audio::AudioSession& audio = session();
    // setCategory returns an error when it fails; the failure is logged and the session is not
    // activated.
    if (auto failed = audio.setCategory(kit::audio::AudioSession::Category::PlayAndRecord)) {
        kit::log(QStringLiteral("audioSession: %1").arg(describe(*failed)));
        backToIdle();
        return;
    }
    audio.setActive(true);

    recordSetting_ = recordSettings();
    // The name comes from the folder and the start time; playFile and recordingName_ both take it,
    // so the lists, mail and upload refer to the new recording.
    const QString name = freeRecordingFileName(services_.shared.currentPath, services_.now());
    recorderFilePath_ = recordingPath(name);
    services_.shared.playFile = name;
    recordingName_ = name;

    kit::audio::AudioError error;
    // create reports through error when it returns null; a missing codec gets the localized
    // encoder text, other errors their own description.
    recorder_ = kit::audio::AudioRecorder::create(recorderFilePath_.toStdString(), recordSetting_, error);
    if (!recorder_) {
        kit::log(QStringLiteral("Recorder: %1").arg(describe(error)));
        showWarning(kit::audio::isMissingCodec(error) ? kit::localized(QString::fromLatin1(kNoEncoderMessage))
                                                       : error.description);
        backToIdle();
        return;
    }
    // Input is checked after the recorder exists, so a missing microphone also drops the recorder
    // through backToIdle.
    if (!audio.inputIsAvailable()) {
        showWarning(QString::fromLatin1(kNoInputMessage));
        backToIdle();
        return;
    }
    // The handler is set before recording, so a recorder later moved into finishing_ still reports
    // back.
    recorder_->setFinishHandler(
        [this](kit::audio::AudioRecorder& recorder, bool ok) { audioRecorderDidFinishRecording(recorder, ok); });
    // Metering is enabled whether or not preparing failed; record() runs only when prepareToRecord
    // succeeded, and either failure shows its description.
    auto failed = recorder_->prepareToRecord();
    recorder_->setMeteringEnabled(true);
    if (!failed)
        failed = recorder_->record();
    if (failed) {
        showWarning(failed->description);
        backToIdle();
        return;
    }
    host_.logSignificantEvent();
    host_.logUsageEvent(QStringLiteral("Record Audio"));
    // Any older spot timer is cancelled first, so one spot saver runs at a time.
    timers_.cancel(spotTimer_);
    spotTimer_ = timers_.every(kSpotSeconds, [this] { recordingSpotSaver(); });
}

void AudioNotes::recordingSpotSaver()
{
    // Without a recorder the time shown is 0 and no spot is stored.
    const double now = recorder_ ? recorder_->currentTime() : 0.0;
    if (recorder_ && host_.isTextEditing()) {
        const int caret = spotSelection(host_.currentTotalRange());
        // During the first second the caret becomes the reference that later flush checks compare
        // against.
        if (now < 1.0)
            flushReference_ = caret;
        kit::store::Object spot = services_.store.create(model::entity::RecordingSpots);
        spot.setText(model::recording::recordingPadID, services_.shared.currentPadIndex);
        // The shared page number wins; the editor's current page is used when it has none.
        spot.setInteger(model::recording::recordingPageNO,
                        services_.shared.currentPadPage.value_or(services_.state.currentPage));
        // The list may have put another file into playFile since: the spot belongs to this recording.
        spot.setText(model::recording::recording, recordingName_);
        // The second is floored: at 2.7 s the row stores 2.
        spot.setInteger(model::recording::recordingTime, std::int64_t(std::floor(now)));
        spot.setInteger(model::recording::recordingSelection, caret);
        if (spotFlushDue(caret, flushReference_)) {
            flushReference_ = caret;
            // The spots not stored stay in the main context, so the next save writes them.
            shell::store::reportSave(shell::store::Unsaved::RecordingSpots, services_.store.save(),
                                     shell::store::Repeat::UntilSaved);
        }
    }
    // The time label updates on every tick, also when the text is not being edited.
    setTimeText(controls_.currentTime, now);
}

void AudioNotes::stopRecording()
{
    // Without a recorder only the bar and status go back to idle.
    if (recorder_) {
        recorder_->stop();
        timers_.cancel(spotTimer_);
        spotTimer_ = 0;
        // The session returns to playback as soon as the microphone stops, before the file is
        // made.
        session().setCategory(kit::audio::AudioSession::Category::Playback);
        // A recorder still writing its file moves to finishing_ and stays alive until
        // audioRecorderDidFinishRecording erases it; otherwise the reset below destroys it at
        // once.
        if (recorder_->isFinishing()) {
            finishing_.push_back(std::move(recorder_));
            showSavingNoticeIfLong();
        }
    }
    putBar(AudioBarSet::Idle);
    setStatus(AudioState::Idle);
    recorder_.reset();
}

void AudioNotes::audioRecorderDidFinishRecording(kit::audio::AudioRecorder& recorder, bool)
{
    kit::audio::AudioError error;
    // The file is opened only to log a failure; the outcome flag is not used.
    if (!kit::audio::AudioFileReader::open(recorder.url(), error))
        kit::log(QStringLiteral("audio data: %1").arg(describe(error)));
    // Erasing destroys that recorder; nothing after this line touches it.
    std::erase_if(finishing_, [&](const auto& finished) { return finished.get() == &recorder; });
    savingStepDone();
}

// ---- playback ----------------------------------------------------------------------------------

QString AudioNotes::recordingPath(const QString& fileName) const
{
    // The notebook folder and the bare file name are joined with a slash.
    return services_.shared.currentPath + QLatin1Char('/') + fileName;
}

void AudioNotes::playAudio()
{
    // Any popover is closed first.
    host_.dismissPopover();
    if (recorder_) {
        // The microphone stays on only with its Stop button: the recording goes on, and playFile
        // names it again, so nothing else is mailed, uploaded or tied to its spots.
        services_.shared.playFile = recordingName_;
        showWarning(QString::fromLatin1(kStopRecordingFirstMessage));
        return;
    }
    // An earlier player is stopped before it is replaced.
    if (player_)
        player_->stop();
    firstUseTip(kFirstAudioPlay, "RecordTrackingExplain");

    // A file that cannot be played leaves no player: nothing plays, and the next slider update
    // returns the bar to idle. A computer that can play no recording at all is told so.
    player_.reset();
    // Only names that pass isRecordingName get a player; others leave player_ null.
    if (isRecordingName(services_.shared.playFile)) {
        kit::audio::AudioError error;
        player_ = kit::audio::AudioPlayer::create(recordingPath(services_.shared.playFile).toStdString(), error);
        // Only a missing decoder is reported; other open failures fall through with no player.
        if (!player_ && kit::audio::isMissingCodec(error)) {
            kit::log(QStringLiteral("Player: %1").arg(describe(error)));
            showWarning(kit::localized(QString::fromLatin1(kNoDecoderMessage)));
            stopPlay();
            return;
        }
    }
    if (player_)
        player_->setVolume(1.0);

    // The slider timer starts even without a player; its first tick then finds none and calls
    // stopPlay.
    timers_.cancel(sliderTimer_);
    sliderTimer_ = timers_.every(kSliderSeconds, [this] { updateSlider(); });

    // A failed switch to playback returns before the bar, status and player are touched.
    if (session().setCategory(kit::audio::AudioSession::Category::Playback))
        return;
    putBar(AudioBarSet::Playing);
    setStatus(AudioState::Playing);
    if (player_)
        player_->play();
    playing_ = true;
    // The total shows the file's duration, or 0 without a player.
    setTimeText(controls_.totalTime, player_ ? player_->duration() : 0.0);
}

void AudioNotes::pausePlay()
{
    // playing_ false makes skipToSpot ignore text taps while paused.
    if (player_)
        player_->pause();
    playing_ = false;
    putBar(AudioBarSet::Paused);
    setStatus(AudioState::Paused);
}

void AudioNotes::continuePlay()
{
    // Resuming puts the PlayingAgain set rather than Playing, and re-enables the slider.
    putBar(AudioBarSet::PlayingAgain);
    if (controls_.slider)
        controls_.slider->setEnabled(true);
    setStatus(AudioState::Playing);
    playing_ = true;
    if (player_)
        player_->play();
}

void AudioNotes::stopPlay()
{
    // Called from the bar, from updateSlider and from playAudio's decoder failure, so each step
    // tolerates a missing player or missing views.
    putBar(AudioBarSet::Idle);
    timers_.cancel(sliderTimer_);
    sliderTimer_ = 0;
    if (controls_.slider) {
        // Signals are blocked so the reset to 0 does not reach sliderAction and seek.
        const QSignalBlocker quiet(controls_.slider);
        controls_.slider->setEnabled(false);
        controls_.slider->setValue(0);
    }
    if (controls_.totalTime)
        controls_.totalTime->setText(QString::fromLatin1(kIdleTimeText));
    if (controls_.currentTime)
        controls_.currentTime->setText(QString::fromLatin1(kIdleTimeText));
    setStatus(AudioState::Idle);
    playing_ = false;
    if (player_)
        player_->stop();
    player_.reset();
}

void AudioNotes::updateSlider()
{
    if (controls_.slider) {
        const QSignalBlocker quiet(controls_.slider);
        // The maximum is the duration in thousandths: a 12.3456 s file gives 12346.
        controls_.slider->setMaximum(player_ ? int(std::lround(player_->duration() * kSliderUnitsPerSecond)) : 0);
        controls_.slider->setEnabled(true);
    }
    // No player, or one that is not playing and stands at time 0, ends playback; a paused player
    // past 0 is kept.
    if (!player_ || (!player_->isPlaying() && player_->currentTime() == 0)) {
        stopPlay();
        return;
    }
    const double now = player_->currentTime();
    // A thumb the user holds stays where the user has it.
    if (controls_.slider && !controls_.slider->isSliderDown()) {
        const QSignalBlocker quiet(controls_.slider);
        // A position of 4.2 s sets the value 4200.
        controls_.slider->setValue(int(std::lround(now * kSliderUnitsPerSecond)));
    }
    setTimeText(controls_.currentTime, now);
}

void AudioNotes::sliderAction()
{
    // The value converts back to seconds: 4200 seeks to 4.2 s.
    if (player_ && controls_.slider)
        player_->setCurrentTime(double(controls_.slider->value()) / kSliderUnitsPerSecond);
}

void AudioNotes::textViewDidChangeSelection()
{
    // Each selection change schedules its own check and none is cancelled, so quick taps each run
    // skipToSpot.
    timers_.after(kSkipDelay, [this] { skipToSpot(); });
}

void AudioNotes::skipToSpot()
{
    // Paused or idle playback ignores taps.
    if (!playing_)
        return;
    // Only rows of this notebook, page and played file are fetched, sorted on recordingTime.
    const auto rows = services_.store.fetchAll(
        model::entity::RecordingSpots, model::recording::recordingTime, true,
        kit::store::Predicate("(recordingPadID == %@) AND (recordingPageNO == %i) AND (recording == %@)",
                              {services_.shared.currentPadIndex, services_.state.currentPage, services_.shared.playFile}));
    std::vector<RecordingSpot> spots;
    spots.reserve(rows.size());
    for (const kit::store::Object& row : rows)
        spots.push_back({int(row.integer(model::recording::recordingTime)), int(row.integer(model::recording::recordingSelection))});

    // The dot shows red when no spots match and green when some do, then fades out below.
    if (controls_.playbackStatusDot)
        controls_.playbackStatusDot->setImage(kit::ui::Image::named(spots.empty() ? QStringLiteral("reddotplayback.png")
                                                                                  : QStringLiteral("greendotplayback.png")));
    if (!spots.empty()) {
        // chooseSpot picks from the spots for the caret's spot selection; no choice or no player
        // leaves the position alone.
        if (const auto choice = chooseSpot(spots, spotSelection(host_.currentTotalRange())); choice && player_)
            player_->setCurrentTime(choice->seekTo);
    }
    if (QWidget* dot = controls_.playbackStatusDot) {
        kit::ui::setAlpha(dot, 1);
        kit::ui::animate(kFadeSeconds, [dot] { kit::ui::setAlpha(dot, 0); });
    }
}

// ---- sharing and leaving -----------------------------------------------------------------------

void AudioNotes::sendEmailAudio()
{
    // Sharing works on playFile through RecordingSharing.
    sharing_->sendEmailAudio();
}

void AudioNotes::dropboxAudio()
{
    sharing_->dropboxAudio();
}

void AudioNotes::uploadDropboxAudio()
{
    sharing_->uploadDropboxAudio();
}

void AudioNotes::stopForLeaving()
{
    // Playback stops before recording, each only when its object exists.
    if (player_)
        stopPlay();
    if (recorder_)
        stopRecording();
}

} // namespace editor::audio
