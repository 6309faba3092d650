/*
 * Fakes stand in for each outside service the delegate calls: platform, push, analytics, rating
 * prompt, crash reporter, accessories and pasteboard. Each one appends a readable line per call to
 * one shared Journal, so a test can compare the whole call sequence at once. The ShellTest
 * constructor points INKWRIGHT_HOME at a temporary folder, resets user defaults and installs the
 * virtual clock; its destructor undoes these after dropping the delegate and any open alerts.
 * makeDelegate wires the fakes, fixed keys and the real store opener into an AppEnvironment, and
 * launch builds that delegate if needed before running it.
 */
#pragma once
// The application delegate between fakes that write every call into one journal, in a home folder
// of its own, on a virtual clock.

#include "kit/foundation/clock.h"
#include "kit/foundation/notification_center.h"
#include "kit/foundation/user_defaults.h"
#include "kit/services/dropbox_session.h"
#include "kit/ui/alert_view.h"
#include "kit/ui/pasteboard.h"
#include "kit/ui/strings.h"
#include "shell/app_delegate/tessaron_app_delegate.h"
#include "shell/store/location.h"
#include "shell/store/model.h"
#include "kit/ui/view_controller.h"
#include "shell/widgets/custom_alert_view.h"

#include <QCoreApplication>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace test {

using Journal = QStringList;

// The general pasteboard as a value: what another program put there, and what we wrote.
class FakePasteboard : public kit::Pasteboard {
public:
    // Keeps a reference, so the journal must outlive the pasteboard; in ShellTest, journal is
    // declared before pasteboard and so is built first.
    explicit FakePasteboard(Journal& journal) : journal_(journal) {}

    std::optional<QString> string() const override { return text; }
    void setString(const QString& t) override
    {
        // Only our own writes are journaled and notified; changedElsewhere does neither.
        journal_ << "pasteboard.write " + t;
        text = t;
        rich = false;
        data.clear();
        // Every change, ours or another program's, adds one, so the count tells the delegate
        // whether anything changed since it last looked.
        ++count;
        kit::postNotification(kit::kPasteboardChangedNotification); // our own write
    }
    bool hasRichContent() const override { return rich; }
    int changeCount() const override { return count; }
    // QMap::value gives an empty QByteArray for a type that was never set.
    QByteArray dataForType(const QString& type) const override { return data.value(type); }

    // Another program changes the pasteboard while we are not active: no notification.
    void changedElsewhere(std::optional<QString> newText, bool isRich, QMap<QString, QByteArray> newData = {})
    {
        text = std::move(newText);
        rich = isRich;
        data = std::move(newData);
        ++count;
    }

    std::optional<QString> text;
    bool rich = false;
    QMap<QString, QByteArray> data;
    int count = 0;

private:
    Journal& journal_;
};

class FakePlatform : public AppPlatform {
public:
    explicit FakePlatform(Journal& j) : j_(j) {}
    void setApplicationIconBadgeNumber(int n) override { j_ << QStringLiteral("platform.badge %1").arg(n); }
    void registerForRemoteNotificationTypes(int t) override { j_ << QStringLiteral("platform.register %1").arg(t); }
    void exit(int status) override { j_ << QStringLiteral("platform.exit %1").arg(status); }

private:
    Journal& j_;
};

class FakePush : public kit::services::PushNotifications {
public:
    explicit FakePush(Journal& j) : j_(j) {}
    void start(const QString& id, const QString& key) override { j_ << "push.start " + id + " " + key; }
    // toHex writes two lowercase digits per byte, so 0x01 0x02 becomes "0102".
    void registerDeviceToken(const QByteArray& t) override { j_ << "push.token " + QString::fromLatin1(t.toHex()); }
    // The quotes make an empty channel name visible as ''.
    void subscribeToChannel(const QString& c) override { j_ << "push.subscribe '" + c + "'"; }
    void handlePush(const QVariantMap& m) override { j_ << "push.message " + m.value("alert").toString(); }

private:
    Journal& j_;
};

class FakeAnalytics : public kit::services::UsageAnalytics {
public:
    explicit FakeAnalytics(Journal& j) : j_(j) {}
    void start(const QString& token) override { j_ << "analytics.start " + token; }
    void logEvent(const QString& name) override { j_ << "analytics.event " + name; }

private:
    Journal& j_;
};

class FakeRating : public kit::services::RatingPrompt {
public:
    explicit FakeRating(Journal& j) : j_(j) {}
    void start(const QString& key, const QString& page) override { j_ << "rating.start " + key + " " + page; }
    void appLaunched(bool p, kit::ui::ViewController* h) override { j_ << "rating.launch" + describe(p, h); }
    void appEnteredForeground(bool p, kit::ui::ViewController* h) override { j_ << "rating.foreground" + describe(p, h); }
    void userDidSignificantEvent(bool p, kit::ui::ViewController* h) override { j_ << "rating.significant" + describe(p, h); }

private:
    static QString describe(bool prompt, kit::ui::ViewController* host)
    {
        // Two words are added, the prompt flag and then the host; e.g. appLaunched(true, nullptr)
        // is journaled as "rating.launch prompt no-host".
        return QString(prompt ? " prompt" : " no-prompt") + (host ? " host" : " no-host");
    }
    Journal& j_;
};

