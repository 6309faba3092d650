/*
 * Checks the rules behind the backup and sync screen without building any widget. It covers when
 * the sync request is set or cleared, which interval segment a stored setting selects, and how the
 * Dropbox pane's state is built from the link, the running transfer and the settings. That state
 * is then stepped through an upload's end and a restore. It also checks where the two panes sit
 * for each mode and what the account pane keeps when it is built again. Each rule takes plain
 * values or a state struct, and the tests compare the result field by field.
 */
#include "exchange/sync_screen/sync_rules.h"

#include <gtest/gtest.h>

namespace {

using namespace exchange::sync;

// The sync request follows the switch and the interval: set by turning the sync on or choosing a
// weekly or daily backup, cleared only once neither is left.
TEST(SyncRequest, FollowsTheSwitchAndTheInterval)
{
    // One switch tap: the new switch position, the stored backup setting at that moment, and the
    // request before and after the tap.
    struct SwitchCase {
        bool on;
        int backupSetting;
        bool before;
        bool after;
    };
    // Turning the switch off clears the request only when setting 0 is left. With 1, or the
    // unknown 3, the request stays set. With 2 and nothing set before, it stays unset, so turning
    // the switch off never sets it.
    const SwitchCase switchCases[] = {
        {true, 0, false, true}, {true, 2, true, true},   {false, 0, true, false},
        {false, 1, true, true}, {false, 2, false, false}, {false, 3, true, true},
    };
    for (const SwitchCase& c : switchCases)
        EXPECT_EQ(requestAfterPdfSwitch(c.on, c.backupSetting, c.before), c.after)
            << "switch " << c.on << ", backup " << c.backupSetting << ", before " << c.before;

    struct ChoiceCase {
        BackupInterval chosen;
        bool switchOn;
        bool before;
        bool after;
    };
    // Weekly or Daily always set the request. Never leaves it as it was while the switch is on
    // (true stays true, false stays false) and clears it only with the switch off.
    const ChoiceCase choiceCases[] = {
        {BackupInterval::Weekly, false, false, true}, {BackupInterval::Daily, false, false, true},
        {BackupInterval::Never, false, true, false},  {BackupInterval::Never, true, true, true},
        {BackupInterval::Never, true, false, false},
    };
    for (const ChoiceCase& c : choiceCases)
        EXPECT_EQ(requestAfterBackupChoice(c.chosen, c.switchOn, c.before), c.after)
            << "interval " << static_cast<int>(c.chosen) << ", switch " << c.switchOn << ", before " << c.before;
}

TEST(SyncRequest, OnlyTheThreeIntervalsHaveASegment)
{
    // Stored settings 0, 1 and 2 select the segment of the same index; anything else, negative or
    // too large, selects none (-1).
    for (const int setting : {0, 1, 2})
        EXPECT_EQ(segmentForBackupSetting(setting), setting);
    for (const int setting : {-1, 3, 7})
        EXPECT_EQ(segmentForBackupSetting(setting), -1) << setting;
}

// ---- the Dropbox pane ----

TEST(DropboxPane, IsBuiltFromTheLinkTheTransferAndTheSettings)
{
    struct Case {
        const char* what;
        DropboxPaneInputs in;
        bool controlsEnabled;  // switch and interval
        bool linkEnabled;
        bool restoreShown;
        bool dateLine;
        bool followsUpload;
    };
    // Inputs in order: linked, the running transfer (0 idle, 1 syncing, 2 backing up, as the case
    // names put it), the PDF switch setting, the interval setting, and whether a last backup date
    // is stored. Any transfer on a linked pane holds the switch, interval, link and restore, drops
    // the date line and follows the upload. An unlinked pane with a transfer follows nothing but
    // still holds its link button.
    const Case cases[] = {
        {"linked, idle, dated", {true, 0, 1, 1, true}, true, true, true, true, false},
        {"linked, idle, never backed up", {true, 0, 0, 0, false}, true, true, true, false, false},
        {"linked, syncing", {true, 1, 1, 1, true}, false, false, false, false, true},
        {"linked, backing up", {true, 2, 1, 1, true}, false, false, false, false, true},
        {"unlinked", {false, 0, 1, 2, true}, false, true, false, true, false},
        {"unlinked, a transfer", {false, 1, 0, 0, true}, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DropboxPaneState pane = buildDropboxPane(c.in);
        EXPECT_EQ(pane.linkTitleKey, c.in.linked ? "DropboxUnlink" : "DropboxLink");
        EXPECT_EQ(pane.linkUnlinks, c.in.linked);
        EXPECT_EQ(pane.linkEnabled, c.linkEnabled);
        // The switch follows any nonzero PDF setting, and the interval segment copies the setting
        // even while the controls are held.
        EXPECT_EQ(pane.switchOn, c.in.dropboxPDF != 0);
        EXPECT_EQ(pane.switchEnabled, c.controlsEnabled);
        EXPECT_EQ(pane.backupEnabled, c.controlsEnabled);
        EXPECT_EQ(pane.backupSegment, c.in.dropboxBackup);
        // The restore button is built only when linked, so an unlinked pane neither has it nor
        // shows it.
        EXPECT_EQ(pane.restoreExists, c.in.linked);
        EXPECT_EQ(pane.restoreShown, c.restoreShown);
        EXPECT_EQ(pane.dateLineExists, c.dateLine);
        EXPECT_EQ(pane.dateLineShown, c.dateLine);
        EXPECT_EQ(pane.transferShown, c.followsUpload);
        EXPECT_EQ(pane.pollingUpload, c.followsUpload);
        // Close stays usable however the pane was built; only a restore holds it.
        EXPECT_TRUE(pane.closeEnabled);
    }
}

// A sync under way when the screen opens, its end, then a restore that fails and gives the pane back.
TEST(DropboxPane, AnUploadEndsThenARestoreFailsAndGivesThePaneBack)
{
    // Linked, a sync running and a backup date stored; the running transfer keeps the date line
    // from being built.
    DropboxPaneState pane = buildDropboxPane({true, 1, 1, 0, true});
    ASSERT_TRUE(pane.pollingUpload);
    EXPECT_TRUE(pane.transferMessageKey.isEmpty()); // the label shows the file being sent

    uploadEnded(pane);
    // Snapshot of the idle pane, which restoreUI must rebuild exactly after the failed restore.
    const DropboxPaneState idle = pane;
    EXPECT_FALSE(pane.pollingUpload);
    EXPECT_FALSE(pane.transferShown);
    EXPECT_TRUE(pane.linkEnabled && pane.switchEnabled && pane.backupEnabled && pane.restoreShown);
    // The date line was not built while the upload ran, so it does not come.
    EXPECT_FALSE(pane.dateLineShown);

    // A restore holds every control, close included, wraps the message to more than one line and
    // switches from following the upload to following the download.
    restoreStarted(pane);
    EXPECT_FALSE(pane.linkEnabled || pane.switchEnabled || pane.backupEnabled || pane.closeEnabled);
    EXPECT_FALSE(pane.restoreShown);
    EXPECT_TRUE(pane.transferShown);
    EXPECT_TRUE(pane.transferWraps);
    EXPECT_EQ(pane.transferMessageKey, "RestoreMsg");
    EXPECT_TRUE(pane.pollingDownload);

    // A failure stops following the download but keeps the message shown and close held until
    // restoreUI runs.
    restoreFailed(pane);
    EXPECT_EQ(pane.transferMessageKey, "BackupNotFound");
    EXPECT_FALSE(pane.pollingDownload);
    EXPECT_TRUE(pane.transferShown);
    EXPECT_FALSE(pane.closeEnabled);

    // restoreUI gives back the pane as it was before the restore began, field for field, the
    // absent date line included.
    restoreUI(pane);
    EXPECT_EQ(pane, idle);
}

TEST(DropboxPane, ASuccessfulRestoreKeepsEverythingHeld)
{
    DropboxPaneState pane = buildDropboxPane({true, 0, 0, 1, true});
    restoreStarted(pane);
    // After a success nothing is given back: the pane stays held with its message, and the restore
    // button and date line stay hidden.
    restoreSucceeded(pane);
    EXPECT_EQ(pane.transferMessageKey, "RestoreMsg2");
    EXPECT_TRUE(pane.transferShown);
    EXPECT_FALSE(pane.linkEnabled || pane.switchEnabled || pane.backupEnabled || pane.closeEnabled);
    EXPECT_FALSE(pane.restoreShown || pane.dateLineShown);
}

TEST(Panes, TheSwitchSlidesOnePaneOutAsTheOtherComesIn)
{
    // Mode 0 puts the Dropbox pane at the origin and the account pane one width to the right. Mode
    // 1 shifts both left by the width, so with a width of 540 the Dropbox pane starts at -540 and
    // the account pane at 0.
    const QSizeF size(540, 620);
    const PaneFrames dropbox = paneFrames(0, size);
    EXPECT_EQ(dropbox.dropbox, QRectF(0, 0, 540, 620));
    EXPECT_EQ(dropbox.account, QRectF(540, 0, 540, 620));
    const PaneFrames account = paneFrames(1, size);
    EXPECT_EQ(account.dropbox, QRectF(-540, 0, 540, 620));
    EXPECT_EQ(account.account, QRectF(0, 0, 540, 620));
}

} // namespace

namespace {

using exchange::account::AccountBackup;
using exchange::account::AccountPaneState;

// A pane built between runs starts afresh; one built during a run (or while a restore waits for
// the end of the application) shows the run.
TEST(AccountPaneOpening, ShowsARunButNotTheEndOfTheLastOne)
{
    // A state left by a finished run: with the Idle phase the opening state replaces it, so its
    // status and notebook title are dropped.
    AccountPaneState ended;
    ended.statusKey = QStringLiteral("NoNotebooks");
    ended.notebookTitle = QStringLiteral("Travel");
    const AccountPaneState fresh = exchange::sync::accountPaneOnOpening(ended, AccountBackup::Phase::Idle);
    EXPECT_EQ(fresh.statusKey, "EnterCredentials");
    EXPECT_TRUE(fresh.notebookTitle.isEmpty());
    EXPECT_TRUE(fresh.controlsShown);

    AccountPaneState sending;
    sending.statusKey = QStringLiteral("Uploading2");
    sending.notebookTitle = QStringLiteral("Travel");
    sending.controlsShown = false;
    sending.progressShown = true;
    // While sending, or once restored and waiting for the end of the application, the pane
    // returned equals the one passed in, hidden controls and shown progress included.
    for (const auto phase : {AccountBackup::Phase::Sending, AccountBackup::Phase::Restored})
        EXPECT_EQ(exchange::sync::accountPaneOnOpening(sending, phase), sending);
}

} // namespace
