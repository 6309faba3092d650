#pragma once
// A launched library (with the lock's fixture: secrets in memory, alerts, clicks) whose sync
// button opens the backup and sync screen on services the test holds: whether Dropbox is linked,
// what unlinking and the restore do, and an account backup client on the delegate's store with
// its credentials in the same memory store and its alerts recorded. The screen's own alerts are
// the application's CustomAlertViews.

#include "tests/shell_lock/lock_fixture.h"

#include "exchange/account_backup/account_backup.h"
#include "exchange/sync_screen/sync_view_controller.h"
#include "kit/ui/label.h"

#include <QCoreApplication>

class SyncScreenFixture : public LockFixture {
protected:
    void SetUp() override
    {
        LockFixture::SetUp();
        exchange::sync::setSyncRequested(false);

        exchange::account::AccountBackupEnvironment env;
        env.store = &store();
        env.storeFile = storeFile();
        env.credentials = &secrets;
        env.showAlert = [this](const exchange::account::AccountAlert& alert) {
            accountAlerts << alert.titleKey;
            accountMessages << alert.messageKey;
        };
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
        LockFixture::TearDown();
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

    // Opens the screen from the library and lets it arrive.
    exchange::syncViewController* open()
    {
        library->showSync();
        clock.advance(kit::ui::kModalTransitionDuration);
        return qobject_cast<exchange::syncViewController*>(presented());
    }

    // Lets a dismissal finish.
    void settle() { clock.advance(kit::ui::kModalTransitionDuration + 0.01); }

    static QString text(const char* key) { return kit::localized(QString::fromLatin1(key)); }

    std::unique_ptr<exchange::account::AccountBackup> account;
    QStringList accountAlerts;   // title keys
    QStringList accountMessages; // message keys, in the same order
    QList<QUrl> opened;
    bool linked = true;
    int unlinks = 0;
    int restores = 0;
};
