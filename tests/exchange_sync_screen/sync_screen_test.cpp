/*
 * Drives the screen as a user does: it opens the screen from the library, taps segments and
 * buttons, and advances the test clock. It then reads widget frames, enabled and shown flags,
 * label texts, stored settings and the notifications posted to the library. The tests cover the
 * layout of both panes and how the Dropbox controls start from the link and the stored settings.
 * They also cover how the pane follows an automatic upload and a failed restore on a timer, when
 * closing asks for a Dropbox check, how link and unlink close the screen once, and how the mode
 * control slides the panes.
 */
#include "sync_screen_fixture.h"

#include "exchange/sync_screen/install_sync_screen.h"
#include "exchange/sync_screen/progress_view.h"
#include "kit/foundation/date_format.h"
#include "kit/foundation/paths.h"
#include "kit/ui/button.h"
#include "kit/ui/segmented_control.h"
#include "kit/ui/view.h"
#include "shell/help/sheet_text_view.h"
#include "shell/lock/switch_control.h"
#include "shell/pickers/picker_parts.h"

#include <QLineEdit>

namespace {

using exchange::syncViewController;

// Selects a segment as a tap does.
void tapSegment(kit::ui::SegmentedControl* control, int segment)
{
    ASSERT_NE(control, nullptr);
    // Clicks the middle of the chosen segment, assuming equal widths. For the 350-wide interval
    // control with 3 segments, each is about 116.7 wide, so segment 1 is clicked at x 175 and
    // segment 2 at x 291.
    const double w = control->width() / double(control->numberOfSegments());
    QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(int(w * segment + w / 2), control->height() / 2));
}

class SyncScreen : public SyncScreenFixture {};

