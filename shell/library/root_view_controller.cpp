/*
 * Drives the library screen, a table whose row 0 carries the horizontal folder strip and whose
 * later rows carry notebook tiles, placed by NotebookGrid and FolderStrip. refillLists reads the
 * current folder's notebooks (by identity, in the chosen order) and the folders into padArray_ and
 * folderArray_. reloadTable then rebuilds the visible rows from those lists, and fillFolderRow and
 * fillNotebookRow create named buttons whose actions lead to the notebook manager, the popovers
 * and the hooks. Screens and services built elsewhere are reached only through library::hooks(),
 * and each is skipped when empty. Delayed work runs on timers_, which the destructor cancels
 * together with the observers.
 */
#include "shell/library/root_view_controller.h"

#include "kit/ui/context_menu.h"
#include "kit/ui/file_drops.h"
#include "kit/ui/shortcuts.h"

#include <QUrl>

#include "kit/foundation/user_defaults.h"
#include "kit/services/dropbox_session.h"
#include "kit/store/predicate.h"
#include "kit/store/store.h"
#include "kit/ui/activity_overlay.h"
#include "kit/ui/animation.h"
#include "kit/ui/bar_button_item.h"
#include "kit/ui/button.h"
#include "kit/ui/image_view.h"
#include "kit/ui/label.h"
#include "kit/ui/modal.h"
#include "kit/ui/navigation_bar.h"
#include "kit/ui/navigation_controller.h"
#include "kit/ui/popover.h"
#include "kit/ui/scroll_view.h"
#include "kit/ui/snapshot.h"
#include "kit/ui/strings.h"
#include "kit/ui/view.h"
#include "shell/app_delegate/tessaron_app_delegate.h"
#include "shell/library/dropbox_check.h"
#include "shell/library/library_grid.h"
#include "shell/library/library_hooks.h"
#include "shell/library/load_schedule.h"
#include "shell/notebooks/add_pad_view_controller.h"
#include "shell/notebooks/covers.h"
#include "shell/notebooks/edit_nb_view_controller.h"
#include "shell/notebooks/move_to_folder.h"
#include "shell/store/model.h"
#include "shell/widgets/custom_alert_view.h"

#include <QProgressBar>

#include <algorithm>

using kit::store::Object;
using kit::store::Predicate;
using kit::ui::BarButtonItem;
using kit::ui::Button;
using kit::ui::Image;
using library::FolderStrip;
using library::LibraryOrder;
using library::NotebookGrid;
namespace pad = shell::store::pad;
namespace folder = shell::store::folder;
namespace entity = shell::store::entity;

namespace {

// Same 0.2 s as EditMode::kBadgeFadeSeconds, so a badge built when the fade-out starts reaches 0
// as the fade-out ends.
constexpr double kBadgeFade = 0.2;
constexpr double kOrderFade = 0.2;
// The order buttons start the rebuild 0.1 s into their 0.2 s fade-out, while the table is still
// half visible.
constexpr double kOrderRebuildDelay = 0.1;
// After an order change, the rebuilt table waits 0.1 s before fadeIn.
constexpr double kFadeInDelay = 0.1;
// At load, the first fade-in waits 0.2 s after viewDidLoad.
constexpr double kFirstFadeInDelay = 0.2;
// reloadFade lays a snapshot at 0.7 opacity over the table and animates it to 0 over 0.25 s. The
// snapshot is taken away after 0.1 s, while that animation is still running.
constexpr double kCrossFade = 0.25;
constexpr double kCrossFadeAlpha = 0.7;
constexpr double kCrossFadeRemoval = 0.1;

// The platform's brown (0.6, 0.4, 0.2) and grey (0.5).
const QColor kBrown(153, 102, 51);
// 128 of 255 is the 0.5 grey. The brown above is 0.6, 0.4 and 0.2 of 255.
const QColor kGrey(128, 128, 128);
// Folder titles are drawn in this darker grey; notebook titles are white.
const QColor kDarkGrey(85, 85, 85);

// Sets the size in pixels rather than points, with bold optional.
QFont fontOfSize(const QString& family, int points, bool bold = false)
{
    QFont font(family);
    font.setPixelSize(points); // one point is one logical pixel of the window
    font.setBold(bold);
    return font;
}

// Every tile element is a named custom button, shown at once. Its name (such as "pad:" followed by
// the key) is how tileWidget and the popovers find it again after a rebuild.
Button* tileButton(QWidget* parent, const QRectF& frame, const QString& name, std::function<void()> action)
{
    auto* b = new Button(Button::Type::Custom, frame, parent);
    b->setObjectName(name);
    b->setAction(std::move(action));
    b->show();
    return b;
}

// Centred, with any number of lines. The font and colour come from the caller: bold dark grey for
// folders, white for notebooks.
kit::ui::Label* titleLabel(QWidget* parent, const QRectF& frame, const QString& text, const QFont& font,
                           const QColor& color)
{
    auto* label = new kit::ui::Label(frame, text, parent);
    label->setTextFont(font);
    label->setTextColor(color);
    label->setTextAlignment(Qt::AlignHCenter);
    label->setNumberOfLines(0);
    // A title is read whole or visibly shortened, never split inside a word or cut by the tile.
    label->setOverflow(kit::ui::Label::Overflow::ShrinkThenShorten);
    label->show();
    return label;
}

// Maps the cover picture's kind to the label layout that titleFrame uses. Any kind other than
// whiteboard or PDF gets the leather layout.
NotebookGrid::CoverLook coverLook(const QString& padIcon)
{
    switch (notebooks::coverKind(padIcon)) {
    case notebooks::kWhiteboardKind:
        return NotebookGrid::CoverLook::Whiteboard;
    case notebooks::kPdfKind:
        return NotebookGrid::CoverLook::Document;
    default:
        return NotebookGrid::CoverLook::Leather;
    }
}

// The add tile: a tile button on the given background with a large white "+", the whole button at
// 0.6 opacity.
Button* plusTile(QWidget* parent, const QRectF& frame, const QString& name, const QString& background,
                 std::function<void()> action)
{
    Button* b = tileButton(parent, frame, name, std::move(action));
    b->setBackgroundImage(Image::named(background));
    b->setTitle(QStringLiteral("+"));
    b->setTitleFont(fontOfSize(QStringLiteral("ArialMT"), 60));
    b->setTitleColor(Qt::white);
    kit::ui::setAlpha(b, 0.6);
    return b;
}

// The library's own view: the table over the whole screen area.
class LibraryView : public kit::ui::View {
public:
    using View::View;
    // Guarded, so layout does nothing once the table is gone.
    QPointer<QWidget> table;

protected:
    // Keeps the table over the whole view on every layout, after a turn too.
    void layoutSubviews() override
    {
        if (table)
            kit::ui::setFrame(table, bounds());
    }
};

} // namespace

