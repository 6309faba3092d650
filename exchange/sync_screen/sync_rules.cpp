/*
 * Free functions over plain values. They cover the process-wide request flag, the flag's new value
 * after a switch or segment change, and the steps that build or change a DropboxPaneState through
 * an upload and a restore (started, then succeeded or failed, then restoreUI).
 */
#include "exchange/sync_screen/sync_rules.h"

#include "kit/foundation/date_format.h"
#include "kit/ui/strings.h"

namespace exchange::sync {

namespace {
// A plain global that starts false and is never saved, so it lasts only for the process.
bool syncRequestFlag = false;
} // namespace

bool syncRequested()
{
    return syncRequestFlag;
}

void setSyncRequested(bool requested)
{
    syncRequestFlag = requested;
}

bool requestAfterPdfSwitch(bool on, int backupSetting, bool before)
{
    if (on)
        return true;
    // Turning the switch off keeps the flag only while a weekly or daily backup is set. Off with
    // Never gives false; off with Weekly and a prior true gives true.
    return backupSetting == static_cast<int>(BackupInterval::Never) ? false : before;
}

int segmentForBackupSetting(int setting)
{
    // Example: 3 or -1 gives -1, so no segment is selected.
    return setting >= 0 && setting <= static_cast<int>(BackupInterval::Daily) ? setting : -1;
}

bool requestAfterBackupChoice(BackupInterval chosen, bool switchOn, bool before)
{
    if (chosen != BackupInterval::Never)
        return true;
    // Choosing Never keeps the prior flag only while the PDF switch is on.
    return switchOn ? before : false;
}

DropboxPaneState buildDropboxPane(const DropboxPaneInputs& in)
{
    const bool transfer = in.dbUploading != 0;
    DropboxPaneState pane;
    pane.linkUnlinks = in.linked;
    pane.linkTitleKey = in.linked ? QStringLiteral("DropboxUnlink") : QStringLiteral("DropboxLink");
    pane.linkEnabled = !transfer;
    pane.switchOn = in.dropboxPDF != 0;
    pane.switchEnabled = !transfer && in.linked;
    pane.backupSegment = segmentForBackupSetting(in.dropboxBackup);
    pane.backupEnabled = !transfer && in.linked;
    pane.restoreExists = in.linked;
    pane.restoreShown = in.linked;
    // Once a transfer runs at build time, the date line is never built; neither uploadEnded nor
    // restoreUI can bring it back.
    pane.dateLineExists = in.hasBackupDate && !transfer;
    pane.dateLineShown = pane.dateLineExists;
    if (transfer && in.linked) {
        pane.restoreShown = false;
        pane.transferShown = true;
        pane.pollingUpload = true;
    }
    return pane;
}

void uploadEnded(DropboxPaneState& pane)
{
    pane.transferShown = false;
    pane.pollingUpload = false;
    pane.linkEnabled = true;
    pane.restoreShown = pane.restoreExists;
    pane.switchEnabled = true;
    pane.backupEnabled = true;
}

void restoreStarted(DropboxPaneState& pane)
{
    pane.restoring = true;
    pane.linkEnabled = false;
    pane.switchEnabled = false;
    pane.backupEnabled = false;
    pane.closeEnabled = false;
    pane.restoreShown = false;
    pane.dateLineShown = false;
    pane.transferWraps = true;
    pane.transferMessageKey = QStringLiteral("RestoreMsg");
    pane.transferShown = true;
    pane.pollingDownload = true;
}

void restoreSucceeded(DropboxPaneState& pane)
{
    pane.transferMessageKey = QStringLiteral("RestoreMsg2");
}

void restoreFailed(DropboxPaneState& pane)
{
    pane.transferMessageKey = QStringLiteral("BackupNotFound");
    // The close button stays disabled until restoreUI runs.
    pane.pollingDownload = false;
}

void restoreUI(DropboxPaneState& pane)
{
    pane.restoring = false;
    pane.linkEnabled = true;
    pane.switchEnabled = true;
    pane.backupEnabled = true;
    pane.closeEnabled = true;
    pane.restoreShown = pane.restoreExists;
    pane.dateLineShown = pane.dateLineExists;
    pane.transferWraps = false;
    pane.transferMessageKey.clear();
    pane.transferShown = false;
}

QString lastBackupLine(const QDateTime& backupDate)
{
    return QStringLiteral("%1: %2").arg(kit::localized(QStringLiteral("DateLastBackup")),
                                        kit::formatDate(backupDate, kit::DateStyle::Medium, kit::DateStyle::Medium));
}

account::AccountPaneState accountPaneOnOpening(const account::AccountPaneState& client,
                                               account::AccountBackup::Phase phase)
{
    if (phase != account::AccountBackup::Phase::Idle)
        return client;
    // Only statusKey (from a default state) and the notebook title change; every other field is
    // copied from client.
    account::AccountPaneState first = client;
    first.statusKey = account::AccountPaneState().statusKey;
    first.notebookTitle.clear();
    return first;
}

PaneFrames paneFrames(int segment, const QSizeF& view)
{
    const double w = view.width();
    const QSizeF size = view;
    // Segment 1 moves both panes one width left; any other value, -1 included, gives segment 0's
    // frames. Example: at width 540 the Dropbox pane lies at x -540 and the account pane at 0.
    if (segment == 1)
        return {QRectF(QPointF(-w, 0), size), QRectF(QPointF(0, 0), size)};
    return {QRectF(QPointF(0, 0), size), QRectF(QPointF(w, 0), size)};
}

} // namespace exchange::sync
