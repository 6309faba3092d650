#pragma once
// The library screen: the strip of folders at the top and the notebooks of the top level or of the
// open folder as a grid of cover tiles below it (4 a row upright, 5 turned), with the "+" tiles
// that make new ones. Its toolbar leads to backup and sync, preferences, help, tasks, search and
// the two orders; while a Dropbox upload runs it shows a progress bar there. Tapping a notebook
// opens it in the page editor. Each time the screen comes back it runs the Dropbox check; when it
// loads it schedules the one-time maintenance passes and first-use screens.
//
// The lists it shows (padArray, folderArray) are rows of the store's main context. Every tile acts
// on the notebook or folder it was built for, found again by its key when the action runs; nothing
// is looked up by a tile's position in a list that may have changed since (an import puts a new
// notebook first). The changes to notebooks and folders (create, edit, move, delete, import) are
// the NotebookManager's; this screen owns the lists, the tiles and the popover slot they use.
//
// The decisions live in plain code beside it (library_grid.h, library_order.h, dropbox_check.h,
// library_flags.h, load_schedule.h); screens of other parts plug in through library_hooks.h.
// Main thread only; the screen lives as long as the navigation controller holding it.

#include "kit/foundation/clock.h"
#include "kit/foundation/notification_center.h"
#include "kit/store/object.h"
#include "kit/ui/activity_overlay.h"
#include "kit/ui/image_view.h"
#include "kit/ui/table_view.h"
#include "kit/ui/view_controller.h"
#include "shell/library/library_flags.h"
#include "shell/library/library_hooks.h"
#include "shell/library/library_order.h"
#include "shell/library/notebook_list.h"
#include "shell/notebooks/notebook_manager.h"

#include <QPointer>
#include <QProgressBar>

#include <memory>
#include <vector>

class TessaronAppDelegate;

namespace kit::ui {
class BarButtonItem;
class ImageView;
class PopoverController;
class ScrollView;
class View;
} // namespace kit::ui

