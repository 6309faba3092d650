#include "shell/app_delegate/tessaron_app_delegate.h"

#include "kit/foundation/log.h"
#include "kit/foundation/user_defaults.h"
#include "kit/services/dropbox_session.h"
#include "kit/ui/alert_view.h"
#include "kit/ui/image_view.h"
#include "kit/ui/navigation_controller.h"
#include "kit/ui/strings.h"
#include "kit/ui/window.h"
#include "shell/store/location.h"
#include "shell/store/model.h"
#include "shell/store/save_failures.h"
#include "shell/widgets/custom_alert_view.h"
#include "shell/widgets/store_alerts.h"

#include <QDir>
#include <QEvent>
#include <QTemporaryFile>

#include <optional>

namespace {

// Lets the window close only when allowed says so.
class QuitGuard : public QObject {
public:
    QuitGuard(std::function<bool()> allowed, QObject* parent) : QObject(parent), allowed_(std::move(allowed)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Close || allowed_())
            return QObject::eventFilter(watched, event);
        event->ignore();
        return true;
    }

private:
    std::function<bool()> allowed_;
};

TessaronAppDelegate* sharedDelegate = nullptr;

// The platform's gray and brown.
QColor grayTint()
{
    return QColor::fromRgbF(0.5, 0.5, 0.5);
}

QColor brownTint()
{
    return QColor::fromRgbF(0.6, 0.4, 0.2);
}

// The pictures and tint of a "UIStyle"; none for a style without its own look.
struct Look {
    QString background; // behind the library
    QString bars;       // the navigation bar's and the toolbar's
    QColor tint;
};

std::optional<Look> lookOf(int style)
{
    switch (style) {
    case 0: return Look{QStringLiteral("GrayLinen.png"), QStringLiteral("ToolbarGray.png"), grayTint()};
    case 1: return Look{QStringLiteral("WoodGrain.png"), QStringLiteral("ToolbarBrown.png"), brownTint()};
    default: return std::nullopt;
    }
}

} // namespace

TessaronAppDelegate::TessaronAppDelegate(AppEnvironment environment)
    : env_(std::move(environment))
{
    sharedDelegate = this;
    // The window exists before launch, as one loaded from the main interface file would.
    window_ = std::make_unique<kit::ui::Window>();
    window_->setWindowTitle(QStringLiteral("Inkwright"));
}

TessaronAppDelegate::~TessaronAppDelegate()
{
    observers_.removeAll();
    timers_.cancelAll();
    if (storeOpenedHere())
        shell::store::setSaveFailureTeller({});
    // The navigation stack's views live in the window: the screens go first, then the window.
    navigationController_.reset();
    window_.reset();
    if (sharedDelegate == this)
        sharedDelegate = nullptr;
}

TessaronAppDelegate* TessaronAppDelegate::shared()
{
    return sharedDelegate;
}

TessaronAppDelegate& appDelegate()
{
    return *TessaronAppDelegate::shared();
}

// ---- launch ----

