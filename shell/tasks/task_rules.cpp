/*
 * Rules shared by the task screens, mostly pure functions: how long a form field may grow,
 * conversion of dates to and from whole seconds, the text of a list row, the reminder built for a
 * task and what a reminder's arrival does. Two process-wide objects also live here, the form's
 * remembered choices and the guard that spaces out new tasks; resetFormChoices resets both.
 */
#include "shell/tasks/task_rules.h"

#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tasks {

bool taskFieldEditAllowed(const QString& text, int start, int length, const QString& replacement)
{
    // A range outside the text is refused. At the limit only a pure insertion is refused;
    // deletions and replacements still pass.
    if (start < 0 || length < 0 || start + length > text.size())
        return false;
    const bool insertion = length == 0 && !replacement.isEmpty();
    return !(insertion && text.size() >= kTaskFieldLimit);
}

// Examples: 1999 ms gives 1, -1500 ms gives -1, not -2.
qint64 wholeSeconds(const QDateTime& date)
{
    // Integer division cuts toward zero, before 1970 too.
    return date.toMSecsSinceEpoch() / 1000;
}

QDateTime dateFromWholeSeconds(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
}

QString priorityStars(qint64 priority)
{
    switch (priority) {
    case 1: return QStringLiteral("★");
    case 2: return QStringLiteral("★★");
    case 3: return QStringLiteral("★★★");
    default: return {};
    }
}

double shownDays(std::optional<qint64> dueSeconds, const QDateTime& now)
{
    // Days from now to the due date. More than a day overdue, or no due date, shows 0; a task due
    // 0.4 days ago shows 0.4 through fabs.
    const double days = dueSeconds ? (double(*dueSeconds) - double(now.toMSecsSinceEpoch()) / 1000.0) / kSecondsPerDay
                                   : 0.0;
    return days > -1 ? std::fabs(days) : 0.0;
}

TaskRowLook taskRowLook(const QString& name, const QString& notes, qint64 priority,
                        std::optional<qint64> dueSeconds, const QDateTime& now, const QString& daysWord)
{
    const double days = shownDays(dueSeconds, now);
    // The C library's "%.0f", so halves round as everywhere else in the application's texts.
    char number[64];
    // The last field is true only when shownDays gave exactly 0: no due date, more than a day
    // overdue, or due at this very instant.
    std::snprintf(number, sizeof number, "%.0f", days);
    return {
        QStringLiteral("        %1 ● %2 %3 ● %4")
            .arg(priorityStars(priority), QString::fromLatin1(number), daysWord, name),
        QStringLiteral("            %1").arg(notes),
        days == 0,
    };
}

kit::services::LocalNotification makeReminder(const QDateTime& dueDate, int leadDays, const QString& title,
                                              int badgeNow)
{
    kit::services::LocalNotification n;
    // The lead is clamped to 0 through kLongestLead, so lead 2 fires at dueDate minus 2 times
    // kSecondsPerDay and a negative lead fires at the due date itself.
    const int lead = std::clamp(leadDays, 0, kLongestLead);
    n.fireDate = dueDate.addSecs(-qint64(lead) * qint64(kSecondsPerDay));
    n.timeZone = QTimeZone::systemTimeZoneId();
    n.alertBody = title;
    n.alertAction = QString::fromLatin1(kReminderAction);
    n.soundName = QString::fromLatin1(kit::services::kDefaultSoundName);
    // A negative current badge counts as 0, so the reminder always sets at least 1.
    n.applicationIconBadgeNumber = std::max(0, badgeNow) + 1;
    return n;
}

ReminderArrival reminderArrival(int badge, bool applicationActive, bool desktopAvailable)
{
    // The badge never goes below 0; the desktop message needs the application inactive and a
    // desktop able to show it.
    return {badge > 0 ? badge - 1 : 0, !applicationActive && desktopAvailable};
}

TaskFormChoices& formChoices()
{
    static TaskFormChoices choices;
    return choices;
}

void TaskAddGuard::close()
{
    // Each close cancels any pending reopening and starts the kSeconds wait over.
    open_ = false;
    timers_.cancelAll();
    timers_.after(kSeconds, [this] { canMakeTaskNow(); });
}

TaskAddGuard& taskAddGuard()
{
    // Never destroyed: its pending reopening must not outlive the clock at exit.
    static auto* guard = new TaskAddGuard;
    return *guard;
}

void resetFormChoices()
{
    formChoices() = TaskFormChoices();
    taskAddGuard().reset();
}

} // namespace tasks
