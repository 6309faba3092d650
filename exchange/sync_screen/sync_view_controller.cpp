/*
 * Builds the two panes of the backup and sync sheet and keeps their controls in step with two
 * sources of state. The Dropbox pane's state comes from sync::buildDropboxPane and then changes
 * through the sync rules' transitions (uploadEnded, restoreStarted, restoreSucceeded,
 * restoreFailed, restoreUI); each transition is followed by applyDropboxPane, which shows the
 * state and starts or stops the polling timers. The account pane shows whatever AccountPaneState
 * the account client pushes through accountPaneChanged. viewDidLoad must run before any operation,
 * because the handlers use the controls it builds without null checks. The three closing actions
 * share the leaving_ flag. Each settings change is written to user defaults and then recomputes
 * the process's sync request.
 */
#include "exchange/sync_screen/sync_view_controller.h"

#include "exchange/sync_screen/progress_view.h"
#include "kit/foundation/user_defaults.h"
#include "kit/ui/animation.h"
#include "kit/ui/button.h"
#include "kit/ui/image_view.h"
#include "kit/ui/label.h"
#include "kit/ui/modal.h"
#include "kit/ui/segmented_control.h"
#include "kit/ui/strings.h"
#include "kit/ui/view.h"
#include "shell/app_delegate/shared_editing_state.h"
#include "shell/help/form_sheet_look.h"
#include "shell/help/sheet_text_view.h"
#include "shell/lock/lock_rules.h"
#include "shell/lock/lock_sheet_parts.h"
#include "shell/lock/switch_control.h"
#include "shell/notebooks/dialog_parts.h"
#include "shell/pickers/picker_parts.h"

#include <QLineEdit>
#include <QPointer>

#include <utility>

