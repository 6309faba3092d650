// The audio notes' rules: file names, settings, time texts, the bar's item sets and the choice of
// the spot a tap seeks to.

#include "editor/audio/audio_rules.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <limits>

using namespace editor::audio;

namespace {

TEST(AudioRules, RecordingsAreNamedByTheirStartAndListedWithoutExtension)
{
    // The names use month abbreviations, which differ in other languages.
    if (QLocale::system().language() != QLocale::English && QLocale::system().language() != QLocale::C)
        GTEST_SKIP() << "month names of another language";
    EXPECT_EQ(recordingFileName(QDateTime(QDate(2026, 12, 14), QTime(1, 45, 39))), "Dec 14 2026 01-45-39.m4a");
    // The name is month abbreviation, two-digit day, year and 24-hour time joined by dashes, then
    // .m4a. Day 05 and second 07 show the zero padding.
    EXPECT_EQ(recordingFileName(QDateTime(QDate(2027, 3, 5), QTime(23, 0, 7))), "Mar 05 2027 23-00-07.m4a");

    EXPECT_EQ(listedName("Dec 14 2026 01-45-39.m4a"), "Dec 14 2026 01-45-39");
    EXPECT_EQ(listedName("notes.txt"), "notes.txt");
    // Every trailing ".m4a" is stripped, not just one, and other extensions are kept.
    EXPECT_EQ(listedName("a.m4a.m4a"), "a");

    // Empty names, dot names and any name containing "/" are rejected.
    for (const char* bad : {"", ".", "..", "a/b.m4a", "../x.m4a"})
        EXPECT_FALSE(isRecordingName(QString::fromLatin1(bad))) << bad;
    EXPECT_TRUE(isRecordingName("Dec 14 2026 01-45-39.m4a"));
}

TEST(AudioRules, RecordSettingsAreAppleLossless22kHzMono16Bit)
{
    // The settings are 22050 Hz mono, 16-bit little-endian integer samples. checkRecordSettings
    // returning false means it found nothing to object to.
    const auto s = recordSettings();
    EXPECT_EQ(s.format, kit::audio::RecordSettings::Format::AppleLossless);
    EXPECT_EQ(s.sampleRate, 22050.0);
    EXPECT_EQ(s.channels, 1);
    EXPECT_EQ(s.linearPCMBitDepth, 16);
    EXPECT_FALSE(s.linearPCMIsBigEndian);
    EXPECT_FALSE(s.linearPCMIsFloat);
    EXPECT_EQ(s.encoderBitRate, 64);
    EXPECT_EQ(s.encoderBitDepthHint, 16);
    EXPECT_FALSE(kit::audio::checkRecordSettings(s));
}

TEST(AudioRules, TimeTextIsWholeMinutesAndTwoDigitSeconds)
{
    // Seconds are dropped and not rounded (9.99 is "0:09"). Negative times show as "0:00", and
    // minutes keep counting without an hours part (600 is "10:00").
    const std::pair<double, const char*> cases[] = {
        {0, "0:00"}, {9.99, "0:09"}, {59.9, "0:59"}, {61, "1:01"}, {65, "1:05"},
        {75.5, "1:15"}, {600, "10:00"}, {3599, "59:59"}, {-3, "0:00"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(timeText(seconds), text) << seconds;
}

TEST(AudioRules, EveryBarSetStartsWithTheListAndEndsWithDropbox)
{
    using Kind = AudioBarItem::Kind;
    const QColor green(0, 100, 0), red(160, 50, 50), olive(140, 140, 0), black(Qt::black);
    struct Expected {
        Kind kind;
        const char* key;
        std::optional<AudioAction> action;
        QColor tint;
    };
    // Wraps each set's middle items between the list item and the last item. The bar alternates a
    // fixed space and an item, so it holds twice as many entries.
    auto check = [&](AudioBarSet set, const std::vector<Expected>& middle) {
        const auto items = audioBarItems(set);
        std::vector<Expected> all{{Kind::Titled, "PlayRecordings", AudioAction::ShowRecordings, green}};
        all.insert(all.end(), middle.begin(), middle.end());
        all.push_back({Kind::Titled, "DropBoxAudioText", AudioAction::ShowRecordingsDropbox, {}});
        ASSERT_EQ(items.size(), all.size() * 2);
        for (std::size_t i = 0; i < all.size(); ++i) {
            SCOPED_TRACE(all[i].key);
            const AudioBarItem& space = items[2 * i];
            EXPECT_EQ(space.kind, Kind::FixedSpace);
            // The first space is 20 wide and every later one 40. The pause and play items are 20
            // wide.
            EXPECT_EQ(space.width, i == 0 ? 20 : 40);
            const AudioBarItem& item = items[2 * i + 1];
            EXPECT_EQ(item.kind, all[i].kind);
            EXPECT_EQ(item.titleKey, QString::fromLatin1(all[i].key));
            EXPECT_EQ(item.action, all[i].action);
            EXPECT_EQ(item.tint, all[i].tint);
            if (item.kind == Kind::Pause || item.kind == Kind::Play) {
                EXPECT_EQ(item.width, 20);
            }
        }
    };
    check(AudioBarSet::Idle, {{Kind::Titled, "Record", AudioAction::StartRecording, red},
                              {Kind::Titled, "ShareAudio", AudioAction::ShowRecordingsShare, {}}});
    check(AudioBarSet::Recording, {{Kind::Titled, "Stop", AudioAction::StopRecording, red},
                                   {Kind::Titled, "ShareAudio", AudioAction::ShowRecordingsShare, {}}});
    // While playing, Share opens the share list. When paused or playing again, it sends the audio
    // by mail, and Stop is tinted black.
    check(AudioBarSet::Playing, {{Kind::Pause, "", AudioAction::PausePlay, olive},
                                 {Kind::Titled, "Stop", AudioAction::StopPlay, {}},
                                 {Kind::Titled, "ShareAudio", AudioAction::ShowRecordingsShare, {}}});
    check(AudioBarSet::Paused, {{Kind::Play, "", AudioAction::ContinuePlay, green},
                                {Kind::Titled, "Stop", AudioAction::StopPlay, black},
                                {Kind::Titled, "ShareAudio", AudioAction::SendEmailAudio, {}}});
    check(AudioBarSet::PlayingAgain, {{Kind::Pause, "", AudioAction::PausePlay, olive},
                                      {Kind::Titled, "Stop", AudioAction::StopPlay, black},
                                      {Kind::Titled, "ShareAudio", AudioAction::SendEmailAudio, {}}});
}

TEST(AudioRules, StatusLabelColours)
{
    EXPECT_EQ(statusLook(AudioState::Idle).stateKey, "Idle");
    EXPECT_EQ(statusLook(AudioState::Idle).color, QColor(Qt::darkGray));
    EXPECT_EQ(statusLook(AudioState::Recording).color, QColor(Qt::red));
    // Each state has its own colour. The playing colour is given in fractions of full intensity.
    EXPECT_EQ(statusLook(AudioState::Playing).color, QColor::fromRgbF(0.13f, 0.37f, 0.13f));
    EXPECT_EQ(statusLook(AudioState::Paused).stateKey, "Paused");
    EXPECT_EQ(statusLook(AudioState::Paused).color, QColor(Qt::blue));
}

TEST(AudioRules, CaretWithoutPositionIsZeroAndFlushesNeedMoreThanTenCharacters)
{
    // A caret with no position, the largest int, or a negative caret is stored as 0.
    EXPECT_EQ(spotSelection(std::numeric_limits<int>::max()), 0);
    EXPECT_EQ(spotSelection(-1), 0);
    EXPECT_EQ(spotSelection(57), 57);
    // A flush is due only when the two carets are more than ten apart: 20 and 10 give no flush, 21
    // and 10 do.
    EXPECT_FALSE(spotFlushDue(20, 10));
    EXPECT_FALSE(spotFlushDue(0, 10));
    EXPECT_TRUE(spotFlushDue(21, 10));
    EXPECT_TRUE(spotFlushDue(0, 11));
}

TEST(AudioRules, TheNearestSpotWinsTheEarliestOnTiesAndFarTapsLeadInByFiveSeconds)
{
    // Each spot is a time in seconds and a caret selection.
    const std::vector<RecordingSpot> spots{{10, 100}, {20, 200}, {42, 300}, {50, 320}};
    struct Case {
        int caret;
        std::optional<double> seekTo;
    };
    // Within 5 characters, playback goes to the spot's time. From 6 to 99 characters away, it goes
    // five seconds earlier. At 100 or more, there is no seek. A tie goes to the earlier spot.
    const Case cases[] = {
        {303, 42.0},         // 3 characters away: at the spot
        {305, 42.0},         // 5 away: still at the spot
        {306, 37.0},         // 6 away: five seconds before
        {310, 37.0},         // 10 away from both 300 and 320: the earlier spot
        {220, 15.0},         // 20 away
        {0, std::nullopt},   // 100 away from the nearest: no seek
        {101, 10.0},         // 1 away
        {399, 45.0},         // 79 away from 320
        {420, std::nullopt}, // 100 away from the nearest: no seek
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caret);
        const auto choice = chooseSpot(spots, c.caret);
        ASSERT_EQ(choice.has_value(), c.seekTo.has_value());
        if (choice) {
            EXPECT_EQ(choice->seekTo, *c.seekTo);
        }
    }
    // A far spot near the start of the recording seeks to its start, not before it.
    EXPECT_EQ(chooseSpot({{3, 50}}, 70)->seekTo, 0.0);
    // With no spots, no seek is chosen.
    EXPECT_FALSE(chooseSpot({}, 10));
}

} // namespace
