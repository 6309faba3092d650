#pragma once
// A launched library whose sync button opens the backup and sync screen on services the test
// holds: whether Dropbox is linked, what unlinking and the restore do, and an account backup client
// on the delegate's store with its credentials in memory and its alerts recorded. The screen's
// own alerts are the application's CustomAlertViews.

#include "tests/shell_maintenance/launched_library.h"

#include "exchange/account_backup/account_backup.h"
#include "exchange/sync_screen/sync_view_controller.h"
#include "kit/foundation/credentials.h"
#include "kit/foundation/notification_center.h"
#include "kit/ui/alert_view.h"
#include "kit/ui/label.h"
#include "kit/ui/modal.h"
#include "kit/ui/strings.h"
#include "shell/widgets/custom_alert_view.h"

#include <QCoreApplication>
#include <QTest>

class SyncScreenFixture : public test_support::LaunchedLibrary {
protected:
    void SetUp() override
    {
        LaunchedLibrary::SetUp();
        kit::setCredentialStore(&secrets);
        exchange::sync::setSyncRequested(false);

        exchange::account::AccountBackupEnvironment env;
        env.store = &store();
        env.storeFile = storeFile();
        env.credentials = &secrets;
        env.showAlert = [this](const exchange::account::AccountAlert& alert) { accountAlerts << alert.titleKey; };
        env.openUrl = [this](const QUrl& url) {
            opened << url;
            return true;
        };
        env.exitProcess = [] {};
        account = std::make_unique<exchange::account::AccountBackup>(std::move(env));

        library::hooks().makeSyncScreen = [this] {
            return std::make_unique<exchange::syncViewController>(services());
        };
        for (const char* name : {"syncDropbox", "linkDropbox"})
            observers.on(QString::fromLatin1(name), [this, name] { posted << QString::fromLatin1(name); });
        launch();
        clock.advance(1);
    }

    void TearDown() override
    {
        dismissAlerts();
        nav.reset(); // the library takes the screen it presents with it
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        account.reset();
        LaunchedLibrary::TearDown();
        kit::setCredentialStore(nullptr);
        exchange::sync::setSyncRequested(false);
    }

    virtual exchange::SyncScreenServices services()
    {
        exchange::SyncScreenServices s;
        s.state = app.get();
        s.dropboxLinked = [this] { return linked; };
        s.unlinkDropbox = [this] { ++unlinks; };
        s.restoreDB = [this] { ++restores; };
        s.account = account.get();
        return s;
    }

    kit::UserDefaults& defaults() { return kit::UserDefaults::standard(); }

    // Opens the screen from the library and lets it arrive.
    exchange::syncViewController* open()
    {
        library->showSync();
        clock.advance(kit::ui::kModalTransitionDuration);
        return qobject_cast<exchange::syncViewController*>(presented());
    }

    kit::ui::ViewController* presented() const { return kit::ui::presentedViewController(nav.get()); }

    // Lets a dismissal finish.
    void settle() { clock.advance(kit::ui::kModalTransitionDuration + 0.01); }

    static void click(QWidget* widget)
    {
        ASSERT_NE(widget, nullptr);
        ASSERT_TRUE(widget->isVisible());
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }

    static void dismissAlerts()
    {
        for (kit::ui::AlertView* shown : kit::ui::AlertView::visibleAlerts())
            shown->dismissWithClickedButtonIndex(0, false);
    }

    // Expects exactly one alert with these keys, button and style, and dismisses it.
    static void expectAlert(const char* titleKey, const char* messageKey, const char* button, int style)
    {
        const auto alerts = kit::ui::AlertView::visibleAlerts();
        ASSERT_EQ(alerts.size(), 1u);
        auto* shown = dynamic_cast<CustomAlertView*>(alerts.front());
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->title(), kit::localized(QString::fromLatin1(titleKey)));
        EXPECT_EQ(shown->message(), kit::localized(QString::fromLatin1(messageKey)));
        EXPECT_EQ(shown->buttonTitleAtIndex(0), CustomAlertView::buttonText(QString::fromLatin1(button)));
        EXPECT_EQ(shown->style(), style);
        dismissAlerts();
    }

    static QString text(const char* key) { return kit::localized(QString::fromLatin1(key)); }

    kit::MemoryCredentialStore secrets;
    std::unique_ptr<exchange::account::AccountBackup> account;
    kit::Observers observers;
    QStringList posted;
    QStringList accountAlerts;
    QList<QUrl> opened;
    bool linked = true;
    int unlinks = 0;
    int restores = 0;
};
