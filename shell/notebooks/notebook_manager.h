#pragma once
// The library's operations that change the set of notebooks and folders: creating them from the
// new-notebook popover, applying the notebook editor's result, moving a notebook into a folder or
// back to the top level, deleting a notebook or folder after the user confirmed, turning a PDF file
// into a notebook, and opening the import pickers and the Dropbox link screen.
//
// The library screen (RootViewController) owns one NotebookManager and its lists of rows; the
// manager changes the store and tells the screen what to show through LibraryScreen. It reads and
// writes the shared editing state of the application delegate (TessaronAppDelegate is one). The dialogs
// (AddPadViewController, EditNBViewController, MoveToFolder) talk to it only through the shared
// editing state of the application delegate and the notifications listed below, which the screen
// routes here with registerObservers().
//
// Every change is saved at once. A change that cannot be saved is told to the user
// (shell::store::reportSave) and taken back, so the library never shows what the store does not
// hold.
//
// Every notebook or folder the user acts on is named by its key (`PadID`, `folderID`), taken when
// the user tapped its tile and looked up again in the store when the action is carried out, never
// by its position in a list that may change while a popover or a question is up. A key that no
// longer names a row ends the action without a change.
//
// Delays (reload after a creation, guard resets, the import's second half) run on the kit clock
// and are cancelled when the manager goes away. Main thread only.

#include "kit/foundation/clock.h"

#include "kit/graphics/pdf_reader.h"
#include "shell/notebooks/pdf_import.h"

#include <QSize>
#include <QVariant>
#include <QString>

#include <deque>
#include <memory>

#include <functional>

struct SharedEditingState;

namespace kit {
class Observers;
namespace store {
class Object;
class Store;
} // namespace store
} // namespace kit

namespace notebooks {

class PdfImportJob;

// Popover sizes, in points, for the screen's one popover slot.
inline constexpr QSize kAddPadPopoverSize{300, 440};
inline constexpr QSize kEditNotebookPopoverSize{400, 300};
inline constexpr QSize kEditFolderPopoverSize{400, 180};
inline constexpr QSize kMoveToFolderPopoverSize{400, 300};

// A CustomAlertView to show: localisation keys (an empty key leaves that part out; "OK" is used
// as it stands), the look (0 plain, 1 error, 2 success) and the tag the answer comes back with.
struct AlertRequest {
    QString titleKey;
    QString messageKey;
    QString cancelButtonKey;
    QString otherButtonKey; // empty: a single button
    int style = 0;
    int tag = 0;
    bool destroys = false; // the other button deletes: Return never presses it
    // Shown as it stands in place of the text of messageKey, which still says which message it is:
    // a message that names what the user gave (a file).
    QString messageText = {};
};

enum class ImportPicker { DocumentsFolder, Dropbox };

// What the manager asks of the library screen.
class LibraryScreen {
public:
    virtual ~LibraryScreen() = default;

    // `currentFolder`: the open folder's `folderID`, "" at the top level.
    virtual QString currentFolder() const = 0;

    // `padArray` / `folderArray` changes. The row handed over is a main-context row of the store.
    virtual void insertNotebookFirst(const kit::store::Object& pad) = 0;
    virtual void insertFolderFirst(const kit::store::Object& folder) = 0;
    // Removes that notebook from the list, if it is there.
    virtual void removeNotebook(const kit::store::Object& pad) = 0;
    virtual void removeFolder(const QString& folderID) = 0;

    // `reloadFade` (cross-fade reload), a plain reload of the table, and `parentFolder`.
    virtual void reloadFade() = 0;
    virtual void reloadTable() = 0;
    virtual void parentFolder() = 0;

    // Closes the popover shown from the library, if any.
    virtual void dismissPopover() = 0;

    // The import's own "ImportingPDF" overlay, over whatever screen is in front: pages stored of
    // the total (no bar while the total is 0), with a Cancel that calls onCancel (one given later
    // replaces it; none keeps it). removeImportProgress() takes it away; nothing else does.
    virtual void showImportProgress(int done, int total, std::function<void()> onCancel) = 0;
    virtual void removeImportProgress() = 0;

    // Shows a CustomAlertView; onButton (may be empty) gets the index of the tapped button, the
    // cancel button being 0 and the other button 1.
    virtual void showAlert(const AlertRequest& alert, std::function<void(int buttonIndex)> onButton) = 0;

    // Presents the Documents-folder or Dropbox PDF picker as a form sheet (cover-vertical,
    // animated) on the navigation controller.
    virtual void presentImportPicker(ImportPicker picker) = 0;
    // Asks the Dropbox client to show its account-link screen over the library.
    virtual void presentDropboxLink() = 0;

