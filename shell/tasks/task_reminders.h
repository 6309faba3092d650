#pragma once
// A task's reminder arriving while the application runs (the application delegate's "did receive
// local notification"): the badge goes down by one when it is above 0 and the "Task" alert shows
// the reminder's text with an "OK" button that only closes it. While another program has the
// user's attention the desktop shows the text as well, where it can, and a click on that message
// brings the application's window forward.

#include "kit/services/local_notifications.h"

#include <functional>

namespace tasks {

// What a reminder's arrival touches; standard() gives the running application's, tests fakes.
struct ReminderEnvironment {
    std::function<int()> badge;
    std::function<void(int)> setBadge;
    std::function<bool()> applicationActive;
    // The "Task" alert with the reminder's text.
    std::function<void(const QString& text)> showAlert;
    kit::services::DesktopNotifier* desktop = nullptr; // none when null

    static ReminderEnvironment standard();
};

void didReceiveLocalNotification(const kit::services::LocalNotification& reminder, const ReminderEnvironment& env);

} // namespace tasks