// ---- construction and loading ----

bool RootViewController::dropboxLinked() const
{
    // A filled hook decides alone. Otherwise a missing shared session counts as not linked.
    if (library::hooks().dropboxLinked)
        return library::hooks().dropboxLinked();
    const auto* session = kit::services::DropboxSession::sharedSession();
    return session && session->isLinked();
}

// A filled hook replaces the built-in dialog. The built-in add dialog is told whether Dropbox is
// linked at the moment it is made; the edit and move dialogs get the application's store.
std::unique_ptr<kit::ui::ViewController> RootViewController::makeDialog(Dialog dialog)
{
    const auto& hooks = library::hooks();
    switch (dialog) {
    case Dialog::AddPad:
        if (hooks.makeAddPadDialog)
            return hooks.makeAddPadDialog();
        return std::make_unique<notebooks::AddPadViewController>(app_, dropboxLinked());
    case Dialog::Edit:
        if (hooks.makeEditDialog)
            return hooks.makeEditDialog();
        return std::make_unique<notebooks::EditNBViewController>(app_, app_.store());
    case Dialog::MoveToFolder:
        if (hooks.makeMoveToFolderDialog)
            return hooks.makeMoveToFolderDialog();
        return std::make_unique<notebooks::MoveToFolder>(app_, app_.store());
    }
    // Reached only for a value outside the enum. Callers then get no dialog, and openPopover shows
    // nothing.
    return nullptr;
}

RootViewController::RootViewController(TessaronAppDelegate& app, QObject* parent)
    : kit::ui::ViewController(parent)
    , app_(app)
    , manager_(std::make_unique<notebooks::NotebookManager>(*this, app.store(), app))
{
    // The title is the localized application title followed by " Pro".
    setTitle(QStringLiteral("%1 Pro").arg(kit::localized(QStringLiteral("AppTitle"))));
}

// Observers and timers are dropped first, so no notification or delayed call reaches a screen that
// is being destroyed. The popover goes last.
RootViewController::~RootViewController()
{
    observers_.removeAll();
    timers_.cancelAll();
    popoverController_.reset();
}

void RootViewController::loadView()
{
    // The view starts at the screen size of the current orientation; LibraryView then keeps the
    // table at its bounds.
    auto* view = new LibraryView(QRectF(QPointF(0, 0), kit::ui::screenSize(interfaceOrientation())));
    container_ = view;
    table_ = new kit::ui::TableView(view);
    table_->setObjectName(QStringLiteral("libraryTable"));
    // This screen answers the table's row count, row heights and cells through numberOfRows,
    // heightForRow and fillCell.
    table_->setDataSource(this);
    kit::ui::setFrame(table_, view->bounds());
    view->table = table_;
    setView(view);
}

void RootViewController::viewDidLoad()
{
    registerObservers();

    // With "Locked" at 1, the lock cover comes kLockDelay later through showLock. The hook is
    // checked when the timer fires, not now.
    if (kit::UserDefaults::standard().integerForKey(QStringLiteral("Locked")) == 1)
        timers_.after(kLockDelay, [this] {
            if (library::hooks().showLock)
                library::hooks().showLock(*this);
        });

    // An import cut off in an earlier run is cleaned up before the manager's own load step.
    manager_->cleanUpInterruptedImport();
    manager_->libraryDidLoad();

    buildNavigationItems();
    // The toolbar without the progress bar, kept in normalItems_ so that removeProgressView can
    // put it back.
    normalItems_ = makeToolbarItems(false);
    setToolbarItems(normalItems_, false);

    // The table shows what lies behind it (the linen or wood of the style) and fades in once built.
    // Until it starts to, it is left out of the window: nothing of it would show, and the window's
    // first picture comes sooner without drawing the table and then the linen over it.
    kit::ui::setAlpha(table_, 0);
    table_->hide();

    // The folder strip is made once and lent to whichever cell shows row 0, by fillFolderRow.
    // Until then it waits hidden in the container.
    folderScroll_ = new kit::ui::ScrollView(container_);
    folderScroll_->setObjectName(QStringLiteral("folderScroll"));
    folderScroll_->setShowsHorizontalScrollIndicator(false);
    folderScroll_->setShowsVerticalScrollIndicator(false);
    folderScroll_->hide();
    // Notebooks and folders are read before the maintenance decision below, which needs to know
    // whether padArray_ is empty.
    refillLists(true);

    // The flags are written now, at load. The screen itself comes kFirstUseDelay later, and only
    // if makeFirstUseScreen is filled by then; otherwise the flag is spent with nothing shown.
    const library::FirstUseScreen firstUse = library::takeFirstUseScreen(kit::UserDefaults::standard());
    if (firstUse != library::FirstUseScreen::None)
        timers_.after(kFirstUseDelay, [this, firstUse] {
            if (library::hooks().makeFirstUseScreen)
                presentFormSheet(library::hooks().makeFirstUseScreen(firstUse), true);
        });

    // The toolbar is shown only when the screen sits in a navigation controller.
    if (navigationController())
        navigationController()->setToolbarHidden(false, true);
    // The table stays hidden and transparent until this first fade-in shows it.
    timers_.after(kFirstFadeInDelay, [this] { fadeIn(); });

    // Each due pass gets its own timer, and a pass starts only if startMaintenancePass is filled
    // when its timer fires.
    const auto passes = library::maintenancePassesDue(kit::UserDefaults::standard(), !padArray_.empty());
    for (library::MaintenancePass pass : passes)
        timers_.after(kMaintenanceDelay, [this, pass] {
            if (library::hooks().startMaintenancePass)
                library::hooks().startMaintenancePass(*this, pass);
        });

    // From here on the library is at the top level.
    currentFolder_.clear();

    // Desktop keys for the library's own actions; none acts while something covers the library.
    auto locked = [this] { return lockbg_ && lockbg_->isVisible(); };
    // The locked predicate reads lockbg_ at each key press, so a cover added later still blocks
    // these keys.
    kit::ui::addShortcut(view(), QKeySequence::Find, [this] { search(); }, nullptr, locked);
    kit::ui::addShortcut(view(), QKeySequence::New, [this] { addPad(); }, addItem_, locked);
    kit::ui::addShortcut(view(), QKeySequence(Qt::Key_F1), [this] { support(); }, nullptr, locked);

    // A PDF file dropped on the library is imported as one chosen in the import picker is.
    kit::ui::acceptFileDrops(
        view(), [](const QString& path) { return kit::ui::hasSuffix(path, {QStringLiteral("pdf")}); },
        [this, locked](const QStringList& paths) {
            // Dropped files are ignored while the lock cover shows or anything covers the library
            // view.
            if (locked() || kit::ui::isCovered(view()))
                return;
            // Each file is handed over as an opened file is; the import takes them one after
            // another, in the order they came.
            for (const QString& path : paths) {
                // launchURL is overwritten with the file's fully encoded URL right before each
                // importPDF call for that file.
                app_.launchURL = QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
                manager_->importPDF();
            }
        });
}