bool TessaronAppDelegate::didFinishLaunchingWithOptions(const kit::ui::LaunchOptions& options)
{
    const auto& keys = env_.keys;

    // 1. Pasteboard: never changed here. What other programs put there is theirs; a paste into a
    // page strips mark-up itself.
    if (env_.generalPasteboard)
        changeCount_ = env_.generalPasteboard->changeCount();

    // 2-5. Service clients.
    env_.push->start(keys.pushApplicationId, keys.pushClientKey);
    env_.analytics->start(keys.analyticsProjectToken);
    env_.rating->start(keys.ratingApiKey, keys.ratingStorePageId);
    // The navigation controller does not exist yet: no host screen for a prompt at launch.
    env_.rating->appLaunched(true, nullptr);
    env_.crashReporter->start(keys.crashReportAppId, keys.crashReportKey, keys.crashReportSecret);

    // 6. Remote notifications.
    env_.platform->registerForRemoteNotificationTypes(kit::ui::Application::Badge | kit::ui::Application::Sound
                                                      | kit::ui::Application::Alert);

    // 7. Observers.
    observers_.on(kSetToolbarGray, [this] { setToolbarGray(); });
    observers_.on(kSetToolbarBrown, [this] { setToolbarBrown(); });
    observers_.on(kit::kPasteboardChangedNotification, [this] { pasteboardChangedNotification(); });

    // 8. Accessories.
    env_.accessories->registerForLocalNotifications();
    env_.accessories->observe([this](const ConnectedAccessory& a) { penConnected(a); },
                              [this](const ConnectedAccessory& a) { penDisconnected(a); });

    // The look's pictures are the first screen's largest, and the first read pays for setting up
    // the reading: they are read while the store opens and the library is made.
    const int style = kit::UserDefaults::standard().integerForKey(QStringLiteral("UIStyle"));
    if (const std::optional<Look> look = lookOf(style))
        kit::ui::Image::preload({look->background, look->bars});

    // 9. The store. Without it nothing the user does could be kept: say why, and go on only once
    // it opens (Try Again) or quit.
    std::filesystem::path storeFile;
    if (const kit::store::Status s = env_.openStore(store_, storeFile); !s) {
        kit::log(QStringLiteral("Store: %1").arg(kit::store::describe(s)));
        launchOptions_ = options;
        showStoreUnusable(s, storeFile);
        return false;
    }
    launchWithStore(options, style);
    return true;
}

void TessaronAppDelegate::retryOpeningStore()
{
    std::filesystem::path storeFile;
    if (const kit::store::Status s = env_.openStore(store_, storeFile); !s) {
        kit::log(QStringLiteral("Store: %1").arg(kit::store::describe(s)));
        showStoreUnusable(s, storeFile);
        return;
    }
    kit::log(QStringLiteral("Store: opened on trying again"));
    storeUnusable_ = false;
    launchWithStore(launchOptions_, kit::UserDefaults::standard().integerForKey(QStringLiteral("UIStyle")));
    // An address other than a file given at launch is taken now, as a launch that went on takes it.
    if (!launchOptions_.url.isEmpty() && !launchOptions_.url.isLocalFile())
        handleOpenURL(launchOptions_.url);
}

void TessaronAppDelegate::launchWithStore(const kit::ui::LaunchOptions& options, int style)
{
    const auto& keys = env_.keys;
    storePath_ = store_.path();
    shell::store::setSaveFailureTeller([this](shell::store::Unsaved what, const kit::store::Status& status) {
        // While quitting asks about the work not stored, that question says it all.
        if (!unsavedWorkAlert_)
            store_alerts::showSaveFailure(what, status, storePath_);
    });
    // Closing the window (or quitting by key) asks here first: work that could not be stored is
    // never dropped without a word.
    window_->installEventFilter(new QuitGuard([this] { return mayQuit(); }, window_.get()));

    // 10. The library inside the navigation controller.
    std::unique_ptr<kit::ui::ViewController> library = env_.makeLibraryScreen ? env_.makeLibraryScreen() : nullptr;
    if (!library)
        library = std::make_unique<kit::ui::ViewController>();
    navigationController_ = std::make_unique<kit::ui::NavigationController>(std::move(library));

    // 11. The look.
    applyVisualStyle(style);

    // 12. The window.
    if (bgImageHome_) {
        kit::ui::setFrame(bgImageHome_, window_->bounds());
        window_->addSubview(bgImageHome_);
    }
    window_->setRootViewController(navigationController_.get());
    window_->makeKeyAndVisible();
    kit::ui::Device::beginGeneratingDeviceOrientationNotifications();
    // The full check of the store reads every page of it: off the main thread, once the library
    // shows, so that a large store never holds the start.
    timers_.after(kIntegrityCheckDelay, [this] {
        store_.whenChecked([this](const kit::store::Status& s) { storeChecked(s); });
    });

    // 13. Shared state and badge.
    // The pen may have connected while the accessories were first watched: that holds.
    const int penConnected = iPenConnected;
    static_cast<SharedEditingState&>(*this) = SharedEditingState{};
    iPenConnected = penConnected;
    currentPadDate = QDateTime::currentDateTime();
    env_.platform->setApplicationIconBadgeNumber(0);

    // 14. A file to import. Files handed over before the library is ready wait behind it, in the
    // order they came.
    holdingFiles_ = true;
    if (options.url.isLocalFile())
        openFile(options.url);
    timers_.after(kImportNotifyDelay, [this] { releaseHeldFiles(); });

    // 15. Dropbox.
    kit::services::DropboxSession::setSharedSession(
        std::make_unique<kit::services::DropboxSession>(keys.dropboxAppKey, keys.dropboxAppSecret, keys.dropboxRoot));

    // 16.
    logUsageEvent(QStringLiteral("Open"));
}

