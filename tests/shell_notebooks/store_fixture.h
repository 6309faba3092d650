/*
 * Gives each test a notebook store opened on the shell model in a fresh temporary home, with the
 * Documents folder made inside it and the clock swapped for a virtual one. SetUp points the home
 * variable at the temporary folder before resetting the user defaults, so the defaults are read
 * from that home. TearDown closes the store and undoes the other steps.
 */
#pragma once
// A notebook store in a temporary home folder (Documents and settings inside it), on a virtual
// clock, with a Qt application for the pictures.

#include "kit/foundation/clock.h"
#include "kit/foundation/user_defaults.h"
#include "kit/store/store.h"
#include "shell/store/model.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace test_support {

inline void ensureApplication()
{
    if (QApplication::instance())
        return;
    // These are static because QApplication keeps referring to argc and argv for its whole life,
    // and this application is never deleted.
    static int argc = 1;
    static char name[] = "shell_notebooks_test";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

class StoreFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureApplication();
        ASSERT_TRUE(home.isValid());
        setenv("INKWRIGHT_HOME", home.path().toLocal8Bit().constData(), 1);
        // The reset comes after the variable is set, so the standard defaults are made again under
        // the new home.
        kit::UserDefaults::resetStandard();
        std::filesystem::create_directories(documents());
        kit::setClock(&clock);
        ASSERT_TRUE(store.open(std::filesystem::path(home.path().toStdString()) / "Tessaron.sqlite",
                               shell::store::model()));
    }
    void TearDown() override
    {
        store.close();
        kit::setClock(nullptr);
        unsetenv("INKWRIGHT_HOME");
        // Reset again so a later test does not keep this home's defaults.
        kit::UserDefaults::resetStandard();
    }

    std::filesystem::path documents() const { return std::filesystem::path(home.path().toStdString()) / "Documents"; }
    QString file(const QString& name) const { return QString::fromStdString((documents() / name.toStdString()).string()); }

    int rows(const char* entity) { return store.count(entity); }

    QTemporaryDir home;
    kit::VirtualClock clock;
    kit::store::Store store;
};

} // namespace test_support
