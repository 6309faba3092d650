// The workers the application stops before it goes.
#include "kit/foundation/workers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using kit::WorkerRegistration;

TEST(Workers, StoppingRunsEachRegisteredStopOnceNewestFirst)
{
    std::vector<std::string> stopped;
    auto first = std::make_unique<WorkerRegistration>([&] { stopped.push_back("first"); });
    WorkerRegistration gone([&] { stopped.push_back("gone"); });
    gone.reset(); // its worker ended by itself
    WorkerRegistration moved;
    {
        WorkerRegistration second([&] { stopped.push_back("second"); });
        moved = std::move(second); // still registered, once
    }
    // A stop may let another worker go (not stopped again) and start one (stopped too).
    std::unique_ptr<WorkerRegistration> late;
    WorkerRegistration third([&] {
        stopped.push_back("third");
        first.reset();
        late = std::make_unique<WorkerRegistration>([&] { stopped.push_back("late"); });
    });
    EXPECT_EQ(kit::registeredWorkers(), 3);

    kit::stopWorkers();
    EXPECT_EQ(stopped, (std::vector<std::string>{"third", "late", "second"}));
    EXPECT_EQ(kit::registeredWorkers(), 0);
    EXPECT_FALSE(third.isRegistered());

    kit::stopWorkers();
    EXPECT_EQ(stopped.size(), 3u);
}

} // namespace
