/*
 * Local implementations of the four service clients. Each start checks its keys with key_form,
 * sets started_ from the result, and then either records a start line in the shared ServiceLog or
 * reports through reportOff that the client stays off. Every later call records to the log only
 * while started_ is true, so start must come first. A failed start after a good one turns the
 * client off again. Push messages are reduced to their alert text, recorded, and passed to the
 * show callback.
 */
#include "kit/services/clients.h"

#include "kit/foundation/log.h"
#include "kit/services/service_settings.h"
#include "kit/ui/alert_view.h"

namespace kit::services {

namespace {
// The logOnce key joins a fixed prefix with the client's name, so each client has its own key.
void reportOff(const QString& client)
{
    kit::logOnce("service-off:" + client,
                 QStringLiteral("%1: no keys of the expected form in the settings; the client stays off").arg(client));
}

// Example: {"aps": {"alert": {"body": "Hi"}}} and {"alert": "Hi"} both give "Hi". When aps is
// present, only its alert is read, so an aps without one gives an empty text even if the top level
// has an alert.
QString alertText(const QVariantMap& message)
{
    // {"aps": {"alert": "..."}} as push services send it, or a bare {"alert": "..."}.
    const QVariant aps = message.value(QStringLiteral("aps"));
    const QVariant alert = aps.isValid() ? aps.toMap().value(QStringLiteral("alert")) : message.value(QStringLiteral("alert"));
    if (alert.typeId() == QMetaType::QVariantMap)
        return alert.toMap().value(QStringLiteral("body")).toString();
    return alert.toString();
}
} // namespace

// ---- push ----

LocalPushNotifications::LocalPushNotifications(ServiceLog& log, std::function<void(const QString&)> show)
    : log_(log)
    , show_(std::move(show))
{
    // An empty callback, which is the default, is replaced by one that shows the text in an alert
    // with a single OK button, so show_ is set from here on.
    if (!show_)
        show_ = [](const QString& text) { (new kit::ui::AlertView(QString(), text, QStringLiteral("OK"), {}))->show(); };
}

void LocalPushNotifications::start(const QString& applicationId, const QString& clientKey)
{
    started_ = key_form::alphanumeric(applicationId, 40) && key_form::alphanumeric(clientKey, 40);
    if (!started_)
        return reportOff(QStringLiteral("Push notifications"));
    log_.record(QStringLiteral("push"), QStringLiteral("start"));
}

void LocalPushNotifications::registerDeviceToken(const QByteArray& token)
{
    if (started_)
        log_.record(QStringLiteral("push"), QStringLiteral("device token"), QString::fromLatin1(token.toHex()));
}

void LocalPushNotifications::subscribeToChannel(const QString& channel)
{
    if (started_)
        log_.record(QStringLiteral("push"), QStringLiteral("subscribe"), channel.isEmpty() ? QStringLiteral("(broadcast)") : channel);
}

void LocalPushNotifications::handlePush(const QVariantMap& message)
{
    if (!started_)
        return;
    const QString text = alertText(message);
    log_.record(QStringLiteral("push"), QStringLiteral("message"), text);
    // An empty alert text is still recorded, but nothing is shown.
    if (!text.isEmpty() && show_)
        show_(text);
}

// ---- analytics ----

void LocalUsageAnalytics::start(const QString& projectToken)
{
    started_ = key_form::hexadecimal(projectToken, 32);
    if (!started_)
        return reportOff(QStringLiteral("Usage analytics"));
    log_.record(QStringLiteral("analytics"), QStringLiteral("start"));
}

void LocalUsageAnalytics::logEvent(const QString& name)
{
    if (started_)
        log_.record(QStringLiteral("analytics"), QStringLiteral("event"), name);
}

// ---- rating ----

void LocalRatingPrompt::start(const QString& apiKey, const QString& storePageId)
{
    started_ = key_form::hexadecimal(apiKey, 64) && key_form::storePageId(storePageId);
    if (!started_)
        return reportOff(QStringLiteral("Rating prompt"));
    // The store page id is kept only when both checks pass.
    storePageId_ = storePageId;
    log_.record(QStringLiteral("rating"), QStringLiteral("start"), storePageId_);
}

void LocalRatingPrompt::record(const QString& event, bool canPrompt)
{
    if (started_)
        log_.record(QStringLiteral("rating"), event, canPrompt ? QStringLiteral("may prompt") : QStringLiteral("no prompt"));
}

// The host screen is not used; all three events go to record, each with its own event name.
void LocalRatingPrompt::appLaunched(bool canPrompt, kit::ui::ViewController*)
{
    record(QStringLiteral("launch"), canPrompt);
}

void LocalRatingPrompt::appEnteredForeground(bool canPrompt, kit::ui::ViewController*)
{
    record(QStringLiteral("foreground"), canPrompt);
}

void LocalRatingPrompt::userDidSignificantEvent(bool canPrompt, kit::ui::ViewController*)
{
    record(QStringLiteral("significant event"), canPrompt);
}

// ---- crash reports ----

void LocalCrashReporter::start(const QString& applicationId, const QString& key, const QString& secret)
{
    started_ = key_form::hexadecimal(applicationId, 24) && key_form::lowercaseAlphanumeric(key, 28)
        && key_form::lowercaseAlphanumeric(secret, 32);
    if (!started_)
        return reportOff(QStringLiteral("Crash reports"));
    log_.record(QStringLiteral("crash"), QStringLiteral("start"));
}

void LocalCrashReporter::leaveBreadcrumb(const QString& text)
{
    if (started_)
        log_.record(QStringLiteral("crash"), QStringLiteral("breadcrumb"), text);
}

} // namespace kit::services
