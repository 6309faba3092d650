// Recordings cut off by a crash or a kill, made into their files at the next start: where those
// files may go, that they never replace anything, that they arrive whole across file systems, and
// that a recovery stopped part-way leaves nothing half-made.

#include "kit/audio/unfinished_recording.h"
#include "tests/kit_audio/audio_fixture.h"
#include "tests/support/settings_home.h"

#include <sys/stat.h>

#include <fstream>
#include <map>
#include <sstream>

using namespace kit::audio;
using audio_test::AudioFixture;
using audio_test::tone;
namespace fs = std::filesystem;

namespace {

constexpr int kRate = 22050;

// A raw file as a recording cut off in an earlier run leaves it, its header naming destination
// byte for byte, so that any text can stand there.
void leaveRawFile(const fs::path& raw, const std::string& destination, const std::vector<std::int16_t>& samples)
{
    std::string bytes("IWREC1\n\0", 8);
    const auto le = [&](std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i)
            bytes.push_back(char((value >> (8 * i)) & 0xff));
    };
    le(kRate, 4);
    le(1, 2);
    le(std::uint32_t(destination.size()), 2);
    bytes += destination;
    bytes.append(reinterpret_cast<const char*>(samples.data()), samples.size() * sizeof(std::int16_t));
    std::ofstream(raw, std::ios::binary) << bytes;
}

std::string readText(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeText(const fs::path& file, const std::string& text)
{
    std::ofstream(file, std::ios::binary) << text;
}

class RecoveryTest : public AudioFixture {
protected:
    RecoveryTest()
    {
        fs::create_directories(unfinishedRecordingsFolder());
        fs::create_directories(notebook);
        fs::create_directories(outside);
    }

    // Every entry below folder (links not followed) with the contents of the files.
    static std::map<std::string, std::string> tree(const fs::path& folder)
    {
        std::map<std::string, std::string> entries;
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            const std::string name = fs::relative(entry.path(), folder).string();
            entries[name] = entry.is_symlink() ? "link to " + fs::read_symlink(entry.path()).string()
                            : entry.is_regular_file() ? readText(entry.path())
                                                      : "folder";
        }
        return entries;
    }

    fs::path raw(int n) const { return unfinishedRecordingsFolder() / ("left-" + std::to_string(n) + ".rawrec"); }

    SettingsHome home; // the application's Documents folder, as recovery finds it
    const fs::path documents = home.documents();
    const fs::path notebook = documents / "Dec 14, 2026, 5.43.05 PM";
    const fs::path outside = file("outside");
    const std::vector<std::int16_t> sound = tone(kRate / 2, 1, kRate);
};

// A raw file's header is outside data: whatever it names, nothing is written anywhere but into a
// notebook's recordings folder, and a raw file naming anywhere else is let go.
TEST_F(RecoveryTest, RecoveryWritesOnlyIntoANotebooksRecordingsFolder)
{
    writeText(outside / "victim.m4a", "someone's file, not a recording");
    fs::create_directory_symlink(outside, documents / "linked");
    const std::vector<std::string> destinations{
        (outside / "victim.m4a").string(),
        (outside / "fresh.m4a").string(),
        // Both temporary folders lie in the same one.
        (notebook / ".." / ".." / ".." / fs::path(dir.path().toStdString()).filename() / "outside" / "fresh.m4a").string(),
        (documents / "linked" / "fresh.m4a").string(),
        (documents / "fresh.m4a").string(),
        (notebook / "notes.txt").string(),
        "Dec 14, 2026, 5.43.05 PM/fresh.m4a",
    };
    const auto outsideBefore = tree(outside);
    const auto documentsBefore = tree(documents);
    for (std::size_t i = 0; i < destinations.size(); ++i)
        leaveRawFile(raw(int(i)), destinations[i], sound);

    EXPECT_EQ(recoverUnfinishedRecordings(documents), 0);
    EXPECT_EQ(tree(outside), outsideBefore);
    EXPECT_EQ(tree(documents), documentsBefore);
    EXPECT_TRUE(fs::is_empty(unfinishedRecordingsFolder()));
}