void RootViewController::registerObservers()
{
    // The manager's notifications go on the same list, so the destructor's removeAll drops them
    // too.
    manager_->registerObservers(observers_);
    // Builds a handler for one LockSurface hook from a member pointer. The hook is looked up when
    // the notification arrives, not when it is registered, so a hook filled later still works.
    auto hook = [this](std::function<void(library::LockSurface&)> library::LibraryHooks::*member) {
        return [this, member] {
            if (const auto& fn = library::hooks().*member)
                fn(*this);
        };
    };
    observers_.on(QStringLiteral("didEnterBackground"), hook(&library::LibraryHooks::showLock));
    observers_.on(QStringLiteral("didBecomeActive"), hook(&library::LibraryHooks::askForPassword));
    observers_.on(QStringLiteral("lockOff"), hook(&library::LibraryHooks::lockOff));
    observers_.on(QStringLiteral("searchResultSelected"), [this] { navigateFromSearch(); });
    observers_.on(QStringLiteral("setToolbarGray"), [this] { setToolbarGray(); });
    observers_.on(QStringLiteral("setToolbarBrown"), [this] { setToolbarBrown(); });
    observers_.on(QStringLiteral("removeActivity"), [this] { removeActivity(); });
    observers_.on(QStringLiteral("progressView"), [this] { progressView(); });
    // "syncDropbox" runs the same check that coming on screen does.
    observers_.on(QStringLiteral("syncDropbox"), [this] { checkUpdate(); });
}

// Replaces the left item on every call: a Done button while editing, an Edit button otherwise. The
// right add item is made once and reused.
void RootViewController::buildNavigationItems()
{
    // Edit mode swaps the left item between an edit and a done button.
    const bool editing = editMode_.editing();
    BarButtonItem* previous = editItem_;
    editItem_ = BarButtonItem::withTitle(editing ? QStringLiteral("Done") : QStringLiteral("Edit"),
                                         editing ? BarButtonItem::Style::Done : BarButtonItem::Style::Bordered,
                                         [this] { enableEditing(); }, this);
    editItem_->setObjectName(QStringLiteral("editButton"));
    navigationItem()->setLeftBarButtonItem(editItem_);
    if (previous)
        previous->deleteLater(); // its own button may be the one being tapped
    if (!addItem_) {
        addItem_ = BarButtonItem::withTitle(QStringLiteral("+"), BarButtonItem::Style::Bordered, [this] { addPad(); },
                                            this);
        addItem_->setObjectName(QStringLiteral("addButton"));
        addItem_->setTooltip(kit::localized(QStringLiteral("Tip.addButton")));
    }
    navigationItem()->setRightBarButtonItem(addItem_);
}

// Builds the toolbar row: sync, optionally a progress bar, then settings, help, tasks and search,
// then the two order buttons. The gap before the order buttons shrinks from 120 to 40 when the bar
// is shown.
QList<BarButtonItem*> RootViewController::makeToolbarItems(bool withProgress)
{
    auto text = [this](const char* key, std::function<void()> action) {
        auto* item = BarButtonItem::withTitle(kit::localized(QString::fromLatin1(key)), BarButtonItem::Style::Bordered,
                                              std::move(action), this);
        // Each item is named by its localisation key or picture name, so it can be found by name.
        item->setObjectName(QString::fromLatin1(key));
        return item;
    };
    auto picture = [this](const char* name, std::function<void()> action) {
        auto* item = BarButtonItem::withImage(Image::named(QString::fromLatin1(name)), BarButtonItem::Style::Bordered,
                                              std::move(action), this);
        item->setObjectName(QString::fromLatin1(name));
        return item;
    };
    auto space = [this](double width) { return BarButtonItem::fixedSpace(width, this); };

    BarButtonItem* sync = text("AutosyncTitle", [this] { showSync(); });
    sync->setWidth(150);
    QList<BarButtonItem*> items{sync, space(15)};
    if (withProgress) {
        // Each call with a progress bar makes a new bar and points progressBar_ at it. The
        // previous bar goes with its old item.
        progressBar_ = new QProgressBar;
        progressBar_->setObjectName(QStringLiteral("dbUploadingProgress"));
        // The bar counts in thousandths; progressUpdate maps dbProgress 0..1 onto 0..1000.
        progressBar_->setRange(0, 1000);
        progressBar_->setValue(0);
        progressBar_->setTextVisible(false);
        progressBar_->setFixedSize(100, 20);
        auto* bar = BarButtonItem::withCustomView(progressBar_, this);
        bar->setWidth(100);
        items << bar << space(15);
    }
    items << picture("settings.png", [this] { showPassword(); }) << space(15)
          << picture("info.png", [this] { support(); }) << space(15)
          << picture("checkmark.png", [this] { showTask(); }) << space(15)
          << picture("searchicon.png", [this] { search(); }) << space(withProgress ? 40 : 120)
          << text("OrderDate", [this] { orderByDate(); }) << text("OrderTitle", [this] { orderByTitle(); });
    return items;
}

void RootViewController::viewWillAppear(bool animated)
{
    (void)animated;
    // No page save runs while the open notebook's title is empty: the editor below is gone.
    app_.currentPadTitle.clear();
    // The visible rows are rebuilt from the current lists each time the screen appears. The lists
    // themselves are not read again here.
    reloadTable();
    if (navigationController())
        navigationController()->setNavigationBarHidden(false, true);
    // The Dropbox check waits kCheckDelay after each appearance.
    timers_.after(kCheckDelay, [this] { checkUpdate(); });
}

// Shows the toolbar each time the screen has appeared, not only once as viewDidLoad does.
void RootViewController::viewDidAppear(bool animated)
{
    (void)animated;
    if (navigationController())
        navigationController()->setToolbarHidden(false, true);
}

void RootViewController::willAnimateRotationToInterfaceOrientation(kit::ui::InterfaceOrientation, double)
{
    // A turn can change the tiles per row between 4 and 5, so the rows are rebuilt under a
    // cross-fade.
    reloadFade();
}

// For example, 12 notebooks make 4 table rows in landscape (1 + 17/5) and 5 in portrait (1 +
// 16/4).
int RootViewController::columns() const
{
    return NotebookGrid::columnsFor(kit::ui::isLandscape(interfaceOrientation()));
}

