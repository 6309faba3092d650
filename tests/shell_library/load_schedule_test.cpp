/*
 * Tests the load schedule against a real settings file. maintenancePassesDue reads three integer
 * flags and lists the passes still due, and takeFirstUseScreen picks at most one first-use screen
 * per launch while recording flags. Each case or launch opens a fresh UserDefaults on the same
 * file, so the assertions see what was persisted rather than in-memory state.
 */
#include "shell/library/load_schedule.h"

#include "kit/foundation/user_defaults.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace library;

namespace {

struct LoadScheduleTest : ::testing::Test {
    QTemporaryDir dir;
    // The file lives in a temporary directory, so each test starts with no settings.
    std::filesystem::path file() const { return std::filesystem::path(dir.path().toStdString()) / "settings.ini"; }
};

TEST_F(LoadScheduleTest, MaintenancePassesWhoseFlagIsNotOne)
{
    using P = MaintenancePass;
    struct Case {
        int thumbs, returns, titles; // -1: absent
        bool topLevelHasNotebooks;
        std::vector<P> due;
    } cases[] = {
        {-1, -1, -1, true, {P::MakeThumbnails, P::ChangeReturns, P::AddTitlesToNotebooks}},
        {-1, -1, -1, false, {}}, // notebooks only inside folders: nothing at this load
        {1, 1, 1, true, {}},
        {1, 0, 1, true, {P::ChangeReturns}},
        {2, 1, -1, true, {P::MakeThumbnails, P::AddTitlesToNotebooks}}, // only 1 means done
    };
    for (const Case& c : cases) {
        // Every case writes or removes all three keys, so no value carries over from the previous
        // case.
        kit::UserDefaults defaults(file());
        for (auto [key, value] : {std::pair{"MakeThumbnails3", c.thumbs}, std::pair{"ChangeLineReturns2", c.returns},
                                  std::pair{"AddTitlesToNotebooks", c.titles}}) {
            if (value < 0)
                defaults.remove(key);
            else
                defaults.setInteger(key, value);
        }
        // Due passes come back in a fixed order: thumbnails, line returns, titles.
        EXPECT_EQ(maintenancePassesDue(defaults, c.topLevelHasNotebooks), c.due);
    }
}

// Three launches of a fresh installation: the welcome screen, then the announcement, then nothing;
// every flag is on disk before the screen shows.
TEST_F(LoadScheduleTest, FirstUseScreensOnePerLaunchAndRecorded)
{
    const FirstUseScreen expected[] = {FirstUseScreen::FirstStart, FirstUseScreen::JaJaAnnouncement,
                                       FirstUseScreen::None};
    // Each pass of this loop stands for one launch; rereading the file proves both FirstStart
    // flags were written after every launch.
    for (FirstUseScreen screen : expected) {
        kit::UserDefaults defaults(file());
        EXPECT_EQ(takeFirstUseScreen(defaults), screen);
        const kit::UserDefaults reread(file());
        EXPECT_EQ(reread.integerForKey("FirstStart2"), 1);
        EXPECT_EQ(reread.integerForKey("FirstStart"), 1);
    }
    EXPECT_EQ(kit::UserDefaults(file()).integerForKey("JaJaAnnouncement"), 1);
}

TEST_F(LoadScheduleTest, WelcomeAgainWhenOnlyTheNotebookTipWasSeen)
{
    {
        kit::UserDefaults defaults(file());
        // Only the older flag is set and FirstStart2 is absent; synchronize flushes it before this
        // object goes away.
        defaults.setInteger("FirstStart", 2);
        defaults.synchronize();
    }
    kit::UserDefaults defaults(file());
    EXPECT_EQ(takeFirstUseScreen(defaults), FirstUseScreen::FirstStart);
    // An existing value of 2 is kept, and a launch that shows the welcome screen leaves the
    // announcement flag unset.
    EXPECT_EQ(defaults.integerForKey("FirstStart"), 2); // not set back
    EXPECT_EQ(defaults.integerForKey("JaJaAnnouncement"), 0);
}

} // namespace
