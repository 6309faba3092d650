#pragma once
// The library's Dropbox check: each time the library comes on screen (and on "syncDropbox") it
// decides whether an automatic PDF sync of changed notebooks or a store backup is due. The
// transfers themselves belong to the application's Dropbox service; this file is only the
// decision, in plain values, so that it can be tested without a network or a screen.
//
// Settings read (user-defaults integers, absent = 0): "DropboxPDF" 1 = automatic PDF sync on;
// "DropboxBackup" 0 never, 1 weekly, 2 daily, any other value at every check; and the date
// "BackupDate" of the last finished store backup.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace kit {
class UserDefaults;
}

namespace library {

struct DropboxSettings {
    int dropboxPDF = 0;
    int dropboxBackup = 0;

    static DropboxSettings read(const kit::UserDefaults& defaults);
};

// A notebook as the check sees it. Candidates are handed over in title order.
struct SyncCandidate {
    QString padID;
    bool synced = false;
};

enum class DropboxAction {
    Nothing,      // no account, a transfer under way, sync on but nothing changed, or backup off
    Sync,         // queue the notebooks of `queue` and start an automatic sync run
    BackupCheck,  // let the backup service decide whether a store backup is due and start it
};

struct DropboxDecision {
    DropboxAction action = DropboxAction::Nothing;
    // For Sync: the keys of the notebooks to upload, in upload order (descending title order,
    // each notebook once). The caller replaces the whole queue by this list.
    QStringList queue;
};

// linked: a Dropbox account is linked. dbUploading: the shared transfer state (0 idle, 1 PDFs,
// 2 store backup); nothing starts unless it is 0. notebooksByTitle: every notebook, title order.
// pageCount(padID) is asked only for notebooks not yet synced; one without pages is skipped.
// With automatic sync on the check never asks for a backup itself: the end of a sync run does.
DropboxDecision decideDropboxCheck(bool linked, const DropboxSettings& settings, int dbUploading,
                                   const std::vector<SyncCandidate>& notebooksByTitle,
                                   const std::function<int(const QString& padID)>& pageCount);

// Whether a store backup is due under "DropboxBackup" = setting, given the date of the last
// finished backup (invalid when there was none) and now. Never for 0; weekly (604800 s) for 1,
// daily (86400 s) for 2; for any other value whenever any time at all lies between the two. A
// backup whose date lies in the future (a clock set back) counts by the distance either way.
bool storeBackupDue(int setting, const QDateTime& lastBackup, const QDateTime& now);

} // namespace library