// ---- the lists ----

void RootViewController::refillLists(bool withFolders)
{
    kit::store::Store& store = app_.store();
    // Only the order is read now, by the store's own index; a notebook's row when its tile is first
    // filled. Newest first by date, ties (and titles alike) in the order the notebooks were made.
    const Predicate shown = currentFolder_.isEmpty() ? Predicate("(padFolderID == NIL || padFolderID == \"\")")
                                                     : Predicate("(padFolderID == %@)", {currentFolder_});
    // byTitle picks the sort key and is also passed as the fetch's last argument, so title order
    // and date order differ in direction too.
    const bool byTitle = order_ == LibraryOrder::Title;
    // The reader holds the store by reference, so the list must not outlive app_.store().
    padArray_ = library::NotebookList(
        store.fetchIds(entity::Pad, shown, byTitle ? pad::Title : pad::CreationDate, byTitle),
        [&store](const kit::store::ObjectId& id) { return store.object(id); });
    // Without folders, folderArray_ stays as it is: entering or leaving a folder changes only the
    // notebooks shown.
    if (!withFolders)
        return;
    // Folders are read whole and sorted here, stably, by title ascending or by creation date
    // ascending.
    folderArray_ = store.fetchAll(entity::Folder);
    library::sortFolders(folderArray_, order_, [](const Object& r) { return r.text(folder::title); },
                         [](const Object& r) { return r.date(folder::creationDate); });
}

// Asks the store each time, so a notebook changed since the lists were read is seen as it is now.
Object RootViewController::notebookWithKey(const QString& padID) const
{
    return app_.store().fetchFirst(entity::Pad, Predicate("(PadID == %@)", {padID}));
}

Object RootViewController::folderWithKey(const QString& folderID) const
{
    // The cached folders are tried first, skipping rows marked deleted. Only a miss goes to the
    // store.
    for (const Object& row : folderArray_)
        if (!row.isDeleted() && row.text(folder::folderID) == folderID)
            return row;
    return app_.store().fetchFirst(entity::Folder, Predicate("(folderID == %@)", {folderID}));
}

void RootViewController::insertNotebookFirst(const Object& row)
{
    // Goes to the front whatever the current order; the next refillLists puts it where the order
    // wants it.
    padArray_.insertFirst(row);
}

void RootViewController::insertFolderFirst(const Object& row)
{
    // Goes to the front whatever the order; the next refill with folders sorts it.
    folderArray_.insert(folderArray_.begin(), row);
}

void RootViewController::removeNotebook(const Object& pad)
{
    // Removed by identity, so every copy of that notebook goes from the list.
    padArray_.remove(pad.id());
}

void RootViewController::removeFolder(const QString& folderID)
{
    // Every folder row with that key is erased, whether marked deleted or not.
    std::erase_if(folderArray_, [&](const Object& r) { return r.text(folder::folderID) == folderID; });
}

// ---- the table ----

int RootViewController::numberOfRows(kit::ui::TableView&)
{
    // The count follows from the list size alone: notebooks whose rows are not yet read still take
    // their places.
    return NotebookGrid(int(padArray_.size()), columns()).rowCount();
}

double RootViewController::heightForRow(kit::ui::TableView&, int row)
{
    return NotebookGrid::rowHeight(row);
}

void RootViewController::fillCell(kit::ui::TableView&, int row, kit::ui::TableViewCell& cell)
{
    if (row == 0)
        fillFolderRow(cell);
    else
        fillNotebookRow(row, cell);
}

void RootViewController::didEndDisplayingCell(kit::ui::TableView&, int, kit::ui::TableViewCell& cell)
{
    // The strip outlives the rows it sits in: it leaves with the folder row, tiles and all.
    if (folderScroll_ && folderScroll_->parentWidget() == &cell) {
        // Moved back into the container, hidden, so a reused cell never carries the strip into a
        // notebook row.
        folderScroll_->hide();
        folderScroll_->setParent(container_);
    }
}

bool RootViewController::badgeWanted() const
{
    // Badges are built while editing, and during the fade-out only inside a reload. A row built by
    // scrolling during the fade-out gets none.
    return editMode_.editing() || (reloading_ && editMode_.fadingOut());
}

void RootViewController::placeBadge(QWidget* badge)
{
    // Animates only inside a reload. A badge built by scrolling while editing appears without the
    // fade-in.
    if (!reloading_)
        return;
    const auto fade = editMode_.badgeFade();
    kit::ui::setAlpha(badge, fade.from);
    // From 0 to 1 while editing, from 1 to 0 during the fade-out, linear over kBadgeFade.
    kit::ui::animate(kBadgeFade, [badge, to = fade.to] { kit::ui::setAlpha(badge, to); }, {}, 0,
                     kit::ui::AnimationCurve::Linear);
}

void RootViewController::fillFolderRow(kit::ui::TableViewCell& cell)
{
    // The strip is moved into whichever cell shows row 0 and sized to the container's width each
    // time.
    folderScroll_->setParent(&cell);
    kit::ui::setFrame(folderScroll_, QRectF(0, 0, container_->width(), FolderStrip::kHeight));
    folderScroll_->show();
    // Tiles are rebuilt only after reloadTable marked them stale; row 0 scrolling back into view
    // keeps the tiles already there. std::exchange clears the mark in the same step.
    if (!std::exchange(folderStripStale_, false))
        return;
    folderScroll_->removeAllContent();
    // Content width is 180 for each folder plus 220 for the add tile and margins, so 3 folders
    // give 760.
    folderScroll_->setContentSize(FolderStrip::contentSize(int(folderArray_.size())));
    QWidget* strip = folderScroll_->contentView();

    for (int j = 0; j < int(folderArray_.size()); ++j) {
        const Object& row = folderArray_[j];
        const QString key = row.text(folder::folderID);
        // The folder whose key is the current one is drawn open, with its title lower. Tapping it
        // goes back up (see viewFolder).
        const bool open = key == currentFolder_;
        Button* tile = tileButton(strip, FolderStrip::tileFrame(j), QStringLiteral("folder:") + key,
                                  [this, key] { viewFolder(key); });
        tile->setBackgroundImage(Image::named(open ? QStringLiteral("FolderOpen.png") : QStringLiteral("Folder.png")));
        tile->setBackgroundImage(
            Image::named(open ? QStringLiteral("FolderOpenTouch.png") : QStringLiteral("FolderTouch.png")),
            Button::State::Highlighted);
        if (badgeWanted()) {
            Button* badge = tileButton(strip, FolderStrip::deleteBadgeFrame(j), QStringLiteral("deleteFolder:") + key,
                                       [this, key] { deleteFolderAsk(key); });
            badge->setBackgroundImage(Image::named(QStringLiteral("DeleteTable.png")));
            placeBadge(badge);
        }
        titleLabel(strip, FolderStrip::titleFrame(j, open), row.text(folder::title),
                   fontOfSize(QStringLiteral("ArialHebrew-Bold"), 20, true), kDarkGrey);
        Button* edit = tileButton(strip, FolderStrip::editButtonFrame(j, open), QStringLiteral("editFolder:") + key,
                                  [this, key] { editfolder(key); });
        edit->setImage(Image::named(QStringLiteral("infowhite.png")));
        // A right click on the folder offers what a tap and the tile's buttons do.
        kit::ui::setContextMenu(
            tile, {{kit::localized(open ? QStringLiteral("MenuCloseFolder") : QStringLiteral("MenuOpen")),
                    [this, key] { viewFolder(key); }},
                   {kit::localized(QStringLiteral("MenuEdit")), [this, key] { editfolder(key); }},
                   {kit::localized(QStringLiteral("MenuDelete")), [this, key] { deleteFolderAsk(key); }}});
    }
    // The add-folder tile comes right after the last folder: with 3 folders, at x = 560.
    plusTile(strip, FolderStrip::addFolderFrame(int(folderArray_.size())), QStringLiteral("addFolder"),
             QStringLiteral("Folder.png"), [this] { addFolderButton(); });
}

