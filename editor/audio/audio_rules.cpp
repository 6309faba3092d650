/*
 * Pure rules for the audio notes, with no widgets: the record settings, recording file names and
 * the check that a name is one entry of the recordings folder, the "m:ss" clock text, the status
 * label, the toolbar item lists for each bar set, and the caret bookkeeping for recording spots.
 * freeRecordingFileName builds on recordingFileName and asks kit::audio whether each candidate
 * path is taken. spotSelection, spotFlushDue and chooseSpot all work on caret positions of the
 * text layer.
 */
#include "editor/audio/audio_rules.h"

#include "kit/audio/unfinished_recording.h"
#include "kit/foundation/date_format.h"

#include <cstring>

#include <cmath>
#include <limits>

namespace editor::audio {

kit::audio::RecordSettings recordSettings()
{
    kit::audio::RecordSettings s;
    s.format = kit::audio::RecordSettings::Format::AppleLossless;
    s.sampleRate = 22050.0;
    s.channels = 1;
    s.linearPCMBitDepth = 16;
    s.linearPCMIsBigEndian = false;
    s.linearPCMIsFloat = false;
    s.encoderBitRate = 64;
    s.encoderBitDepthHint = 16;
    return s;
}

QString recordingFileName(const QDateTime& start)
{
    // The start is converted to local time before formatting, so the name follows the machine's
    // time zone; the extension is appended after the pattern.
    return kit::formatDatePattern(start.toLocalTime(), QString::fromLatin1(kRecordingNamePattern)) +
           QString::fromLatin1(kRecordingExtension);
}

QString freeRecordingFileName(const QString& folder, const QDateTime& start)
{
    // A recording whose file is still being made has its name already.
    const auto taken = [&](const QString& name) {
        return kit::audio::isRecordingNameTaken((folder + QLatin1Char('/') + name).toStdString());
    };
    const QString first = recordingFileName(start);
    if (!taken(first))
        return first;
    // The stem is the first name without its extension, so the number goes before ".m4a": with
    // "A.m4a" and "A 2.m4a" taken, the loop returns "A 3.m4a".
    const QString stem = first.chopped(int(std::strlen(kRecordingExtension)));
    // Starts at 2 because the bare name counts as the first; the loop has no bound and ends only
    // at a name that is not taken.
    for (int n = 2;; ++n) {
        const QString name = QStringLiteral("%1 %2").arg(stem).arg(n) + QString::fromLatin1(kRecordingExtension);
        if (!taken(name))
            return name;
    }
}

QString listedName(const QString& entry)
{
    // Removes every occurrence, not only a trailing one: "a.m4a.m4a" lists as "a", and "a.m4a b"
    // as "a b".
    return QString(entry).remove(QString::fromLatin1(kRecordingExtension));
}

bool isRecordingName(const QString& name)
{
    // A slash would reach into another folder, and "." and ".." name the folder itself or its
    // parent; a NUL would end the path early once it reaches the operating system as a C string.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

QString timeText(double seconds)
{
    // NaN, infinities, zero and negatives all show as "0:00".
    const double t = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
    const int minutes = int(t / 60);
    // Whole seconds left after the minutes, truncated: 75.5 gives 1 minute and int(15.5) = 15.
    const int rest = int(t - 60.0 * minutes);
    // Single-digit seconds get a leading zero (65 -> "1:05"); minutes are not padded and do not
    // wrap (3600 -> "60:00").
    return rest < 10 ? QStringLiteral("%1:0%2").arg(minutes).arg(rest) : QStringLiteral("%1:%2").arg(minutes).arg(rest);
}

StatusLook statusLook(AudioState state)
{
    switch (state) {
    case AudioState::Idle: return {QStringLiteral("Idle"), QColor(Qt::darkGray)};
    case AudioState::Recording: return {QStringLiteral("Recording"), QColor(Qt::red)};
    case AudioState::Playing: return {QStringLiteral("Playing"), QColor::fromRgbF(0.13f, 0.37f, 0.13f)};
    case AudioState::Paused: return {QStringLiteral("Paused"), QColor(Qt::blue)};
    }
    // Reached only for a value outside the four enumerators: an empty key and an invalid colour.
    return {};
}

namespace {

const QColor kGreen(0, 100, 0);
const QColor kRed(160, 50, 50);
const QColor kOlive(140, 140, 0);

AudioBarItem space(double width)
{
    // A fixed space carries only its width: no title, no action and an invalid tint.
    return {AudioBarItem::Kind::FixedSpace, width, {}, std::nullopt, {}};
}

AudioBarItem titled(const char* key, AudioAction action, QColor tint = {})
{
    // Titled items have width 0, their size left to the bar.
    return {AudioBarItem::Kind::Titled, 0, QString::fromLatin1(key), action, tint};
}

} // namespace

std::vector<AudioBarItem> audioBarItems(AudioBarSet set)
{
    using Kind = AudioBarItem::Kind;
    const AudioBarItem recordings = titled("PlayRecordings", AudioAction::ShowRecordings, kGreen);
    const AudioBarItem shareList = titled("ShareAudio", AudioAction::ShowRecordingsShare);
    const AudioBarItem shareNow = titled("ShareAudio", AudioAction::SendEmailAudio);
    const AudioBarItem dropbox = titled("DropBoxAudioText", AudioAction::ShowRecordingsDropbox);
    // Pause and play are fixed 20-point items; only Paused shows play, while Playing and
    // PlayingAgain show pause.
    const AudioBarItem pause{Kind::Pause, 20, {}, AudioAction::PausePlay, kOlive};
    const AudioBarItem play{Kind::Play, 20, {}, AudioAction::ContinuePlay, kGreen};

    std::vector<AudioBarItem> middle;
    switch (set) {
    case AudioBarSet::Idle:
        middle = {titled("Record", AudioAction::StartRecording, kRed), shareList};
        break;
    case AudioBarSet::Recording:
        middle = {titled("Stop", AudioAction::StopRecording, kRed), shareList};
        break;
    case AudioBarSet::Playing:
        middle = {pause, titled("Stop", AudioAction::StopPlay), shareList};
        break;
    case AudioBarSet::Paused:
        middle = {play, titled("Stop", AudioAction::StopPlay, Qt::black), shareNow};
        break;
    case AudioBarSet::PlayingAgain:
        middle = {pause, titled("Stop", AudioAction::StopPlay, Qt::black), shareNow};
        break;
    }
    // 20 points in, then every item 40 points from the one before.
    std::vector<AudioBarItem> items{space(20), recordings};
    for (const AudioBarItem& item : middle) {
        items.push_back(space(40));
        items.push_back(item);
    }
    // The Dropbox item closes every set after its own 40-point gap, so Idle gives 8 items: space,
    // recordings, space, Record, space, ShareAudio, space, Dropbox.
    items.push_back(space(40));
    items.push_back(dropbox);
    return items;
}

int spotSelection(int caretPosition)
{
    return caretPosition < 0 || caretPosition == std::numeric_limits<int>::max() ? 0 : caretPosition;
}

bool spotFlushDue(int caretPosition, int flushReference)
{
    // Widened to 64 bits so the difference of two extreme ints cannot overflow; strictly more than
    // 10: caret 120 against reference 110 is not due, 121 is.
    return std::abs(std::int64_t(caretPosition) - std::int64_t(flushReference)) > 10;
}

std::optional<SpotChoice> chooseSpot(const std::vector<RecordingSpot>& spots, int caret)
{
    std::optional<SpotChoice> best;
    // Starting at kNoSpotDistance means a spot 100 or more characters away never matches, so only
    // distances 0 to 99 count.
    int bestDistance = kNoSpotDistance;
    for (const RecordingSpot& spot : spots) {
        const std::int64_t d = std::abs(std::int64_t(spot.recordingSelection) - std::int64_t(caret));
        // Strict less-than keeps the first of equally near spots, which is the earliest when the
        // spots come in ascending time.
        if (d < bestDistance) {
            // Safe to narrow: d is below 100 here.
            bestDistance = int(d);
            best = SpotChoice{bestDistance, spot.recordingTime, 0};
        }
    }
    if (best)
        best->seekTo = best->bestDistance < kExactDistance ? best->bestTime : std::max(0.0, best->bestTime - kLeadSeconds);
    return best;
}

} // namespace editor::audio