void TessaronAppDelegate::applyVisualStyle(int style)
{
    const std::optional<Look> look = lookOf(style);
    if (!look)
        return; // no home background, the bars as they come
    bgImageHome_ = new kit::ui::ImageView(kit::ui::Image::named(look->background));
    bgImageHome_->setContentMode(kit::ui::ImageView::ContentMode::Tile);
    kit::ui::NavigationBar* navigationBar = navigationController_->navigationBar();
    kit::ui::Toolbar* toolbar = navigationController_->toolbar();
    navigationBar->setTintColor(look->tint);
    toolbar->setTintColor(look->tint);
    navigationBar->setBackgroundImage(kit::ui::Image::named(look->bars));
    toolbar->setBackgroundImage(kit::ui::Image::named(look->bars));
}

// ---- life cycle ----

void TessaronAppDelegate::applicationDidBecomeActive()
{
    // On a desktop, focus moving between windows is not leaving the application: only coming back
    // from minimised or hidden (or the first activation after launch) is becoming active again.
    if (!returningFromBackground_)
        return;
    returningFromBackground_ = false;
    kit::postNotification(kDidBecomeActive);
    env_.platform->setApplicationIconBadgeNumber(0);
    env_.rating->appEnteredForeground(true, navigationController_.get());
    logUsageEvent(QStringLiteral("Open"));
}

void TessaronAppDelegate::applicationWillResignActive()
{
    // The user is elsewhere: what was typed or drawn is written now, not when the window goes.
    kit::postNotification(kWillResignActive);
    if (!storeReplaced_ && store_.isOpen() && store_.hasChanges()) {
        if (const kit::store::Status s = store_.save(); !s)
            kit::log(QStringLiteral("Store: saving on losing focus: %1").arg(kit::store::describe(s)));
    }
}

void TessaronAppDelegate::applicationDidEnterBackground()
{
    returningFromBackground_ = true;
    // After a store hand-over the file on disk is the new store: nothing of the old may reach it.
    if (!storeReplaced_ && store_.isOpen() && store_.hasChanges()) {
        if (const kit::store::Status s = store_.save(); !s)
            kit::log(QStringLiteral("Store: saving on entering the background: %1").arg(kit::store::describe(s)));
    }
    kit::postNotification(kDidEnterBackground);
}

void TessaronAppDelegate::applicationWillTerminate()
{
    // Quitting without the window's close (a logout, a signal) cannot ask: the log keeps what went.
    if (!storeReplaced_ && store_.isOpen() && store_.hasChanges())
        kit::log(QStringLiteral("Store: quitting with changes that could not be stored: %1")
                     .arg(kit::store::describe(store_.lastStatus())));
    store_.close();
}

bool TessaronAppDelegate::storeOpenedHere() const
{
    return !storePath_.empty();
}

bool TessaronAppDelegate::mayQuit()
{
    if (quitConfirmed_ || storeUnusable_ || storeReplaced_ || !store_.isOpen())
        return true;
    if (unsavedWorkAlert_)
        return false; // the question is up: it decides
    // What quitting would write, written now: the open page (in the background, then waited for)
    // and every other change the main thread holds.
    kit::postNotification(kWillResignActive);
    store_.waitForBlockSaves();
    const kit::store::Status saved = store_.save();
    if (saved)
        return true;
    showUnsavedWork(saved);
    return false;
}

