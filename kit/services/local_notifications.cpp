/*
 * Keeps scheduled reminders in a JSON file and delivers them through a handler the application
 * sets; a tray-icon notifier shows messages. The scheduler loads the file when constructed,
 * rewrites it after every change, and keeps at most one timer armed for the earliest reminder.
 * arm() runs again after scheduling, cancelling, setting the handler and each delivery pass, and
 * does nothing until a handler is set. A reminder falls due at its wall-clock time in the zone it
 * was set in, replayed in the system zone.
 */
#include "kit/services/local_notifications.h"

#include "kit/foundation/log.h"
#include "kit/foundation/paths.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTimeZone>

#include <algorithm>
#include <optional>

namespace kit::services {

namespace {

// Written into every saved file; load() does not read it.
constexpr int kFileVersion = 1;

QString fileName(const std::filesystem::path& file)
{
    return QString::fromStdString(file.string());
}

QJsonObject toJson(const LocalNotification& n)
{
    QJsonObject o;
    // Stored as UTC with milliseconds so the exact instant reads back the same; the zone id is
    // kept apart for dueInstant.
    o[QStringLiteral("fireDate")] = n.fireDate.toUTC().toString(Qt::ISODateWithMs);
    o[QStringLiteral("timeZone")] = QString::fromLatin1(n.timeZone);
    o[QStringLiteral("alertBody")] = n.alertBody;
    o[QStringLiteral("alertAction")] = n.alertAction;
    o[QStringLiteral("soundName")] = n.soundName;
    o[QStringLiteral("applicationIconBadgeNumber")] = n.applicationIconBadgeNumber;
    return o;
}

// The file is outside input (it may have been edited or cut short): every field is checked.
std::optional<LocalNotification> fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    const auto text = [&o](const char* key) -> std::optional<QString> {
        const QJsonValue v = o.value(QLatin1String(key));
        // A missing field reads as an empty string, but a field of another type rejects the whole
        // entry.
        if (v.isUndefined())
            return QString();
        if (!v.isString())
            return std::nullopt;
        return v.toString();
    };
    const auto fire = text("fireDate");
    const auto zone = text("timeZone");
    const auto body = text("alertBody");
    const auto action = text("alertAction");
    const auto sound = text("soundName");
    const QJsonValue badge = o.value(QLatin1String("applicationIconBadgeNumber"));
    // The badge may be absent (read as 0) or a number; any other type rejects the entry.
    if (!fire || !zone || !body || !action || !sound || !(badge.isUndefined() || badge.isDouble()))
        return std::nullopt;
    LocalNotification n;
    // An unparseable date, including the empty one from a missing field, drops the entry.
    n.fireDate = QDateTime::fromString(*fire, Qt::ISODateWithMs);
    if (!n.fireDate.isValid())
        return std::nullopt;
    n.timeZone = zone->toLatin1();
    if (!n.timeZone.isEmpty() && !QTimeZone::isTimeZoneIdAvailable(n.timeZone))
        n.timeZone.clear(); // an unknown zone: keep the exact instant rather than lose the reminder
    n.alertBody = *body;
    n.alertAction = *action;
    n.soundName = *sound;
    // The clamp keeps the badge between 0 and 2^30 (1073741824).
    n.applicationIconBadgeNumber = std::clamp(badge.toInt(), 0, 1 << 30);
    return n;
}

} // namespace

QDateTime dueInstant(const LocalNotification& notification, const QTimeZone& systemZone)
{
    const QTimeZone meant(notification.timeZone);
    // With no zone, an unknown zone, or an unknown system zone, the stored instant is used
    // unchanged.
    if (notification.timeZone.isEmpty() || !meant.isValid() || !systemZone.isValid())
        return notification.fireDate;
    // The wall time is read in the zone it was set in and rebuilt in the system zone. A 09:00
    // reminder set in Europe/Paris still fires at 09:00 after the system moves to
    // America/New_York, not at 03:00.
    const QDateTime wall = notification.fireDate.toTimeZone(meant);
    return QDateTime(wall.date(), wall.time(), systemZone);
}

