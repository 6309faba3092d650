// Every test of this program runs inside one application object (offscreen), made before the first
// test: the guarded one, so that its crash guard can be tested too.
#include "kit/ui/guarded_application.h"

#include "tests/support/test_screen.h"

#include <gtest/gtest.h>


namespace {
class QtApplication : public ::testing::Environment {
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "kit_ui_tests";
        static char* argv[] = {name, nullptr};
        const QString screen = test_support::useTestScreen();
        app_ = new kit::ui::GuardedApplication(argc, argv);
        test_support::testScreenTaken(screen);
    }
    void TearDown() override { delete app_; }

private:
    kit::ui::GuardedApplication* app_ = nullptr;
};

[[maybe_unused]] ::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new QtApplication);
} // namespace
