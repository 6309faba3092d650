#pragma once
// The backup and sync screen, a form sheet the library opens from its toolbar. Two panes of the
// sheet's size slide into view one at a time, switched by a two-segment control at the top:
//
//   Dropbox pane   link or unlink the account, the automatic PDF sync switch ("DropboxPDF"), the
//                  store backup interval ("DropboxBackup": never, weekly, daily), the date of the
//                  last backup, the restore of the store backup, and the file and progress of a
//                  Dropbox transfer under way, followed once a second from the shared editing state
//   account pane   the account backup service (account_backup.h): e-mail and password, "Sync"
//                  (back up), "Restore", "Signup" (disabled while no sign-up address is set), the
//                  run's status, notebook and two progress bars
//
// The Dropbox work itself belongs to the application's Dropbox service (dropbox_backup.h): this
// screen writes the two settings, starts the restore and reacts to "restoreSucess" (the service
// ends the application 3 s later) and "restoreFail" ("BackupNotFound", then the pane given back
// after 3 s). The account run belongs to the account backup client and outlives the screen; the
// account pane only shows it.
//
// Closing: the close button posts "syncDropbox" when the process's sync request is set (see
// sync_rules.h), so the library checks at once for a due sync or backup, and goes; so does the end
// of an account backup. The link button closes the screen and, when no account is linked, posts
// "linkDropbox" (the library then opens Dropbox's link page); the unlink button unlinks and closes.
// Whichever of these acts first closes the screen; what is clicked while it slides away does
// nothing.
//
// Threading: main thread only.

#include "exchange/account_backup/account_backup.h"
#include "exchange/sync_screen/sync_rules.h"

#include "kit/foundation/clock.h"
#include "kit/foundation/notification_center.h"
#include "kit/ui/activity_overlay.h"
#include "kit/ui/view_controller.h"

#include <QPointer>

#include <functional>

class QLineEdit;
struct SharedEditingState;

namespace help {
class SheetTextView;
}
namespace kit::ui {
class Button;
class Label;
class SegmentedControl;
class View;
} // namespace kit::ui
namespace lock {
class Switch;
}
namespace pickers {
class ActivityIndicator;
}

namespace exchange {

namespace sync {
class ProgressView;
}

// What the screen works with. The application's own: applicationSyncServices() (install_sync_screen.h).
struct SyncScreenServices {
    // The Dropbox transfer's progress: `dbUploading`, `dbProgress`, `dbFilename` (not owned).
    SharedEditingState* state = nullptr;
    // Whether a Dropbox account is linked.
    std::function<bool()> dropboxLinked;
    // Unlinks every Dropbox account.
    std::function<void()> unlinkDropbox;
    // The Dropbox service's restore (`restoreDB`).
    std::function<void()> restoreDB;
    // The account backup client the account pane shows and drives (not owned; outlives the screen).
    account::AccountBackup* account = nullptr;
};

class syncViewController : public kit::ui::ViewController, private account::AccountPane {
    Q_OBJECT
public:
    explicit syncViewController(SyncScreenServices services, QObject* parent = nullptr);
    ~syncViewController() override;

    // ---- operations ----
    // The pane switch: segment 0 the Dropbox pane, 1 the account pane (0.3 s, ease in and out).
    void setMode(int segment);
    void linkdropbox();
    void unlinkdropbox();
    void pdfswitch();
    void setBackup();
    void restoreDropbox();
    void restoreSucess();
    void restoreFail();
    void restoreUI();
    void updateDBUploading();
    void updateDBDownloading();
    // The close button (and the end of an account backup).
    void closeModal2();
    // The account pane's buttons and the fields' return key.
    void checkAccount();
    void restore();
    void newAccount();

    const sync::DropboxPaneState& dropboxPaneState() const { return dropbox_; }