// ---- LocalNotificationScheduler ----

LocalNotificationScheduler& LocalNotificationScheduler::shared()
{
    // Never destroyed: every change is on disk at once, and a pending wait must not outlive the
    // clock at exit.
    static auto* scheduler = new LocalNotificationScheduler(kit::paths::applicationSupport() / "LocalNotifications.json");
    return *scheduler;
}

LocalNotificationScheduler::LocalNotificationScheduler(std::filesystem::path file, WallClock now)
    : file_(std::move(file))
    , now_(std::move(now))
{
    // Restored reminders are in pending_ before the first scheduling call; none is armed until a
    // handler arrives.
    load();
}

LocalNotificationScheduler::~LocalNotificationScheduler() = default;

QDateTime LocalNotificationScheduler::wallNow() const
{
    // An injected clock, when given, stands in for the current local time.
    return now_ ? now_() : QDateTime::currentDateTime();
}

void LocalNotificationScheduler::setDeliveryHandler(DeliveryHandler handler)
{
    handler_ = std::move(handler);
    // Setting or clearing the handler re-arms; a null handler leaves no wait pending.
    arm();
}

bool LocalNotificationScheduler::scheduleLocalNotification(const LocalNotification& notification)
{
    // Refused with no change to the list, the file or the timer.
    if (!notification.fireDate.isValid()) {
        kit::log(QStringLiteral("Local notification without a fire date refused"));
        return false;
    }
    // Duplicates are kept: scheduling one reminder twice delivers it twice.
    pending_.push_back(notification);
    // Saved before arming, so the file holds the reminder even if the process ends before it
    // fires; a failed save is only logged.
    save();
    arm();
    return true;
}

void LocalNotificationScheduler::cancelAllLocalNotifications()
{
    pending_.clear();
    save();
    arm();
}

int LocalNotificationScheduler::deliverDue()
{
    // A handler that delivers (or schedules) again from inside a delivery is served by the arming
    // that follows, not by a nested pass.
    if (delivering_ || !handler_)
        return 0;
    // The clock and zone are read once, so every comparison in this pass uses the same now.
    const QDateTime now = wallNow();
    const QTimeZone zone = QTimeZone::systemTimeZone();

    std::vector<std::size_t> due;
    for (std::size_t i = 0; i < pending_.size(); ++i)
        if (dueInstant(pending_[i], zone) <= now)
            due.push_back(i);
    // The stable sort keeps reminders due at the same instant in the order they were scheduled.
    std::stable_sort(due.begin(), due.end(), [&](std::size_t a, std::size_t b) {
        return dueInstant(pending_[a], zone) < dueInstant(pending_[b], zone);
    });

    std::vector<LocalNotification> delivered;
    delivered.reserve(due.size());
    for (std::size_t i : due)
        delivered.push_back(pending_[i]);
    // gone flags the due reminders by their original index, and k pairs each element erase_if
    // tests with its flag.
    std::vector<bool> gone(pending_.size(), false);
    for (std::size_t i : due)
        gone[i] = true;
    std::size_t k = 0;
    std::erase_if(pending_, [&](const LocalNotification&) { return gone[k++]; });
    if (!delivered.empty())
        save(); // gone from the file before anyone sees it: a crash in a handler never repeats it

    // While delivering_ is set, a nested deliverDue returns at once and arm() sets no timer. A
    // handler may clear itself, hence the check before each call.
    delivering_ = true;
    for (const LocalNotification& n : delivered)
        if (handler_)
            handler_(n);
    delivering_ = false;
    // This one arm serves anything scheduled from inside a handler.
    arm();
    return int(delivered.size());
}