namespace exchange {

namespace {

using namespace exchange::sync;

// The screen the account client tells of its run: the one built last. A screen going away
// unregisters only itself, so a screen built while the one before is still sliding out keeps it.
const syncViewController* accountPaneOwner = nullptr;

// Wraps a Latin-1 C string, as used for the notification names, settings keys and string keys, as
// a QString.
QString key(const char* name)
{
    return QString::fromLatin1(name);
}

// ArialMT at a pixel size rather than a point size, so text keeps the same size in window units
// whatever the screen density.
QFont arialMT(int points)
{
    QFont font(QStringLiteral("ArialMT"));
    font.setPixelSize(points); // one point is one logical pixel of the window
    return font;
}

// ArialMT 16, white, centred, on no background.
kit::ui::Label* makeLabel(QWidget* parent, const QRectF& frame, const QString& text, int lines = 1)
{
    auto* label = new kit::ui::Label(frame, text, parent);
    label->setTextFont(arialMT(16));
    label->setTextColor(Qt::white);
    label->setTextAlignment(Qt::AlignHCenter);
    // Defaults to one line; the two descriptions under the pane controls pass 2 so they wrap
    // inside their 50-unit-high frames.
    label->setNumberOfLines(lines);
    label->show();
    return label;
}

// The wide button's title is the localized text for titleKey. The button is shown at once and runs
// action when clicked.
kit::ui::Button* makeButton(QWidget* parent, const QRectF& frame, const char* titleKey, std::function<void()> action)
{
    kit::ui::Button* button = notebooks::makeWideButton(parent, frame, kit::localized(key(titleKey)), std::move(action));
    button->show();
    return button;
}

// The segmented controls' look: the bar style in the look's tint for "UIStyle" 0 and 1, plain
// otherwise.
void styleSegments(kit::ui::SegmentedControl* control, int uiStyle)
{
    const lock::LookControlStart look = lock::lookControlStart(uiStyle);
    // A look without the bar style leaves the control with its default style and tint.
    if (!look.barStyle)
        return;
    control->setStyle(kit::ui::SegmentedControl::Style::Bar);
    control->setTintColor(look.tint);
}

// The account fields: white, black ArialMT 16, rounded, a clear button while editing, no
// capitals; return is their "Send".
QLineEdit* makeField(QWidget* parent, const QRectF& frame, const char* placeholderKey, bool secure)
{
    QLineEdit* field = lock::makeTextField(parent, frame, secure);
    field->setFont(arialMT(16));
    field->setPlaceholderText(kit::localized(key(placeholderKey)));
    field->setClearButtonEnabled(true);
    // Both fields get the e-mail keyboard and no automatic capitals. The secure field is also
    // hidden and marked sensitive, and the other turns prediction off.
    Qt::InputMethodHints hints = Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase;
    hints |= secure ? Qt::ImhHiddenText | Qt::ImhSensitiveData : Qt::ImhNoPredictiveText;
    field->setInputMethodHints(hints);
    return field;
}

void showAlert(const char* titleKey, const char* messageKey, int style)
{
    // Title and message are passed as keys with the shared "ImportCompleteOK" button. style is
    // passed on unchanged: 0 for the autosync notice and 1 for the data usage warning.
    lock::showAlert(key(titleKey), key(messageKey), QStringLiteral("ImportCompleteOK"), style);
}

} // namespace

// Only stores the services. Controls are built later, in loadView and viewDidLoad.
syncViewController::syncViewController(SyncScreenServices services, QObject* parent)
    : ViewController(parent), services_(std::move(services))
{
}

syncViewController::~syncViewController()
{
    // Only the screen registered last hands the client a null pane. A screen that never
    // registered, because it had no client, leaves the registration alone.
    if (services_.account && accountPaneOwner == this) {
        services_.account->setPane(nullptr);
        accountPaneOwner = nullptr;
    }
}

// A screen given no shared state shows no transfer.
int syncViewController::dbUploading() const
{
    return services_.state ? services_.state->dbUploading.value_or(0) : 0;
}

// 0.0 when the screen has no shared state or no progress has been set yet.
double syncViewController::dbProgress() const
{
    return services_.state ? services_.state->dbProgress.value_or(0.0) : 0.0;
}

QString syncViewController::dbFilename() const
{
    // An empty name when there is no shared state or no name has been set yet.
    return services_.state ? services_.state->dbFilename.value_or(QString()) : QString();
}

void syncViewController::loadView()
{
    // The root view is the lock sheet; both panes, the close button and the mode control are its
    // children.
    setView(lock::makeSheet());
}

void syncViewController::viewDidLoad()
{
    // Both handlers change dropbox_ and the Dropbox pane's controls, so they are registered here,
    // once those controls will exist, and not in the constructor.
    observers_.on(key(kRestoreSucess), [this] { restoreSucess(); });
    observers_.on(key(kRestoreFail), [this] { restoreFail(); });

    // The "UIStyle" setting is read once here and is used only to style the two segmented
    // controls.
    const int uiStyle = kit::UserDefaults::standard().integerForKey(key(lock::kUIStyleKey));
    const QSizeF size = help::kFormSheetBounds.size();
    // Uses the frames for segment 0 so the Dropbox pane starts in view, matching the mode
    // control's first selected segment. Later switches lay out against the view's current bounds
    // instead.
    const PaneFrames panes = paneFrames(0, size);
    myInkwrightView_ = new kit::ui::View(panes.account, view());
    myInkwrightView_->setObjectName(QStringLiteral("myInkwrightView"));
    myInkwrightView_->show();
    dropboxView_ = new kit::ui::View(panes.dropbox, view());
    dropboxView_->setObjectName(QStringLiteral("dropboxView"));
    dropboxView_->show();

    // The account pane is built after the Dropbox pane because it puts the spinner on the sheet
    // itself. Being created later, the spinner sits above both panes.
    buildDropboxPane(uiStyle);
    buildAccountPane();

    // The close button must exist before applyDropboxPane enables it and before any account state
    // arrives, since both use redX_ without a check.
    redX_ = help::makeFormSheetCloseButton(view(), [this] { closeModal2(); });
    redX_->setObjectName(QStringLiteral("redX"));
    redX_->show();

    modeControl_ = new kit::ui::SegmentedControl(
        {kit::localized(QStringLiteral("SyncPaneDropbox")), kit::localized(QStringLiteral("SyncPaneAccount"))}, view());
    modeControl_->setObjectName(QStringLiteral("mode"));
    kit::ui::setFrame(modeControl_, QRectF(120, 30, 300, 34));
    styleSegments(modeControl_, uiStyle);
    modeControl_->setSelectedSegmentIndex(0);
    // Any change of segment slides the panes to the frames for the newly selected index.
    connect(modeControl_, &kit::ui::SegmentedControl::valueChanged, this,
            [this] { setMode(modeControl_->selectedSegmentIndex()); });
    modeControl_->show();

    // Shows the state built by buildDropboxPane and, if an upload is under way, starts polling it.
    applyDropboxPane();
    if (services_.account) {
        accountPaneOwner = this;
        // setPane reports the client's state during this call. opening_ makes accountPaneChanged
        // adjust that first report for the client's current phase; later reports are shown as
        // given.
        opening_ = true;
        services_.account->setPane(this); // tells the client's state at once
        opening_ = false;
        // Runs after setPane, so the stored e-mail and password fill only the fields that were
        // left untouched.
        prefillAccount();
    }
}

// ---- the Dropbox pane ----

void syncViewController::buildDropboxPane(int uiStyle)
{
    auto& defaults = kit::UserDefaults::standard();
    // The stored date's validity alone decides whether the last-backup line exists; its text is
    // made from the same date at 229.
    const QDateTime backupDate = defaults.dateForKey(key(kBackupDateKey));
    // A missing dropboxLinked callback counts as not linked, and a missing shared state counts as
    // no upload under way.
    dropbox_ = sync::buildDropboxPane({services_.dropboxLinked && services_.dropboxLinked(), dbUploading(),
                                       defaults.integerForKey(key(kDropboxPDFKey)),
                                       defaults.integerForKey(key(kDropboxBackupKey)), backupDate.isValid()});

    QWidget* pane = dropboxView_;
    auto* logo = new kit::ui::ImageView(kit::ui::Image::named(QStringLiteral("DropBoxLogo.png")), pane);
    kit::ui::setFrame(logo, QRectF(100, 100, 350, 109));
    logo->show();

    // The link button's action is fixed when the pane is built. If the account is linked or
    // unlinked while the screen is open, the button keeps the action and title chosen here.
    const bool unlinks = dropbox_.linkUnlinks;
    dropboxlink_ = notebooks::makeWideButton(pane, QRectF(120, 240, 320, 40), kit::localized(dropbox_.linkTitleKey),
                                             [this, unlinks] { unlinks ? unlinkdropbox() : linkdropbox(); });
    dropboxlink_->setObjectName(QStringLiteral("dropboxlink"));
    dropboxlink_->show();

    makeLabel(pane, QRectF(125, 300, 300, 50), kit::localized(QStringLiteral("AutoSyncDBDescription")), 2);
    pdfswitch_ = new lock::Switch(QRectF(237, 350, 75, 44), pane);
    pdfswitch_->setObjectName(QStringLiteral("pdfswitch"));
    pdfswitch_->setOnTintColor(lock::switchOnTint());
    pdfswitch_->setOn(dropbox_.switchOn, false);
    pdfswitch_->setAction([this] { pdfswitch(); });
    pdfswitch_->show();

    makeLabel(pane, QRectF(125, 400, 300, 50), kit::localized(QStringLiteral("AutoBackupDBDescription")), 2);
    backupsegmented_ = new kit::ui::SegmentedControl({kit::localized(QStringLiteral("NeverDB")),
                                                      kit::localized(QStringLiteral("WeeklyDB")),
                                                      kit::localized(QStringLiteral("DailyDB"))},
                                                     pane);
    backupsegmented_->setObjectName(QStringLiteral("backupsegmented"));
    kit::ui::setFrame(backupsegmented_, QRectF(100, 450, 350, 34));
    styleSegments(backupsegmented_, uiStyle);
    backupsegmented_->setSelectedSegmentIndex(dropbox_.backupSegment);
    connect(backupsegmented_, &kit::ui::SegmentedControl::valueChanged, this, [this] { setBackup(); });
    backupsegmented_->show();

    // Starts with the name of the file under transfer; applyDropboxPane may replace it with a
    // message and decides whether it shows.
    dropboxuploading_ = makeLabel(pane, QRectF(100, 500, 350, 50), dbFilename());
    dropboxuploading_->setObjectName(QStringLiteral("dropboxuploading"));
    // Starts at the shared progress; both polls later update it with animation.
    DBprogressBar_ = new ProgressView(QRectF(150, 560, 250, 20), pane);
    DBprogressBar_->setObjectName(QStringLiteral("DBprogressBar"));
    DBprogressBar_->setProgress(dbProgress());

    // The restore button and the date line are created only when the state says they exist.
    // Otherwise their pointers stay null and applyDropboxPane skips them.
    if (dropbox_.restoreExists) {
        dropboxrestore_ = makeButton(pane, QRectF(120, 540, 320, 40), "RestoreDropBox", [this] { restoreDropbox(); });
        dropboxrestore_->setObjectName(QStringLiteral("dropboxrestore"));
    }
    if (dropbox_.dateLineExists) {
        datelastbackup_ = makeLabel(pane, QRectF(125, 510, 300, 30), lastBackupLine(backupDate));
        datelastbackup_->setObjectName(QStringLiteral("datelastbackup"));
    }
}

void syncViewController::applyDropboxPane()
{
    dropboxlink_->setEnabled(dropbox_.linkEnabled);
    pdfswitch_->setEnabled(dropbox_.switchEnabled);
    backupsegmented_->QWidget::setEnabled(dropbox_.backupEnabled);
    if (dropboxrestore_)
        dropboxrestore_->setVisible(dropbox_.restoreShown);
    if (datelastbackup_)
        datelastbackup_->setVisible(dropbox_.dateLineShown);
    dropboxuploading_->setNumberOfLines(dropbox_.transferWraps ? 2 : 1);
    // An empty key keeps the current text, so the filename written by the upload poll stays in
    // place.
    if (!dropbox_.transferMessageKey.isEmpty())
        dropboxuploading_->setText(kit::localized(dropbox_.transferMessageKey));
    dropboxuploading_->setVisible(dropbox_.transferShown);
    DBprogressBar_->setVisible(dropbox_.transferShown);
    redX_->setEnabled(dropbox_.closeEnabled);

    // Starts a repeating timer only when polling is wanted and none is running, and cancels it and
    // zeroes the id when polling is no longer wanted, so repeated applies never stack timers. For
    // example, pollingUpload true with dbUploadTimer_ 0 starts a timer that calls
    // updateDBUploading every kPollInterval. A later apply with true leaves it running; one with
    // false cancels it and sets the id back to 0.
    auto follow = [this](bool wanted, kit::TimerId& timer, void (syncViewController::*poll)()) {
        if (wanted && !timer)
            timer = timers_.every(kPollInterval, [this, poll] { (this->*poll)(); });
        else if (!wanted && timer)
            timers_.cancel(std::exchange(timer, 0));
    };
    follow(dropbox_.pollingUpload, dbUploadTimer_, &syncViewController::updateDBUploading);
    follow(dropbox_.pollingDownload, dbDownloadTimer_, &syncViewController::updateDBDownloading);
}

void syncViewController::setMode(int segment)
{
    // Computes both panes' frames for the chosen segment from the view's current size, then
    // animates the two frames together with no delay.
    const PaneFrames panes = paneFrames(segment, kit::ui::bounds(view()).size());
    kit::ui::animate(
        kPaneSlideSeconds,
        [this, panes] {
            kit::ui::setFrame(myInkwrightView_, panes.account);
            kit::ui::setFrame(dropboxView_, panes.dropbox);
        },
        {}, 0, kit::ui::AnimationCurve::EaseInOut);
}

bool syncViewController::startLeaving()
{
    // The sheet takes clicks while it slides away: only the first of a burst may act.
    return !std::exchange(leaving_, true);
}

void syncViewController::linkdropbox()
{
    if (!startLeaving())
        return;
    // Whether an account is linked is read before dismissing. Only an unlinked state posts the
    // notification; a linked one just closes.
    const bool linked = services_.dropboxLinked && services_.dropboxLinked();
    kit::ui::dismissViewController(this, true);
    if (!linked)
        kit::postNotification(key(kLinkDropbox));
}

void syncViewController::unlinkdropbox()
{
    if (!startLeaving())
        return;
    // Unlinks only when an account is linked and the callback exists. The screen closes in every
    // case once startLeaving lets it act.
    if (services_.dropboxLinked && services_.dropboxLinked() && services_.unlinkDropbox)
        services_.unlinkDropbox();
    kit::ui::dismissViewController(this, true);
}

void syncViewController::pdfswitch()
{
    auto& defaults = kit::UserDefaults::standard();
    const bool on = pdfswitch_->isOn();
    // Stored as 1 or 0 and synchronized at once. The notice shows only when the switch is turned
    // on.
    defaults.setInteger(key(kDropboxPDFKey), on ? 1 : 0);
    defaults.synchronize();
    if (on)
        showAlert("AutosyncAlertTitle", "AutosyncMessage", 0);
    // The new request is derived from the switch, the stored backup interval and the current
    // request.
    setSyncRequested(requestAfterPdfSwitch(on, defaults.integerForKey(key(kDropboxBackupKey)), syncRequested()));
}

void syncViewController::setBackup()
{
    const int segment = backupsegmented_->selectedSegmentIndex();
    // A segment that the rules map to a negative value is ignored, and nothing is written.
    if (segmentForBackupSetting(segment) < 0)
        return;
    // The segment order Never, Weekly, Daily is taken as the interval value. For example, segment
    // 2 becomes Daily and shows the data usage warning before the setting is stored.
    const auto chosen = static_cast<BackupInterval>(segment);
    if (chosen == BackupInterval::Daily)
        showAlert("DataUsageTitle", "DataUsage", 1);
    auto& defaults = kit::UserDefaults::standard();
    defaults.setInteger(key(kDropboxBackupKey), segment);
    defaults.synchronize();
    setSyncRequested(requestAfterBackupChoice(chosen, pdfswitch_->isOn(), syncRequested()));
}

void syncViewController::updateDBUploading()
{
    // Each tick refreshes the filename and animates the bar. Once the shared flag reads 0, the
    // state records the end of the upload, and the apply that follows can cancel this very timer.
    dropboxuploading_->setText(dbFilename());
    DBprogressBar_->setProgress(dbProgress(), true);
    if (dbUploading() != 0)
        return;
    uploadEnded(dropbox_);
    applyDropboxPane();
}

void syncViewController::updateDBDownloading()
{
    // Only the bar moves during a download; the label keeps the message the restore state set.
    DBprogressBar_->setProgress(dbProgress(), true);
}

void syncViewController::restoreDropbox()
{
    // A second click during a restore does nothing.
    if (dropbox_.restoring)
        return;
    // The pane is switched to its restoring state before the service starts, so the controls
    // already reflect the restore while it runs.
    restoreStarted(dropbox_);
    applyDropboxPane();
    if (services_.restoreDB)
        services_.restoreDB();
    // The bar starts from the download's own progress, not from an upload that ended before.
    DBprogressBar_->setProgress(dbProgress());
}

void syncViewController::restoreSucess()
{
    restoreSucceeded(dropbox_);
    applyDropboxPane();
}

void syncViewController::restoreFail()
{
    restoreFailed(dropbox_);
    applyDropboxPane();
    // After kRestoreUIDelay the pane is given back through restoreUI. The timer belongs to
    // timers_, which the screen owns.
    timers_.after(kRestoreUIDelay, [this] { restoreUI(); });
}

void syncViewController::restoreUI()
{
    sync::restoreUI(dropbox_);
    applyDropboxPane();
}

void syncViewController::closeModal2()
{
    if (!startLeaving())
        return;
    // The notification is posted before the dismissal starts, and only when the process's sync
    // request is set.
    if (syncRequested())
        kit::postNotification(key(kSyncDropbox));
    kit::ui::dismissViewController(this, true);
}

// ---- the account pane ----

void syncViewController::buildAccountPane()
{
    QWidget* pane = myInkwrightView_;
    auto* logo = new kit::ui::ImageView(kit::ui::Image::named(QStringLiteral("logo-rounded.png")), pane);
    kit::ui::setFrame(logo, QRectF(225, 100, 100, 100));
    logo->show();

    // The status text covers most of the pane. The fields and buttons created after it are stacked
    // above it.
    textDesc_ = lock::makeTextView(pane, QRectF(100, 200, 350, 400), kit::localized(QStringLiteral("EnterCredentials")),
                                   20, Qt::AlignHCenter);
    textDesc_->setObjectName(QStringLiteral("textDesc"));
    create_ = makeButton(pane, QRectF(115, 510, 330, 40), "Signup", [this] { newAccount(); });
    create_->setObjectName(QStringLiteral("create"));
    // Set once when built: Signup stays disabled without a client or when the client cannot sign
    // up.
    create_->setEnabled(services_.account && services_.account->canSignUp());
    email_ = makeField(pane, QRectF(155, 370, 250, 30), "SendEmailText", false);
    email_->setObjectName(QStringLiteral("email"));
    password_ = makeField(pane, QRectF(155, 410, 250, 30), "GooglePassword", true);
    password_->setObjectName(QStringLiteral("password"));
    // Return in either field does what the Sync button does.
    for (QLineEdit* field : {email_, password_})
        connect(field, &QLineEdit::returnPressed, this, [this] { checkAccount(); });
    login_ = makeButton(pane, QRectF(115, 460, 330, 40), "Sync", [this] { checkAccount(); });
    login_->setObjectName(QStringLiteral("login"));
    // Both bars and the notebook title stay hidden or empty until the client's state fills them.
    progressBar_ = new ProgressView(QRectF(150, 450, 250, 20), pane);
    progressBar_->setObjectName(QStringLiteral("progressBar"));
    progressBar_->hide();
    progressBar2_ = new ProgressView(QRectF(150, 380, 250, 20), pane);
    progressBar2_->setObjectName(QStringLiteral("progressBar2"));
    progressBar2_->hide();
    NBTitle_ = makeLabel(pane, QRectF(150, 320, 250, 25), QString());
    NBTitle_->setObjectName(QStringLiteral("NBTitle"));
    restoreBtn_ = makeButton(pane, QRectF(115, 560, 330, 40), "Restore", [this] { restore(); });
    restoreBtn_->setObjectName(QStringLiteral("restoreBtn"));

    // Over the middle of the sheet, whichever pane shows.
    uploading_ = new pickers::ActivityIndicator(QPointF(270, 290), view());
    uploading_->setObjectName(QStringLiteral("uploading"));
    uploading_->stopAnimating();
    uploading_->hide();
}

void syncViewController::prefillAccount()
{
    // The stored account may be delivered after the screen has gone, so the callback checks a
    // guarded pointer before using any field.
    QPointer<syncViewController> self(this);
    services_.account->readStoredAccount([self](const QString& email, const QString& password) {
        if (!self)
            return;
        // What the user typed meanwhile stays.
        for (auto [field, value] : {std::pair{self->email_, email}, std::pair{self->password_, password}}) {
            // Only fields the user has not edited and values that are not empty are written. The
            // cursor goes back to the start of the text.
            if (!field->isModified() && !value.isEmpty()) {
                field->setText(value);
                field->setCursorPosition(0);
            }
        }
    });
}

void syncViewController::accountPaneChanged(const account::AccountPaneState& told)
{
    const account::AccountPaneState pane =
        opening_ ? accountPaneOnOpening(told, services_.account->phase()) : told;
    textDesc_->setPlainText(kit::localized(pane.statusKey));
    NBTitle_->setText(pane.notebookTitle);
    progressBar_->setProgress(pane.totalProgress);
    progressBar2_->setProgress(pane.fileProgress);
    progressBar_->setVisible(pane.progressShown);
    progressBar2_->setVisible(pane.progressShown);
    // The spinner is raised on each show so it stays above the controls created after it.
    if (pane.spinnerShown) {
        uploading_->show();
        uploading_->raise();
        uploading_->startAnimating();
    } else {
        uploading_->stopAnimating();
        uploading_->hide();
    }
    // The close button is in this list, so it is hidden, as the account controls are, while the
    // state hides them.
    for (QWidget* control : std::initializer_list<QWidget*>{create_, login_, password_, email_, restoreBtn_, redX_})
        control->setVisible(pane.controlsShown);
    email_->setEnabled(pane.controlsShown);
    password_->setEnabled(pane.controlsShown);
    // The overlay is created once when pages need rendering, updated on each report and removed
    // when none remain. For example, 5 of 12 pages shows as setProgress(5, 12). Its cancel handler
    // checks the screen and client before cancelling the run.
    if (pane.pagesToRender > 0) {
        if (!renderingOverlay_) {
            renderingOverlay_ = kit::ui::ActivityOverlay::show(view(), kit::localized(QStringLiteral("Exporting")),
                                                               kit::ui::ActivityOverlay::Kind::Bezel);
            renderingOverlay_->setCancelHandler([screen = QPointer<syncViewController>(this)] {
                if (screen && screen->services_.account)
                    screen->services_.account->cancel();
            });
        }
        renderingOverlay_->setProgress(pane.pagesRendered, pane.pagesToRender);
    } else if (renderingOverlay_) {
        renderingOverlay_->remove(false);
        renderingOverlay_ = nullptr;
    }
}

void syncViewController::closeAccountScreen()
{
    // Goes through closeModal2, so the leaving guard and the sync request apply here too.
    closeModal2();
}

void syncViewController::endEditing()
{
    // Clears focus only from the field that has it.
    for (QLineEdit* field : {email_, password_})
        if (field->hasFocus())
            field->clearFocus();
}

void syncViewController::checkAccount()
{
    // Editing ends before the fields' text is read and passed to the client.
    endEditing();
    if (services_.account)
        services_.account->checkAccount(email_->text(), password_->text());
}

void syncViewController::restore()
{
    endEditing();
    if (services_.account)
        services_.account->restore(email_->text(), password_->text());
}

void syncViewController::newAccount()
{
    if (services_.account)
        services_.account->newAccount();
}

} // namespace exchange
