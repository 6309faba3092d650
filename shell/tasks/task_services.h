#pragma once
// What the task screens use of the application, and the two saves of the task form as plain code:
// a new task (usage and significant events, the shared editing state, the reminder switch and the
// reminders) and an edit (the shared editing state alone). The list then writes the row when the
// screen's notification reaches it.

#include <QDateTime>
#include <QString>

#include <functional>

struct SharedEditingState;

namespace kit::store {
class Store;
}
namespace kit::services {
class LocalNotificationScheduler;
}

namespace tasks {

// The user-defaults key of the reminder switch's last state (1 on).
inline constexpr char kPushNotifyKey[] = "pushnotify";
inline constexpr char kAddTaskEvent[] = "Add Task";

struct TaskServices {
    SharedEditingState& shared;
    kit::store::Store& store;
    // Usage event and significant event reports (the application delegate's); none when empty.
    std::function<void(const QString& event)> logUsageEvent = {};
    std::function<void()> logSignificantEvent = {};
    // The application's scheduler when null.
    kit::services::LocalNotificationScheduler* reminders = nullptr;
    // The application's badge number when empty.
    std::function<int()> badgeNumber = {};
    // The wall clock when empty.
    std::function<QDateTime()> now = {};

    // The running application's: its delegate's shared state, store and reports.
    static TaskServices fromApplication();

    kit::services::LocalNotificationScheduler& scheduler() const;
    int badge() const;
    QDateTime currentDate() const;
};

struct NewTask {
    QString title;
    QString notes;
    int priority = 1;
    QDateTime dueDate;    // the date last picked
    int reminderLead = 0; // days
    bool reminderOn = false;
};

// Saving a new task from the form: reports a significant event and the usage event "Add Task";
// writes the task into the shared state (due date as whole seconds); with the switch on writes
// "pushnotify" 1 and schedules the task's reminder, with it off writes 0 and cancels every
// pending reminder of the application (those of other tasks too); the defaults go to disk at once.
void saveNewTask(const NewTask& task, const TaskServices& services);

// Saving an edit: name, notes and priority into the shared state. The due date stays what the
// list put there when the task was picked; reminders are not touched.
void saveTaskEdit(const QString& title, const QString& notes, int priority, SharedEditingState& shared);

} // namespace tasks
