#include "shell/library/library_flags.h"

#include <gtest/gtest.h>

using namespace library;

namespace {

struct FlagsTest : ::testing::Test {
    kit::VirtualClock clock;
    void SetUp() override { kit::setClock(&clock); }
    void TearDown() override { kit::setClock(nullptr); }
};

TEST_F(FlagsTest, OpenGuardIgnoresTapsForTwoSeconds)
{
    HoldOff guard(2.0);
    EXPECT_TRUE(guard.take());
    clock.advance(1.0);
    EXPECT_FALSE(guard.take());
    clock.advance(0.99);
    EXPECT_FALSE(guard.take()); // an ignored tap does not extend the hold
    clock.advance(0.01);
    EXPECT_TRUE(guard.isOpen());
    EXPECT_TRUE(guard.take());
    EXPECT_FALSE(guard.take());
}

TEST_F(FlagsTest, ReopenAndShutOverrideTheTimer)
{
    HoldOff guard(0.2);
    guard.take();
    guard.reopen();
    EXPECT_TRUE(guard.take());
    guard.shut();
    clock.advance(1.0);
    EXPECT_FALSE(guard.isOpen()); // shut has no timed reopening, and the old one was cancelled
    guard.reopen();
    EXPECT_TRUE(guard.isOpen());
}

TEST_F(FlagsTest, AGuardThatGoesAwayCancelsItsReopening)
{
    {
        HoldOff guard(0.5);
        guard.take();
    }
    clock.advance(1.0); // would touch freed memory under the sanitizer if the call were left
    SUCCEED();
}

TEST_F(FlagsTest, EditModeBadgesFadeInThenOutForAFifthOfASecond)
{
    EditMode mode;
    EXPECT_FALSE(mode.badgesShown());
    mode.toggle();
    EXPECT_TRUE(mode.editing());
    EXPECT_TRUE(mode.badgesShown());
    EXPECT_EQ(mode.badgeFade().from, 0);
    EXPECT_EQ(mode.badgeFade().to, 1);
    mode.toggle();
    EXPECT_FALSE(mode.editing());
    EXPECT_TRUE(mode.badgesShown());
    EXPECT_EQ(mode.badgeFade().from, 1);
    EXPECT_EQ(mode.badgeFade().to, 0);
    clock.advance(0.2);
    EXPECT_FALSE(mode.badgesShown());
}

TEST_F(FlagsTest, AQuickSecondFadeOutIsNotCutShortByTheFirst)
{
    EditMode mode;
    mode.toggle();
    mode.toggle(); // off at 0.0: fade-out until 0.2
    clock.advance(0.1);
    mode.toggle();
    mode.toggle(); // off again at 0.1: fade-out until 0.3
    clock.advance(0.15);
    EXPECT_TRUE(mode.fadingOut());
    clock.advance(0.1);
    EXPECT_FALSE(mode.fadingOut());
}

} // namespace
