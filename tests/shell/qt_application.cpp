// Every test of this program runs inside one QApplication (offscreen), made before the first test.
#include <QApplication>

#include <gtest/gtest.h>

namespace {
class QtApplication : public ::testing::Environment {
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "shell_tests";
        static char* argv[] = {name, nullptr};
        app_ = new QApplication(argc, argv);
    }
    void TearDown() override { delete app_; }

private:
    QApplication* app_ = nullptr;
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new QtApplication);
} // namespace

// Qt registers the gesture recogniser of a scrolling view (the library's grid) once for the life of
// the process and never frees it; not ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:QScroller::grabGesture\n";
}
