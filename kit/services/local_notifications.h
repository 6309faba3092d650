#pragma once
// Local notifications: messages the application schedules for a moment of its choosing (a task's
// reminder), delivered while the application runs. The scheduler keeps every pending notification
// in a file of its own, so that quitting loses none: at the next start the delivery handler is set
// again and everything pending is armed again; a notification whose moment passed while the
// application was closed is delivered at once.
//
// Time. A notification's moment is a wall-clock date; the scheduler waits for it on the kit clock,
// never longer than kLongestWait at a stretch, and compares with the wall clock each time it wakes,
// so a machine that slept or a clock that was set still delivers on time (or as soon as it wakes).
// A notification that names a time zone fires at its wall-clock time in whatever zone the system
// has when it fires (a 9:00 reminder stays at 9:00 after travelling), as the tablet's scheduler
// does; one without a zone fires at its exact instant.
//
// Delivery goes to one handler (the application's "did receive local notification"), on the main
// thread, in the order the notifications fall due; a delivered notification is no longer pending.
// DesktopNotifier shows a notification's text outside the application's window (the system tray's
// message), where the desktop offers that.
//
// Threading: main thread only.

#include "kit/foundation/clock.h"

#include <QDateTime>
#include <QString>

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

class QSystemTrayIcon;
class QTimeZone;

namespace kit::services {

// The sound name that asks for the desktop's default notification sound.
inline constexpr char kDefaultSoundName[] = "default";

struct LocalNotification {
    QDateTime fireDate;
    // IANA id of the zone the fire date was meant in (QTimeZone::systemTimeZoneId() at scheduling);
    // empty for an exact instant.
    QByteArray timeZone;
    QString alertBody;
    QString alertAction;
    QString soundName; // kDefaultSoundName or empty for none
    int applicationIconBadgeNumber = 0;

    friend bool operator==(const LocalNotification&, const LocalNotification&) = default;
};

// The instant a notification falls due when the system's zone is systemZone: its fire date's
// wall-clock time read in systemZone when it names a zone, else its fire date.
QDateTime dueInstant(const LocalNotification& notification, const QTimeZone& systemZone);

class LocalNotificationScheduler {
public:
    using DeliveryHandler = std::function<void(const LocalNotification&)>;
    using WallClock = std::function<QDateTime()>;

    // The longest single wait on the kit clock before the wall clock is read again, in seconds.
    static constexpr double kLongestWait = 60;

    // The scheduler of the running application, keeping its notifications in
    // kit::paths::applicationSupport() / "LocalNotifications.json".
    static LocalNotificationScheduler& shared();

    // Reads the notifications pending in file (a missing file holds none; entries that cannot be
    // read are skipped and logged). Nothing is armed before a delivery handler is set. now gives
    // the wall clock (QDateTime::currentDateTime when empty); tests tie it to the virtual clock.
    explicit LocalNotificationScheduler(std::filesystem::path file, WallClock now = {});
    ~LocalNotificationScheduler();
    LocalNotificationScheduler(const LocalNotificationScheduler&) = delete;
    LocalNotificationScheduler& operator=(const LocalNotificationScheduler&) = delete;

    // Where deliveries go from now on; arms everything pending (at launch: re-arms what an earlier
    // run left). An empty handler disarms: notifications stay pending, nothing is delivered.
    void setDeliveryHandler(DeliveryHandler handler);

    // Adds a notification and writes the file. A fire date in the past is kept as it is and
    // delivered on the next turn of the clock. A notification without a valid fire date is refused
    // (false, logged).
    bool scheduleLocalNotification(const LocalNotification& notification);
    // Drops every pending notification and writes the file.
    void cancelAllLocalNotifications();
    // Pending notifications, in the order they were scheduled.
    const std::vector<LocalNotification>& scheduledLocalNotifications() const { return pending_; }

    // Delivers, now, every pending notification whose moment has come (earliest first; equal
    // moments in scheduling order) and arms the wait for the next. Returns how many it delivered.
    // The kit clock calls this; tests may too.
    int deliverDue();

    const std::filesystem::path& file() const { return file_; }

private:
    QDateTime wallNow() const;
    void arm();
    void load();
    bool save() const;

    std::filesystem::path file_;
    WallClock now_;
    DeliveryHandler handler_;
    std::vector<LocalNotification> pending_;
    kit::Timers timers_;
    kit::TimerId wake_ = 0;
    bool delivering_ = false;
};

// A notification's text shown by the desktop outside the application's window. Tests put fakes
// behind it.
class DesktopNotifier {
public:
    virtual ~DesktopNotifier() = default;
    // Whether the desktop can show such messages now.
    virtual bool isAvailable() const = 0;
    virtual void show(const QString& title, const QString& body) = 0;
    // Runs when the user clicks a message shown; replaces any earlier action.
    virtual void setClickAction(std::function<void()> action) = 0;
};

// Messages of the system tray: an icon of the application appears in the tray the first time a
// message is shown and stays for the life of the process. Unavailable without a tray that shows
// messages.
class TrayNotifier final : public DesktopNotifier {
public:
    TrayNotifier();
    ~TrayNotifier() override;
    bool isAvailable() const override;
    void show(const QString& title, const QString& body) override;
    void setClickAction(std::function<void()> action) override;

private:
    std::unique_ptr<QSystemTrayIcon> tray_;
    std::function<void()> clickAction_;
};

} // namespace kit::services