    // ---- the controls, once the view is loaded ----
    kit::ui::SegmentedControl* modeControl() const { return modeControl_; }
    kit::ui::Button* closeButton() const { return redX_; }
    // Dropbox pane
    kit::ui::View* dropboxView() const { return dropboxView_; }
    kit::ui::Button* dropboxlink() const { return dropboxlink_; }
    lock::Switch* pdfSwitch() const { return pdfswitch_; }
    kit::ui::SegmentedControl* backupsegmented() const { return backupsegmented_; }
    kit::ui::Label* dropboxuploading() const { return dropboxuploading_; }
    sync::ProgressView* DBprogressBar() const { return DBprogressBar_; }
    kit::ui::Button* dropboxrestore() const { return dropboxrestore_; }
    kit::ui::Label* datelastbackup() const { return datelastbackup_; }
    // account pane
    kit::ui::View* myInkwrightView() const { return myInkwrightView_; }
    QLineEdit* email() const { return email_; }
    QLineEdit* password() const { return password_; }
    kit::ui::Button* login() const { return login_; }
    kit::ui::Button* create() const { return create_; }
    kit::ui::Button* restoreBtn() const { return restoreBtn_; }
    help::SheetTextView* textDesc() const { return textDesc_; }
    kit::ui::Label* NBTitle() const { return NBTitle_; }
    sync::ProgressView* progressBar() const { return progressBar_; }
    sync::ProgressView* progressBar2() const { return progressBar2_; }
    pickers::ActivityIndicator* uploading() const { return uploading_; }
    // The overlay counting the account backup's pages while its PDFs are made (null otherwise).
    kit::ui::ActivityOverlay* renderingOverlay() const { return renderingOverlay_; }

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    void buildDropboxPane(int uiStyle);
    void buildAccountPane();
    void prefillAccount();
    // Whichever account field is being edited ends its editing.
    void endEditing();
    // True for the first of the buttons that close the screen (link, unlink, close); the others,
    // and the same one again, then do nothing.
    bool startLeaving();
    // Shows the Dropbox pane's state on its controls and runs the timers it asks for.
    void applyDropboxPane();
    // The shared transfer state.
    int dbUploading() const;
    double dbProgress() const;
    QString dbFilename() const;

    // account::AccountPane
    void accountPaneChanged(const account::AccountPaneState& state) override;
    void closeAccountScreen() override;

    SyncScreenServices services_;
    sync::DropboxPaneState dropbox_;
    kit::Observers observers_;
    kit::Timers timers_;
    kit::TimerId dbUploadTimer_ = 0;
    kit::TimerId dbDownloadTimer_ = 0;
    bool opening_ = false; // the account client is telling the state a new pane starts from
    bool leaving_ = false;

    kit::ui::SegmentedControl* modeControl_ = nullptr;
    kit::ui::Button* redX_ = nullptr;
    kit::ui::View* dropboxView_ = nullptr;
    kit::ui::Button* dropboxlink_ = nullptr;
    lock::Switch* pdfswitch_ = nullptr;
    kit::ui::SegmentedControl* backupsegmented_ = nullptr;
    kit::ui::Label* dropboxuploading_ = nullptr;
    sync::ProgressView* DBprogressBar_ = nullptr;
    kit::ui::Button* dropboxrestore_ = nullptr;
    kit::ui::Label* datelastbackup_ = nullptr;
    kit::ui::View* myInkwrightView_ = nullptr;
    QLineEdit* email_ = nullptr;
    QLineEdit* password_ = nullptr;
    kit::ui::Button* login_ = nullptr;
    kit::ui::Button* create_ = nullptr;
    kit::ui::Button* restoreBtn_ = nullptr;
    help::SheetTextView* textDesc_ = nullptr;
    kit::ui::Label* NBTitle_ = nullptr;
    sync::ProgressView* progressBar_ = nullptr;
    sync::ProgressView* progressBar2_ = nullptr;
    pickers::ActivityIndicator* uploading_ = nullptr;
    QPointer<kit::ui::ActivityOverlay> renderingOverlay_;
};

} // namespace exchange
