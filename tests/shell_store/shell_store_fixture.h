#pragma once
// The store model's surroundings for a test: a temporary home folder (SettingsHome, with its
// Documents folder) on the virtual clock, with or without the notebook store open in it.

#include "kit/foundation/clock.h"
#include "kit/store/store.h"
#include "shell/store/model.h"
#include "tests/support/settings_home.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace shelltest {

// The home and the clock alone, for tests that open stores of their own.
struct HomeFixture : ::testing::Test {
    SettingsHome home;
    kit::VirtualClock clock;

    std::filesystem::path homePath() const { return home.root(); }
    std::filesystem::path documents() const { return home.documents(); }

    void SetUp() override
    {
        std::filesystem::create_directories(documents());
        kit::setClock(&clock);
    }
    void TearDown() override { kit::setClock(nullptr); }
};

// The notebook store open in the home.
struct NotebookStore : HomeFixture {
    kit::store::Store store;

    void SetUp() override
    {
        HomeFixture::SetUp();
        ASSERT_TRUE(store.open(homePath() / "Tessaron.sqlite", shell::store::model()).ok());
    }
    void TearDown() override
    {
        store.close();
        clock.runPosted();
        HomeFixture::TearDown();
    }
};

} // namespace shelltest
