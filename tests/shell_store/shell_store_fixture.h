#pragma once
// A notebook store in a temporary home folder (INKWRIGHT_HOME), with the virtual clock and the
// log captured.

#include "kit/foundation/clock.h"
#include "kit/store/store.h"
#include "shell/store/model.h"

#include <QTemporaryDir>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <filesystem>

namespace shelltest {

// Collects what the application logs while a test runs.
class LogCapture {
public:
    LogCapture() { current() = this; previous_ = qInstallMessageHandler(handler); }
    ~LogCapture()
    {
        qInstallMessageHandler(previous_);
        current() = nullptr;
    }
    QStringList lines;

private:
    static LogCapture*& current()
    {
        static LogCapture* c = nullptr;
        return c;
    }
    static void handler(QtMsgType, const QMessageLogContext&, const QString& message)
    {
        if (current())
            current()->lines << message;
    }
    QtMessageHandler previous_ = nullptr;
};

struct HomeFixture : ::testing::Test {
    QTemporaryDir home;
    kit::VirtualClock clock;
    QByteArray oldHome;

    std::filesystem::path homePath() const { return home.path().toStdString(); }
    std::filesystem::path documents() const { return homePath() / "Documents"; }

    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        oldHome = qgetenv("INKWRIGHT_HOME");
        qputenv("INKWRIGHT_HOME", home.path().toUtf8());
        std::filesystem::create_directories(documents());
        kit::setClock(&clock);
    }
    void TearDown() override
    {
        kit::setClock(nullptr);
        if (oldHome.isNull())
            qunsetenv("INKWRIGHT_HOME");
        else
            qputenv("INKWRIGHT_HOME", oldHome);
    }
};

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
