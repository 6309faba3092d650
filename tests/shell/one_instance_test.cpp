// The built application started as child processes in a home of their own: one instance per data
// folder, whatever the first one is doing.

#include "kit/foundation/instance_lock.h"
#include "kit/ui/single_instance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <memory>

#include <sys/stat.h>

namespace {

class OneInstance : public ::testing::Test {
protected:
    ~OneInstance() override
    {
        for (auto& p : started_) {
            if (p->state() != QProcess::NotRunning) {
                ::kill(pid_t(p->processId()), SIGCONT);
                p->kill();
                p->waitForFinished(30000);
            }
        }
    }

    // A start of the application with args, which waits waitMs for a running one to answer; more
    // adds to (or replaces in) its environment.
    QProcess* start(const QStringList& args, int waitMs = 60000, const QProcessEnvironment& more = {})
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("INKWRIGHT_HOME", home_.path());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("INKWRIGHT_HANDOVER_WAIT_MS", QString::number(waitMs));
        env.insert("ASAN_OPTIONS", "detect_leaks=0");
        env.insert(more);
        process->setProcessEnvironment(env);
        process->start(QStringLiteral(INKWRIGHT_BINARY), args);
        EXPECT_TRUE(process->waitForStarted(30000));
        started_.push_back(std::move(process));
        return started_.back().get();
    }

    std::filesystem::path dataFolder() const
    {
        return std::filesystem::path(home_.path().toStdString()) / "Application Support" / "Inkwright";
    }

    // Waits until one of these holds the data folder's lock and answers a second start; returns it.
    QProcess* runningOneOf(std::initializer_list<QProcess*> candidates)
    {
        QDeadlineTimer deadline(60000);
        while (!deadline.hasExpired()) {
            const qint64 owner = kit::InstanceLock(dataFolder()).ownerPid();
            for (QProcess* p : candidates) {
                if (p->processId() == owner && p->state() == QProcess::Running) {
                    // A start with no files only brings the window up: it ends once answered.
                    QProcess* probe = start({});
                    EXPECT_TRUE(probe->waitForFinished(60000));
                    EXPECT_EQ(probe->exitCode(), 0) << probe->readAllStandardError().toStdString();
                    return p;
                }
            }
            QThread::msleep(20);
        }
        ADD_FAILURE() << "no instance took the lock";
        return nullptr;
    }

    // Ends an instance as a logout does and returns what it logged.
    QString endAndLog(QProcess* p)
    {
        ::kill(pid_t(p->processId()), SIGTERM);
        EXPECT_TRUE(p->waitForFinished(60000));
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        return QString::fromUtf8(p->readAllStandardError());
    }

    QString fileUrl(const QString& name)
    {
        const QString path = QDir(home_.path()).filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
    }

    // Names, sizes and times of the data folder's files: what a start that touched nothing leaves.
    QStringList dataFolderState() const
    {
        QStringList state;
        for (const QFileInfo& f : QDir(QString::fromStdString(dataFolder().string())).entryInfoList(QDir::Files))
            state << QStringLiteral("%1 %2 %3").arg(f.fileName()).arg(f.size()).arg(f.lastModified().toMSecsSinceEpoch());
        return state;
    }

    QTemporaryDir home_;
    std::vector<std::unique_ptr<QProcess>> started_;
};

// The old fault: a second start that got no answer took the socket over and opened the same store.
TEST_F(OneInstance, ASecondStartNeverOpensTheStoreOfAStoppedInstanceAndSaysSo)
{
    QProcess* first = start({});
    ASSERT_EQ(runningOneOf({first}), first);
    ::kill(pid_t(first->processId()), SIGSTOP);
    const QStringList before = dataFolderState();
    ASSERT_FALSE(before.isEmpty());
    QProcess* second = start({fileUrl("Scan.pdf")}, 1500);
    ASSERT_TRUE(second->waitForFinished(60000));
    EXPECT_EQ(second->exitCode(), 1);
    const QString said = QString::fromUtf8(second->readAllStandardError());
    EXPECT_TRUE(said.contains("not responding")) << said.toStdString();
    EXPECT_TRUE(said.contains(QString::number(first->processId()))) << said.toStdString();
    EXPECT_EQ(dataFolderState(), before) << "the second start touched nothing";

    // The first still owns the hand-over once it runs again.
    ::kill(pid_t(first->processId()), SIGCONT);
    EXPECT_EQ(runningOneOf({first}), first);
    endAndLog(first);
}