void LocalNotificationScheduler::arm()
{
    // The earlier wait is cancelled first, so at most one timer is pending; a wake_ of 0 means
    // none.
    if (wake_)
        timers_.cancel(wake_);
    wake_ = 0;
    if (!handler_ || pending_.empty() || delivering_)
        return;
    const QDateTime now = wallNow();
    const QTimeZone zone = QTimeZone::systemTimeZone();
    QDateTime earliest;
    for (const LocalNotification& n : pending_) {
        const QDateTime due = dueInstant(n, zone);
        if (!earliest.isValid() || due < earliest)
            earliest = due;
    }
    // The wait is in seconds, from 0 (an overdue reminder fires at once) up to kLongestWait. Due
    // in 90 s gives 90.0; for a reminder further off, the timer fires early, deliverDue finds
    // nothing due and arms again.
    const double wait = std::clamp(double(now.msecsTo(earliest)) / 1000.0, 0.0, kLongestWait);
    wake_ = timers_.after(wait, [this] {
        // Reset before the pass, so the arm() inside deliverDue does not cancel the timer that is
        // firing.
        wake_ = 0;
        deliverDue(); // arms the next wait
    });
}

void LocalNotificationScheduler::load()
{
    QFile in(fileName(file_));
    // No file means a first run: no reminders, nothing logged.
    if (!in.exists())
        return;
    if (!in.open(QIODevice::ReadOnly)) {
        kit::log(QStringLiteral("Local notifications unreadable: %1").arg(in.fileName()));
        return;
    }
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(in.readAll(), &error);
    // A damaged file restores nothing and stays as it is until the next save replaces it.
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        kit::log(QStringLiteral("Local notifications file damaged, none restored: %1").arg(in.fileName()));
        return;
    }
    int skipped = 0;
    // A missing or non-array "notifications" value reads as an empty array; single bad entries are
    // skipped and counted.
    for (const QJsonValue& entry : doc.object().value(QLatin1String("notifications")).toArray()) {
        if (auto n = fromJson(entry))
            pending_.push_back(std::move(*n));
        else
            ++skipped;
    }
    if (skipped > 0)
        kit::log(QStringLiteral("Local notifications: %1 unreadable entries skipped").arg(skipped));
}

bool LocalNotificationScheduler::save() const
{
    // The folder is created first, since it may not exist yet on a first run.
    kit::paths::ensureDirectory(file_.parent_path());
    QJsonArray entries;
    for (const LocalNotification& n : pending_)
        entries.append(toJson(n));
    QJsonObject root;
    root[QStringLiteral("version")] = kFileVersion;
    root[QStringLiteral("notifications")] = entries;

    // Written beside and renamed over the old file, so a crash never leaves half a list.
    QSaveFile out(fileName(file_));
    // If open, write or commit fails, the previous file stays in place.
    if (!out.open(QIODevice::WriteOnly) || out.write(QJsonDocument(root).toJson()) < 0 || !out.commit()) {
        kit::log(QStringLiteral("Local notifications could not be written: %1").arg(out.fileName()));
        return false;
    }
    return true;
}

// ---- TrayNotifier ----

TrayNotifier::TrayNotifier() = default;

TrayNotifier::~TrayNotifier() = default;

bool TrayNotifier::isAvailable() const
{
    // Needs both a tray and message support; without either, show does nothing.
    return QSystemTrayIcon::isSystemTrayAvailable() && QSystemTrayIcon::supportsMessages();
}

void TrayNotifier::show(const QString& title, const QString& body)
{
    if (!isAvailable())
        return;
    // The tray icon is made on the first message and kept, so later messages reuse it and the
    // click is connected once.
    if (!tray_) {
        QIcon icon = QApplication::windowIcon();
        // Falls back to the style's information icon when the application has no window icon.
        if (icon.isNull() && QApplication::style())
            icon = QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation);
        tray_ = std::make_unique<QSystemTrayIcon>(icon);
        tray_->setToolTip(QApplication::applicationName());
        // clickAction_ is read when the click happens, so an action set after the icon exists
        // still applies.
        QObject::connect(tray_.get(), &QSystemTrayIcon::messageClicked, [this] {
            if (clickAction_)
                clickAction_();
        });
        tray_->show();
    }
    tray_->showMessage(title, body, QSystemTrayIcon::Information);
}

void TrayNotifier::setClickAction(std::function<void()> action)
{
    clickAction_ = std::move(action);
}

} // namespace kit::services
