/*
 * Delivers a task reminder to the running application. standard builds the live environment, each
 * function coping with a missing application object, and shares one tray notifier across calls.
 * didReceiveLocalNotification reads the badge and whether the application is active, lets
 * reminderArrival decide, then writes the badge only when it changes, shows the desktop message
 * when asked, and shows the alert whenever one is supplied.
 */
#include "shell/tasks/task_reminders.h"

#include "kit/ui/application.h"
#include "kit/ui/strings.h"
#include "kit/ui/window.h"
#include "shell/tasks/task_rules.h"
#include "shell/widgets/custom_alert_view.h"

namespace tasks {

namespace {

void bringWindowForward()
{
    if (auto* window = kit::ui::Window::keyWindow()) {
        window->showNormal();
        window->raise();
        window->activateWindow();
    }
}

} // namespace

ReminderEnvironment ReminderEnvironment::standard()
{
    // Never destroyed: the tray icon must not outlive the application object at exit.
    static auto* tray = new kit::services::TrayNotifier;
    ReminderEnvironment env;
    env.badge = [] {
        auto* app = kit::ui::Application::shared();
        return app ? app->applicationIconBadgeNumber() : 0;
    };
    env.setBadge = [](int number) {
        if (auto* app = kit::ui::Application::shared())
            app->setApplicationIconBadgeNumber(number);
    };
    env.applicationActive = [] {
        auto* app = kit::ui::Application::shared();
        return app && app->applicationState() == kit::ui::LifeCycle::State::Active;
    };
    env.showAlert = [](const QString& text) {
        auto* alert = new CustomAlertView(QStringLiteral("Task"), CustomAlertView::MessageText{text},
                                          QStringLiteral("OK"), {});
        alert->setStyle(0);
        alert->show();
    };
    // Set on every call to standard; the tray is the same object each time.
    tray->setClickAction(&bringWindowForward);
    env.desktop = tray;
    return env;
}

void didReceiveLocalNotification(const kit::services::LocalNotification& reminder, const ReminderEnvironment& env)
{
    // A missing function counts as badge 0 and as not active.
    const int badge = env.badge ? env.badge() : 0;
    const bool active = env.applicationActive && env.applicationActive();
    // Badge 3, inactive, desktop available: the badge becomes 2 and the desktop message shows.
    const ReminderArrival arrival = reminderArrival(badge, active, env.desktop && env.desktop->isAvailable());
    if (arrival.badge != badge && env.setBadge)
        env.setBadge(arrival.badge);
    // desktopNotification is true only when env.desktop was non-null and reported itself available
    // at 778.
    if (arrival.desktopNotification)
        env.desktop->show(kit::localized(QStringLiteral("Task")), reminder.alertBody);
    if (env.showAlert)
        env.showAlert(reminder.alertBody);
}

} // namespace tasks
