#include "shell/widgets/store_alerts.h"

#include "kit/ui/strings.h"
#include "shell/widgets/custom_alert_view.h"

#include <QPointer>

namespace store_alerts {

namespace {

// The text of key with the file put in for "%1" (texts that do not name it are left as they are).
QString withFile(const QString& key, const std::filesystem::path& file)
{
    QString text = kit::localized(key);
    text.replace(QLatin1String("%1"), QString::fromStdString(file.string()));
    return text;
}

QPointer<CustomAlertView>& shownSaveFailure()
{
    static QPointer<CustomAlertView> shown;
    return shown;
}

} // namespace

QString saveFailureCause(const kit::store::Status& status, const std::filesystem::path& storeFile)
{
    return withFile(shell::store::saveFailureCauseKey(status), storeFile);
}

CustomAlertView* showSaveFailure(shell::store::Unsaved what, const kit::store::Status& status,
                                 const std::filesystem::path& storeFile)
{
    if (CustomAlertView* shown = shownSaveFailure(); shown && shown->isShown())
        return nullptr;
    const QString message = kit::localized(shell::store::unsavedKey(what)) + QLatin1Char(' ')
                            + saveFailureCause(status, storeFile);
    auto* alert = new CustomAlertView(QStringLiteral("SaveFailedTitle"), CustomAlertView::MessageText{message},
                                      QStringLiteral("OK"), {});
    alert->setStyle(1);
    alert->show();
    shownSaveFailure() = alert;
    return alert;
}

QString storeRefusalMessage(const kit::store::Status& status, const std::filesystem::path& file)
{
    using Code = kit::store::Status::Code;
    QString key;
    switch (status.code) {
    case Code::ReadOnly: key = QStringLiteral("StoreUnusableReadOnly"); break;
    case Code::Full: key = QStringLiteral("StoreUnusableFull"); break;
    case Code::Corrupt: key = QStringLiteral("StoreUnusableCorrupt"); break;
    case Code::NotAStore: key = QStringLiteral("StoreUnusableNotAStore"); break;
    case Code::NotAFile: key = QStringLiteral("StoreUnusableNotAFile"); break;
    case Code::Busy: key = QStringLiteral("StoreUnusableBusy"); break;
    case Code::Io: key = QStringLiteral("StoreUnusableIo"); break;
    default: key = QStringLiteral("StoreUnusableOther"); break;
    }
    return withFile(key, file);
}

} // namespace store_alerts
