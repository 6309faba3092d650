#include "shell/tasks/task_rules.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace tasks;

TEST(TaskField, RefusesInsertionsFromFortyFiveOnButNeverReplacementsOrDeletions)
{
    const QString full(45, 'x');
    const QString almost(44, 'x');
    struct Case {
        QString text;
        int start, length;
        QString replacement;
        bool allowed;
    } cases[] = {
        {almost, 44, 0, "y", true},                // the 45th character
        {full, 45, 0, "y", false},                 // the 46th
        {full, 0, 0, "y", false},                  // anywhere
        {almost, 44, 0, QString(30, 'p'), true},   // a paste below the limit goes in whole
        {full, 3, 5, QString(60, 'p'), true},      // pasting over a selection, whatever its length
        {full, 44, 1, "", true},                   // deleting
        {"", 0, 0, "a", true},
        {"abc", 2, 5, "z", false},                 // a range outside the text
    };
    for (const Case& c : cases)
        EXPECT_EQ(taskFieldEditAllowed(c.text, c.start, c.length, c.replacement), c.allowed)
            << c.text.size() << " " << c.start << "+" << c.length << " <- " << c.replacement.size();
}

TEST(DueDate, WholeSecondsAreCutTowardZero)
{
    EXPECT_EQ(wholeSeconds(QDateTime::fromMSecsSinceEpoch(1'700'000'000'999, Qt::UTC)), 1'700'000'000);
    EXPECT_EQ(wholeSeconds(QDateTime::fromMSecsSinceEpoch(-1'500, Qt::UTC)), -1);
    // Past 2038: the count does not wrap.
    const QDateTime later(QDate(2040, 1, 1), QTime(0, 0), Qt::UTC);
    EXPECT_EQ(wholeSeconds(later), 2208988800);
    EXPECT_EQ(dateFromWholeSeconds(wholeSeconds(later)), later);
}

// The days a row shows and its colour, as the list draws them.
TEST(TaskRow, ShowsTheDaysToTheDueDateAndMarksTheOverdue)
{
    const QDateTime now(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC);
    const qint64 t = wholeSeconds(now);
    const qint64 hour = 3600;
    struct Case {
        std::optional<qint64> due;
        QString days;
        bool marked;
    } cases[] = {
        {t + qint64(2.6 * 86400), "3", false}, // due in 2.6 days
        {t - 18 * hour, "1", false},           // 18 hours ago
        {t - 6 * hour, "0", false},            // 6 hours ago: 0.25 days, not yet marked
        {t - 30 * hour, "0", true},            // overdue by more than a day
        {t, "0", true},                        // due this very moment
        {std::nullopt, "0", true},             // no due date: due now
    };
    for (const Case& c : cases) {
        const TaskRowLook look = taskRowLook("Call", "about the lease", 2, c.due, now, "days");
        EXPECT_EQ(look.text, QString("        ★★ ● %1 days ● Call").arg(c.days)) << c.due.value_or(-1) - t;
        EXPECT_EQ(look.detail, "            about the lease");
        EXPECT_EQ(look.marked, c.marked) << c.due.value_or(-1) - t;
    }
    EXPECT_EQ(priorityStars(1), "★");
    EXPECT_EQ(priorityStars(3), "★★★");
    EXPECT_EQ(priorityStars(0), "");
    EXPECT_EQ(priorityStars(4), "");
}

TEST(Reminder, ComesTheLeadInWholeDaysBeforeTheDueDateWithTheNameAndTheNextBadge)
{
    const QDateTime due(QDate(2026, 4, 2), QTime(9, 30), Qt::UTC);
    const auto n = makeReminder(due, 2, "Pay rent", 3);
    EXPECT_EQ(n.fireDate.toSecsSinceEpoch(), due.toSecsSinceEpoch() - 172800);
    EXPECT_EQ(n.alertBody, "Pay rent");
    EXPECT_EQ(n.alertAction, "Inkwright");
    EXPECT_EQ(n.soundName, kit::services::kDefaultSoundName);
    EXPECT_EQ(n.applicationIconBadgeNumber, 4);
    EXPECT_EQ(n.timeZone, QTimeZone::systemTimeZoneId());
    EXPECT_EQ(makeReminder(due, 0, "x", 0).fireDate, due);
}

TEST(Reminder, ArrivingLowersAPositiveBadgeAndGoesToTheDesktopOnlyWhenAwayFromTheWindow)
{
    struct Case {
        int badge;
        bool active, desktop;
        int badgeAfter;
        bool desktopNotification;
    } cases[] = {
        {0, true, true, 0, false}, // badge 0 stays 0
        {2, true, true, 1, false},
        {1, false, true, 0, true},
        {1, false, false, 0, false}, // no tray: the alert alone
    };
    for (const Case& c : cases) {
        const ReminderArrival a = reminderArrival(c.badge, c.active, c.desktop);
        EXPECT_EQ(a.badge, c.badgeAfter);
        EXPECT_EQ(a.desktopNotification, c.desktopNotification);
    }
}
