#pragma once
// The places where screens and services built elsewhere plug into the library. The library decides
// when each of them is due (which notebook opens, whether a sync or backup is due, which
// maintenance passes and first-use screens a load schedules, when the lock shows); what then
// happens belongs to their own code, which fills these hooks once at start-up (the application's
// entry point does). A hook left empty is skipped: the library keeps working without it.
//
// The hooks are process-wide, like the library itself. Tests fill them with stubs and reset them.

#include "shell/library/load_schedule.h"

#include <functional>
#include <memory>

class QObject;
class QWidget;

namespace kit::ui {
class ImageView;
class ViewController;
}
namespace notebooks {
enum class ImportPicker;
}

class RootViewController;

namespace library {

using ScreenFactory = std::function<std::unique_ptr<kit::ui::ViewController>()>;

// What the lock needs of the library, and all it reaches: the view its cover lies over, the cover
// itself, the screen that presents the library's sheets, the library's popover, and an object whose
// life its delayed calls share (they go when the library goes).
class LockSurface {
public:
    virtual QWidget* lockCoverParent() = 0;
    virtual kit::ui::ImageView* lockbg() const = 0;
    virtual void setLockbg(kit::ui::ImageView* cover) = 0;
    virtual kit::ui::ViewController* sheetHost() = 0;
    virtual void dismissPopover() = 0;
    virtual QObject* lockLifetime() = 0;

protected:
    ~LockSurface() = default;
};

struct LibraryHooks {
    // ---- screens the library opens ----
    // The page editor for the notebook the shared editing state names (pushed on the stack).
    ScreenFactory makePageEditor;
    // The toolbar's form sheets: backup and sync, preferences, help.
    ScreenFactory makeSyncScreen;
    ScreenFactory makePasswordSettings;
    ScreenFactory makeSupport;
    // The welcome screen and the stylus announcement.
    std::function<std::unique_ptr<kit::ui::ViewController>(FirstUseScreen)> makeFirstUseScreen;
    // The popovers of the tiles and the add button (new notebook or folder, edit, move); the
    // notebook operations' own dialogs when empty.
    ScreenFactory makeAddPadDialog;
    ScreenFactory makeEditDialog;
    ScreenFactory makeMoveToFolderDialog;
    // The two PDF pickers, presented as form sheets.
    std::function<std::unique_ptr<kit::ui::ViewController>(notebooks::ImportPicker)> makeImportPicker;

    // ---- the toolbar's popover and sheet buttons that open other screens ----
    std::function<void(RootViewController&)> showTask;
    std::function<void(RootViewController&)> search;

    // ---- maintenance passes: the start operation of one pass ----
    std::function<void(RootViewController&, MaintenancePass)> startMaintenancePass;

    // ---- the lock cover and the lock screen ----
    std::function<void(LockSurface&)> showLock;       // at load (when locked), "didEnterBackground"
    std::function<void(LockSurface&)> askForPassword; // "didBecomeActive"
    std::function<void(LockSurface&)> lockOff;        // "lockOff"

    // ---- Dropbox ----
    // Whether an account is linked (the shared Dropbox session's answer when empty).
    std::function<bool()> dropboxLinked;
    // The application's Dropbox service: upload the queued notebooks; decide and start a backup.
    std::function<void()> autosync;
    std::function<void()> backupSQLite;
    // Shows the Dropbox account-link screen over the library.
    std::function<void(RootViewController&)> presentDropboxLink;
};

// The hooks in use.
LibraryHooks& hooks();
// Empties every hook (tests).
void resetHooks();

} // namespace library