void RootViewController::fillNotebookRow(int row, kit::ui::TableViewCell& cell)
{
    const NotebookGrid grid(int(padArray_.size()), columns());
    const auto range = grid.notebooksInRow(row);
    const bool inFolder = !currentFolder_.isEmpty();
    // With 5 columns and 7 notebooks, row 1 holds indexes 0 to 4, and row 2 holds 5 and 6 followed
    // by the add tile in column 2.
    for (int i = range.first; i < range.last; ++i) {
        // The first fill of a tile is what reads its notebook's row from the store.
        const Object& notebook = padArray_.at(size_t(i));
        if (!notebook)
            continue; // gone from the store since the list was read
        const QString key = notebook.text(pad::PadID);
        const int c = grid.slotOf(i).column;
        const QString icon = notebook.text(pad::padIcon);
        Button* cover = tileButton(&cell, NotebookGrid::coverFrame(c), QStringLiteral("pad:") + key,
                                   [this, key] { viewPad(key); });
        cover->setBackgroundImage(Image::named(icon));
        QString pressed = icon;
        // The pressed picture is the cover's name with "Touch" before ".png", so "X.png" presses
        // as "XTouch.png".
        pressed.replace(QStringLiteral(".png"), QStringLiteral("Touch.png"));
        cover->setBackgroundImage(Image::named(pressed), Button::State::Highlighted);
        if (badgeWanted()) {
            Button* badge = tileButton(&cell, NotebookGrid::deleteBadgeFrame(c), QStringLiteral("deletePad:") + key,
                                       [this, key] { deletePadAsk(key); });
            badge->setBackgroundImage(Image::named(QStringLiteral("DeleteTable.png")));
            placeBadge(badge);
        }
        // The title frame depends on the cover's look, so the text sits on that cover's label.
        titleLabel(&cell, NotebookGrid::titleFrame(c, coverLook(icon)), notebook.text(pad::Title),
                   fontOfSize(QStringLiteral("ArialHebrew"), 18), Qt::white);
        Button* edit = tileButton(&cell, NotebookGrid::editButtonFrame(c), QStringLiteral("editPad:") + key,
                                  [this, key] { editnotebook(key); });
        edit->setImage(Image::named(QStringLiteral("infowhite.png")));
        Button* move = tileButton(&cell, NotebookGrid::moveButtonFrame(c), QStringLiteral("movePad:") + key,
                                  [this, key, inFolder] {
                                      if (inFolder)
                                          movenotebookroot(key);
                                      else
                                          movenotebook(key);
                                  });
        move->setImage(Image::named(inFolder ? QStringLiteral("FolderUp.png") : QStringLiteral("FolderMove.png")));
        // A right click on the cover offers what the tile's own buttons do.
        kit::ui::setContextMenu(cover, {{kit::localized(QStringLiteral("MenuOpen")), [this, key] { viewPad(key); }},
                                        {kit::localized(QStringLiteral("MenuEdit")), [this, key] { editnotebook(key); }},
                                        {kit::localized(inFolder ? QStringLiteral("MenuMoveOut") : QStringLiteral("MenuMove")),
                                         [move = QPointer<Button>(move)] {
                                             if (move)
                                                 move->click();
                                         }},
                                        {kit::localized(QStringLiteral("MenuDelete")), [this, key] { deletePadAsk(key); }}});
    }
    // The add tile belongs to the row holding index n. With 8 notebooks and 4 columns that is row
    // 3, column 0, alone in its row.
    const auto add = grid.addTileSlot();
    if (add.row == row)
        plusTile(&cell, NotebookGrid::addTileFrame(add.column), QStringLiteral("addPad"),
                 QStringLiteral("NotebookLeftSpace.png"), [this] { addPadButton(); });
}

void RootViewController::reloadTable()
{
    // Does nothing before loadView has made the table.
    if (!table_)
        return;
    // Only the rows on screen are built; the others are as each scrolls into view.
    folderStripStale_ = true;
    // reloading_ is set only for the synchronous reloadData call and then restored rather than
    // cleared, so a reload nested inside another leaves it set for the outer one.
    const bool outer = std::exchange(reloading_, true);
    table_->reloadData();
    reloading_ = outer;
}

void RootViewController::reloadFade()
{
    if (!table_)
        return;
    // A snapshot left from an earlier fade is taken away first, so quick turns never stack
    // pictures.
    if (fadePicture_)
        kit::ui::removeFromSuperview(fadePicture_);
    auto* picture = new kit::ui::ImageView(kit::ui::snapshot(table_), container_);
    kit::ui::setFrame(picture, QRectF(kit::ui::frame(table_).topLeft(), kit::ui::frame(table_).size()));
    kit::ui::setAlpha(picture, kCrossFadeAlpha);
    // The picture lets taps through to the new tiles below it.
    picture->setUserInteractionEnabled(false);
    kit::ui::addSubview(container_, picture);
    fadePicture_ = picture;
    // The same animation also brings the table to full opacity.
    kit::ui::animate(kCrossFade, [this, picture] {
        kit::ui::setAlpha(picture, 0);
        kit::ui::setAlpha(table_, 1);
    }, {}, 0, kit::ui::AnimationCurve::EaseOut);
    // The snapshot was taken before this rebuild, so it shows the old tiles.
    reloadTable();
    // Guarded, because a later reloadFade may already have removed the picture.
    timers_.after(kCrossFadeRemoval, [guarded = QPointer<kit::ui::ImageView>(picture)] {
        kit::ui::removeFromSuperview(guarded);
    });
}

