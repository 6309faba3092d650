#pragma once
// The service clients the application shell starts at launch: push notifications, usage
// analytics, the rating prompt and crash reports. Each is a small interface (the shell's tests put
// fakes behind them) with one local implementation that records what it is told in the
// ServiceLog and sends nothing anywhere. A local client started without keys of the right form
// stays off: it records nothing and says so once in the application log.

#include "kit/services/service_log.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <functional>

namespace kit::ui {
class ViewController;
}

namespace kit::services {

class PushNotifications {
public:
    virtual ~PushNotifications() = default;
    // Application identifier and client key: 40 letters and digits each.
    virtual void start(const QString& applicationId, const QString& clientKey) = 0;
    virtual void registerDeviceToken(const QByteArray& token) = 0;
    // "" is the broadcast channel.
    virtual void subscribeToChannel(const QString& channel) = 0;
    // A push message that arrived while the application runs; the client shows its alert text.
    virtual void handlePush(const QVariantMap& message) = 0;
};

class UsageAnalytics {
public:
    virtual ~UsageAnalytics() = default;
    // Project token: 32 hexadecimal digits.
    virtual void start(const QString& projectToken) = 0;
    virtual void logEvent(const QString& name) = 0;
};

class RatingPrompt {
public:
    virtual ~RatingPrompt() = default;
    // API key: 64 hexadecimal digits; the product's store page identifier: digits.
    virtual void start(const QString& apiKey, const QString& storePageId) = 0;
    // host is the screen a prompt would be shown over (may be null).
    virtual void appLaunched(bool canPrompt, kit::ui::ViewController* host) = 0;
    virtual void appEnteredForeground(bool canPrompt, kit::ui::ViewController* host) = 0;
    virtual void userDidSignificantEvent(bool canPrompt, kit::ui::ViewController* host) = 0;
};

class CrashReporter {
public:
    virtual ~CrashReporter() = default;
    // Application identifier: 24 hexadecimal digits; key and secret: 28 and 32 lowercase letters
    // and digits.
    virtual void start(const QString& applicationId, const QString& key, const QString& secret) = 0;
    virtual void leaveBreadcrumb(const QString& text) = 0;
};

// ---- local implementations ----

class LocalPushNotifications final : public PushNotifications {
public:
    // show presents a message's alert text to the user; the default shows a plain alert.
    explicit LocalPushNotifications(ServiceLog& log, std::function<void(const QString&)> show = {});
    void start(const QString& applicationId, const QString& clientKey) override;
    void registerDeviceToken(const QByteArray& token) override;
    void subscribeToChannel(const QString& channel) override;
    void handlePush(const QVariantMap& message) override;
    bool isStarted() const { return started_; }

private:
    ServiceLog& log_;
    std::function<void(const QString&)> show_;
    bool started_ = false;
};

class LocalUsageAnalytics final : public UsageAnalytics {
public:
    explicit LocalUsageAnalytics(ServiceLog& log) : log_(log) {}
    void start(const QString& projectToken) override;
    void logEvent(const QString& name) override;
    bool isStarted() const { return started_; }

private:
    ServiceLog& log_;
    bool started_ = false;
};

// Keeps the count of launches, foreground entries and significant events in the log; it never
// interrupts the user with a prompt of its own.
class LocalRatingPrompt final : public RatingPrompt {
public:
    explicit LocalRatingPrompt(ServiceLog& log) : log_(log) {}
    void start(const QString& apiKey, const QString& storePageId) override;
    void appLaunched(bool canPrompt, kit::ui::ViewController* host) override;
    void appEnteredForeground(bool canPrompt, kit::ui::ViewController* host) override;
    void userDidSignificantEvent(bool canPrompt, kit::ui::ViewController* host) override;
    bool isStarted() const { return started_; }

private:
    void record(const QString& event, bool canPrompt);
    ServiceLog& log_;
    QString storePageId_;
    bool started_ = false;
};

class LocalCrashReporter final : public CrashReporter {
public:
    explicit LocalCrashReporter(ServiceLog& log) : log_(log) {}
    void start(const QString& applicationId, const QString& key, const QString& secret) override;
    void leaveBreadcrumb(const QString& text) override;
    bool isStarted() const { return started_; }

private:
    ServiceLog& log_;
    bool started_ = false;
};

} // namespace kit::services
