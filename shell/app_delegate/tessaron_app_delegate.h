#pragma once
// The application delegate: it launches the application (store, service clients, the library
// inside a navigation controller, the visual style), answers its life-cycle events and the URLs
// given to it, and holds the shared editing state through which
// the screens hand data to one another.
//
// Every screen reaches it with TessaronAppDelegate::shared() (or appDelegate()), reads and writes
// the SharedEditingState members on it, and uses store() for the notebook store. All on the main
// thread.
//
// Launch, in this order: the pasteboard's change count; push, analytics, rating and crash-report clients;
// remote notifications; observers of "setToolbarGray", "setToolbarBrown" and the pasteboard; the
// accessory notifications; the store; the library inside the navigation controller; the "UIStyle"
// look; the window; the shared state's launch values and the badge; a launch file handed to the
// PDF import 0.3 s later; the Dropbox session; the usage event "Open".

#include "kit/foundation/clock.h"
#include "kit/foundation/notification_center.h"
#include "kit/store/store.h"
#include "kit/ui/application.h"
#include "shell/app_delegate/app_environment.h"
#include "shell/app_delegate/shared_editing_state.h"

#include <QPointer>

#include <deque>
#include <filesystem>
#include <system_error>
#include <memory>
#include <optional>

namespace kit::ui {
class AlertView;
class ImageView;
class NavigationController;
class Window;
} // namespace kit::ui

class TessaronAppDelegate : public kit::ui::ApplicationDelegate, public SharedEditingState {
public:
    // Names of the notifications it posts.
    static constexpr const char* kDidBecomeActive = "didBecomeActive";
    static constexpr const char* kDidEnterBackground = "didEnterBackground";
    // The window lost the focus (the application stays in the foreground): the open page is written.
    static constexpr const char* kWillResignActive = "willResignActive";
    static constexpr const char* kImportPDF = "importPDF";
    static constexpr const char* kIPenConnected = "iPenConnected";
    static constexpr const char* kIPenDisconnected = "iPenDisconnected";
    // ... and observes.
    static constexpr const char* kSetToolbarGray = "setToolbarGray";
    static constexpr const char* kSetToolbarBrown = "setToolbarBrown";

    // The store-copy hand-over from another edition of the application.
    static constexpr const char* kImportDatabasePath = "/importDatabase";
    static constexpr const char* kCopyPasteboardName = "InkwrightCopySQLITE";
    static constexpr const char* kCopyPasteboardType = "com.harbelmoorstudio.InkwrightData.data";
    // The pen accessory's protocol.
    static constexpr const char* kIPenProtocol = "com.cregleipen.myProtocol";

    static constexpr double kImportNotifyDelay = 0.3;
    static constexpr double kExitAfterImport = 5.0;
    // After the window shows, the full check of the store starts (off the main thread).
    static constexpr double kIntegrityCheckDelay = 2.0;

    explicit TessaronAppDelegate(AppEnvironment environment);
    ~TessaronAppDelegate() override;

    // The delegate of the running application (the one made last), or null.
    static TessaronAppDelegate* shared();

    // ---- life cycle ----
    bool didFinishLaunchingWithOptions(const kit::ui::LaunchOptions& options) override;
    void applicationDidBecomeActive() override;
    void applicationWillResignActive() override;
    void applicationDidEnterBackground() override;
    void applicationWillTerminate() override;
    void didRegisterForRemoteNotificationsWithDeviceToken(const QByteArray& token) override;
    void didReceiveRemoteNotification(const QVariantMap& message) override;

    // ---- URLs ----
    // "/importDatabase" asks whether to take over the store handed over; the Dropbox session's own
    // URLs finish its link; no URL answers false; any other URL goes to the PDF import at once.
    bool handleOpenURL(const QUrl& url) override;
    // The answer to the store-copy question: 1 ("ImportAlertYes") takes the store over when the
    // question is pending; any other answer leaves everything as it is.
    void alertViewClickedButtonAtIndex(int buttonIndex);
    bool isImportPending() const { return importPending_; }
    // A file to import: logged, and handed to the PDF import ("importPDF" with `launchURL`) at once,
    // or after the launch file once the launch delay has passed.
    void openFile(const QUrl& url);

