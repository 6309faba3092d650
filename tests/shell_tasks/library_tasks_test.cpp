/*
 * Exercises the task feature through the launched library. The toolbar task item opens and closes
 * a popover of every task, with a hint the first time only. Picking a task sets the shared
 * notebook, and installTasks wires the item and reminder delivery. The reminder handler lowers the
 * badge and tells the desktop only when the application is inactive.
 */
#include "shell/tasks/install_tasks.h"
#include "shell/tasks/task_reminders.h"
#include "shell/tasks/task_rules.h"
#include "shell/tasks/task_table_view.h"
#include "shell/tasks/task_view_controller.h"

#include "kit/foundation/user_defaults.h"
#include "kit/services/local_notifications.h"
#include "kit/ui/alert_view.h"
#include "kit/ui/popover.h"
#include "kit/ui/strings.h"
#include "tests/support/launched_library.h"

#include <gmock/gmock.h>

using kit::store::Object;
using testing::ElementsAre;
namespace task = shell::store::task;

namespace {

// The launched library with the task screens' shared choices fresh and no alert left behind.
class LibraryTasks : public test_support::LaunchedLibrary {
protected:
    // Form choices are reset after the library is up, so each test starts from fresh shared
    // choices.
    void SetUp() override
    {
        LaunchedLibrary::SetUp();
        tasks::resetFormChoices();
    }
    void TearDown() override
    {
        // Dismissing every leftover alert keeps later tests from seeing this test's alerts.
        for (kit::ui::AlertView* alert : kit::ui::AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        // Advancing the virtual clock runs pending timed work before the library is torn down.
        clock.advance(1);
        LaunchedLibrary::TearDown();
        // Resetting again keeps this test's choices out of the next one.
        tasks::resetFormChoices();
    }

    // Saves at once a not-done task of priority 1 for notebook pad, due at 9:00 UTC on the given
    // day of March 2026.
    void addTask(const QString& pad, const QString& name, int day)
    {
        Object row = store().create(shell::store::entity::Tasks);
        row.setText(task::taskPadID, pad);
        row.setText(task::taskName, name);
        row.setInteger(task::taskPriority, 1);
        row.setDate(task::taskDueDate, QDateTime(QDate(2026, 3, day), QTime(9, 0), Qt::UTC));
        row.setInteger(task::taskDone, 0);
        store().save();
    }

    tasks::TaskViewController* taskScreen() const
    {
        // Gives null when there is no popover or its content is not a TaskViewController.
        auto* popover = tasks::taskPopoverOf(*library);
        return popover ? dynamic_cast<tasks::TaskViewController*>(popover->contentViewController()) : nullptr;
    }
};

} // namespace

// The toolbar's task item shows every notebook's tasks in a popover from the item, without adding;
// the first time ever a hint comes with it; a second tap closes it.
TEST_F(LibraryTasks, TheTaskItemOpensEveryTaskInAPopoverAndClosesItAgain)
{
    addTask("A", "a", 12);
    addTask("B", "b", 11);
    // The hook is set before launch so that the library's showTask reaches tasks::showTask.
    library::hooks().showTask = [](RootViewController& screen) { tasks::showTask(screen); };
    launch();
    clock.advance(1);

    library->showTask();
    ASSERT_EQ(kit::ui::AlertView::visibleAlerts().size(), 1u);
    EXPECT_EQ(kit::ui::AlertView::visibleAlerts()[0]->title(), kit::localized("FirstTaskTitle"));
    EXPECT_EQ(kit::ui::AlertView::visibleAlerts()[0]->message(), kit::localized("FirstTaskRoot"));
    // Rereading the defaults from disk shows the hint flag was written as soon as the hint
    // appeared.
    kit::UserDefaults::resetStandard(); // on disk at once
    EXPECT_EQ(kit::UserDefaults::standard().integerForKey("FirstTaskRoot"), 1);
    // Only after the hint's button is clicked does the popover appear.
    kit::ui::AlertView::visibleAlerts()[0]->clickButton(0);

    kit::ui::PopoverController* popover = tasks::taskPopoverOf(*library);
    ASSERT_NE(popover, nullptr);
    EXPECT_TRUE(popover->isPopoverVisible());
    EXPECT_EQ(popover->popoverContentSize(), QSizeF(350, 560));
    ASSERT_NE(taskScreen(), nullptr);
    // The library's task screen has no add button.
    EXPECT_EQ(taskScreen()->addTaskButton(), nullptr);
    ASSERT_EQ(taskScreen()->tasktable()->taskArray().size(), 2u);

    // A second showTask toggles the open popover closed.
    library->showTask();
    EXPECT_FALSE(popover->isPopoverVisible());
    clock.advance(1);
    // After one second of fading, the library holds no popover at all.
    EXPECT_EQ(tasks::taskPopoverOf(*library), nullptr); // gone once faded

    library->showTask();
    EXPECT_TRUE(kit::ui::AlertView::visibleAlerts().empty()); // the hint comes once
    ASSERT_NE(taskScreen(), nullptr);
    EXPECT_TRUE(tasks::taskPopoverOf(*library)->isPopoverVisible());
}

// Picking a task in the library opens the form for it and makes its notebook the shared one.
TEST_F(LibraryTasks, PickingATaskInTheLibraryNamesItsNotebook)
{
    addTask("B", "b", 11);
    // With the hint flag already set, no first-time alert stands in the way.
    kit::UserDefaults::standard().setInteger("FirstTaskRoot", 1);
    launch();
    clock.advance(1);
    tasks::showTask(*library);
    ASSERT_NE(taskScreen(), nullptr);
    // A different value here proves that pickTask is what sets the notebook to "B".
    app->currentPadIndex = "somewhere else";
    taskScreen()->tasktable()->pickTask(0);
    EXPECT_EQ(app->currentPadIndex, "B");
    EXPECT_EQ(app->taskTitle, "b");
    ASSERT_NE(taskScreen()->taskNew(), nullptr);
    EXPECT_EQ(taskScreen()->taskTitle()->text(), "b");
}

// Installing fills the library's task item and arms the application's scheduler: a reminder that
// fell due shows the "Task" alert with its text.
TEST_F(LibraryTasks, InstallingOpensTheTaskItemAndDeliversReminders)
{
    launch();
    clock.advance(1);
    auto& scheduler = kit::services::LocalNotificationScheduler::shared();
    scheduler.cancelAllLocalNotifications();
    kit::services::LocalNotification reminder;
    // The reminder is already one second late, so it is due as soon as delivery runs.
    reminder.fireDate = QDateTime::currentDateTime().addSecs(-1);
    reminder.alertBody = "Water the plants";
    scheduler.scheduleLocalNotification(reminder);
    tasks::installTasks();
    EXPECT_TRUE(library::hooks().showTask);
    // Advancing by zero runs the delivery that installTasks armed.
    clock.advance(0);
    ASSERT_EQ(kit::ui::AlertView::visibleAlerts().size(), 1u);
    EXPECT_EQ(kit::ui::AlertView::visibleAlerts()[0]->title(), kit::localized("Task"));
    EXPECT_EQ(kit::ui::AlertView::visibleAlerts()[0]->message(), "Water the plants");
    // A delivered reminder is removed from the schedule.
    EXPECT_TRUE(scheduler.scheduledLocalNotifications().empty());
    // Removing the handler keeps the shared scheduler from calling into this test after it ends.
    scheduler.setDeliveryHandler({});
}

namespace {

struct FakeDesktop : kit::services::DesktopNotifier {
    bool available = true;
    QStringList shown;
    bool isAvailable() const override { return available; }
    void show(const QString& title, const QString& body) override { shown << title + ": " + body; }
    void setClickAction(std::function<void()>) override {}
};

} // namespace

TEST(ReminderArrival, LowersTheBadgeShowsTheAlertAndTellsTheDesktopWhenAway)
{
    FakeDesktop desktop;
    int badge = 0;
    bool active = true;
    QStringList alerts;
    tasks::ReminderEnvironment env;
    env.badge = [&] { return badge; };
    env.setBadge = [&](int n) { badge = n; };
    env.applicationActive = [&] { return active; };
    env.showAlert = [&](const QString& text) { alerts << text; };
    env.desktop = &desktop;
    kit::services::LocalNotification reminder;
    reminder.alertBody = "Call Ann";

    // Active with the badge at 0: the badge stays 0, the alert shows and the desktop is not told.
    tasks::didReceiveLocalNotification(reminder, env);
    EXPECT_EQ(badge, 0);
    EXPECT_THAT(alerts, ElementsAre("Call Ann"));
    EXPECT_TRUE(desktop.shown.isEmpty());

    // Inactive with badge 2: the badge drops by one to 1, the alert still shows, and the desktop
    // gets the localized "Task" title with the body.
    badge = 2;
    active = false;
    tasks::didReceiveLocalNotification(reminder, env);
    EXPECT_EQ(badge, 1);
    EXPECT_THAT(alerts, ElementsAre("Call Ann", "Call Ann"));
    EXPECT_THAT(desktop.shown, ElementsAre(kit::localized("Task") + ": Call Ann"));
}
