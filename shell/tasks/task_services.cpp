/*
 * Fills the task screens' services from the running application and carries out the form's two
 * saves. Each accessor falls back to an application-wide default when its hook is unset: the
 * shared scheduler, the application's icon badge (0 when there is no application) and the wall
 * clock. saveNewTask reports its events first, then writes the shared editing state, then stores
 * the reminder switch and schedules or cancels reminders, and writes the defaults out last.
 * saveTaskEdit writes only the shared state.
 */
#include "shell/tasks/task_services.h"

#include "kit/foundation/log.h"
#include "kit/foundation/user_defaults.h"
#include "kit/services/local_notifications.h"
#include "kit/ui/application.h"
#include "shell/app_delegate/tessaron_app_delegate.h"
#include "shell/tasks/task_rules.h"

namespace tasks {

TaskServices TaskServices::fromApplication()
{
    TessaronAppDelegate& app = appDelegate();
    TaskServices services{app, app.store()};
    // The reports look the delegate up again at each call instead of capturing `app`, so a report
    // made while shared() returns null is skipped.
    services.logUsageEvent = [](const QString& event) {
        if (auto* delegate = TessaronAppDelegate::shared())
            delegate->logUsageEvent(event);
    };
    services.logSignificantEvent = [] {
        if (auto* delegate = TessaronAppDelegate::shared())
            delegate->logSignificantEvent();
    };
    return services;
}

kit::services::LocalNotificationScheduler& TaskServices::scheduler() const
{
    return reminders ? *reminders : kit::services::LocalNotificationScheduler::shared();
}

int TaskServices::badge() const
{
    if (badgeNumber)
        return badgeNumber();
    auto* app = kit::ui::Application::shared();
    return app ? app->applicationIconBadgeNumber() : 0;
}

QDateTime TaskServices::currentDate() const
{
    return now ? now() : QDateTime::currentDateTime();
}

void saveNewTask(const NewTask& task, const TaskServices& services)
{
    if (services.logSignificantEvent)
        services.logSignificantEvent();
    if (services.logUsageEvent)
        services.logUsageEvent(QString::fromLatin1(kAddTaskEvent));

    SharedEditingState& shared = services.shared;
    shared.taskTitle = task.title;
    shared.taskNotes = task.notes;
    shared.taskPriority = task.priority;
    shared.taskDueDate = wholeSeconds(task.dueDate);

    auto& defaults = kit::UserDefaults::standard();
    if (task.reminderOn) {
        defaults.setInteger(QString::fromLatin1(kPushNotifyKey), 1);
        // The badge is read here, at saving time, so the reminder's badge comes out one above the
        // badge shown when the task was saved.
        services.scheduler().scheduleLocalNotification(
            makeReminder(task.dueDate, task.reminderLead, task.title, services.badge()));
        kit::log(task.reminderLead != 0 ? QStringLiteral("not 0 days") : QStringLiteral("0 days"));
    } else {
        defaults.setInteger(QString::fromLatin1(kPushNotifyKey), 0);
        services.scheduler().cancelAllLocalNotifications();
    }
    defaults.synchronize();
}

void saveTaskEdit(const QString& title, const QString& notes, int priority, SharedEditingState& shared)
{
    shared.taskTitle = title;
    shared.taskNotes = notes;
    shared.taskPriority = priority;
}

} // namespace tasks
