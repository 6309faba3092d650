// Every test of a program that links this runs inside one QApplication (offscreen), made before the
// first test and destroyed after the last.
#include <QApplication>

#include "tests/support/test_screen.h"

#include <QFile>

#include <gtest/gtest.h>


namespace {
class QtApplication : public ::testing::Environment {
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "inkwright_tests";
        static char* argv[] = {name, nullptr};
        const QString screen = test_support::useTestScreen();
        app_ = new QApplication(argc, argv);
        if (!screen.isEmpty())
            QFile::remove(screen);
    }
    void TearDown() override { delete app_; }

private:
    QApplication* app_ = nullptr;
};

[[maybe_unused]] ::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new QtApplication);
} // namespace