// A name taken meanwhile (by a file that is no recording, or by a link, even one leading nowhere)
// is kept as it is: the recording takes the next free name beside it.
TEST_F(RecoveryTest, ARecoveredRecordingNeverReplacesAFile)
{
    writeText(notebook / "take.m4a", "notes kept under a recording's name");
    fs::create_symlink(outside / "target.m4a", notebook / "take 2.m4a");
    leaveRawFile(raw(1), (notebook / "take.m4a").string(), sound);

    EXPECT_EQ(recoverUnfinishedRecordings(documents), 1);
    EXPECT_EQ(readText(notebook / "take.m4a"), "notes kept under a recording's name");
    EXPECT_FALSE(fs::exists(fs::symlink_status(outside / "target.m4a")));
    EXPECT_EQ(fs::read_symlink(notebook / "take 2.m4a"), outside / "target.m4a");
    AudioError error;
    const auto data = readAudioFile(notebook / "take 3.m4a", error);
    ASSERT_TRUE(data) << error.description.toStdString();
    EXPECT_TRUE(data->samples == sound);
    EXPECT_TRUE(fs::is_empty(unfinishedRecordingsFolder()));
}

// With the raw files on another file system than the recordings (a separate data partition), the
// file is copied into the recordings folder under a temporary name and only then renamed: it
// arrives whole, under a free name, and nothing of the copy stays.
TEST_F(RecoveryTest, MadeAcrossFileSystemsTheFileArrivesWholeUnderAFreeName)
{
    QTemporaryDir otherSystem(QStringLiteral("/dev/shm/inkwright-test-XXXXXX"));
    struct stat here = {}, there = {};
    if (!otherSystem.isValid() || ::stat(notebook.c_str(), &here) != 0 ||
        ::stat(otherSystem.path().toLocal8Bit().constData(), &there) != 0 || here.st_dev == there.st_dev)
        GTEST_SKIP() << "no second file system at /dev/shm";
    setUnfinishedRecordingsFolder(otherSystem.path().toStdString());

    writeText(notebook / "taken.m4a", "a file under the name");
    for (const char* name : {"first.m4a", "taken.m4a"}) {
        AudioError error;
        auto recording = RawRecording::create(notebook / name, kRate, 1, error);
        ASSERT_TRUE(recording) << error.description.toStdString();
        ASSERT_FALSE(recording->write(sound));
        ASSERT_FALSE(recording->finish());
    }
    // A recording cut off in an earlier run takes the same way.
    leaveRawFile(raw(1), (notebook / "first.m4a").string(), sound);
    EXPECT_EQ(recoverUnfinishedRecordings(documents), 1);

    const auto entries = tree(notebook);
    EXPECT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries.at("taken.m4a"), "a file under the name");
    for (const char* name : {"first.m4a", "taken 2.m4a", "first 2.m4a"}) {
        AudioError error;
        const auto data = readAudioFile(notebook / name, error);
        ASSERT_TRUE(data) << name << ": " << error.description.toStdString();
        EXPECT_TRUE(data->samples == sound) << name;
    }
    EXPECT_TRUE(fs::is_empty(unfinishedRecordingsFolder()));
}

// The application going away stops the recovery and waits for its thread: what it was making
// either arrived whole or is still a raw file that the next start makes, never half a file; and
// nothing it was asked to tell is told after the stop.
TEST_F(RecoveryTest, StoppingTheRecoveryLeavesNothingHalfMade)
{
    const auto longSound = tone(60 * kRate, 1, kRate);
    leaveRawFile(raw(1), (notebook / "long.m4a").string(), longSound);
    bool told = false;
    {
        RecordingRecovery recovery;
        EXPECT_TRUE(recovery.isRunning());
        recovery.whenFinished([&](int) { told = true; });
        recovery.stop();
        EXPECT_FALSE(recovery.isRunning());
        clock.runPosted();
        recovery.whenFinished([&](int) { told = true; });
    }
    clock.runPosted();
    EXPECT_FALSE(told);
    const bool made = fs::exists(notebook / "long.m4a");
    EXPECT_NE(made, fs::exists(raw(1)));
    EXPECT_EQ(tree(notebook).size(), made ? 1u : 0u);

    EXPECT_EQ(recoverUnfinishedRecordings(documents), made ? 0 : 1);
    AudioError error;
    const auto data = readAudioFile(notebook / "long.m4a", error);
    ASSERT_TRUE(data) << error.description.toStdString();
    EXPECT_TRUE(data->samples == longSound);
    EXPECT_TRUE(fs::is_empty(unfinishedRecordingsFolder()));
}

} // namespace
