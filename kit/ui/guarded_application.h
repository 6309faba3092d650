#pragma once
// The Qt application object of the program, with a guard around event delivery: an exception that
// escapes an event handler (a click, a timer, a delayed call) ends the main loop, and the entry
// point logs it as
//     CRASH: <what the exception says>
//     Stack Trace: <the call stack where it was caught, one frame a line>
// and returns with status 1. Nothing else is run after the failure. With INKWRIGHT_HOME, Qt's own
// settings are kept inside it from the start (kit::paths::keepQtSettingsInHome).

#include <QApplication>
#include <QStringList>

#include <exception>
#include <functional>
#include <future>

namespace kit::ui {

class GuardedApplication : public QApplication {
    Q_OBJECT
public:
    GuardedApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Runs the main loop; on a failure logs it and returns 1, otherwise the loop's own status.
    int runMainLoop();

    bool hasFailed() const { return static_cast<bool>(failure_); }

private:
    std::exception_ptr failure_;
    QStringList failureStack_;
    std::future<void> fontsReady_; // the font database being set up at start
};

// The two log lines for a failure: "CRASH: %1" and "Stack Trace: %1".
QStringList crashLogLines(const std::exception_ptr& failure, const QStringList& stack);
// The current call stack, one frame a line, innermost first.
QStringList currentCallStack();
// Runs body; an exception that escapes it is logged as crashLogLines() says and gives status 1.
int runGuarded(const std::function<int()>& body);

} // namespace kit::ui