    // The application delegate's usage event and significant-event report.
    virtual void recordUsageEvent(const QString& name) = 0;
    virtual void reportSignificantEvent() = 0;
};

// Notifications: posted by the dialogs, observed through registerObservers().
inline constexpr const char* kAddPadYes = "addPadYes";
inline constexpr const char* kAddFolderYes = "addFolderYes";
inline constexpr const char* kFinishEditNB = "finishEditNB";
inline constexpr const char* kMoveToFolder = "moveToFolder";
inline constexpr const char* kImportPDF = "importPDF";
inline constexpr const char* kImportPDFPopup = "importPDFPopup";
inline constexpr const char* kImportDropboxPopup = "importDropboxPopup";
inline constexpr const char* kLinkDropbox = "linkDropbox";
// Posted by the import: "importPDFDone" when a notebook was made, "importPDFFailed" when the file
// made none (the user has been shown why). An open page editor takes either as the end of the
// import it is showing an overlay for.
inline constexpr const char* kImportPDFDone = "importPDFDone";
inline constexpr const char* kImportPDFFailed = "importPDFFailed";

class NotebookManager {
public:
    // None of the three is owned; all outlive the manager. state is the application delegate's
    // shared editing state.
    NotebookManager(LibraryScreen& screen, kit::store::Store& store, SharedEditingState& state);
    ~NotebookManager();
    NotebookManager(const NotebookManager&) = delete;
    NotebookManager& operator=(const NotebookManager&) = delete;

    // Registers this manager's notification handlers ("addPadYes" -> addPadYes() and so on, the
    // eight names above that the dialogs and pickers post) under observers, which the screen owns.
    void registerObservers(kit::Observers& observers);

    // Guards. The creation guard lets one creation through and is set again by saveCheck() 0.2 s
    // after it; the screen calls libraryDidLoad() when its view loads (the guard opens). The
    // delete guard blocks a second deletion until resetDeleting() runs 0.5 s after one.
    void libraryDidLoad();
    void saveCheck();
    void resetDeleting();
    bool creationAllowed() const { return creationAllowed_; }
    bool deleting() const { return deleting_; }

    // Before the screen opens a dialog. The screen opens the popover itself (only when none is
    // visible; a tap while one is shown only dismisses it), after calling these, which write the
    // shared editing state whether or not the popover then opens.
    void addPad();                                 // `padorfolder` := 0
    void addFolder();                              // `padorfolder` := 1
    // Hand the notebook / folder to the editor and remember it as the edited one. False (and
    // nothing written) when the key names no row.
    bool editnotebook(const QString& padID);
    bool editfolder(const QString& folderID);
    // `currentPadIndex` := padID, remembered for moveToFolder(). False when no such notebook.
    bool movenotebook(const QString& padID);

    // Moves the notebook to the top level at once; it leaves the open folder's list.
    void movenotebookroot(const QString& padID);

    // Ask for confirmation; a confirmed answer deletes the notebook (folder) named here.
    void deletePadAsk(const QString& padID);
    void deleteFolderAsk(const QString& folderID);
    // The confirmation's answer: button 1 on tag 1 deletes the asked folder, on tag 2 the asked
    // notebook; anything else does nothing.
    void alertViewClickedButtonAtIndex(int tag, int buttonIndex);
    void deletePad();
    void deleteFolder();

    // Notification handlers.
    void addPadYes();
    void addFolderYes();
    void saveNBChanges();
    void moveToFolder();
    void importPDFPopup();
    void importDropboxPopup();
    void linkDropbox();
    // Queues the file named by `launchURL` now; shows the import's overlay with its Cancel at once
    // and runs importPDF2() 0.1 s later unless an import is already running (the queue follows
    // it). Every file queued is imported once, in the order it came.
    void importPDF();
    // Starts importing the first queued file as a "PDF" notebook, one page per PDF page, read and
    // drawn in the PDF reader helper with progress and Cancel. A file that is not a local regular
    // file, cannot be read as a PDF, has no pages, too many pages or a page of an unreasonable
    // size, that the reader crashes on or does not get through within its time limit, or a page
    // that cannot be saved, makes no notebook: the user sees an error alert and "importPDFFailed"
    // is posted instead of "importPDFDone" (also after a Cancel, without an alert).
    void importPDF2();
    // The overlay's Cancel: the import under way stops at once and the files waiting behind it are
    // dropped.
    void cancelImports();
    bool isImporting() const { return job_ != nullptr || importScheduled_; }
    // Removes what an import cut short by a crash left (called when the library loads).
    void cleanUpInterruptedImport();
    // The time limits of the PDF reader (tests shorten them).
    void setImportLimits(const kit::PdfReader::Limits& limits) { importLimits_ = limits; }
    // The reader helper's process of the import under way, else 0.
    qint64 importReaderProcessId() const;

private:
    void importFailed(const QString& url, ImportError error, const kit::store::Status& status);
    void showImportOverlay();
    void nextImport();
    // Files the notebook under folderID (no value: the top level); when that cannot be stored the
    // notebook stays where it was and the user is told.
    void moveNotebook(kit::store::Object& notebook, const QVariant& folderID);
    kit::store::Object notebookWithKey(const QString& padID);
    kit::store::Object folderWithKey(const QString& folderID);

    LibraryScreen& screen_;
    kit::store::Store& store_;
    SharedEditingState& app_;
    bool creationAllowed_ = true;
    bool deleting_ = false;
    // Keys remembered for the edit, move and delete answers.
    QString editedKey_;
    QString padToDelete_;
    QString folderToDelete_;
    std::deque<QString> pendingImports_;
    bool importScheduled_ = false;
    kit::TimerId importTimer_ = 0;
    kit::PdfReader::Limits importLimits_;
    std::unique_ptr<PdfImportJob> job_;
    kit::Timers timers_;
};

} // namespace notebooks
