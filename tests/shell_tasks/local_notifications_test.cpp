#include "kit/services/local_notifications.h"

#include "tests/shell_tasks/task_fixture.h"

#include <QFile>
#include <QTimeZone>

#include <gmock/gmock.h>

using kit::services::LocalNotification;
using kit::services::LocalNotificationScheduler;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

class Scheduler : public task_test::TaskFixture {
protected:
    LocalNotification at(double secondsFromNow, const QString& body)
    {
        LocalNotification n;
        n.fireDate = wallNow().addMSecs(qint64(secondsFromNow * 1000));
        n.alertBody = body;
        n.alertAction = "Inkwright";
        n.soundName = kit::services::kDefaultSoundName;
        n.applicationIconBadgeNumber = 1;
        return n;
    }
    void listen(LocalNotificationScheduler& s)
    {
        s.setDeliveryHandler([this](const LocalNotification& n) { delivered << n.alertBody; });
    }
    std::unique_ptr<LocalNotificationScheduler> reopen()
    {
        return std::make_unique<LocalNotificationScheduler>(noticeFile(), wallClock());
    }

    QStringList delivered;
};

} // namespace

TEST_F(Scheduler, DeliversEachAtItsMomentEarliestFirstAndOnlyWithAHandler)
{
    scheduler->scheduleLocalNotification(at(30, "b"));
    scheduler->scheduleLocalNotification(at(10, "a"));
    scheduler->scheduleLocalNotification(at(-5, "late"));
    clock.advance(100); // no handler yet: nothing is lost, nothing delivered
    EXPECT_THAT(delivered, IsEmpty());
    EXPECT_EQ(scheduler->scheduledLocalNotifications().size(), 3u);

    listen(*scheduler);
    clock.advance(0);
    EXPECT_THAT(delivered, ElementsAre("late", "a", "b")); // all three were due after 100 s
    EXPECT_THAT(scheduler->scheduledLocalNotifications(), IsEmpty());

    scheduler->scheduleLocalNotification(at(10, "c"));
    scheduler->scheduleLocalNotification(at(20, "d"));
    clock.advance(9.999);
    EXPECT_EQ(delivered.size(), 3);
    clock.advance(0.001);
    EXPECT_EQ(delivered.last(), "c");
    clock.advance(10);
    EXPECT_EQ(delivered.last(), "d");
}

TEST_F(Scheduler, AHandlerMayScheduleAgainWhileDelivering)
{
    scheduler->setDeliveryHandler([this](const LocalNotification& n) {
        delivered << n.alertBody;
        if (n.alertBody == "first")
            scheduler->scheduleLocalNotification(at(5, "second"));
    });
    scheduler->scheduleLocalNotification(at(1, "first"));
    clock.advance(1);
    EXPECT_THAT(delivered, ElementsAre("first"));
    clock.advance(5);
    EXPECT_THAT(delivered, ElementsAre("first", "second"));
}

// Quitting loses nothing: the next run reads what is pending, delivers at once what fell due while
// the application was closed and the rest at its moment; a delivered one never comes back.
TEST_F(Scheduler, PendingNotificationsOutliveARestart)
{
    listen(*scheduler);
    scheduler->scheduleLocalNotification(at(60, "soon"));
    scheduler->scheduleLocalNotification(at(3600, "later"));
    scheduler->scheduleLocalNotification(at(7200, "last"));
    clock.advance(60);
    EXPECT_THAT(delivered, ElementsAre("soon"));
    scheduler.reset(); // quit

    clock.advance(3600); // closed while "later" fell due
    auto next = reopen();
    EXPECT_EQ(next->scheduledLocalNotifications().size(), 2u);
    EXPECT_THAT(delivered, ElementsAre("soon"));
    listen(*next);
    clock.advance(0);
    EXPECT_THAT(delivered, ElementsAre("soon", "later"));
    clock.advance(3600);
    EXPECT_THAT(delivered, ElementsAre("soon", "later", "last"));
    EXPECT_THAT(reopen()->scheduledLocalNotifications(), IsEmpty());
}

