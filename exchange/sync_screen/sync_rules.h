#pragma once
// The backup and sync screen's decisions, in plain code that the screen calls and tests check
// without widgets: the sync request the close button hands to the library, the backup interval
// control's segments, the Dropbox pane's controls through an upload and a restore, the line that
// tells the date of the last backup, and where the two panes lie.
//
// The Dropbox pane follows what the application's Dropbox service (dropbox_backup.h) is doing:
// controls that could start a second transfer (link, switch, interval, restore) are disabled or
// hidden while one runs, and the switch and the interval control need a linked account.

#include "exchange/account_backup/account_backup.h"

#include <QDateTime>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

namespace exchange::sync {

// Settings the screen writes (integers, absent = 0).
inline constexpr const char* kDropboxPDFKey = "DropboxPDF";       // 1 automatic PDF sync on
inline constexpr const char* kDropboxBackupKey = "DropboxBackup"; // 0 never, 1 weekly, 2 daily
// Read: the date of the last Dropbox store backup.
inline constexpr const char* kBackupDateKey = "BackupDate";

// Notifications: posted by the screen for the library, and observed from the Dropbox service.
inline constexpr const char* kSyncDropbox = "syncDropbox";
inline constexpr const char* kLinkDropbox = "linkDropbox";
inline constexpr const char* kRestoreSucess = "restoreSucess";
inline constexpr const char* kRestoreFail = "restoreFail";

inline constexpr double kPollInterval = 1.0;       // dbUploadTimer, dbDownloadTimer
inline constexpr double kRestoreUIDelay = 3.0;     // from "BackupNotFound" to the pane given back
inline constexpr double kPaneSlideSeconds = 0.3;

// ---- the sync request ----
// One flag for the process, never stored: set by turning the PDF sync on or choosing a weekly or
// daily backup, cleared once neither is left. The close button posts "syncDropbox" while it is set,
// so the library checks at once whether a sync or a backup is due.
bool syncRequested();
void setSyncRequested(bool requested);

// The flag after the PDF switch went to on, given the backup setting and the flag before.
bool requestAfterPdfSwitch(bool on, int backupSetting, bool before);

// The interval control's segments: 0 never, 1 weekly, 2 daily, one for each value of
// "DropboxBackup".
enum class BackupInterval { Never = 0, Weekly = 1, Daily = 2 };
// The segment a "DropboxBackup" value selects; none (-1) for a value other than 0, 1 and 2.
int segmentForBackupSetting(int setting);
// The flag after a segment was chosen, given the switch and the flag before.
bool requestAfterBackupChoice(BackupInterval chosen, bool switchOn, bool before);

// ---- the Dropbox pane ----
// What the pane is built from.
struct DropboxPaneInputs {
    bool linked = false;
    int dbUploading = 0;                // the shared editing state's; 0 idle
    int dropboxPDF = 0;                 // "DropboxPDF"
    int dropboxBackup = 0;              // "DropboxBackup"
    bool hasBackupDate = false;         // "BackupDate" is set
};

// What each control of the pane shows. A control that "exists" is built with the pane; one that
// does not is never built on this screen.
struct DropboxPaneState {
    QString linkTitleKey;           // "DropboxUnlink" while linked, else "DropboxLink"
    bool linkUnlinks = false;       // the link button unlinks (else it links)
    bool linkEnabled = true;
    bool switchOn = false;
    bool switchEnabled = true;
    int backupSegment = -1;
    bool backupEnabled = true;
    bool restoreExists = false;     // `dropboxrestore`: only while linked
    bool restoreShown = false;
    bool dateLineExists = false;    // `datelastbackup`: only with a backup date and no transfer
    bool dateLineShown = false;
    bool transferShown = false;     // the file label and the progress bar
    bool transferWraps = false;     // the label: two wrapped lines (restore) or one cut at the tail
    // The label's text: a string-table key, or empty while it shows the upload's `dbFilename`.
    QString transferMessageKey;
    bool closeEnabled = true;       // the screen's close button
    bool pollingUpload = false;     // dbUploadTimer runs
    bool pollingDownload = false;   // dbDownloadTimer runs
    bool restoring = false;

    bool operator==(const DropboxPaneState&) const = default;
};

// The pane as the screen is built. An upload running on a linked account shows its file and
// progress, hides the restore button and is followed once a second.
DropboxPaneState buildDropboxPane(const DropboxPaneInputs& inputs);
// The followed upload has ended (dbUploading back to 0): the controls become usable again.
void uploadEnded(DropboxPaneState& pane);
// `restoreDropbox`: everything that could start a transfer or close the screen is held; the label
// shows "RestoreMsg" over two lines and the bar the download.
void restoreStarted(DropboxPaneState& pane);
// "restoreSucess": "RestoreMsg2" until the process ends.
void restoreSucceeded(DropboxPaneState& pane);
// "restoreFail": "BackupNotFound"; the download is no longer followed.
void restoreFailed(DropboxPaneState& pane);
// `restoreUI`, 3 s after a failure: the pane as it was before the restore.
void restoreUI(DropboxPaneState& pane);

// "%@: %@" of the text of "DateLastBackup" and the date in the medium date and time style.
QString lastBackupLine(const QDateTime& backupDate);

// ---- the account pane ----
// What a newly built account pane shows of the account client's state: a run going on (or a
// restore waiting for the end of the application) as it stands; between runs the pane's first
// state, "EnterCredentials" with no notebook, whatever the last run ended with.
account::AccountPaneState accountPaneOnOpening(const account::AccountPaneState& client,
                                               account::AccountBackup::Phase phase);

// ---- the panes ----
// Where the Dropbox pane and the account pane lie for a segment of the pane switch (0 the Dropbox
// pane in view, 1 the account pane), both as large as the screen's view.
struct PaneFrames {
    QRectF dropbox;
    QRectF account;
};
PaneFrames paneFrames(int segment, const QSizeF& view);

} // namespace exchange::sync
