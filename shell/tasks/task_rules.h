#pragma once
// The rules of the task screens, without widgets: what the form's text fields accept, how a due
// date is carried, how a task row reads, which reminder a new task schedules and what a reminder
// arriving while the application runs does, and the form choices every task screen shares.

#include "kit/foundation/clock.h"
#include "kit/services/local_notifications.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace tasks {

// ---- the form's text fields ----

// An insertion (an edit that replaces nothing) is refused once the field holds this many UTF-16
// code units; replacing a selection and deleting are always allowed, whatever the length.
inline constexpr int kTaskFieldLimit = 45;
bool taskFieldEditAllowed(const QString& text, int start, int length, const QString& replacement);

// ---- due dates ----

// Whole seconds since 1970 of a date, cut toward zero. Carried as 64 bits: every date the picker
// offers fits, 2038 and later included.
qint64 wholeSeconds(const QDateTime& date);
QDateTime dateFromWholeSeconds(qint64 seconds);

// ---- task rows ----

inline constexpr double kSecondsPerDay = 86400;
// The priority as stars: "★", "★★", "★★★" for 1 to 3; empty for any other value.
QString priorityStars(qint64 priority);
// The number of days a row shows: |days| while days > -1, else 0, days being the time from now to
// the due date in days (a task without a due date is due now).
double shownDays(std::optional<qint64> dueSeconds, const QDateTime& now);

struct TaskRowLook {
    QString text;   // "        <stars> ● <days> <daysWord> ● <name>"
    QString detail; // "            <notes>"
    bool marked;    // dark red (the shown days are 0: overdue by a day or more, or due this moment)
};
TaskRowLook taskRowLook(const QString& name, const QString& notes, qint64 priority,
                        std::optional<qint64> dueSeconds, const QDateTime& now, const QString& daysWord);

// ---- reminders ----

inline constexpr int kLongestLead = 5;          // days a reminder may precede its due date
inline constexpr char kReminderAction[] = "Inkwright";

// The reminder of a new task: at the picked due date less leadDays whole days, in the system's
// zone, with the task's name as its text and the badge one above the application's at saving time.
kit::services::LocalNotification makeReminder(const QDateTime& dueDate, int leadDays, const QString& title,
                                              int badgeNow);

// What a reminder arriving while the application runs does: the badge is lowered by one when it
// is above 0, the "Task" alert shows the reminder's text, and, while another program has the
// user's attention, the desktop shows the text too where it can.
struct ReminderArrival {
    int badge;
    bool desktopNotification;
};
ReminderArrival reminderArrival(int badge, bool applicationActive, bool desktopAvailable);

// ---- form choices kept for the life of the process, shared by every task screen ----

enum class FormMode { NewTask, Update };

struct TaskFormChoices {
    int priority = 1;     // 1 to 3
    int reminderLead = 0; // days, 0 to 5
    FormMode mode = FormMode::NewTask;
};
TaskFormChoices& formChoices();

// Closed for kSeconds after a task was created, so that a doubled "addTask" creates one task.
class TaskAddGuard {
public:
    static constexpr double kSeconds = 0.1;
    bool isOpen() const { return open_; }
    // Closes the guard and reopens it kSeconds later (`canMakeTaskNow`).
    void close();
    void canMakeTaskNow() { open_ = true; }
    // Open, with no reopening pending (tests).
    void reset()
    {
        timers_.cancelAll();
        open_ = true;
    }

private:
    bool open_ = true;
    kit::Timers timers_;
};
TaskAddGuard& taskAddGuard();

// Puts the shared choices and the guard back to their launch values (tests).
void resetFormChoices();

} // namespace tasks