    // ---- accessory, style, pasteboard ----
    void penConnected(const ConnectedAccessory& accessory);
    void penDisconnected(const ConnectedAccessory& accessory);
    void setToolbarGray();
    void setToolbarBrown();
    void pasteboardChangedNotification();
    int rememberedChangeCount() const { return changeCount_; }

    // ---- for every screen ----
    // The text outside "<" ... ">" runs, each kept run without the white space and line breaks it
    // starts with; text after a "<" with no ">" after it is dropped; a lone ">" stays.
    static QString stripTags(const QString& text);
    static std::optional<QString> stripTags(const std::optional<QString>& text);
    // Records a usage event with analytics and leaves it as a crash-report breadcrumb.
    void logUsageEvent(const QString& name);
    // Tells the rating client the user did something significant (never prompting right then).
    void logSignificantEvent();
    void postImportNotify();
    // Ends the process (status 0).
    void exit();
    // 0 when the store in use is Documents/Tessaron.sqlite, 1 when it is the Application Support
    // copy.
    int sqliteStoredWhere() const;
    // True when the store could not be opened at launch (the application only shows why and quits).
    bool isStoreUnusable() const { return storeUnusable_; }
    // Whether the application may end now: true when everything is stored. Otherwise it asks the
    // user (Try Again / Quit Anyway) and answers false; the answer closes the window again.
    bool mayQuit();

    kit::store::Store& store() { return store_; }
    kit::ui::Window* window() const { return window_.get(); }
    kit::ui::NavigationController* navigationController() const { return navigationController_.get(); }
    // The full-window background behind the navigation controller; null for a "UIStyle" other
    // than 0 and 1.
    kit::ui::ImageView* bgImageHome() const { return bgImageHome_; }

private:
    void applyVisualStyle(int style);
    // The hand-over itself once the user agreed; false (and nothing changed) when the data was
    // unusable or the store could not be replaced.
    bool importHandedOverStore();
    void showImportFailed();
    // Steps 9 to 16 of the launch, once the store is open.
    void launchWithStore(const kit::ui::LaunchOptions& options, int style);
    // Try Again of the alert below: opens the store once more, and the launch goes on when it opens.
    void retryOpeningStore();
    // The store could not be opened: an alert that says what failed, which file and what to do,
    // whose buttons quit or try again (Return). Nothing else of the application starts meanwhile.
    void showStoreUnusable(const kit::store::Status& status, const std::filesystem::path& file);
    void showUnsavedWork(const kit::store::Status& status);
    // The outcome of the full check of the store that runs after launch.
    void storeChecked(const kit::store::Status& status);
    bool storeOpenedHere() const;
    void releaseHeldFiles();

    AppEnvironment env_;
    kit::store::Store store_;
    std::filesystem::path storePath_;
    bool storeReplaced_ = false;
    bool storeUnusable_ = false;
    // The launch's, kept for a launch that waits for the store to open.
    kit::ui::LaunchOptions launchOptions_;
    bool quitConfirmed_ = false;
    QPointer<kit::ui::AlertView> unsavedWorkAlert_;
    // True from launch and from entering the background until the next activation.
    bool returningFromBackground_ = true;
    std::unique_ptr<kit::ui::Window> window_;
    std::unique_ptr<kit::ui::NavigationController> navigationController_;
    kit::ui::ImageView* bgImageHome_ = nullptr;

    int changeCount_ = 0;
    bool importPending_ = false;
    bool holdingFiles_ = false;
    std::deque<QString> heldFiles_;

    kit::Observers observers_;
    kit::Timers timers_;
};

// Shorthand for *TessaronAppDelegate::shared().
TessaronAppDelegate& appDelegate();