class FakeCrashReporter : public kit::services::CrashReporter {
public:
    explicit FakeCrashReporter(Journal& j) : j_(j) {}
    void start(const QString& id, const QString& key, const QString& secret) override
    {
        j_ << "crash.start " + id + " " + key + " " + secret;
    }
    void leaveBreadcrumb(const QString& text) override { j_ << "crash.breadcrumb " + text; }

private:
    Journal& j_;
};

class FakeAccessories : public AccessoryEvents {
public:
    explicit FakeAccessories(Journal& j) : j_(j) {}
    void registerForLocalNotifications() override { j_ << "accessories.register"; }
    void observe(Handler c, Handler d) override
    {
        j_ << "accessories.observe";
        // The handlers are kept so a test can call them later, as if a device had come or gone.
        connected = std::move(c);
        disconnected = std::move(d);
        // A device already plugged in connects as soon as it is watched.
        if (presentAtStart)
            connected(*presentAtStart);
    }
    Handler connected;
    Handler disconnected;
    std::optional<ConnectedAccessory> presentAtStart;

private:
    Journal& j_;
};

class ShellTest : public ::testing::Test {
protected:
    ShellTest()
    {
        // The previous value is saved so the destructor can restore it for later tests.
        savedHome_ = qgetenv("INKWRIGHT_HOME");
        qputenv("INKWRIGHT_HOME", home.path().toUtf8());
        kit::UserDefaults::resetStandard();
        kit::setClock(&clock);
    }
    ~ShellTest() override
    {
        // The delegate is destroyed first, while the clock and home it may use are still in place.
        delegate.reset();
        // Alerts left open are dismissed so none is found by the next test's lastAlert.
        for (auto* alert : kit::ui::AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        // Runs anything still due within a second of virtual time before the clock is taken away.
        clock.advance(1);
        // No event loop runs between tests, so objects queued for deferred deletion are deleted
        // here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        kit::services::DropboxSession::setSharedSession(nullptr);
        kit::setClock(nullptr);
        qputenv("INKWRIGHT_HOME", savedHome_);
        kit::UserDefaults::resetStandard();
    }

    // A delegate with fakes everywhere but the store (a real one, in this test's home).
    void makeDelegate()
    {
        AppEnvironment env;
        env.platform = std::make_unique<FakePlatform>(journal);
        env.generalPasteboard = &pasteboard;
        // Returns null when the general fake lacks the requested type; otherwise it returns a new
        // fake holding a copy of its data and writing to the same journal.
        env.namedPasteboard = [this](const QString& name, const QString& type) -> std::unique_ptr<kit::Pasteboard> {
            journal << "pasteboard.named " + name;
            if (!pasteboard.data.contains(type))
                return nullptr;
            auto named = std::make_unique<FakePasteboard>(journal);
            named->data = pasteboard.data;
            return named;
        };
        env.push = std::make_unique<FakePush>(journal);
        env.analytics = std::make_unique<FakeAnalytics>(journal);
        env.rating = std::make_unique<FakeRating>(journal);
        env.crashReporter = std::make_unique<FakeCrashReporter>(journal);
        auto accessories = std::make_unique<FakeAccessories>(journal);
        this->accessories = accessories.get();
        env.accessories = std::move(accessories);
        env.keys.pushApplicationId = "P";
        env.keys.pushClientKey = "K";
        env.keys.analyticsProjectToken = "T";
        env.keys.ratingApiKey = "R";
        env.keys.ratingStorePageId = "42";
        env.keys.crashReportAppId = "C";
        env.keys.crashReportKey = "CK";
        env.keys.crashReportSecret = "CS";
        env.keys.dropboxAppKey = "abcdefghijklmno";
        env.keys.dropboxAppSecret = "onmlkjihgfedcba";
        env.keys.dropboxRoot = "sandbox";
        // Journals the call, then opens the real notebook store, which lives in this test's home.
        env.openStore = [this](kit::store::Store& store, std::filesystem::path& file) {
            journal << "store.open";
            return shell::store::openNotebookStore(store, &file);
        };
        env.makeLibraryScreen = [this] {
            journal << "library.make";
            return std::make_unique<kit::ui::ViewController>();
        };
        delegate = std::make_unique<TessaronAppDelegate>(std::move(env));
    }

    void launch(const QUrl& url = {})
    {
        if (!delegate)
            makeDelegate();
        // An ASSERT inside a helper returns only from the helper; the calling test goes on unless
        // it checks for a fatal failure.
        ASSERT_TRUE(delegate->didFinishLaunchingWithOptions({url}));
    }

    // Counts the posts of a notification from now on.
    int* countPosts(const QString& name)
    {
        // Each counter lives on the heap and is owned by counters_, so its address stays fixed as
        // the vector grows.
        auto* count = new int(0);
        counters_.push_back(std::unique_ptr<int>(count));
        observers_.on(name, [count] { ++*count; });
        return count;
    }

    static CustomAlertView* lastAlert()
    {
        const auto alerts = kit::ui::AlertView::visibleAlerts();
        // The newest alert is last; dynamic_cast gives null when it is not a CustomAlertView.
        return alerts.empty() ? nullptr : dynamic_cast<CustomAlertView*>(alerts.back());
    }

    // Declared first, so the directory exists before the constructor body reads home.path().
    QTemporaryDir home;
    kit::VirtualClock clock;
    Journal journal;
    FakePasteboard pasteboard{journal};
    FakeAccessories* accessories = nullptr;
    std::unique_ptr<TessaronAppDelegate> delegate;

private:
    QByteArray savedHome_;
    kit::Observers observers_;
    std::vector<std::unique_ptr<int>> counters_;
};

} // namespace test