void RootViewController::fadeIn()
{
    if (!table_)
        return;
    // Shows the table that was hidden at load, then animates it to full opacity over 0.2 s. This
    // also ends the order buttons' fade-out.
    table_->show();
    kit::ui::animate(0.2, [this] { kit::ui::setAlpha(table_, 1); });
}

// ---- opening notebooks and folders ----

void RootViewController::viewPad(const QString& padID)
{
    // The open guard lets one tap through and stays shut until its hold ends or allowPadOpenReset
    // opens it.
    if (!openGuard_.take())
        return;
    // The overlay stays until "removeActivity", or until it is removed below when there is nothing
    // to open.
    openOverlay_.show(view(), QString(), kit::ui::ActivityOverlay::Kind::Bezel);
    // The key is looked up again when the timer fires, so a notebook deleted during the delay is
    // caught.
    timers_.after(kOpenDelay, [this, padID] {
        const Object notebook = notebookWithKey(padID);
        if (!notebook || notebook.isDeleted()) {
            // Deleted in the tenth of a second since the tap: nothing to open.
            openOverlay_.remove(true);
            return;
        }
        // The shared editing state that names the notebook for the editor: title, type, last page
        // and key.
        app_.currentPadTitle = notebook.text(pad::Title);
        app_.currentPadType = notebook.text(pad::Type);
        app_.currentPadPage = int(notebook.integer(pad::lastPage));
        app_.currentPadIndex = notebook.text(pad::PadID);
        pushEditor();
    });
}

void RootViewController::navigateFromSearch()
{
    // Unlike viewPad, this takes no open guard and shows no overlay. It keeps the page the search
    // chose instead of the notebook's last page.
    dismissPopover();
    // The search has set the notebook's key and the page of the hit.
    const Object notebook = app_.store().fetchFirst(entity::Pad, Predicate("(PadID == %@)", {app_.currentPadIndex}));
    if (!notebook) {
        // The hit's notebook is gone: its search must not light up the next notebook opened.
        app_.searchString.clear();
        return;
    }
    app_.currentPadTitle = notebook.text(pad::Title);
    app_.currentPadType = notebook.text(pad::Type);
    pushEditor();
}

void RootViewController::pushEditor()
{
    std::unique_ptr<kit::ui::ViewController> editor;
    // The editor comes only from makePageEditor; there is no built-in one.
    if (library::hooks().makePageEditor)
        editor = library::hooks().makePageEditor();
    if (!editor || !navigationController()) {
        // Without an editor nothing will post "removeActivity": do not leave the overlay up.
        openOverlay_.remove(true);
        return;
    }
    navigationController()->pushViewController(std::move(editor), true);
}

void RootViewController::allowPadOpenReset()
{
    // Opens the gate at once, ending the hold early.
    openGuard_.reopen();
}

void RootViewController::viewFolder(const QString& folderID)
{
    // The decision is made when the timer fires. Tapping the open folder goes back up, a folder
    // gone from both the list and the store does nothing, and any other folder is entered.
    timers_.after(kFolderDelay, [this, folderID] {
        if (folderID == currentFolder_) {
            parentFolder();
            return;
        }
        if (!folderWithKey(folderID))
            return; // deleted since the tap
        currentFolder_ = folderID;
        // Only the notebooks are read again; reloadFade marks the strip stale, so it is redrawn
        // with the new open folder.
        refillLists(false);
        app_.store().save();
        reloadFade();
    });
}

void RootViewController::parentFolder()
{
    // Back to the top level, whether or not a folder was open.
    currentFolder_.clear();
    refillLists(false);
    app_.store().save();
    reloadFade();
}

// ---- orders and edit mode ----

void RootViewController::orderByDate()
{
    kit::ui::animate(kOrderFade, [this] { kit::ui::setAlpha(table_, 0); });
    // order_ is set now, but the lists are read again only kOrderRebuildDelay later, by
    // orderByDate2.
    order_ = LibraryOrder::Date;
    timers_.after(kOrderRebuildDelay, [this] { orderByDate2(); });
}

void RootViewController::orderByTitle()
{
    kit::ui::animate(kOrderFade, [this] { kit::ui::setAlpha(table_, 0); });
    order_ = LibraryOrder::Title;
    timers_.after(kOrderRebuildDelay, [this] { orderByTitle2(); });
}

void RootViewController::orderByDate2()
{
    // Sets order_ itself, so it works without orderByDate. It then reads notebooks and folders
    // anew, rebuilds, and fades back in.
    order_ = LibraryOrder::Date;
    refillLists(true);
    reloadTable();
    timers_.after(kFadeInDelay, [this] { fadeIn(); });
}

void RootViewController::orderByTitle2()
{
    // Sets order_ itself, so it works without orderByTitle, then reads both lists anew, rebuilds
    // and fades back in.
    order_ = LibraryOrder::Title;
    refillLists(true);
    reloadTable();
    timers_.after(kFadeInDelay, [this] { fadeIn(); });
}

void RootViewController::enableEditing()
{
    // Toggled first, so the new bar item and the rebuilt tiles read the new state. Turning editing
    // off rebuilds the badges fading out.
    editMode_.toggle();
    buildNavigationItems();
    reloadTable();
}

// ---- tiles' buttons ----

namespace {
// The widget of a tile's button, found by its name in the table (the one shown, should a tile that
// is going still be there).
QWidget* tileWidget(kit::ui::TableView* table, const QString& name)
{
    if (!table)
        return nullptr;
    // Several widgets can share a name while the old cell of a rebuilt row still exists. A visible
    // one wins, then the first one found, then null.
    const QList<QWidget*> found = table->findChildren<QWidget*>(name);
    for (QWidget* w : found)
        if (w->isVisible())
            return w;
    return found.value(0);
}
} // namespace

void RootViewController::openPopover(std::unique_ptr<kit::ui::ViewController> dialog, QSizeF size,
                                     const QString& tileName)
{
    // A tap while a popover shows only closes it, and the dialog already made is destroyed unused.
    if (popoverController_ && popoverController_->isPopoverVisible()) {
        popoverController_->dismissPopoverAnimated(true);
        return;
    }
    QWidget* tile = tileWidget(table_, tileName);
    // Nothing opens when there is no dialog or no tile of that name.
    if (!dialog || !tile)
        return;
    popoverController_ = std::make_unique<kit::ui::PopoverController>(std::move(dialog));
    popoverController_->setPopoverContentSize(size);
    // Anchored on the whole button, with the arrow in any direction.
    popoverController_->presentPopoverFromRect(QRectF(QPointF(0, 0), tile->size()), tile,
                                               kit::ui::PopoverArrowDirection::Any, true);
    // A turn builds the tiles anew (4 or 5 a row): the popover follows the button of that name.
    popoverController_->setAnchorFinder([this, tileName] { return tileWidget(table_, tileName); });
}

