#include "exchange/account_backup/install_account_backup.h"

#include "exchange/account_backup/account_backup.h"
#include "kit/foundation/paths.h"
#include "kit/foundation/workers.h"
#include "shell/app_delegate/tessaron_app_delegate.h"
#include "shell/store/location.h"
#include "shell/widgets/custom_alert_view.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QObject>
#include <QPointer>

namespace exchange::account {

namespace {

AccountBackupEnvironment applicationEnvironment(TessaronAppDelegate& delegate)
{
    AccountBackupEnvironment environment;
    environment.store = &delegate.store();
    environment.storeFile = kit::paths::applicationSupport() / shell::store::storeFileName;
    environment.showAlert = [](const AccountAlert& alert) {
        auto* view = new CustomAlertView(alert.titleKey, alert.messageKey, alert.buttonKey, {});
        view->setStyle(alert.style);
        view->show();
    };
    environment.openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    environment.exitProcess = [] {
        if (TessaronAppDelegate* running = TessaronAppDelegate::shared())
            running->exit();
    };
    return environment;
}

// The client lives as long as the application object (a run outlasts its screen), so its
// requests and timers go before Qt does, and its transfer's thread and the PDFs it is making stop
// with the application, before the store and the window they use go.
class Holder : public QObject {
public:
    explicit Holder(TessaronAppDelegate& delegate)
        : QObject(QCoreApplication::instance())
        , delegate_(&delegate)
        , backup_(applicationEnvironment(delegate))
        , ending_([this] { delete this; })
    {
    }
    const TessaronAppDelegate* delegate() const { return delegate_; }
    AccountBackup& backup() { return backup_; }

private:
    const TessaronAppDelegate* delegate_;
    AccountBackup backup_;
    kit::WorkerRegistration ending_;
};

QPointer<Holder>& holder()
{
    static QPointer<Holder> instance;
    return instance;
}

} // namespace

AccountBackup& accountBackup()
{
    TessaronAppDelegate& delegate = appDelegate();
    QPointer<Holder>& current = holder();
    // One client for the delegate that runs; a new delegate (tests make several) gets its own.
    if (!current || current->delegate() != &delegate) {
        delete current.data();
        current = new Holder(delegate);
    }
    return current->backup();
}

} // namespace exchange::account