void TessaronAppDelegate::showUnsavedWork(const kit::store::Status& status)
{
    const QString message = kit::localized(QStringLiteral("UnsavedWorkMessage"))
                                .replace(QLatin1String("%1"), store_alerts::saveFailureCause(status, storePath_));
    auto* alert = new CustomAlertView(QStringLiteral("UnsavedWorkTitle"), CustomAlertView::MessageText{message},
                                      QStringLiteral("UnsavedWorkRetry"), {QStringLiteral("UnsavedWorkQuit")},
                                      [this](int index) {
                                          unsavedWorkAlert_ = nullptr;
                                          if (index == 1) {
                                              kit::log(QStringLiteral("Store: quitting with changes that could not "
                                                                      "be stored: %1")
                                                           .arg(kit::store::describe(store_.lastStatus())));
                                              quitConfirmed_ = true;
                                          }
                                          // Another try: closes only when everything is stored now.
                                          window_->close();
                                      });
    // Return tries again; only a deliberate choice loses the work.
    alert->setDestructiveButtonIndex(1);
    alert->setStyle(1);
    alert->show();
    unsavedWorkAlert_ = alert;
}

void TessaronAppDelegate::storeChecked(const kit::store::Status& status)
{
    if (status)
        return;
    kit::log(QStringLiteral("Store: full check of %1: %2")
                 .arg(QString::fromStdString(storePath_.string()), kit::store::describe(status)));
    if (status.code != kit::store::Status::Code::Corrupt)
        return;
    const QString message = kit::localized(QStringLiteral("StoreDamagedMessage"))
                                .replace(QLatin1String("%1"), store_alerts::shownPath(storePath_));
    auto* alert = new CustomAlertView(QStringLiteral("StoreDamagedTitle"), CustomAlertView::MessageText{message},
                                      QStringLiteral("OK"), {});
    alert->setStyle(1);
    alert->show();
}

void TessaronAppDelegate::didRegisterForRemoteNotificationsWithDeviceToken(const QByteArray& token)
{
    env_.push->registerDeviceToken(token);
    env_.push->subscribeToChannel(QString());
}

void TessaronAppDelegate::didReceiveRemoteNotification(const QVariantMap& message)
{
    env_.push->handlePush(message);
}

// ---- URLs ----

bool TessaronAppDelegate::handleOpenURL(const QUrl& url)
{
    // Nothing can be kept without the store: a file or a hand-over is not taken, and whoever
    // handed it over hears so.
    if (storeUnusable_) {
        kit::log(QStringLiteral("Not opened, the store cannot be used: %1").arg(url.toString(QUrl::FullyEncoded)));
        return false;
    }
    if (url.path() == QLatin1String(kImportDatabasePath)) {
        importPending_ = true;
        auto* question = new CustomAlertView(QStringLiteral("ImportAlert"), QStringLiteral("ImportAlertMessage"),
                                             QStringLiteral("ImportAlertNo"), {QStringLiteral("ImportAlertYes")},
                                             [this](int index) { alertViewClickedButtonAtIndex(index); });
        question->setStyle(1);
        question->show();
        return true;
    }
    if (auto* session = kit::services::DropboxSession::sharedSession(); session && session->handleOpenURL(url))
        return true;
    if (url.isEmpty())
        return false;
    openFile(url);
    return true;
}

void TessaronAppDelegate::openFile(const QUrl& url)
{
    const QString text = url.toString(QUrl::FullyEncoded);
    kit::log(QStringLiteral("Opening file: %1").arg(text));
    if (holdingFiles_) {
        heldFiles_.push_back(text);
        return;
    }
    // The import takes `launchURL` as the notification arrives, so the next file cannot replace it.
    launchURL = text;
    kit::postNotification(kImportPDF);
}

