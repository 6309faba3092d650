#include "shell/library/dropbox_check.h"

#include "kit/foundation/user_defaults.h"

#include <cstdlib>

namespace library {

DropboxSettings DropboxSettings::read(const kit::UserDefaults& defaults)
{
    return {defaults.integerForKey("DropboxPDF"), defaults.integerForKey("DropboxBackup")};
}

DropboxDecision decideDropboxCheck(bool linked, const DropboxSettings& settings, int dbUploading,
                                   const std::vector<SyncCandidate>& notebooksByTitle,
                                   const std::function<int(const QString& padID)>& pageCount)
{
    DropboxDecision decision;
    if (!linked)
        return decision;

    if (settings.dropboxPDF == 1) {
        if (notebooksByTitle.empty() || dbUploading != 0)
            return decision;
        // Walk in title order and put each at the front, so the run uploads in descending title
        // order. The queue is built afresh: a failed run leaves its notebooks behind, and they
        // must not be queued twice.
        for (const SyncCandidate& pad : notebooksByTitle) {
            if (pad.synced || decision.queue.contains(pad.padID))
                continue;
            if (pageCount && pageCount(pad.padID) > 0)
                decision.queue.prepend(pad.padID);
        }
        if (!decision.queue.isEmpty())
            decision.action = DropboxAction::Sync;
        return decision;
    }

    if (settings.dropboxBackup != 0 && dbUploading == 0)
        decision.action = DropboxAction::BackupCheck;
    return decision;
}

bool storeBackupDue(int setting, const QDateTime& lastBackup, const QDateTime& now)
{
    if (setting == 0)
        return false;
    if (!lastBackup.isValid())
        return true;
    const qint64 interval = setting == 1 ? 604800 : setting == 2 ? 86400 : 0;
    return std::llabs(lastBackup.secsTo(now)) > interval;
}

} // namespace library