// The application's own screen behind the library's sync button: the form-sheet look and the
// panes' controls where they belong; with no Dropbox account linked, the switch and the interval
// are held and there is no restore.
TEST_F(SyncScreen, OpensFromTheLibraryInTheFormSheetLook)
{
    // Installs the application's own screen in place of the fixture's factory; the screen it opens
    // sees no Dropbox link.
    installSyncScreen();
    defaults().setInteger("UIStyle", 1);
    syncViewController* screen = open();
    ASSERT_NE(screen, nullptr);
    // The sheet is 540 by 620, and both panes share that size, with the account pane parked one
    // width to the right until the mode changes.
    EXPECT_EQ(kit::ui::frame(screen->view()).size(), QSizeF(540, 620));
    EXPECT_EQ(static_cast<kit::ui::View*>(screen->view())->backgroundColor(), QColor(153, 102, 51));
    EXPECT_EQ(kit::ui::frame(screen->closeButton()), QRectF(480, 10, 30, 30));

    // Frames of controls from both panes, each in its own pane's coordinates; a null control fails
    // with its expected position so the missing one can be told apart.
    const std::pair<QWidget*, QRectF> frames[] = {
        {screen->dropboxlink(), {120, 240, 320, 40}},  {screen->backupsegmented(), {100, 450, 350, 34}},
        {screen->dropboxuploading(), {100, 500, 350, 50}}, {screen->DBprogressBar(), {150, 560, 250, 20}},
        {screen->textDesc(), {100, 200, 350, 400}},    {screen->create(), {115, 510, 330, 40}},
        {screen->email(), {155, 370, 250, 30}},        {screen->password(), {155, 410, 250, 30}},
        {screen->login(), {115, 460, 330, 40}},        {screen->progressBar(), {150, 450, 250, 20}},
        {screen->progressBar2(), {150, 380, 250, 20}}, {screen->NBTitle(), {150, 320, 250, 25}},
        {screen->restoreBtn(), {115, 560, 330, 40}},
    };
    for (const auto& [control, frame] : frames) {
        ASSERT_NE(control, nullptr) << frame.x() << "," << frame.y();
        EXPECT_EQ(kit::ui::frame(control), frame) << control->objectName().toStdString();
    }
    EXPECT_EQ(kit::ui::frame(screen->pdfSwitch()).topLeft(), QPointF(237, 350));
    EXPECT_EQ(screen->pdfSwitch()->onTintColor(), QColor(40, 40, 180));
    EXPECT_EQ(screen->backupsegmented()->tintColor(), QColor(153, 102, 51));
    EXPECT_EQ(kit::ui::frame(screen->dropboxView()), QRectF(0, 0, 540, 620));
    EXPECT_EQ(kit::ui::frame(screen->myInkwrightView()), QRectF(540, 0, 540, 620));

    EXPECT_EQ(screen->dropboxlink()->title(kit::ui::Button::State::Normal), text("DropboxLink"));
    EXPECT_FALSE(screen->pdfSwitch()->isEnabled());
    EXPECT_FALSE(screen->backupsegmented()->isEnabled());
    EXPECT_EQ(screen->dropboxrestore(), nullptr);
    EXPECT_TRUE(screen->dropboxuploading()->isHidden());
    EXPECT_TRUE(screen->DBprogressBar()->isHidden());
    EXPECT_EQ(screen->textDesc()->text(), text("EnterCredentials"));
    EXPECT_EQ(screen->password()->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(screen->progressBar()->isHidden());
    EXPECT_TRUE(screen->progressBar2()->isHidden());
    EXPECT_TRUE(screen->uploading()->isHidden());
}

TEST_F(SyncScreen, ControlsStartFromTheLinkAndTheSettings)
{
    // A fixed local time, so the date line's text can be rebuilt with the same medium date and
    // time format.
    const QDateTime lastBackup(QDate(2024, 5, 20), QTime(12, 0), Qt::LocalTime);
    struct Case {
        const char* what;
        bool linked;
        int dropboxPDF;
        std::optional<int> dropboxBackup;
        bool dated;
        int segment;
    };
    // No stored interval selects segment 0, and the unknown 3 selects none (-1). A PDF value of 5
    // counts as on. An unlinked screen still shows its settings and date line but holds the switch
    // and interval.
    const Case cases[] = {
        {"linked, sync on, weekly, dated", true, 1, 1, true, 1},
        {"linked, nothing set", true, 0, std::nullopt, false, 0},
        {"linked, daily", true, 0, 2, true, 2},
        {"linked, an unknown interval", true, 5, 3, false, -1},
        {"unlinked, sync on, daily", false, 1, 2, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        linked = c.linked;
        defaults().setInteger("DropboxPDF", c.dropboxPDF);
        if (c.dropboxBackup)
            defaults().setInteger("DropboxBackup", *c.dropboxBackup);
        else
            defaults().remove("DropboxBackup");
        if (c.dated)
            defaults().setDate("BackupDate", lastBackup);
        else
            defaults().remove("BackupDate");

        syncViewController* screen = open();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->dropboxlink()->title(kit::ui::Button::State::Normal),
                  text(c.linked ? "DropboxUnlink" : "DropboxLink"));
        EXPECT_TRUE(screen->dropboxlink()->isEnabled());
        EXPECT_EQ(screen->pdfSwitch()->isOn(), c.dropboxPDF != 0);
        EXPECT_EQ(screen->pdfSwitch()->isEnabled(), c.linked);
        EXPECT_EQ(screen->backupsegmented()->selectedSegmentIndex(), c.segment);
        EXPECT_EQ(screen->backupsegmented()->isEnabled(), c.linked);
        // The restore button exists only on a linked screen; when present it sits at 120,540,
        // below the date line.
        ASSERT_EQ(screen->dropboxrestore() != nullptr, c.linked);
        if (c.linked) {
            EXPECT_TRUE(screen->dropboxrestore()->isVisible());
            EXPECT_EQ(kit::ui::frame(screen->dropboxrestore()), QRectF(120, 540, 320, 40));
        }
        // The date line is built only when a backup date is stored; it reads the localized label,
        // a colon and the date.
        ASSERT_EQ(screen->datelastbackup() != nullptr, c.dated);
        if (c.dated) {
            EXPECT_EQ(screen->datelastbackup()->text(),
                      text("DateLastBackup") + ": " +
                          kit::formatDate(lastBackup, kit::DateStyle::Medium, kit::DateStyle::Medium));
            EXPECT_EQ(kit::ui::frame(screen->datelastbackup()), QRectF(125, 510, 300, 30));
            EXPECT_TRUE(screen->datelastbackup()->isVisible());
        }
        // Each case closes and waits for the dismissal, so the next open builds a new screen from
        // the changed settings.
        click(screen->closeButton());
        settle();
        ASSERT_EQ(presented(), nullptr);
    }
}

// Opened during an automatic sync the pane follows the file being sent; when the sync ends the
// controls become usable, and a restore started afterwards shows its message and progress, then
// "BackupNotFound", and gives the pane back 3 s later.
TEST_F(SyncScreen, FollowsASyncThenARestoreThatFindsNoBackup)
{
    // A backup date is stored, yet the date line is not built because a transfer is running when
    // the screen opens.
    defaults().setDate("BackupDate", QDateTime::currentDateTime());
    // The screen reads these application fields: the transfer kind, the file name its label shows
    // and the progress of its bar.
    app->dbUploading = 1;
    app->dbFilename = QStringLiteral("Travel.pdf");
    app->dbProgress = 0.4;
    syncViewController* screen = open();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->dropboxuploading()->isVisible());
    EXPECT_EQ(screen->dropboxuploading()->text(), "Travel.pdf");
    EXPECT_TRUE(screen->DBprogressBar()->isVisible());
    EXPECT_DOUBLE_EQ(screen->DBprogressBar()->progress(), 0.4);
    EXPECT_TRUE(screen->dropboxrestore()->isHidden());
    EXPECT_EQ(screen->datelastbackup(), nullptr); // no date line while a transfer runs
    EXPECT_FALSE(screen->dropboxlink()->isEnabled());
    EXPECT_FALSE(screen->pdfSwitch()->isEnabled());
    EXPECT_FALSE(screen->backupsegmented()->isEnabled());

    // The store backup follows the notebooks.
    app->dbUploading = 2;
    app->dbFilename = text("DBBackup");
    app->dbProgress = 0.7;
    // One second of the clock lets the screen pick up the new kind, name and progress.
    clock.advance(1);
    EXPECT_EQ(screen->dropboxuploading()->text(), text("DBBackup"));
    EXPECT_DOUBLE_EQ(screen->DBprogressBar()->progress(), 0.7);
    EXPECT_TRUE(screen->dropboxrestore()->isHidden());

    // Once the transfer kind drops to 0, the next read hides the label and bar, gives the controls
    // back, shows the restore button and stops following the upload.
    app->dbUploading = 0;
    app->dbProgress = 1.0;
    clock.advance(1);
    EXPECT_TRUE(screen->dropboxuploading()->isHidden());
    EXPECT_TRUE(screen->DBprogressBar()->isHidden());
    EXPECT_TRUE(screen->dropboxlink()->isEnabled());
    EXPECT_TRUE(screen->pdfSwitch()->isEnabled());
    EXPECT_TRUE(screen->backupsegmented()->isEnabled());
    ASSERT_TRUE(screen->dropboxrestore()->isVisible());
    EXPECT_FALSE(screen->dropboxPaneState().pollingUpload);

    // The restore's bar shows the progress read from the application, so it starts at 0 here.
    app->dbProgress = 0.0; // as the Dropbox service starts a download
    click(screen->dropboxrestore());
    // The click reached the fixture's restore hook once and held every control, close included;
    // the message wraps to two lines.
    EXPECT_EQ(restores, 1);
    EXPECT_TRUE(screen->dropboxuploading()->isVisible());
    EXPECT_EQ(screen->dropboxuploading()->text(), text("RestoreMsg"));
    EXPECT_EQ(screen->dropboxuploading()->numberOfLines(), 2);
    EXPECT_TRUE(screen->DBprogressBar()->isVisible());
    EXPECT_DOUBLE_EQ(screen->DBprogressBar()->progress(), 0.0);
    EXPECT_TRUE(screen->dropboxrestore()->isHidden());
    for (QWidget* held : std::initializer_list<QWidget*>{screen->dropboxlink(), screen->pdfSwitch(),
                                                         screen->backupsegmented(), screen->closeButton()})
        EXPECT_FALSE(held->isEnabled()) << held->objectName().toStdString();

    app->dbProgress = 0.5;
    clock.advance(1);
    EXPECT_DOUBLE_EQ(screen->DBprogressBar()->progress(), 0.5);

    // The failure notification switches the text at once and stops following the download, so the
    // 0.9 set afterwards never reaches the bar.
    kit::postNotification("restoreFail");
    EXPECT_EQ(screen->dropboxuploading()->text(), text("BackupNotFound"));
    app->dbProgress = 0.9;
    // Close stays held through 2.9 s and returns just after 3 s (2.9 + 0.11). At that point the
    // label hides and goes back to one line, the bar hides, the controls come back, and the screen
    // stays presented.
    clock.advance(2.9);
    EXPECT_DOUBLE_EQ(screen->DBprogressBar()->progress(), 0.5); // no longer followed
    EXPECT_FALSE(screen->closeButton()->isEnabled());
    clock.advance(0.11);
    EXPECT_TRUE(screen->dropboxuploading()->isHidden());
    EXPECT_EQ(screen->dropboxuploading()->numberOfLines(), 1);
    EXPECT_TRUE(screen->DBprogressBar()->isHidden());
    EXPECT_TRUE(screen->dropboxrestore()->isVisible());
    for (QWidget* given : std::initializer_list<QWidget*>{screen->dropboxlink(), screen->pdfSwitch(),
                                                          screen->backupsegmented(), screen->closeButton()})
        EXPECT_TRUE(given->isEnabled()) << given->objectName().toStdString();
    EXPECT_EQ(presented(), screen);
}

