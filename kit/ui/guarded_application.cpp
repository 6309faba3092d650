#include "kit/ui/guarded_application.h"

#include "kit/foundation/log.h"
#include "kit/foundation/paths.h"

#include <QFontDatabase>

#include <execinfo.h>

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <system_error>
#include <typeinfo>

namespace kit::ui {

namespace {
QString describe(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        int status = 0;
        std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status), std::free);
        return QStringLiteral("%1: %2").arg(QString::fromUtf8(status == 0 && name ? name.get() : typeid(e).name()),
                                            QString::fromUtf8(e.what()));
    } catch (...) {
        return QStringLiteral("unknown exception");
    }
}
} // namespace

GuardedApplication::GuardedApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
    kit::paths::keepQtSettingsInHome();
    // The font database is set up on its first use, the first text laid out, and setting it up
    // (every font of the system looked at) takes longer than anything else of the start: it runs
    // on a thread of its own (its functions may be called from any) while the program makes its
    // first screen, which waits for it only if it comes to a text first. Going away waits for it.
    try {
        fontsReady_ = std::async(std::launch::async, [] { QFontDatabase::families(); });
    } catch (const std::system_error&) {
        // No thread to spare: the first text sets it up.
    }
}

bool GuardedApplication::notify(QObject* receiver, QEvent* event)
{
    if (failure_)
        return false; // the loop is ending: nothing more is delivered
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        failure_ = std::current_exception();
        failureStack_ = currentCallStack();
        QCoreApplication::exit(1);
        return false;
    }
}

int GuardedApplication::runMainLoop()
{
    const int status = exec();
    if (!failure_)
        return status;
    for (const QString& line : crashLogLines(failure_, failureStack_))
        kit::log(line);
    return 1;
}

QStringList crashLogLines(const std::exception_ptr& failure, const QStringList& stack)
{
    return {QStringLiteral("CRASH: %1").arg(describe(failure)),
            QStringLiteral("Stack Trace: %1").arg(stack.join('\n'))};
}

QStringList currentCallStack()
{
    void* frames[64];
    const int n = backtrace(frames, 64);
    std::unique_ptr<char*, void (*)(void*)> symbols(backtrace_symbols(frames, n), std::free);
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << QString::fromLocal8Bit(symbols ? symbols.get()[i] : "?");
    return out;
}

int runGuarded(const std::function<int()>& body)
{
    try {
        return body();
    } catch (...) {
        const auto failure = std::current_exception();
        for (const QString& line : crashLogLines(failure, currentCallStack()))
            kit::log(line);
        return 1;
    }
}

} // namespace kit::ui
