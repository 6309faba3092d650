/*
 * Tests for the virtual clock that code reaches through kit::setClock. Calls are queued with a
 * delay and an optional owner, and run only when advance moves time past their due time: earliest
 * first, and in scheduling order when due at the same moment. Work posted from other threads waits
 * for the next advance. Cancelling works by the id a call returns, by its owner, or by a
 * kit::Timers member going out of scope.
 */
#include "kit/foundation/clock.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

// Installs this clock for each test and removes it afterwards, so code that finds the clock
// through the global setting, such as kit::Timers, reaches this one.
struct ClockTest : ::testing::Test {
    kit::VirtualClock clock;
    std::string trace;
    void SetUp() override { kit::setClock(&clock); }
    void TearDown() override { kit::setClock(nullptr); }
};

// "a" and "b" share the due time 0.1 and run in the order scheduled, then "c" at 0.5; "late" at
// 2.0 stays queued, and now() ends at the advanced-to 1.0.
TEST_F(ClockTest, FiresDueCallsInTimeOrderThenSchedulingOrder)
{
    clock.schedule(nullptr, 0.5, [&] { trace += "c"; });
    clock.schedule(nullptr, 0.1, [&] { trace += "a"; });
    clock.schedule(nullptr, 0.1, [&] { trace += "b"; });
    clock.schedule(nullptr, 2.0, [&] { trace += "late"; });
    clock.advance(1.0);
    EXPECT_EQ(trace, "abc");
    EXPECT_DOUBLE_EQ(clock.now(), 1.0);
}

// Inside the call, now() reads its own due time 0.3 rather than 0.5, so the chained call falls due
// at 0.6: not reached by advancing to 0.5, reached by advancing 0.1 more.
TEST_F(ClockTest, CallsSeeTheirOwnDueTimeAndMayScheduleMore)
{
    double seen = -1;
    clock.schedule(nullptr, 0.3, [&] {
        seen = clock.now();
        clock.schedule(nullptr, 0.3, [&] { trace += "chained"; });
    });
    clock.advance(0.5);
    EXPECT_DOUBLE_EQ(seen, 0.3);
    EXPECT_EQ(trace, "");
    clock.advance(0.1);
    EXPECT_EQ(trace, "chained");
}

// Advancing 185 seconds passes 60, 120 and 180, so the timer fires three times.
TEST_F(ClockTest, RepeatingTimerFiresEachIntervalUntilCancelled)
{
    int count = 0;
    const auto id = clock.repeat(nullptr, 60, [&] { ++count; });
    clock.advance(185);
    EXPECT_EQ(count, 3);
    clock.cancel(id);
    clock.advance(600);
    EXPECT_EQ(count, 3);
}

// Of the four calls, only the one with no owner survives: cancelAll drops both of the owner's
// calls, and the Timers member cancels its own when destroyed before the advance.
TEST_F(ClockTest, OwnerCancelsEverythingItScheduledAndTimersMemberCancelsOnDestruction)
{
    int owner;
    int fired = 0;
    clock.schedule(&owner, 0.1, [&] { ++fired; });
    clock.repeat(&owner, 0.1, [&] { ++fired; });
    clock.schedule(nullptr, 0.1, [&] { ++fired; });
    clock.cancelAll(&owner);
    {
        kit::Timers timers;
        timers.after(0.1, [&] { ++fired; });
    }
    clock.advance(1);
    EXPECT_EQ(fired, 1);
}

TEST_F(ClockTest, RepeatingCallMayCancelItself)
{
    int count = 0;
    kit::TimerId id = 0;
    // repeat returns the id before any firing, so the call can cancel itself through it; ten
    // intervals pass but only two firings happen.
    id = clock.repeat(nullptr, 1, [&] {
        if (++count == 2)
            clock.cancel(id);
    });
    clock.advance(10);
    EXPECT_EQ(count, 2);
}

TEST_F(ClockTest, PostToMainFromAnotherThreadRunsOnAdvanceInOrder)
{
    std::thread worker([&] {
        clock.postToMain([&] { trace += "1"; });
        clock.postToMain([&] { trace += "2"; });
    });
    // Joining first makes sure both posts are queued; they wait until advance, even by zero, runs
    // them on this thread in posting order.
    worker.join();
    EXPECT_EQ(trace, "");
    clock.advance(0);
    EXPECT_EQ(trace, "12");
}

TEST_F(ClockTest, NegativeOrNonFiniteDelaysRunAtOnce)
{
    clock.schedule(nullptr, -5, [&] { trace += "n"; });
    clock.schedule(nullptr, std::numeric_limits<double>::quiet_NaN(), [&] { trace += "q"; });
    clock.advance(0);
    EXPECT_EQ(trace, "nq");
}

} // namespace