void TessaronAppDelegate::releaseHeldFiles()
{
    holdingFiles_ = false;
    std::deque<QString> files;
    files.swap(heldFiles_);
    for (const QString& file : files) {
        launchURL = file;
        kit::postNotification(kImportPDF);
    }
}

void TessaronAppDelegate::alertViewClickedButtonAtIndex(int buttonIndex)
{
    if (buttonIndex != 1 || !importPending_)
        return;
    importPending_ = false;
    if (!importHandedOverStore()) {
        showImportFailed();
        return;
    }
    auto* done = new CustomAlertView(QStringLiteral("ImportComplete"), QStringLiteral("ImportCompleteMessage"), QString(), {});
    done->setStyle(2);
    done->show();
    timers_.after(kExitAfterImport, [this] { exit(); });
}

bool TessaronAppDelegate::importHandedOverStore()
{
    std::unique_ptr<kit::Pasteboard> pasteboard =
        env_.namedPasteboard ? env_.namedPasteboard(kCopyPasteboardName, kCopyPasteboardType) : nullptr;
    const QByteArray data = pasteboard ? pasteboard->dataForType(kCopyPasteboardType) : QByteArray();
    if (data.isEmpty()) {
        kit::log(QStringLiteral("Store hand-over: no store data on the pasteboard"));
        return false;
    }
    if (!store_.isOpen() || storePath_.empty()) {
        kit::log(QStringLiteral("Store hand-over: the store is not open"));
        return false;
    }
    // The data goes to a file beside the store first, so that it can be checked as a store before
    // anything is replaced. Reading it may leave journal files of its own: all go afterwards.
    const QString folder = QString::fromStdString(storePath_.parent_path().string());
    QTemporaryFile incoming(QDir(folder).filePath(QStringLiteral("Tessaron-incoming-XXXXXX.sqlite")));
    if (!incoming.open() || incoming.write(data) != data.size() || !incoming.flush()) {
        kit::log(QStringLiteral("Store hand-over: cannot write %1").arg(incoming.fileName()));
        return false;
    }
    incoming.close();
    const std::filesystem::path incomingPath = incoming.fileName().toStdString();
    const struct JournalCleanup {
        std::filesystem::path file;
        ~JournalCleanup()
        {
            std::error_code ec;
            for (const char* suffix : {"-wal", "-shm", "-journal"})
                std::filesystem::remove(std::filesystem::path(file).concat(suffix), ec);
        }
    } cleanup{incomingPath};
    if (const kit::store::Status s = kit::store::Store::validateFile(incomingPath, shell::store::model()); !s) {
        kit::log(QStringLiteral("Store hand-over: not a notebook store: %1").arg(kit::store::describe(s)));
        return false;
    }
    // The store in use is kept as it is now, beside it.
    std::filesystem::path backup = storePath_;
    backup.replace_filename("Tessaron-before-import.sqlite");
    if (const kit::store::Status s = store_.copySnapshot(backup); !s) {
        kit::log(QStringLiteral("Store hand-over: cannot keep a copy of the store: %1").arg(kit::store::describe(s)));
        return false;
    }
    if (const kit::store::Status s = store_.replaceWith(incomingPath); !s) {
        kit::log(QStringLiteral("Store hand-over: %1").arg(kit::store::describe(s)));
        // The replacement closed the store before it failed; the old file is untouched: open it again.
        std::filesystem::path reopenedFile;
        if (!store_.isOpen())
            if (const kit::store::Status reopened = env_.openStore(store_, reopenedFile); !reopened)
                kit::log(QStringLiteral("Store: %1").arg(kit::store::describe(reopened)));
        return false;
    }
    storeReplaced_ = true;
    return true;
}