// Two starts at once, each with a file: one runs and imports both, each once.
TEST_F(OneInstance, TwoStartsAtOnceMakeOneInstanceThatOpensBothFiles)
{
    const QString a = fileUrl("A.pdf"), b = fileUrl("B.pdf");
    QProcess* one = start({a});
    QProcess* two = start({b});
    QProcess* running = runningOneOf({one, two});
    ASSERT_NE(running, nullptr);
    QProcess* other = running == one ? two : one;
    ASSERT_TRUE(other->waitForFinished(60000));
    EXPECT_EQ(other->exitCode(), 0) << other->readAllStandardError().toStdString();
    EXPECT_FALSE(QString::fromUtf8(other->readAllStandardError()).contains("Opening file"));

    const QString log = endAndLog(running);
    EXPECT_EQ(log.count("Opening file: " + a), 1) << log.toStdString();
    EXPECT_EQ(log.count("Opening file: " + b), 1) << log.toStdString();
}

// Several files on one command line (a file manager's multiple selection) each open once, in order.
TEST_F(OneInstance, SeveralFilesOnTheCommandLineOpenInOrder)
{
    const QString a = fileUrl("1.pdf"), b = fileUrl("2.pdf"), c = fileUrl("3.pdf");
    QProcess* first = start({a, b});
    ASSERT_EQ(runningOneOf({first}), first);
    QProcess* second = start({c});
    ASSERT_TRUE(second->waitForFinished(60000));
    EXPECT_EQ(second->exitCode(), 0);
    const QString log = endAndLog(first);
    const qsizetype ia = log.indexOf("Opening file: " + a), ib = log.indexOf("Opening file: " + b),
                    ic = log.indexOf("Opening file: " + c);
    EXPECT_TRUE(ia >= 0 && ia < ib && ib < ic) << log.toStdString();
}

// A store path that holds a folder or a pipe: the first start comes up (a pipe never blocks it),
// shows why it cannot work and ends on a signal; a second start with a file hears that its file was
// not taken, instead of being told all is well while the file is dropped.
TEST_F(OneInstance, WithAStoreThatCannotBeUsedASecondStartHearsItsFileWasNotTaken)
{
    for (const bool pipe : {false, true}) {
        SCOPED_TRACE(pipe ? "a named pipe" : "a folder");
        std::filesystem::create_directories(dataFolder());
        const std::filesystem::path store = dataFolder() / "Tessaron.sqlite";
        std::filesystem::remove_all(store);
        if (pipe)
            ASSERT_EQ(::mkfifo(store.c_str(), 0600), 0);
        else
            std::filesystem::create_directory(store);

        QProcess* first = start({});
        ASSERT_EQ(runningOneOf({first}), first);
        QProcess* second = start({fileUrl("Scan.pdf")});
        ASSERT_TRUE(second->waitForFinished(60000));
        EXPECT_EQ(second->exitCode(), 1);
        const QString said = QString::fromUtf8(second->readAllStandardError());
        EXPECT_TRUE(said.contains("cannot take the files")) << said.toStdString();

        const QString log = endAndLog(first);
        EXPECT_TRUE(log.contains("NotAFile")) << log.toStdString();
        EXPECT_FALSE(log.contains("Opening file")) << log.toStdString();
        EXPECT_EQ(pipe ? std::filesystem::is_fifo(store) : std::filesystem::is_directory(store), true);
    }
}

