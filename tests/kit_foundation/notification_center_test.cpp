/*
 * Tests that the notification centre calls observers by name in the order added, copes with
 * observers being added or removed during a post, and removes observers by owner, including
 * automatically through a kit::Observers member.
 */
#include "kit/foundation/notification_center.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(NotificationCenter, CallsObserversOfTheNameInOrderAndRemovesByOwner)
{
    kit::NotificationCenter center;
    std::string trace;
    int a, b;
    center.addObserver(&a, "lockOff", [&] { trace += "a"; });
    center.addObserver(&b, "lockOff", [&] { trace += "b"; });
    center.addObserver(&a, "showLockBG", [&] { trace += "x"; });
    center.post("lockOff");
    EXPECT_EQ(trace, "ab");
    // Removing by owner drops every name that owner observed, so "x" is never added to the trace.
    center.removeObserver(&a);
    center.post("lockOff");
    center.post("showLockBG");
    EXPECT_EQ(trace, "abb");
}

// During the first post, "1" removes second before its turn, so it does not run; third, added
// mid-post, first runs on the next post, after first, giving "113".
TEST(NotificationCenter, ObserversChangedDuringAPostAreSafe)
{
    kit::NotificationCenter center;
    std::string trace;
    int first, second, third;
    center.addObserver(&first, "n", [&] {
        trace += "1";
        center.removeObserver(&second);
        center.addObserver(&third, "n", [&] { trace += "3"; });
    });
    center.addObserver(&second, "n", [&] { trace += "2"; });
    center.post("n");
    EXPECT_EQ(trace, "1");
    center.post("n");
    EXPECT_EQ(trace, "113");
}

TEST(NotificationCenter, ObserverMayRemoveItselfWhileRunning)
{
    kit::NotificationCenter center;
    int owner;
    int calls = 0;
    center.addObserver(&owner, "n", [&] {
        ++calls;
        // Removing itself mid-call must not disturb the running post, and it stops every later
        // call.
        center.removeObserver(&owner);
    });
    center.post("n");
    center.post("n");
    EXPECT_EQ(calls, 1);
}

TEST(NotificationCenter, ObserversMemberRemovesItsObserversOnDestruction)
{
    auto& center = kit::NotificationCenter::defaultCenter();
    int calls = 0;
    {
        // kit::Observers registers on the default center, the same one postNotification posts to;
        // its destructor must leave zero observers of the name.
        kit::Observers observers;
        observers.on("didEnterBackground", [&] { ++calls; });
        kit::postNotification("didEnterBackground");
    }
    kit::postNotification("didEnterBackground");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(center.observerCount("didEnterBackground"), 0);
}

} // namespace