void TessaronAppDelegate::showStoreUnusable(const kit::store::Status& status, const std::filesystem::path& file)
{
    storeUnusable_ = true;
    if (!navigationController_) {
        navigationController_ =
            std::make_unique<kit::ui::NavigationController>(std::make_unique<kit::ui::ViewController>());
        window_->setRootViewController(navigationController_.get());
        window_->makeKeyAndVisible();
    }
    // The engine's words (an integrity report may run to a hundred lines) are in the log: the
    // alert names the file and the cause in a few sentences, so that it fits any screen.
    const QString message = store_alerts::storeRefusalMessage(status, file);
    auto* alert = new CustomAlertView(QStringLiteral("StoreUnusableTitle"), CustomAlertView::MessageText{message},
                                      QStringLiteral("StoreUnusableQuit"), {QStringLiteral("StoreUnusableRetry")},
                                      [this](int index) {
                                          if (index != 1) {
                                              env_.platform->exit(1);
                                              return;
                                          }
                                          // After the alert has gone: the screens it lies over are
                                          // made anew when the store opens.
                                          timers_.after(0, [this] { retryOpeningStore(); });
                                      });
    alert->setStyle(1);
    alert->show();
}

void TessaronAppDelegate::showImportFailed()
{
    auto* failed = new CustomAlertView(QStringLiteral("ImportFailed"), QStringLiteral("ImportFailedMessage"),
                                       QStringLiteral("OK"), {});
    failed->setStyle(1);
    failed->show();
}

// ---- accessory, style, pasteboard ----

void TessaronAppDelegate::penConnected(const ConnectedAccessory& accessory)
{
    if (!accessory.protocolStrings.contains(QLatin1String(kIPenProtocol)))
        return;
    iPenConnected = 1;
    kit::postNotification(kIPenConnected);
}

void TessaronAppDelegate::penDisconnected(const ConnectedAccessory& accessory)
{
    if (!accessory.protocolStrings.contains(QLatin1String(kIPenProtocol)))
        return;
    iPenConnected = 0;
    kit::postNotification(kIPenDisconnected);
}

void TessaronAppDelegate::setToolbarGray()
{
    if (bgImageHome_)
        bgImageHome_->setImage(kit::ui::Image::named(QStringLiteral("GrayLinen.png")));
}

void TessaronAppDelegate::setToolbarBrown()
{
    if (bgImageHome_)
        bgImageHome_->setImage(kit::ui::Image::named(QStringLiteral("WoodGrain.png")));
}

void TessaronAppDelegate::pasteboardChangedNotification()
{
    if (env_.generalPasteboard)
        changeCount_ = env_.generalPasteboard->changeCount();
}

// ---- for every screen ----

QString TessaronAppDelegate::stripTags(const QString& text)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    auto skipSpace = [&] {
        while (i < n && text[i].isSpace())
            ++i;
    };
    auto moreThanSpaceLeft = [&] {
        for (qsizetype j = i; j < n; ++j)
            if (!text[j].isSpace())
                return true;
        return false;
    };
    QString result;
    while (moreThanSpaceLeft()) {
        skipSpace();
        qsizetype open = text.indexOf(QLatin1Char('<'), i);
        if (open < 0)
            open = n;
        result += QStringView(text).mid(i, open - i);
        i = open;
        skipSpace();
        qsizetype close = text.indexOf(QLatin1Char('>'), i);
        if (close < 0)
            close = n;
        i = close;
        if (moreThanSpaceLeft())
            ++i;
    }
    return result;
}

std::optional<QString> TessaronAppDelegate::stripTags(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    return stripTags(*text);
}

void TessaronAppDelegate::logUsageEvent(const QString& name)
{
    env_.analytics->logEvent(name);
    env_.crashReporter->leaveBreadcrumb(name);
}

void TessaronAppDelegate::logSignificantEvent()
{
    env_.rating->userDidSignificantEvent(false, navigationController_.get());
}

void TessaronAppDelegate::postImportNotify()
{
    kit::postNotification(kImportPDF);
}

void TessaronAppDelegate::exit()
{
    env_.platform->exit(0);
}

int TessaronAppDelegate::sqliteStoredWhere() const
{
    return shell::store::sqliteStoredWhere(storePath_);
}
