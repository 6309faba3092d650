#pragma once
// A store in a temporary home folder (SettingsHome, with its Documents folder made), on the
// virtual clock: the surroundings of every test that writes a store file. The store opens with
// the model the test's fixture names (the notebook model: NotebookStoreFixture in
// notebook_store.h) before each test and closes after it, with the delayed calls it left run.

#include "kit/foundation/clock.h"
#include "kit/store/store.h"
#include "tests/support/settings_home.h"

#include <QString>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace test_support {

class StoreFixture : public ::testing::Test {
public:
    void SetUp() override
    {
        kit::setClock(&clock);
        std::filesystem::create_directories(home.documents());
        ASSERT_TRUE(store.open(file, model()).ok());
    }
    void TearDown() override
    {
        store.close();
        clock.runPosted();
        kit::setClock(nullptr);
    }

    std::filesystem::path homePath() const { return home.root(); }
    std::filesystem::path documents() const { return home.documents(); }
    // A file of that name beside the store's.
    std::filesystem::path path(const std::string& name) const { return home.root() / name; }
    // The path of a file of that name in Documents, as Qt takes paths.
    QString documentFile(const QString& name) const
    {
        return QString::fromStdString((documents() / name.toStdString()).string());
    }

    // Lets the writer thread write every block save asked for so far, then runs on the main thread
    // what they left to do there (merging what they wrote into the main context).
    void settle()
    {
        store.waitForBlockSaves();
        clock.runPosted();
    }

    SettingsHome home;
    kit::VirtualClock clock;
    std::filesystem::path file;
    kit::store::Store store;

protected:
    // The store's file is fileName directly in the home.
    explicit StoreFixture(const std::string& fileName = "Tessaron.sqlite") : file(home.root() / fileName) {}
    // The model the store opens with.
    virtual kit::store::Model model() const = 0;
};

} // namespace test_support