class RootViewController : public kit::ui::ViewController,
                           public notebooks::LibraryScreen,
                           public library::LockSurface,
                           private kit::ui::TableViewDataSource {
    Q_OBJECT
public:
    // Delays of the screen's timed steps, in seconds.
    static constexpr double kOpenDelay = 0.1;        // tap -> the editor is pushed
    static constexpr double kOpenGuard = 2.0;        // further notebook taps are ignored
    static constexpr double kFolderDelay = 0.1;      // tap -> a folder opens or closes
    static constexpr double kCheckDelay = 0.1;       // appearing -> the Dropbox check
    static constexpr double kProgressInterval = 1.0; // refresh of the upload progress bar
    static constexpr double kFirstUseDelay = 0.8;
    static constexpr double kMaintenanceDelay = 0.1;
    static constexpr double kLockDelay = 0.1;

    // app: the shared editing state, the store and the usage reports. Not owned.
    explicit RootViewController(TessaronAppDelegate& app, QObject* parent = nullptr);
    ~RootViewController() override;

    // ---- the lists ----
    const library::NotebookList& padArray() const { return padArray_; }
    const std::vector<kit::store::Object>& folderArray() const { return folderArray_; }
    QString currentFolder() const override { return currentFolder_; }
    library::LibraryOrder libraryOrder() const { return order_; }
    bool isEditing() const { return editMode_.editing(); }
    // Tiles a row in the current orientation.
    int columns() const;

    // ---- tiles ----
    // Opens the notebook with that key (a cover tile's tap): ignored for 2.0 s after another.
    void viewPad(const QString& padID);
    void allowPadOpenReset();
    // "searchResultSelected": opens the notebook and page the search put in the shared state.
    void navigateFromSearch();
    // Opens the folder with that key, or closes it when it is the open one (a folder tile's tap).
    void viewFolder(const QString& folderID);
    void parentFolder() override;
    // The notebook and folder tiles' buttons; each goes to the NotebookManager and the popover slot.
    void addPad();        // the navigation bar's add button
    void addPadButton();  // the "+" notebook tile
    void addFolderButton();
    void editnotebook(const QString& padID);
    void editfolder(const QString& folderID);
    void movenotebook(const QString& padID);
    void movenotebookroot(const QString& padID);
    void deletePadAsk(const QString& padID);
    void deleteFolderAsk(const QString& folderID);

    // ---- orders, reloads, edit mode ----
    void orderByDate();
    void orderByTitle();
    void orderByDate2();
    void orderByTitle2();
    void fadeIn();
    void reloadFade() override;
    void reloadTable() override;
    void enableEditing();

    // ---- toolbar and its screens ----
    void showSync();
    void showPassword();
    void support();
    void showTask();
    void search();
    void setToolbarGray();
    void setToolbarBrown();

    // ---- Dropbox ----
    void checkUpdate();
    void progressView();
    void progressUpdate();
    void removeProgressView();
    bool isShowingProgress() const { return !progressItems_.isEmpty(); }
    // The upload progress bar while shown (value 0 to 1000).
    QProgressBar* progressBar() const { return progressBar_; }

    // ---- activity, guards, the popover slot ----
    // "removeActivity": takes away the library's overlays that wait for it, the one of a notebook
    // being opened (the editor posts it when it has loaded) and "Autosyncing" (the sync run posts it
    // when its PDFs are made); the overlays of other work stay.
    void removeActivity();
    void saveCheck();
    kit::ui::PopoverController* popoverController() const { return popoverController_.get(); }
    // Opens `dialog` in the popover slot from a toolbar item, or only dismisses the one shown; the
    // popover is sized `size`.
    void openPopoverFromBarItem(std::unique_ptr<kit::ui::ViewController> dialog, QSizeF size,
                                kit::ui::BarButtonItem* item);

    // ---- library::LockSurface: the lock cover (the lock's own code puts it up and takes it down) ----
    QWidget* lockCoverParent() override;
    kit::ui::ImageView* lockbg() const override { return lockbg_; }
    void setLockbg(kit::ui::ImageView* cover) override { lockbg_ = cover; }
    kit::ui::ViewController* sheetHost() override;
    QObject* lockLifetime() override { return this; }

    // ---- the views, for the lock cover, overlays and tests ----
    kit::ui::TableView* tableView() const { return table_; }
    kit::ui::ScrollView* folderScroll() const { return folderScroll_; }
    notebooks::NotebookManager& notebookManager() { return *manager_; }

    // ---- notebooks::LibraryScreen ----
    void insertNotebookFirst(const kit::store::Object& pad) override;
    void insertFolderFirst(const kit::store::Object& folder) override;
    void removeNotebook(const kit::store::Object& pad) override;
    void removeFolder(const QString& folderID) override;
    void dismissPopover() override;
    // The import's overlay is laid over whatever screen is in front (the editor when a file comes
    // while a notebook is open), its bar counting pages, its Cancel stopping the import.
    void showImportProgress(int done, int total, std::function<void()> onCancel) override;
    void removeImportProgress() override;
    // The PDF import's overlay while shown.
    kit::ui::ActivityOverlay* importOverlay() const { return importOverlay_.get(); }
    void showAlert(const notebooks::AlertRequest& alert, std::function<void(int buttonIndex)> onButton) override;
    void presentImportPicker(notebooks::ImportPicker picker) override;
    void presentDropboxLink() override;
    void recordUsageEvent(const QString& name) override;
    void reportSignificantEvent() override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void willAnimateRotationToInterfaceOrientation(kit::ui::InterfaceOrientation to, double duration) override;

private:
    // kit::ui::TableViewDataSource
    int numberOfRows(kit::ui::TableView& table) override;
    double heightForRow(kit::ui::TableView& table, int row) override;
    void fillCell(kit::ui::TableView& table, int row, kit::ui::TableViewCell& cell) override;
    void didEndDisplayingCell(kit::ui::TableView& table, int row, kit::ui::TableViewCell& cell) override;

    enum class Dialog { AddPad, Edit, MoveToFolder };
    // The popover dialogs: the notebook operations' own, unless a hook replaces them.
    std::unique_ptr<kit::ui::ViewController> makeDialog(Dialog dialog);
    bool dropboxLinked() const;
    void registerObservers();
    void buildNavigationItems();
    QList<kit::ui::BarButtonItem*> makeToolbarItems(bool withProgress);
    void applyBarLook(const QColor& tint, const QString& picture);
    void fillFolderRow(kit::ui::TableViewCell& cell);
    void fillNotebookRow(int row, kit::ui::TableViewCell& cell);
    // Whether a tile built now carries a delete badge: while editing, and during the fade-out only
    // in the reload that plays it (a row scrolled into view then shows none).
    bool badgeWanted() const;
    // A badge of a reload fades in (or out); one of a row scrolled into view shows at once.
    void placeBadge(QWidget* badge);
    // Refills padArray with the notebooks of the current folder and folderArray with every folder,
    // both in the library order (folders only when withFolders).
    void refillLists(bool withFolders);
    kit::store::Object notebookWithKey(const QString& padID) const;
    kit::store::Object folderWithKey(const QString& folderID) const;
    // Opens `dialog` in the popover slot beside the tile's button of that name (it follows the
    // button when the screen turns), or only dismisses the one shown; the popover is sized `size`.
    void openPopover(std::unique_ptr<kit::ui::ViewController> dialog, QSizeF size, const QString& tileName);
    void presentFormSheet(std::unique_ptr<kit::ui::ViewController> screen, bool coverVertical);
    // Pushes a new page editor for the notebook the shared state names.
    void pushEditor();

    TessaronAppDelegate& app_;
    std::unique_ptr<notebooks::NotebookManager> manager_;
    library::NotebookList padArray_;
    std::vector<kit::store::Object> folderArray_;
    QString currentFolder_;
    library::LibraryOrder order_ = library::LibraryOrder::Title;
    library::EditMode editMode_;
    library::HoldOff openGuard_{kOpenGuard};

    kit::ui::View* container_ = nullptr;
    kit::ui::TableView* table_ = nullptr;
    kit::ui::ScrollView* folderScroll_ = nullptr;
    // The strip's tiles are built again at the next fill of the folder row after a reload; a folder
    // row that only scrolled back into view gets the strip as it was.
    bool folderStripStale_ = true;
    // True while the table reloads (as opposed to filling rows that scroll into view).
    bool reloading_ = false;
    QPointer<kit::ui::ImageView> lockbg_;
    QPointer<kit::ui::ImageView> fadePicture_;
    std::unique_ptr<kit::ui::PopoverController> popoverController_;
    kit::ui::BarButtonItem* editItem_ = nullptr;
    kit::ui::BarButtonItem* addItem_ = nullptr;
    QList<kit::ui::BarButtonItem*> normalItems_;
    QList<kit::ui::BarButtonItem*> progressItems_;
    QPointer<QProgressBar> progressBar_;
    // The library's own overlays: a notebook being opened, the sync run's PDFs, the PDF import.
    kit::ui::OwnedActivityOverlay openOverlay_;
    kit::ui::OwnedActivityOverlay syncOverlay_;
    kit::ui::OwnedActivityOverlay importOverlay_;
    kit::TimerId dbUploadTimer_ = 0;

    kit::Observers observers_;
    kit::Timers timers_;
};