TEST_F(Scheduler, CancellingAllEmptiesTheSchedulerAndItsFile)
{
    listen(*scheduler);
    const LocalNotification kept = at(50, "x");
    scheduler->scheduleLocalNotification(kept);
    EXPECT_THAT(reopen()->scheduledLocalNotifications(), ElementsAre(kept));
    scheduler->cancelAllLocalNotifications();
    clock.advance(100);
    EXPECT_THAT(delivered, IsEmpty());
    EXPECT_THAT(reopen()->scheduledLocalNotifications(), IsEmpty());
}

// A reminder three days out is not left to one long timer: after a sleep of the machine (the wall
// clock jumps, the run loop's clock does not) it comes within a minute of waking.
TEST_F(Scheduler, LongWaitsReadTheWallClockAgain)
{
    listen(*scheduler);
    scheduler->scheduleLocalNotification(at(3 * 86400, "trip"));
    clock.advance(120);
    EXPECT_THAT(delivered, IsEmpty());
    wallJump = 3 * 86400;
    clock.advance(LocalNotificationScheduler::kLongestWait);
    EXPECT_THAT(delivered, ElementsAre("trip"));
}

TEST_F(Scheduler, RefusesANotificationWithoutAMoment)
{
    LocalNotification none;
    none.alertBody = "never";
    EXPECT_FALSE(scheduler->scheduleLocalNotification(none));
    EXPECT_THAT(scheduler->scheduledLocalNotifications(), IsEmpty());
}

// The file is outside input: only sound entries come back, and a damaged file gives none.
TEST_F(Scheduler, ReadsOnlySoundEntriesFromItsFile)
{
    scheduler.reset();
    const auto write = [](const QByteArray& text) {
        QFile out(QString::fromStdString(noticeFile().string()));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(text);
    };
    write(R"({"version":1,"notifications":[
        {"fireDate":"2026-03-11T08:00:00.000Z","timeZone":"","alertBody":"good","alertAction":"Inkwright",
         "soundName":"default","applicationIconBadgeNumber":2},
        {"fireDate":"yesterday","alertBody":"bad date"},
        {"fireDate":"2026-03-11T08:00:00.000Z","alertBody":7},
        {"fireDate":"2026-03-11T08:00:00.000Z","alertBody":"bad badge","applicationIconBadgeNumber":"2"},
        {"fireDate":"2026-03-11T08:00:00.000Z","alertBody":"unknown zone","timeZone":"Mars/Olympus"},
        "not an entry"]})");
    auto read = reopen();
    ASSERT_EQ(read->scheduledLocalNotifications().size(), 2u);
    const LocalNotification& good = read->scheduledLocalNotifications()[0];
    EXPECT_EQ(good.alertBody, "good");
    EXPECT_EQ(good.fireDate, QDateTime(QDate(2026, 3, 11), QTime(8, 0), Qt::UTC));
    EXPECT_EQ(good.applicationIconBadgeNumber, 2);
    // A zone this system does not know keeps the exact instant rather than losing the reminder.
    EXPECT_EQ(read->scheduledLocalNotifications()[1].alertBody, "unknown zone");
    EXPECT_TRUE(read->scheduledLocalNotifications()[1].timeZone.isEmpty());

    write("{\"notifications\": [");
    EXPECT_THAT(reopen()->scheduledLocalNotifications(), IsEmpty());
}

// A reminder set for 9:00 in Tokyo fires at 9:00 wherever the machine is by then; one without a
// zone fires at its instant.
TEST(LocalNotificationMoment, AZonedFireDateKeepsItsWallClockTime)
{
    LocalNotification n;
    n.fireDate = QDateTime(QDate(2026, 3, 10), QTime(0, 0), Qt::UTC); // 9:00 in Tokyo
    n.timeZone = "Asia/Tokyo";
    const QTimeZone berlin("Europe/Berlin"); // UTC+1 in early March
    EXPECT_EQ(kit::services::dueInstant(n, berlin), QDateTime(QDate(2026, 3, 10), QTime(8, 0), Qt::UTC));
    EXPECT_EQ(kit::services::dueInstant(n, QTimeZone("Asia/Tokyo")), n.fireDate);
    n.timeZone.clear();
    EXPECT_EQ(kit::services::dueInstant(n, berlin), n.fireDate);
}
