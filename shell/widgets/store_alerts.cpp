#include "shell/widgets/store_alerts.h"

#include "kit/ui/strings.h"
#include "shell/widgets/custom_alert_view.h"

#include <QPointer>

#include <algorithm>

namespace store_alerts {

namespace {

// The longest path an alert shows whole, and the room its end keeps when it is shortened.
constexpr qsizetype kLongestPath = 80;
constexpr qsizetype kShortenedEnd = 48;

// The text of key with the file put in for "%1" (texts that do not name it are left as they are).
QString withFile(const QString& key, const std::filesystem::path& file)
{
    QString text = kit::localized(key);
    text.replace(QLatin1String("%1"), shownPath(file));
    return text;
}

QPointer<CustomAlertView>& shownSaveFailure()
{
    static QPointer<CustomAlertView> shown;
    return shown;
}

} // namespace

QString shownPath(const std::filesystem::path& path)
{
    const QString text = QString::fromStdString(path.string());
    if (text.size() <= kLongestPath)
        return text;
    const QString name = QString::fromStdString(path.filename().string());
    const qsizetype end = std::min(std::max(name.size() + 1, kShortenedEnd), kLongestPath - 16);
    return text.left(kLongestPath - 1 - end) + QChar(0x2026) + text.right(end);
}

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
    case Code::Invalid: key = QStringLiteral("StoreUnusablePathTooLong"); break;
    default: key = QStringLiteral("StoreUnusableOther"); break;
    }
    // Files beside the store that block it (another user's journal, the folder) are named; the
    // store file alone is what the plain message says.
    const QString storeFile = QString::fromStdString(file.string());
    const bool besideTheStore =
        std::any_of(status.files.begin(), status.files.end(), [&](const QString& f) { return f != storeFile; });
    if (status.code == Code::ReadOnly && besideTheStore) {
        // What lies in the store's folder by its name: the store's path is said just before.
        QStringList blocking;
        for (const QString& blocker : status.files) {
            const std::filesystem::path path = blocker.toStdString();
            blocking << (path.parent_path() == file.parent_path() ? QString::fromStdString(path.filename().string())
                                                                 : shownPath(path));
        }
        return kit::localized(QStringLiteral("StoreUnusableReadOnlyFiles"))
            .arg(shownPath(file), blocking.join(QStringLiteral(", ")));
    }
    return withFile(key, file);
}

} // namespace store_alerts
