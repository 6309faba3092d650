#pragma once
// The audio notes' rules without widgets: recording file names, the record settings, the time
// texts, the audio bar's item sets and state label, and the choice of the recording spot a tap
// into the text seeks to.

#include "kit/audio/audio_file.h"

#include <QColor>
#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace editor::audio {

// ---- recording files ---------------------------------------------------------------------------

inline constexpr char kRecordingExtension[] = ".m4a";
inline constexpr char kRecordingNamePattern[] = "MMM dd yyyy HH-mm-ss";

// `recordSetting`: Apple Lossless, 22,050 Hz, one channel, 16-bit little-endian integers, encoder
// bit rate 64 and bit depth hint 16.
kit::audio::RecordSettings recordSettings();
// The recording's file name for a recording started at start (system time zone, current locale):
// e.g. "Dec 14 2026 01-45-39.m4a".
QString recordingFileName(const QDateTime& start);
// recordingFileName(start), or when that name is taken in folder (a file is there, or a recording
// still being made is to become it), the first of "<name> 2.m4a", "<name> 3.m4a", ... that is not:
// a recording never replaces another, and two never share a name.
QString freeRecordingFileName(const QString& folder, const QDateTime& start);
// A folder entry as the recording lists show it: every ".m4a" taken out.
QString listedName(const QString& entry);
// Whether name can name an entry of the recordings folder and nothing outside it: one plain
// component, not "." or "..".
bool isRecordingName(const QString& name);

// ---- texts -------------------------------------------------------------------------------------

// "m:ss" of whole minutes and seconds: 75.5 -> "1:15", 65 -> "1:05", 600 -> "10:00".
QString timeText(double seconds);
inline constexpr char kIdleTimeText[] = "0:00";

// ---- the audio bar -----------------------------------------------------------------------------

enum class AudioState { Idle, Recording, Playing, Paused };

// `labelStatus`: the "AudioState" text and the state's own key, in the state's colour.
struct StatusLook {
    QString stateKey; // "Idle", "Recording", "Playing" or "Paused"
    QColor color;
};
StatusLook statusLook(AudioState state);

// The toolbar's item sets. PlayingAgain is the set after resuming a paused recording; it differs
// from Playing in its Stop tint and in "ShareAudio" mailing the recording at once.
enum class AudioBarSet { Idle, Recording, Playing, Paused, PlayingAgain };

enum class AudioAction {
    ShowRecordings,
    StartRecording,
    StopRecording,
    ShowRecordingsShare,
    ShowRecordingsDropbox,
    PausePlay,
    ContinuePlay,
    StopPlay,
    SendEmailAudio,
};

struct AudioBarItem {
    enum class Kind { FixedSpace, Titled, Pause, Play };
    Kind kind = Kind::FixedSpace;
    double width = 0;                  // of a space, or of the pause and play items
    QString titleKey;                  // of a titled item
    std::optional<AudioAction> action; // none for a space
    QColor tint;                       // invalid: the bar's own

    friend bool operator==(const AudioBarItem&, const AudioBarItem&) = default;
};

std::vector<AudioBarItem> audioBarItems(AudioBarSet set);

// ---- recording spots ---------------------------------------------------------------------------

// The text layer's caret position as a spot keeps it: a position it cannot report (negative, or
// the largest 32-bit value it uses for "none") is 0.
int spotSelection(int caretPosition);
// Whether the caret has moved far enough from the last flush to write the spots to the store.
bool spotFlushDue(int caretPosition, int flushReference);

struct RecordingSpot {
    int recordingTime = 0;      // seconds
    int recordingSelection = 0; // caret position
};

// The seek for a tap at caret, over the spots of the page's recording in ascending time: the
// spot nearest the caret (the earliest of equally near ones) within kNoSpotDistance - 1
// characters; at it when nearer than kExactDistance, else kLeadSeconds before it (not before 0).
// None when no spot lies that near.
struct SpotChoice {
    int bestDistance = 0;
    int bestTime = 0;
    double seekTo = 0;
};
inline constexpr int kNoSpotDistance = 100;
inline constexpr int kExactDistance = 6;
inline constexpr double kLeadSeconds = 5;
std::optional<SpotChoice> chooseSpot(const std::vector<RecordingSpot>& spots, int caret);

} // namespace editor::audio
