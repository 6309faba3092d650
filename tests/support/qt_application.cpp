// Every test of a program that links this runs inside one QApplication (offscreen), made before the
// first test and destroyed after the last.
#include <QApplication>

#include "tests/support/test_screen.h"

#include <QDeadlineTimer>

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
        test_support::testScreenTaken(screen);
    }
    void TearDown() override
    {
        letForgottenRequestsEnd();
        delete app_;
    }

private:
    // A request sent and forgotten ends by itself, soon once the test's server is gone. Torn down
    // mid-flight with the application, it leaves what Qt's network thread held for it unfreed, and
    // the leak check would blame the test that happened to send it last.
    void letForgottenRequestsEnd()
    {
        const QString name = QStringLiteral("kit.net.forgottenRequest"); // kit::net::kForgottenRequestName
        const QDeadlineTimer deadline(10000);
        while (!app_->findChildren<QObject*>(name, Qt::FindDirectChildrenOnly).isEmpty() && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    QApplication* app_ = nullptr;
};

[[maybe_unused]] ::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new QtApplication);
} // namespace
