#pragma once
// The task screens' surroundings for one test: settings and the notebook store in a temporary
// home, a virtual clock with a wall clock that moves with it, a reminder scheduler keeping its file
// in the home, the shared editing state, and the usage reports recorded.

#include "kit/foundation/clock.h"
#include "kit/services/local_notifications.h"
#include "kit/store/store.h"
#include "shell/app_delegate/shared_editing_state.h"
#include "shell/store/model.h"
#include "shell/tasks/task_rules.h"
#include "shell/tasks/task_services.h"
#include "tests/support/settings_home.h"

#include <QDateTime>
#include <QStringList>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace task_test {

class TaskFixture : public ::testing::Test {
protected:
    TaskFixture()
    {
        kit::setClock(&clock);
        tasks::resetFormChoices();
        scheduler = std::make_unique<kit::services::LocalNotificationScheduler>(noticeFile(), wallClock());
        EXPECT_TRUE(store.open(homeDir() / "Tessaron.sqlite", shell::store::model()));
    }
    ~TaskFixture() override
    {
        store.close();
        scheduler.reset();
        tasks::resetFormChoices();
        kit::setClock(nullptr);
    }

    static std::filesystem::path homeDir() { return std::filesystem::path(qEnvironmentVariable("INKWRIGHT_HOME").toStdString()); }
    static std::filesystem::path noticeFile() { return homeDir() / "notices.json"; }

    // Wall time: 10 March 2026, 09:00 UTC when the virtual clock starts, moved on by the clock and by
    // wallJump (a machine that slept, a clock that was set).
    QDateTime wallNow() const { return start.addMSecs(qint64(clock.now() * 1000)).addSecs(wallJump); }
    kit::services::LocalNotificationScheduler::WallClock wallClock()
    {
        return [this] { return wallNow(); };
    }

    tasks::TaskServices services()
    {
        tasks::TaskServices s{shared, store};
        s.logUsageEvent = [this](const QString& event) { reports << "usage:" + event; };
        s.logSignificantEvent = [this] { reports << "significant"; };
        s.reminders = scheduler.get();
        s.badgeNumber = [this] { return badge; };
        s.now = [this] { return wallNow(); };
        return s;
    }

    SettingsHome home;
    kit::VirtualClock clock;
    const QDateTime start{QDate(2026, 3, 10), QTime(9, 0), Qt::UTC};
    std::unique_ptr<kit::services::LocalNotificationScheduler> scheduler;
    kit::store::Store store;
    SharedEditingState shared;
    QStringList reports;
    int badge = 0;
    qint64 wallJump = 0;
};

} // namespace task_test