void RootViewController::openPopoverFromBarItem(std::unique_ptr<kit::ui::ViewController> dialog, QSizeF size,
                                                BarButtonItem* item)
{
    // Same toggle rule as openPopover, but anchored on a toolbar item instead of a tile.
    if (popoverController_ && popoverController_->isPopoverVisible()) {
        popoverController_->dismissPopoverAnimated(true);
        return;
    }
    if (!dialog)
        return;
    popoverController_ = std::make_unique<kit::ui::PopoverController>(std::move(dialog));
    popoverController_->setPopoverContentSize(size);
    popoverController_->presentPopoverFromBarButtonItem(item, kit::ui::PopoverArrowDirection::Any, true);
}

namespace {
std::unique_ptr<kit::ui::ViewController> make(const library::ScreenFactory& factory)
{
    // An empty factory gives null, which presentFormSheet ignores.
    return factory ? factory() : nullptr;
}

} // namespace

void RootViewController::addPad()
{
    // The manager's add step runs before the dialog is made, even when the tap only closes an open
    // popover.
    manager_->addPad();
    openPopoverFromBarItem(makeDialog(Dialog::AddPad), QSizeF(notebooks::kAddPadPopoverSize), addItem_);
}

void RootViewController::addPadButton()
{
    manager_->addPad();
    openPopover(makeDialog(Dialog::AddPad), QSizeF(notebooks::kAddPadPopoverSize), QStringLiteral("addPad"));
}

void RootViewController::addFolderButton()
{
    manager_->addFolder();
    // Folders use the same add dialog after the manager's folder step, anchored on the add-folder
    // tile.
    openPopover(makeDialog(Dialog::AddPad), QSizeF(notebooks::kAddPadPopoverSize), QStringLiteral("addFolder"));
}

void RootViewController::editnotebook(const QString& padID)
{
    // The shared state is written whether or not the popover then opens.
    if (!manager_->editnotebook(padID))
        return;
    // Anchored on that tile's edit button, found by its name.
    openPopover(makeDialog(Dialog::Edit), QSizeF(notebooks::kEditNotebookPopoverSize),
                QStringLiteral("editPad:") + padID);
}

void RootViewController::editfolder(const QString& folderID)
{
    if (!manager_->editfolder(folderID))
        return;
    // Same edit dialog as for notebooks, at the folder size, anchored on the folder's edit button.
    openPopover(makeDialog(Dialog::Edit), QSizeF(notebooks::kEditFolderPopoverSize),
                QStringLiteral("editFolder:") + folderID);
}

void RootViewController::movenotebook(const QString& padID)
{
    if (!manager_->movenotebook(padID))
        return;
    // Opened only when the manager accepts the move, anchored on the tile's move button.
    openPopover(makeDialog(Dialog::MoveToFolder), QSizeF(notebooks::kMoveToFolderPopoverSize),
                QStringLiteral("movePad:") + padID);
}

void RootViewController::movenotebookroot(const QString& padID)
{
    // No popover: moving out of a folder goes straight to the manager.
    manager_->movenotebookroot(padID);
}

void RootViewController::deletePadAsk(const QString& padID)
{
    // The question and the deletion belong to the manager.
    manager_->deletePadAsk(padID);
}

void RootViewController::deleteFolderAsk(const QString& folderID)
{
    manager_->deleteFolderAsk(folderID);
}

void RootViewController::dismissPopover()
{
    // Does nothing when no popover is showing.
    if (popoverController_ && popoverController_->isPopoverVisible())
        popoverController_->dismissPopoverAnimated(true);
}

// ---- toolbar ----

void RootViewController::presentFormSheet(std::unique_ptr<kit::ui::ViewController> screen, bool coverVertical)
{
    // A null screen, as an empty hook gives, is ignored.
    if (!screen)
        return;
    // Presented from the navigation controller when there is one, else from this screen, as
    // sheetHost answers.
    kit::ui::ViewController* host = navigationController() ? static_cast<kit::ui::ViewController*>(navigationController())
                                                           : this;
    // Every caller here passes true, so sheets slide up; false would cross-dissolve.
    kit::ui::presentViewController(host, std::move(screen),
                                   {kit::ui::ModalPresentationStyle::FormSheet,
                                    coverVertical ? kit::ui::ModalTransitionStyle::CoverVertical
                                                  : kit::ui::ModalTransitionStyle::CrossDissolve},
                                   true);
}

void RootViewController::showSync()
{
    presentFormSheet(make(library::hooks().makeSyncScreen), true);
}

void RootViewController::showPassword()
{
    presentFormSheet(make(library::hooks().makePasswordSettings), true);
}

void RootViewController::support()
{
    presentFormSheet(make(library::hooks().makeSupport), true);
}

void RootViewController::showTask()
{
    // The hook gets this screen to present from. When it is empty, the button does nothing.
    if (library::hooks().showTask)
        library::hooks().showTask(*this);
}

void RootViewController::search()
{
    // Same rule as showTask: an empty hook leaves search doing nothing.
    if (library::hooks().search)
        library::hooks().search(*this);
}

void RootViewController::applyBarLook(const QColor& tint, const QString& picture)
{
    // The tiles are rebuilt first. Without a navigation controller the rebuild is all that
    // happens.
    reloadTable();
    kit::ui::NavigationController* nav = navigationController();
    if (!nav)
        return;
    const Image background = Image::named(picture);
    for (kit::ui::BarBase* bar : {static_cast<kit::ui::BarBase*>(nav->navigationBar()),
                                  static_cast<kit::ui::BarBase*>(nav->toolbar())}) {
        // A missing bar is skipped, and the other still gets the tint and picture.
        if (!bar)
            continue;
        bar->setTintColor(tint);
        bar->setBackgroundImage(background);
    }
}

void RootViewController::setToolbarGray()
{
    applyBarLook(kGrey, QStringLiteral("ToolbarGray.png"));
}

void RootViewController::setToolbarBrown()
{
    applyBarLook(kBrown, QStringLiteral("ToolbarBrown.png"));
}

// ---- Dropbox ----