// The close button asks the library for a Dropbox check only when the PDF sync or a backup
// interval was turned on and not turned off again; the settings are written at once.
TEST_F(SyncScreen, CloseAsksTheLibraryForACheckOnlyWhenSomethingWasTurnedOn)
{
    // Steps are applied in order; the stored values and whether closing posts syncDropbox follow
    // from the request rules.
    struct Case {
        const char* what;
        std::vector<const char*> steps; // "on"/"off" taps of the switch, "never"/"weekly"/"daily"
        int dropboxPDF;
        int dropboxBackup;
        bool asks;
    };
    // On, then weekly, then never keeps the request, because the switch is still on when Never is
    // chosen. Daily, on, off keeps it, because a daily interval is left when the switch goes off.
    // Weekly then never, and on then off, clear it.
    const Case cases[] = {
        {"sync on", {"on"}, 1, 0, true},
        {"sync on and off", {"on", "off"}, 0, 0, false},
        {"weekly", {"weekly"}, 0, 1, true},
        {"weekly, then never", {"weekly", "never"}, 0, 0, false},
        {"sync on, weekly, never", {"on", "weekly", "never"}, 1, 0, true},
        {"daily, sync on and off", {"daily", "on", "off"}, 0, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The request and both settings are reset so each case starts with nothing set and none
        // carried over from the last screen.
        exchange::sync::setSyncRequested(false);
        defaults().remove("DropboxPDF");
        defaults().remove("DropboxBackup");
        posted.clear();
        syncViewController* screen = open();
        ASSERT_NE(screen, nullptr);
        for (const std::string step : c.steps) {
            if (step == "on" || step == "off") {
                click(screen->pdfSwitch());
                ASSERT_EQ(screen->pdfSwitch()->isOn(), step == "on");
                // Turning the switch on and choosing daily each raise an alert that is answered
                // here; after any step none is left open.
                if (step == "on")
                    expectAlert("AutosyncAlertTitle", "AutosyncMessage", "ImportCompleteOK", 0);
            } else {
                tapSegment(screen->backupsegmented(), step == "never" ? 0 : step == "weekly" ? 1 : 2);
                if (step == "daily")
                    expectAlert("DataUsageTitle", "DataUsage", "ImportCompleteOK", 1);
            }
            EXPECT_TRUE(kit::ui::AlertView::visibleAlerts().empty()) << step;
        }
        // A fresh reader of the settings file shows each tap wrote through before close.
        kit::UserDefaults reread(kit::paths::settingsFile()); // written through to the file
        EXPECT_EQ(reread.integerForKey("DropboxPDF"), c.dropboxPDF);
        EXPECT_EQ(reread.integerForKey("DropboxBackup"), c.dropboxBackup);

        click(screen->closeButton());
        // Only the close button hands the request to the library, as a single syncDropbox
        // notification.
        EXPECT_EQ(posted, c.asks ? QStringList{"syncDropbox"} : QStringList{});
        settle();
        EXPECT_EQ(presented(), nullptr);
    }
}

// "syncDropbox" reaches the library, whose check then starts the backup the screen asked for.
TEST_F(SyncScreen, TheLibraryStartsTheBackupTheScreenAskedFor)
{
    int backups = 0;
    // The library's hooks report a link and count store backups, so the check that syncDropbox
    // triggers can be seen.
    library::hooks().dropboxLinked = [] { return true; };
    library::hooks().backupSQLite = [&] { ++backups; };
    syncViewController* screen = open();
    ASSERT_NE(screen, nullptr);
    tapSegment(screen->backupsegmented(), 1);
    // Choosing weekly alone starts nothing; the backup runs once, within the close click.
    EXPECT_EQ(backups, 0);
    click(screen->closeButton());
    EXPECT_EQ(backups, 1);
}

// The link button closes the screen and has the library open Dropbox's link page; the unlink
// button unlinks and closes. Neither hands the sync request on, and a burst of clicks while the
// screen slides away acts once.
TEST_F(SyncScreen, LinkAndUnlinkCloseTheScreenOnceForABurstOfClicks)
{
    int linkPages = 0;
    library::hooks().presentDropboxLink = [&](RootViewController&) { ++linkPages; };
    for (const bool isLinked : {false, true}) {
        SCOPED_TRACE(isLinked ? "linked" : "unlinked");
        linked = isLinked;
        // The request is set before opening, so any syncDropbox would show; link and unlink post
        // none.
        exchange::sync::setSyncRequested(true);
        posted.clear();
        linkPages = 0;
        syncViewController* screen = open();
        ASSERT_NE(screen, nullptr);
        // Three quick clicks while the screen slides away, then close. Unlinked gives one
        // linkDropbox and one link page; linked gives one unlink.
        for (int n = 0; n < 3; ++n)
            click(screen->dropboxlink());
        click(screen->closeButton());
        settle();
        EXPECT_EQ(presented(), nullptr);
        // The clock runs a further second so any delayed posting or link page would have arrived
        // before counting.
        clock.advance(1);
        EXPECT_EQ(posted, isLinked ? QStringList{} : QStringList{"linkDropbox"});
        EXPECT_EQ(linkPages, isLinked ? 0 : 1);
        EXPECT_EQ(unlinks, isLinked ? 1 : 0);
    }
}

TEST_F(SyncScreen, ThePaneSwitchSlidesTheOtherPaneIn)
{
    syncViewController* screen = open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->modeControl()->selectedSegmentIndex(), 0);
    // The frames are already the final ones right after the tap; the 0.3 s that follows lets the
    // account pane's controls show.
    tapSegment(screen->modeControl(), 1);
    EXPECT_EQ(kit::ui::frame(screen->myInkwrightView()), QRectF(0, 0, 540, 620));
    EXPECT_EQ(kit::ui::frame(screen->dropboxView()), QRectF(-540, 0, 540, 620));
    clock.advance(0.3);
    EXPECT_TRUE(screen->login()->isVisible());
    // Tapping back returns both panes to their starting places.
    tapSegment(screen->modeControl(), 0);
    clock.advance(0.3);
    EXPECT_EQ(kit::ui::frame(screen->myInkwrightView()), QRectF(540, 0, 540, 620));
    EXPECT_EQ(kit::ui::frame(screen->dropboxView()), QRectF(0, 0, 540, 620));
}

} // namespace
