/*
 * Carries out the library's create, edit, move, delete and PDF-import actions against the store.
 * Each action is started by a notification routed through registerObservers() or by a direct call
 * from the screen. The screen-side calls (editnotebook, movenotebook, deletePadAsk and the like)
 * only remember a row's key, and the later handlers look the row up again by that key before
 * changing it. Each change is followed by store_.save(); when that fails, the new row is removed
 * or the earlier values are restored, and reportSave tells the user. Screen refreshes and guard
 * resets run later through timers_, and PDF files wait in pendingImports_ so that one PdfImportJob
 * runs at a time.
 */
#include "shell/notebooks/notebook_manager.h"

#include "kit/foundation/log.h"
#include "kit/foundation/notification_center.h"
#include "kit/store/store.h"
#include "kit/ui/strings.h"
#include "shell/app_delegate/shared_editing_state.h"
#include "shell/notebooks/covers.h"
#include "shell/notebooks/pdf_import.h"
#include "shell/notebooks/pdf_import_job.h"
#include "shell/store/cascades.h"
#include "shell/store/identifiers.h"
#include "shell/store/model.h"
#include "shell/store/save_failures.h"
#include "shell/store/stored_values.h"

#include <QDateTime>

namespace notebooks {

namespace {

namespace entity = shell::store::entity;
namespace pad = shell::store::pad;
namespace folder = shell::store::folder;

// Delays in seconds, passed to timers_.after().
constexpr double kReloadDelay = 0.2;
constexpr double kCreationGuardDelay = 0.2;
constexpr double kDeleteGuardDelay = 0.5;
constexpr double kImportDelay = 0.1;
constexpr double kImportOverlayDelay = 0.5;
constexpr double kDropboxLinkDelay = 0.5;

// The default title of a notebook or folder the user gave none.
const QString kDefaultTitle = QStringLiteral("Title");

// Only an empty title is replaced; a title of spaces is kept as given.
QString orDefaultTitle(const QString& title)
{
    return title.isEmpty() ? kDefaultTitle : title;
}

} // namespace

NotebookManager::NotebookManager(LibraryScreen& screen, kit::store::Store& store, SharedEditingState& state)
    : screen_(screen), store_(store), app_(state)
{
}

NotebookManager::~NotebookManager() = default;

void NotebookManager::registerObservers(kit::Observers& observers)
{
    // Each handler captures this without owning anything, and calls straight into the matching
    // member.
    observers.on(kAddPadYes, [this] { addPadYes(); });
    observers.on(kAddFolderYes, [this] { addFolderYes(); });
    observers.on(kFinishEditNB, [this] { saveNBChanges(); });
    observers.on(kMoveToFolder, [this] { moveToFolder(); });
    observers.on(kImportPDF, [this] { importPDF(); });
    observers.on(kImportPDFPopup, [this] { importPDFPopup(); });
    observers.on(kImportDropboxPopup, [this] { importDropboxPopup(); });
    observers.on(kLinkDropbox, [this] { linkDropbox(); });
}

// --- guards ---------------------------------------------------------------------------------

void NotebookManager::libraryDidLoad()
{
    creationAllowed_ = true;
}

void NotebookManager::saveCheck()
{
    creationAllowed_ = true;
}

void NotebookManager::resetDeleting()
{
    deleting_ = false;
}

// --- lookups --------------------------------------------------------------------------------

kit::store::Object NotebookManager::notebookWithKey(const QString& padID)
{
    // An empty key returns an empty object without querying the store. A handler whose key was
    // never set therefore ends without a change.
    if (padID.isEmpty())
        return {};
    return store_.fetchFirst(entity::Pad, kit::store::Predicate("(PadID == %@)", {padID}));
}

kit::store::Object NotebookManager::folderWithKey(const QString& folderID)
{
    if (folderID.isEmpty())
        return {};
    return store_.fetchFirst(entity::Folder, kit::store::Predicate("(folderID == %@)", {folderID}));
}

// --- creating -------------------------------------------------------------------------------

void NotebookManager::addPad()
{
    app_.padorfolder = 0;
}

void NotebookManager::addFolder()
{
    app_.padorfolder = 1;
}

void NotebookManager::addPadYes()
{
    // Closing the guard here drops a second "addPadYes" that arrives before saveCheck() reopens it
    // 0.2 s later, for example from a double tap.
    if (!creationAllowed_)
        return;
    creationAllowed_ = false;

    screen_.dismissPopover();
    screen_.reportSignificantEvent();
    screen_.recordUsageEvent(QStringLiteral("Create Notebook"));

    const QDateTime now = QDateTime::currentDateTime();
    kit::store::Object notebook = store_.create(entity::Pad);
    notebook.setDate(pad::CreationDate, now);
    // The key is derived from the store context and the same timestamp stored as CreationDate.
    notebook.setText(pad::PadID, shell::store::newPadID(store_.context(), now));
    // The popover always hands over a type and a cover; a notification posted without the popover
    // still makes an ordinary notebook.
    notebook.setText(pad::Type, app_.padTypeNew.isEmpty() ? QStringLiteral("Notebook") : app_.padTypeNew);
    // coverName(0) is the fallback cover when none was handed over.
    notebook.setText(pad::padIcon, app_.padIconNew.isEmpty() ? coverName(0) : app_.padIconNew);
    notebook.setText(pad::DefaultPageBG, QStringLiteral("LinedPaper.png"));
    notebook.setText(pad::Title, orDefaultTitle(app_.padTitleNew));
    notebook.setInteger(pad::lastPage, 1);
    // currentFolder() is "" at the top level, so the notebook is filed under whatever folder is
    // open at this moment.
    notebook.setText(pad::padFolderID, screen_.currentFolder());
    if (const kit::store::Status saved = store_.save(); !saved) {
        // Never shown, and never written by a later save either.
        store_.remove(notebook);
        shell::store::reportSave(shell::store::Unsaved::NewNotebook, saved);
        // The failure path also reopens the guard; without this timer, creation would stay blocked
        // after one failed save.
        timers_.after(kCreationGuardDelay, [this] { saveCheck(); });
        return;
    }

    // The row goes into the screen's list at once, and the cross-fade reload follows 0.2 s later.
    screen_.insertNotebookFirst(notebook);
    timers_.after(kReloadDelay, [this] { screen_.reloadFade(); });
    timers_.after(kCreationGuardDelay, [this] { saveCheck(); });
}

void NotebookManager::addFolderYes()
{
    if (!creationAllowed_)
        return;
    creationAllowed_ = false;

    screen_.dismissPopover();
    screen_.reportSignificantEvent();
    screen_.recordUsageEvent(QStringLiteral("Create Folder"));

    const QDateTime now = QDateTime::currentDateTime();
    kit::store::Object row = store_.create(entity::Folder);
    row.setDate(folder::creationDate, now);
    row.setText(folder::folderID, shell::store::newFolderID(store_.context(), now));
    row.setText(folder::title, orDefaultTitle(app_.padTitleNew));
    if (const kit::store::Status saved = store_.save(); !saved) {
        store_.remove(row);
        shell::store::reportSave(shell::store::Unsaved::NewFolder, saved);
        timers_.after(kCreationGuardDelay, [this] { saveCheck(); });
        return;
    }

    screen_.insertFolderFirst(row);
    timers_.after(kReloadDelay, [this] { screen_.reloadFade(); });
    timers_.after(kCreationGuardDelay, [this] { saveCheck(); });
}

// --- editing --------------------------------------------------------------------------------

bool NotebookManager::editnotebook(const QString& padID)
{
    // Fields are copied into the shared state that the editor reads when it loads.
    const kit::store::Object notebook = notebookWithKey(padID);
    if (!notebook)
        return false;
    app_.editNBColor = notebook.text(pad::padIcon);
    app_.editNBTitle = notebook.text(pad::Title);
    app_.lastedit = int(notebook.integer(pad::lastPage));
    app_.currentPadIndex = padID;
    app_.currentPadDate = notebook.date(pad::CreationDate);
    app_.padorfolder = 0;
    // editedKey_ is shared by editnotebook, editfolder and movenotebook, so whichever ran last
    // decides which row saveNBChanges() or moveToFolder() acts on.
    editedKey_ = padID;
    return true;
}

bool NotebookManager::editfolder(const QString& folderID)
{
    const kit::store::Object row = folderWithKey(folderID);
    if (!row)
        return false;
    app_.editNBTitle = row.text(folder::title);
    app_.currentPadDate = row.date(folder::creationDate);
    app_.padorfolder = 1;
    editedKey_ = folderID;
    return true;
}

void NotebookManager::saveNBChanges()
{
    screen_.dismissPopover();
    // Which kind of row to look up is decided by padorfolder as it stands when the save arrives.
    // addPad() and addFolder() also write it.
    const bool isFolder = app_.padorfolder != 0;
    kit::store::Object row = isFolder ? folderWithKey(editedKey_) : notebookWithKey(editedKey_);
    if (!row)
        return;
    // Snapshot taken before any setText so that a failed save can put the row back as it was.
    const auto before = isFolder ? shell::store::StoredValues(row, {folder::title})
                                 : shell::store::StoredValues(row, {pad::Title, pad::padIcon});
    if (isFolder) {
        // A title edited to "" is stored as "Title".
        row.setText(folder::title, orDefaultTitle(app_.editNBTitle));
    } else {
        row.setText(pad::Title, orDefaultTitle(app_.editNBTitle));
        // The editor hands back the cover it was given unless a colour was chosen, so an empty
        // value only comes from a notification posted without the editor: keep the cover then.
        if (!app_.editNBColor.isEmpty())
            row.setText(pad::padIcon, app_.editNBColor);
    }
    if (const kit::store::Status saved = store_.save(); !saved) {
        before.restore(row);
        shell::store::reportSave(isFolder ? shell::store::Unsaved::FolderChange : shell::store::Unsaved::NotebookChange,
                                 saved);
    }
    // Reloaded on failure too, so the screen shows the restored values.
    screen_.reloadFade();
}

// --- moving ---------------------------------------------------------------------------------

bool NotebookManager::movenotebook(const QString& padID)
{
    if (!notebookWithKey(padID))
        return false;
    app_.currentPadIndex = padID;
    editedKey_ = padID;
    return true;
}

void NotebookManager::moveToFolder()
{
    screen_.dismissPopover();
    // editedKey_ is the key movenotebook() stored when the folder list was opened.
    kit::store::Object notebook = notebookWithKey(editedKey_);
    // The folder may have been deleted while the list was up; the notebook then stays where it is.
    if (!notebook || !folderWithKey(app_.moveToFolder))
        return;
    moveNotebook(notebook, app_.moveToFolder);
}

void NotebookManager::movenotebookroot(const QString& padID)
{
    kit::store::Object notebook = notebookWithKey(padID);
    if (!notebook)
        return;
    // A null QVariant clears padFolderID, which files the notebook at the top level.
    moveNotebook(notebook, QVariant());
}

void NotebookManager::moveNotebook(kit::store::Object& notebook, const QVariant& folderID)
{
    // Only padFolderID is snapshotted, since it is the only field changed.
    const shell::store::StoredValues before(notebook, {pad::padFolderID});
    notebook.setValue(pad::padFolderID, folderID);
    if (const kit::store::Status saved = store_.save(); !saved) {
        before.restore(notebook);
        shell::store::reportSave(shell::store::Unsaved::NotebookMove, saved);
        return;
    }
    // The notebook is taken out of the list showing now, and a reload follows 0.2 s later.
    screen_.removeNotebook(notebook);
    timers_.after(kReloadDelay, [this] { screen_.reloadFade(); });
}

// --- deleting -------------------------------------------------------------------------------

namespace {
// Tags identify which question an alert answer belongs to.
constexpr int kFolderTag = 1;
constexpr int kNotebookTag = 2;
} // namespace

void NotebookManager::deletePadAsk(const QString& padID)
{
    // The key is read only when the answer arrives, so asking again before answering replaces the
    // notebook that will be deleted.
    padToDelete_ = padID;
    screen_.showAlert({QStringLiteral("DeletePad"), QStringLiteral("DeletePadMsg"), QStringLiteral("BuyAlertNo"),
                       QStringLiteral("ImportCompleteOK"), 1, kNotebookTag, true},
                      [this](int button) { alertViewClickedButtonAtIndex(kNotebookTag, button); });
}

void NotebookManager::deleteFolderAsk(const QString& folderID)
{
    folderToDelete_ = folderID;
    screen_.showAlert({QStringLiteral("DeleteFolder"), QStringLiteral("DeleteFolderMsg"), QStringLiteral("BuyAlertNo"),
                       QStringLiteral("ImportCompleteOK"), 1, kFolderTag, true},
                      [this](int button) { alertViewClickedButtonAtIndex(kFolderTag, button); });
}

void NotebookManager::alertViewClickedButtonAtIndex(int tag, int buttonIndex)
{
    // Index 1 is the destructive "ImportCompleteOK" button; 0, the cancel button, does nothing.
    if (buttonIndex != 1)
        return;
    if (tag == kFolderTag)
        deleteFolder();
    else if (tag == kNotebookTag)
        deletePad();
}

void NotebookManager::deletePad()
{
    if (deleting_)
        return;
    const kit::store::Object notebook = notebookWithKey(padToDelete_);
    if (!notebook)
        return;
    // The guard closes only once a row was found, so a missing key does not block the next
    // deletion.
    deleting_ = true;

    // The reset is scheduled before the store call, so the guard reopens after 0.5 s even if the
    // deletion fails.
    timers_.after(kDeleteGuardDelay, [this] { resetDeleting(); });
    if (const auto status = shell::store::deletePad(store_.context(), notebook); !status) {
        shell::store::reportSave(shell::store::Unsaved::Deletion, status);
        return;
    }
    screen_.removeNotebook(notebook);
    timers_.after(kReloadDelay, [this] { screen_.reloadFade(); });
}

void NotebookManager::deleteFolder()
{
    if (deleting_)
        return;
    const kit::store::Object row = folderWithKey(folderToDelete_);
    if (!row)
        return;
    deleting_ = true;

    // Copied because the delayed lambda runs 0.2 s later, when folderToDelete_ may already name
    // another folder.
    const QString folderID = folderToDelete_;
    timers_.after(kDeleteGuardDelay, [this] { resetDeleting(); });
    if (const auto status = shell::store::deleteFolder(store_.context(), row); !status) {
        shell::store::reportSave(shell::store::Unsaved::Deletion, status);
        return;
    }
    timers_.after(kReloadDelay, [this, folderID] {
        // When the open folder is the deleted one, the screen goes up a level instead of reloading
        // it.
        if (screen_.currentFolder() == folderID)
            screen_.parentFolder();
        else
            screen_.reloadFade();
    });
    screen_.removeFolder(folderID);
}

// --- pickers and Dropbox ----------------------------------------------------------------------

void NotebookManager::importPDFPopup()
{
    screen_.reportSignificantEvent();
    screen_.recordUsageEvent(QStringLiteral("Import From PDF"));
    screen_.dismissPopover();
    screen_.presentImportPicker(ImportPicker::DocumentsFolder);
}

void NotebookManager::importDropboxPopup()
{
    screen_.reportSignificantEvent();
    screen_.recordUsageEvent(QStringLiteral("Import From Dropbox"));
    screen_.presentImportPicker(ImportPicker::Dropbox);
    screen_.dismissPopover();
}

void NotebookManager::linkDropbox()
{
    screen_.dismissPopover();
    // The link screen is presented 0.5 s after the popover is dismissed.
    timers_.after(kDropboxLinkDelay, [this] { screen_.presentDropboxLink(); });
}

// --- PDF import -----------------------------------------------------------------------------

void NotebookManager::importPDF()
{
    // The file is taken now: the next file handed over replaces `launchURL` before this one starts.
    pendingImports_.push_back(app_.launchURL);
    // The file is already queued, so a running or scheduled import will reach it through
    // nextImport(). For example, with three files handed over quickly, the first schedules
    // importPDF2() and the other two wait.
    if (job_ || importScheduled_)
        return;
    importScheduled_ = true;
    showImportOverlay();
    // The timer id is kept so cancelImports() can stop an import that has not started yet.
    importTimer_ = timers_.after(kImportDelay, [this] { importPDF2(); });
}

// The empty progress (0 of 0) shows the overlay with no bar.
void NotebookManager::showImportOverlay()
{
    // Its Cancel is there from the first moment, before the file is even opened.
    screen_.showImportProgress(0, 0, [this] { cancelImports(); });
}

void NotebookManager::importPDF2()
{
    // Cleared first, so that nextImport() can schedule again once this job ends.
    importScheduled_ = false;
    if (job_ || pendingImports_.empty())
        return;
    const QString url = pendingImports_.front();
    pendingImports_.pop_front();
    const QDateTime now = QDateTime::currentDateTime();
    // The job holds the key reserved until it is gone: a notebook made meanwhile gets another.
    const QString padID = shell::store::newPadID(store_.context(), now);
    // The job is filed under the folder open when it starts, not the one open when the file was
    // handed over.
    job_ = std::make_unique<PdfImportJob>(store_, url, padID, now, screen_.currentFolder(), importLimits_);
    QObject::connect(job_.get(), &PdfImportJob::progress, [this](int done, int total) {
        // An empty onCancel keeps the Cancel set by showImportOverlay().
        screen_.showImportProgress(done, total, {});
    });
    QObject::connect(job_.get(), &PdfImportJob::finished, [this, url](const PdfImportJob::Outcome& outcome) {
        // Only a successful outcome inserts a row; a cancel posts the failure notification without
        // showing an alert.
        if (outcome.error == ImportError::None) {
            screen_.insertNotebookFirst(*outcome.pad);
            timers_.after(kReloadDelay, [this] { screen_.reloadTable(); });
            kit::postNotification(kImportPDFDone);
        } else if (outcome.error == ImportError::Cancelled) {
            kit::log(QStringLiteral("PDF import cancelled: %1").arg(url));
            kit::postNotification(kImportPDFFailed);
        } else {
            importFailed(url, outcome.error, outcome.status);
        }
        // The job emits from inside its own call: it goes once that has returned.
        timers_.after(0, [this] {
            job_.reset();
            nextImport();
        });
    });
    if (const ImportError e = job_->start(); e != ImportError::None) {
        // When start() fails, finished is not connected to any run, so the job is dropped here and
        // the queue moves on right away.
        job_.reset();
        importFailed(url, e, {});
        nextImport();
    }
}

void NotebookManager::cancelImports()
{
    // Measured before the queue is cleared; it tells whether anything was waiting even with no job
    // running.
    const bool waiting = !pendingImports_.empty() || importScheduled_;
    pendingImports_.clear();
    if (job_) {
        job_->cancel(); // reports Cancelled; its end takes the overlay away
        return;
    }
    if (waiting) {
        // Stops the pending importPDF2(), so nothing starts after the cancel.
        timers_.cancel(importTimer_);
        importScheduled_ = false;
        kit::log(QStringLiteral("PDF import cancelled before it began"));
        screen_.removeImportProgress();
        kit::postNotification(kImportPDFFailed);
    }
}

qint64 NotebookManager::importReaderProcessId() const
{
    // 0 when no job is running.
    return job_ ? job_->readerProcessId() : 0;
}

void NotebookManager::cleanUpInterruptedImport()
{
    if (cleanUpUnfinishedImport(store_))
        kit::log(QStringLiteral("Removed what an interrupted PDF import left"));
}

void NotebookManager::importFailed(const QString& url, ImportError error, const kit::store::Status& status)
{
    // The store status is appended only when it reports a failure, for example "PDF import refused
    // (key): url (description)".
    kit::log(QStringLiteral("PDF import refused (%1): %2%3")
                 .arg(importErrorMessageKey(error), url,
                      status ? QString() : QStringLiteral(" (%1)").arg(kit::store::describe(status))));
    // The alert is not left under the overlay: the next file, if any, shows it again.
    screen_.removeImportProgress();
    // Error-styled, single "OK" button, tag 0, and no answer handler.
    AlertRequest alert{QStringLiteral("ImportPDFFailed"), importErrorMessageKey(error), QStringLiteral("OK"), QString(), 1, 0};
    // Files handed over together are refused one by one: each alert names its own.
    alert.messageText = kit::localized(QStringLiteral("ImportPDFFileRefused"))
                            .arg(importFileName(url), kit::localized(alert.messageKey));
    screen_.showAlert(alert, {});
    kit::postNotification(kImportPDFFailed);
}

void NotebookManager::nextImport()
{
    // A job or a scheduled start already exists; its end calls back here.
    if (job_ || importScheduled_)
        return;
    if (pendingImports_.empty()) {
        // The overlay is removed 0.5 s later, and only if no new file started in the meantime.
        timers_.after(kImportOverlayDelay, [this] {
            if (!job_ && !importScheduled_)
                screen_.removeImportProgress();
        });
        return;
    }
    // Each following file gets the overlay and the 0.1 s delay again, just as the first one did in
    // importPDF().
    importScheduled_ = true;
    showImportOverlay();
    importTimer_ = timers_.after(kImportDelay, [this] { importPDF2(); });
}

} // namespace notebooks