void RootViewController::checkUpdate()
{
    // Gathers plain values for decideDropboxCheck and carries out its answer: nothing, a backup
    // check through backupSQLite, or a sync run of the queued notebooks through autosync.
    const auto& hooks = library::hooks();
    const bool linked = dropboxLinked();
    const library::DropboxSettings settings = library::DropboxSettings::read(kit::UserDefaults::standard());
    // An unset transfer state counts as idle (0).
    const int uploading = app_.dbUploading.value_or(0);

    std::vector<Object> notebooks;
    std::vector<library::SyncCandidate> candidates;
    // Every notebook, in all folders, is fetched and sorted by title only when automatic PDF sync
    // could run; otherwise the candidates stay empty.
    if (linked && settings.dropboxPDF == 1) {
        notebooks = app_.store().fetchAll(entity::Pad);
        library::sortNotebooks(notebooks, LibraryOrder::Title, [](const Object& r) { return r.text(pad::Title); },
                               [](const Object& r) { return r.date(pad::CreationDate); });
        for (const Object& row : notebooks)
            candidates.push_back({row.text(pad::PadID), row.boolean(pad::synced)});
    }
    kit::store::Store& store = app_.store();
    // Pages are counted only when decideDropboxCheck asks, which is for notebooks not yet synced.
    const auto decision = library::decideDropboxCheck(linked, settings, uploading, candidates, [&store](const QString& id) {
        return store.count(shell::store::entity::Page, Predicate("(pagePadID == %@)", {id}));
    });

    switch (decision.action) {
    case library::DropboxAction::Nothing:
        return;
    case library::DropboxAction::BackupCheck:
        if (hooks.backupSQLite)
            hooks.backupSQLite();
        return;
    case library::DropboxAction::Sync:
        break;
    }
    // The queue is built afresh, in the decided order, from the rows just fetched.
    app_.padsToSync.clear();
    // Keys are matched back to the rows just fetched. A key without a row is left out, and the
    // queue keeps the decided order.
    for (const QString& key : decision.queue) {
        const auto it = std::find_if(notebooks.begin(), notebooks.end(),
                                     [&](const Object& r) { return r.text(pad::PadID) == key; });
        if (it != notebooks.end())
            app_.padsToSync.push_back(*it);
    }
    // The sync run counts its pages on this overlay and takes it away (by its work name).
    syncOverlay_.show(view(), kit::localized(QStringLiteral("Autosyncing")), kit::ui::ActivityOverlay::Kind::Bezel,
                      QStringLiteral("Autosyncing"));
    // autosync starts a tenth of a second later, after the overlay is up, and only if the hook is
    // filled then.
    timers_.after(0.1, [] {
        if (library::hooks().autosync)
            library::hooks().autosync();
    });
}

void RootViewController::progressView()
{
    // A fresh bar at 0 for every upload; the items of an earlier one go.
    QList<BarButtonItem*> old = std::exchange(progressItems_, makeToolbarItems(true));
    setToolbarItems(progressItems_, true);
    // The old items are deleted only after the new ones are set, so the toolbar never holds a
    // deleted item.
    qDeleteAll(old);
    // An earlier polling timer is cancelled first, so one upload never has two.
    timers_.cancel(dbUploadTimer_);
    dbUploadTimer_ = timers_.every(kProgressInterval, [this] { progressUpdate(); });
}

void RootViewController::progressUpdate()
{
    if (progressBar_)
        progressBar_->setValue(qRound(std::clamp(app_.dbProgress.value_or(0.0), 0.0, 1.0) * 1000));
    // Polling stops and the normal toolbar returns once the shared transfer state is back to 0 or
    // unset.
    if (app_.dbUploading.value_or(0) != 0)
        return;
    timers_.cancel(dbUploadTimer_);
    dbUploadTimer_ = 0;
    removeProgressView();
}

void RootViewController::removeProgressView()
{
    // The normal items were kept from load, so only the progress items are deleted.
    setToolbarItems(normalItems_, true);
    // The bar goes with its item.
    qDeleteAll(std::exchange(progressItems_, {}));
}

// ---- activity, alerts, reports ----

QWidget* RootViewController::lockCoverParent()
{
    // The lock cover lies over the library's own view.
    return view();
}

kit::ui::ViewController* RootViewController::sheetHost()
{
    // The library presents its sheets from the navigation controller when it is in one.
    if (auto* nav = navigationController())
        return nav;
    return this;
}

void RootViewController::showImportProgress(int done, int total, std::function<void()> onCancel)
{
    // The overlay is made on the first progress call only; later calls just update it.
    if (!importOverlay_) {
        // Over the whole screen area, so over the editor too when a file comes while it is open.
        QWidget* front = kit::ui::presentationArea(view());
        importOverlay_.show(front ? front : view(), kit::localized(QStringLiteral("ImportingPDF")),
                            kit::ui::ActivityOverlay::Kind::Bezel, QStringLiteral("ImportingPDF"));
    }
    // A null handler leaves any earlier cancel handler in place.
    if (onCancel)
        importOverlay_->setCancelHandler(std::move(onCancel));
    importOverlay_->setProgress(done, total);
}

void RootViewController::removeImportProgress()
{
    importOverlay_.remove(true);
}

void RootViewController::removeActivity()
{
    // Takes away both the open overlay and the sync overlay. The import overlay has its own
    // removal.
    openOverlay_.remove(true);
    syncOverlay_.remove(true);
}

void RootViewController::saveCheck()
{
    manager_->saveCheck();
}

void RootViewController::showAlert(const notebooks::AlertRequest& alert, std::function<void(int)> onButton)
{
    QStringList others;
    if (!alert.otherButtonKey.isEmpty())
        others << alert.otherButtonKey;
    // A plain message text, when given, is used instead of the message key. At most one other
    // button is added.
    auto* view = alert.messageText.isEmpty()
                     ? new CustomAlertView(alert.titleKey, alert.messageKey, alert.cancelButtonKey, others, std::move(onButton))
                     : new CustomAlertView(alert.titleKey, CustomAlertView::MessageText{alert.messageText},
                                           alert.cancelButtonKey, others, std::move(onButton));
    view->setStyle(alert.style);
    // The destructive mark goes by index, counted after the other button is added.
    if (alert.destroys)
        view->setDestructiveButtonIndex(view->numberOfButtons() - 1);
    view->show();
}

void RootViewController::presentImportPicker(notebooks::ImportPicker picker)
{
    // Nothing shows when makeImportPicker is empty.
    if (library::hooks().makeImportPicker)
        presentFormSheet(library::hooks().makeImportPicker(picker), true);
}

void RootViewController::presentDropboxLink()
{
    if (library::hooks().presentDropboxLink)
        library::hooks().presentDropboxLink(*this);
}

void RootViewController::recordUsageEvent(const QString& name)
{
    app_.logUsageEvent(name);
}

void RootViewController::reportSignificantEvent()
{
    app_.logSignificantEvent();
}