// The socket later starts reach the running one by cannot be made: its place is taken by what can
// be neither removed nor listened on. The start runs all the same and says so, where before it was
// only written on standard error.
TEST_F(OneInstance, AStartThatCannotMakeItsSocketSaysSo)
{
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    ::chmod(QFile::encodeName(runtime.path()).constData(), 0700);
    QString socket;
    {
        const QByteArray before = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        const QString lock = QString::fromStdString(kit::InstanceLock(dataFolder()).file().string());
        socket = kit::ui::SingleInstance(lock).serverName();
        qputenv("XDG_RUNTIME_DIR", before);
    }
    ASSERT_TRUE(socket.startsWith(runtime.path())) << socket.toStdString();
    ASSERT_TRUE(QDir().mkpath(socket + "/inside"));

    QProcessEnvironment env;
    env.insert("XDG_RUNTIME_DIR", runtime.path());
    QProcess* first = start({}, 60000, env);
    QString said;
    QDeadlineTimer deadline(60000);
    while (!said.contains("cannot receive files") && !deadline.hasExpired() && first->state() == QProcess::Running) {
        first->waitForReadyRead(1000);
        said += QString::fromUtf8(first->readAllStandardError());
    }
    EXPECT_TRUE(said.contains("cannot receive files from elsewhere")) << said.toStdString();
    EXPECT_TRUE(said.contains(socket)) << said.toStdString();
    EXPECT_EQ(first->state(), QProcess::Running) << "it runs all the same";
    endAndLog(first);
}

// A desktop tool destroys the window (the X window itself, as xdotool's windowclose does): the
// application ends as quitting does, and the next start comes up with a window of its own instead
// of handing its files to a process that has none.
TEST_F(OneInstance, AWindowDestroyedFromOutsideEndsTheApplicationAndTheNextStartRuns)
{
    const QString xvfb = QStandardPaths::findExecutable("Xvfb");
    const QString xdotool = QStandardPaths::findExecutable("xdotool");
    if (xvfb.isEmpty() || xdotool.isEmpty())
        GTEST_SKIP() << "needs Xvfb and xdotool, which scripts/deps.sh installs";
    // An X server of the test's own, on the first free display.
    QProcess server;
    server.start(xvfb, {"-displayfd", "1", "-screen", "0", "1366x768x24", "-nolisten", "tcp"});
    ASSERT_TRUE(server.waitForStarted(30000));
    const auto stopServer = qScopeGuard([&server] {
        server.kill();
        server.waitForFinished(10000);
    });
    QByteArray display;
    for (QDeadlineTimer deadline(30000); !display.endsWith('\n') && !deadline.hasExpired();) {
        server.waitForReadyRead(1000);
        display += server.readAllStandardOutput();
    }
    ASSERT_TRUE(display.endsWith('\n')) << "the X server did not start";
    QProcessEnvironment env;
    env.insert("DISPLAY", ":" + QString::fromLatin1(display.trimmed()));
    env.insert("QT_QPA_PLATFORM", "xcb");

    QProcess* first = start({}, 60000, env);
    ASSERT_EQ(runningOneOf({first}), first);
    QProcessEnvironment onDisplay = QProcessEnvironment::systemEnvironment();
    onDisplay.insert(env);
    auto xdotoolSays = [&](const QStringList& args) {
        QProcess tool;
        tool.setProcessEnvironment(onDisplay);
        tool.start(xdotool, args);
        tool.waitForFinished(10000);
        return QString::fromLatin1(tool.readAllStandardOutput());
    };
    QStringList windows;
    for (QDeadlineTimer deadline(30000); windows.isEmpty() && !deadline.hasExpired();)
        windows = xdotoolSays({"search", "--onlyvisible", "--pid", QString::number(first->processId())})
                      .split('\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(windows.isEmpty()) << "the window never showed";
    for (const QString& id : windows)
        xdotoolSays({"windowclose", id});

    ASSERT_TRUE(first->waitForFinished(60000)) << "the process stayed without a window";
    EXPECT_EQ(first->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first->exitCode(), 0) << first->readAllStandardError().toStdString();
    QProcess* second = start({}, 60000, env);
    EXPECT_EQ(runningOneOf({second}), second);
    endAndLog(second);
}

} // namespace
