#include "shell/library/root_view_controller.h"

#include "kit/foundation/clock.h"
#include "kit/foundation/notification_center.h"
#include "kit/foundation/user_defaults.h"
#include "kit/services/clients.h"
#include "kit/services/service_log.h"
#include "kit/store/store.h"
#include "kit/ui/activity_overlay.h"
#include "kit/ui/button.h"
#include "kit/ui/image.h"
#include "kit/ui/key_scope.h"
#include "kit/ui/label.h"
#include "kit/ui/modal.h"
#include "kit/ui/navigation_bar.h"
#include "kit/ui/navigation_controller.h"
#include "kit/ui/popover.h"
#include "kit/ui/scroll_view.h"
#include "kit/ui/strings.h"
#include "kit/ui/window.h"
#include "shell/app_delegate/tessaron_app_delegate.h"
#include "shell/library/library_grid.h"
#include "shell/library/library_hooks.h"
#include "shell/notebooks/add_pad_view_controller.h"
#include "shell/notebooks/covers.h"
#include "shell/notebooks/edit_nb_view_controller.h"
#include "shell/store/model.h"
#include "tests/kit_graphics/test_pdfs.h"
#include "tests/support/launched_library.h"
#include "tests/support/print_qstring.h"
#include "tests/support/whole_words.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDropEvent>
#include <QHelpEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QToolTip>
#include <QUrl>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

using kit::store::Object;
using library::NotebookGrid;
namespace pad = shell::store::pad;
namespace page = shell::store::page;
namespace folder = shell::store::folder;
namespace entity = shell::store::entity;

// The page editor stand-in: it records the notebook the shared state named when it was made.
struct EditorStub : kit::ui::ViewController {
    QString padID;
    explicit EditorStub(QString id) : padID(std::move(id)) { setTitle(QStringLiteral("editor")); }
};

QDateTime day(int d) { return QDateTime(QDate(2013, 5, d), QTime(9, 0), Qt::UTC); }

// A launched library (see launched_library.h) past the first-use screens and the maintenance
// passes, whose page editor is a stand-in.
class LibraryScreen : public test_support::LaunchedLibrary {
protected:
    void SetUp() override
    {
        LaunchedLibrary::SetUp();
        for (const char* flag : {"MakeThumbnails3", "ChangeLineReturns2", "AddTitlesToNotebooks"})
            kit::UserDefaults::standard().setInteger(flag, 1);
        library::hooks().makePageEditor = [this] {
            ++editorsMade;
            return std::make_unique<EditorStub>(app->currentPadIndex);
        };
    }

    Object addNotebook(const QString& id, const QString& title, int createdDay, const QString& folderID = {},
                       int pages = 0)
    {
        Object row = app->store().create(entity::Pad);
        row.setText(pad::PadID, id);
        row.setText(pad::Title, title);
        row.setText(pad::Type, QStringLiteral("Notebook"));
        row.setText(pad::padIcon, QStringLiteral("NotebookLeftSpaceRed.png"));
        row.setInteger(pad::lastPage, 3);
        row.setDate(pad::CreationDate, day(createdDay));
        if (!folderID.isEmpty())
            row.setText(pad::padFolderID, folderID);
        for (int n = 1; n <= pages; ++n) {
            Object p = app->store().create(entity::Page);
            p.setText(page::pagePadID, id);
            p.setInteger(page::pageNO, n);
        }
        app->store().save();
        return row;
    }

    void addFolder(const QString& id, const QString& title, int createdDay)
    {
        Object row = app->store().create(entity::Folder);
        row.setText(folder::folderID, id);
        row.setText(folder::title, title);
        row.setDate(folder::creationDate, day(createdDay));
        app->store().save();
    }

    // Shows the library in the delegate's window and lets its load-time steps run.
    void launch()
    {
        LaunchedLibrary::launch();
        clock.advance(1.0);
    }

    QWidget* tile(const QString& name) const { return library->tableView()->findChild<QWidget*>(name); }

    void tap(const QString& name)
    {
        QWidget* w = tile(name);
        ASSERT_NE(w, nullptr) << name.toStdString();
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    }

    QStringList shownPads() const
    {
        QStringList keys;
        for (size_t i = 0; i < library->padArray().size(); ++i)
            keys << library->padArray().at(i).text(pad::PadID);
        return keys;
    }

    QStringList shownFolders() const
    {
        QStringList keys;
        for (const Object& row : library->folderArray())
            keys << row.text(folder::folderID);
        return keys;
    }

    // The cell-relative frame of a tile and the row it sits in.
    std::pair<int, QRectF> placeOf(const QString& name) const
    {
        QWidget* w = tile(name);
        if (!w)
            return {-1, {}};
        const auto* cell = qobject_cast<kit::ui::TableViewCell*>(w->parentWidget());
        return {cell ? cell->row() : -1, kit::ui::frame(w)};
    }

    EditorStub* topEditor() const { return dynamic_cast<EditorStub*>(nav->topViewController()); }

    int editorsMade = 0;
};

TEST_F(LibraryScreen, TappingANotebookSetsTheOpenNotebookAndPushesTheEditor)
{
    addNotebook("A", "Alpha", 1);
    Object beta = addNotebook("B", "Beta", 2);
    beta.setText(pad::Type, QStringLiteral("PDF"));
    beta.setInteger(pad::lastPage, 7);
    app->store().save();
    launch();
    ASSERT_EQ(shownPads(), (QStringList{"A", "B"}));

    tap("pad:B");
    EXPECT_EQ(kit::ui::ActivityOverlay::visibleOverlays().size(), 1u);
    EXPECT_EQ(editorsMade, 0); // not before a tenth of a second
    clock.advance(0.1);
    EXPECT_EQ(app->currentPadTitle, "Beta");
    EXPECT_EQ(app->currentPadType, "PDF");
    EXPECT_EQ(app->currentPadPage.value_or(0), 7);
    EXPECT_EQ(app->currentPadIndex, "B");
    ASSERT_NE(topEditor(), nullptr);
    EXPECT_EQ(topEditor()->padID, "B");

    // The editor reports it has loaded: the overlay goes.
    kit::postNotification(QStringLiteral("removeActivity"));
    clock.advance(0.5);
    EXPECT_TRUE(kit::ui::ActivityOverlay::visibleOverlays().empty());

    // Back in the library the open notebook's title is emptied before anything else runs.
    nav->popViewControllerAnimated(false);
    clock.advance(0.5);
    EXPECT_TRUE(app->currentPadTitle.isEmpty());
}

// A second tap within 2 s is ignored; a tap after that opens.
TEST_F(LibraryScreen, OpenGuardIgnoresASecondTapForTwoSeconds)
{
    addNotebook("A", "Alpha", 1);
    addNotebook("B", "Beta", 2);
    launch();
    library->viewPad("A");
    library->viewPad("B");
    clock.advance(0.1);
    EXPECT_EQ(editorsMade, 1);
    EXPECT_EQ(app->currentPadIndex, "A");
    nav->popViewControllerAnimated(false);
    clock.advance(1.0);
    library->viewPad("B");
    clock.advance(0.5);
    EXPECT_EQ(editorsMade, 1);
    clock.advance(0.5); // 2.1 s after the first tap
    library->viewPad("B");
    clock.advance(0.1);
    EXPECT_EQ(editorsMade, 2);
    EXPECT_EQ(app->currentPadIndex, "B");
}

// An import puts a new notebook first between the tap and the opening: the tapped one still opens.
TEST_F(LibraryScreen, TheTappedNotebookOpensEvenWhenTheListChangesUnderIt)
{
    addNotebook("A", "Alpha", 1);
    addNotebook("B", "Beta", 2);
    launch();
    tap("pad:A");
    library->insertNotebookFirst(addNotebook("P", "Imported", 3));
    library->reloadTable();
    clock.advance(0.1);
    EXPECT_EQ(app->currentPadIndex, "A");
    EXPECT_EQ(app->currentPadTitle, "Alpha");
}

TEST_F(LibraryScreen, GridHasFourTilesARowUprightAndFiveTurned)
{
    for (int i = 0; i < 4; ++i)
        addNotebook(QString("N%1").arg(i), QString("Book %1").arg(i), i + 1);
    launch();
    EXPECT_EQ(library->tableView()->numberOfRows(), 3);
    // Four notebooks upright: the add tile starts a new row at column 0.
    EXPECT_EQ(placeOf("addPad"), std::make_pair(2, NotebookGrid::addTileFrame(0)));
    EXPECT_EQ(placeOf("pad:N3"), std::make_pair(1, NotebookGrid::coverFrame(3)));

    app->window()->setInterfaceOrientation(kit::ui::InterfaceOrientation::LandscapeLeft);
    clock.advance(1.0);
    EXPECT_EQ(library->columns(), 5);
    EXPECT_EQ(library->tableView()->numberOfRows(), 2);
    EXPECT_EQ(placeOf("addPad"), std::make_pair(1, NotebookGrid::addTileFrame(4)));
}

TEST_F(LibraryScreen, FoldersOpenCloseAndMoveButtonsFollow)
{
    addFolder("F1", "Work", 1);
    addFolder("F2", "Home", 2);
    addNotebook("A", "Alpha", 1);
    addNotebook("W", "Inside", 2, "F1");
    addNotebook("E", "Empty title folder", 3, "");
    launch();
    EXPECT_EQ(shownPads(), (QStringList{"A", "E"}));
    EXPECT_EQ(shownFolders(), (QStringList{"F2", "F1"})); // "Home" before "Work"
    const auto move = qobject_cast<kit::ui::Button*>(tile("movePad:A"));
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->image(kit::ui::Button::State::Normal).name(), "FolderMove.png");

    QWidget* folderTile = library->folderScroll()->findChild<QWidget*>("folder:F1");
    ASSERT_NE(folderTile, nullptr);
    QTest::mouseClick(folderTile, Qt::LeftButton, {}, folderTile->rect().center());
    clock.advance(0.1);
    EXPECT_EQ(library->currentFolder(), "F1");
    EXPECT_EQ(shownPads(), (QStringList{"W"}));
    clock.advance(0.5);
    const auto up = qobject_cast<kit::ui::Button*>(tile("movePad:W"));
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(up->image(kit::ui::Button::State::Normal).name(), "FolderUp.png");
    const auto open = qobject_cast<kit::ui::Button*>(library->folderScroll()->findChild<QWidget*>("folder:F1"));
    EXPECT_EQ(open->backgroundImage(kit::ui::Button::State::Normal).name(), "FolderOpen.png");

    // Tapping the open folder closes it.
    library->viewFolder("F1");
    clock.advance(0.1);
    EXPECT_TRUE(library->currentFolder().isEmpty());
    EXPECT_EQ(shownPads(), (QStringList{"A", "E"}));

    // Reordering inside an empty folder shows only the add tile.
    library->viewFolder("F2");
    clock.advance(0.5);
    library->orderByDate();
    clock.advance(0.5);
    EXPECT_TRUE(shownPads().isEmpty());
    EXPECT_EQ(library->tableView()->numberOfRows(), 2);
    EXPECT_EQ(placeOf("addPad"), std::make_pair(1, NotebookGrid::addTileFrame(0)));
}

TEST_F(LibraryScreen, BothOrders)
{
    addFolder("F1", "Zeta", 1);
    addFolder("F2", "Alpha", 3);
    addNotebook("old", "banana", 1);
    addNotebook("new", "Apple", 5);
    addNotebook("mid", "cherry", 3);
    launch();
    EXPECT_EQ(shownPads(), (QStringList{"new", "old", "mid"}));
    EXPECT_EQ(shownFolders(), (QStringList{"F2", "F1"}));
    library->orderByDate();
    EXPECT_EQ(library->libraryOrder(), library::LibraryOrder::Date);
    clock.advance(0.1);
    EXPECT_EQ(shownPads(), (QStringList{"new", "mid", "old"}));   // newest first
    EXPECT_EQ(shownFolders(), (QStringList{"F1", "F2"}));         // oldest first
    clock.advance(0.5);
    EXPECT_EQ(kit::ui::alpha(library->tableView()), 1.0);
    library->orderByTitle();
    clock.advance(0.1);
    EXPECT_EQ(shownPads(), (QStringList{"new", "old", "mid"}));
}

TEST_F(LibraryScreen, EditModeShowsBadgesAndFadesThemOut)
{
    addFolder("F1", "Work", 1);
    addNotebook("A", "Alpha", 1);
    launch();
    EXPECT_EQ(tile("deletePad:A"), nullptr);
    library->enableEditing();
    EXPECT_TRUE(library->isEditing());
    ASSERT_NE(tile("deletePad:A"), nullptr);
    EXPECT_NE(library->folderScroll()->findChild<QWidget*>("deleteFolder:F1"), nullptr);
    clock.advance(0.3);
    EXPECT_EQ(kit::ui::alpha(tile("deletePad:A")), 1.0);

    library->enableEditing();
    ASSERT_NE(tile("deletePad:A"), nullptr); // still there, fading out
    EXPECT_EQ(kit::ui::alpha(tile("deletePad:A")), 0.0);
    clock.advance(0.2);
    library->reloadTable();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(tile("deletePad:A"), nullptr);
}

// Every notebook tile built now, by key, with the title its cell shows for it.
QMap<QString, QString> builtTitles(kit::ui::TableView* table)
{
    QMap<QString, QString> titles;
    for (kit::ui::TableViewCell* cell : table->visibleCells())
        for (auto* cover : cell->findChildren<kit::ui::Button*>(Qt::FindDirectChildrenOnly)) {
            if (!cover->objectName().startsWith("pad:"))
                continue;
            const int column = int((kit::ui::frame(cover).x() - 10) / 185);
            QString title = "(none)";
            for (auto* label : cell->findChildren<kit::ui::Label*>(Qt::FindDirectChildrenOnly))
                if (NotebookGrid::coverFrame(column).contains(kit::ui::frame(label)))
                    title = label->text();
            titles[cover->objectName().mid(4)] = title;
        }
    return titles;
}

// A library of a thousand notebooks builds the tiles of the rows on screen only; scrolling (by the
// wheel or to the end) builds each row that comes into view with its own notebooks and titles, down
// to the last notebook and the add tile; the folder strip comes back whole with the top, and rows
// scrolled into view in edit mode carry their badges at once.
TEST_F(LibraryScreen, ALargeLibraryBuildsOnlyTheRowsOnScreen)
{
    addFolder("F1", "Work", 1);
    QMap<QString, QString> titleOf;
    for (int i = 0; i < 1000; ++i) {
        Object row = app->store().create(entity::Pad);
        const QString key = QString("N%1").arg(i);
        titleOf[key] = QString("Book %1").arg(i, 4, 10, QChar('0'));
        row.setText(pad::PadID, key);
        row.setText(pad::Title, titleOf[key]);
        row.setText(pad::Type, QStringLiteral("Notebook"));
        row.setText(pad::padIcon, QStringLiteral("NotebookLeftSpace.png"));
        row.setDate(pad::CreationDate, day(1));
    }
    app->store().save();
    launch();
    ASSERT_EQ(library->padArray().size(), 1000u);
    kit::ui::TableView* table = library->tableView();
    const auto shownTitlesAreRight = [&] {
        const QMap<QString, QString> built = builtTitles(table);
        for (auto it = built.begin(); it != built.end(); ++it)
            EXPECT_EQ(it.value(), titleOf.value(it.key())) << it.key().toStdString();
        return built;
    };
    const auto rows = table->rowsOnScreen();
    ASSERT_EQ(rows.first, 0);
    ASSERT_GT(rows.last, 1);
    QMap<QString, QString> built = shownTitlesAreRight();
    EXPECT_EQ(built.size(), 4 * (rows.last - 1));
    EXPECT_TRUE(built.contains("N0"));
    EXPECT_NE(library->folderScroll()->findChild<QWidget*>("folder:F1"), nullptr);

    // The wheel brings the next rows, each with its own notebooks.
    for (int i = 0; i < 10; ++i) {
        QWheelEvent wheel(QPointF(300, 300), table->mapToGlobal(QPointF(300, 300)), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(table->viewport(), &wheel);
    }
    ASSERT_GT(table->contentOffset().y(), 250);
    built = shownTitlesAreRight();
    EXPECT_FALSE(built.contains("N0"));
    EXPECT_LE(built.size(), 4 * (rows.last - rows.first + 1));

    // At the end: the last notebook with its title, then the add tile.
    table->setContentOffset(QPointF(0, 1e9));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    built = shownTitlesAreRight();
    const QString lastKey = library->padArray().back().text(pad::PadID);
    EXPECT_EQ(titleOf[lastKey], "Book 0999");
    EXPECT_EQ(built.value(lastKey), "Book 0999");
    EXPECT_EQ(placeOf("addPad"), std::make_pair(table->numberOfRows() - 1, NotebookGrid::addTileFrame(0)));
    EXPECT_LE(built.size(), 4 * (rows.last - rows.first + 1));
    EXPECT_EQ(tile("pad:N0"), nullptr);

    // Edit mode, then back to the top: the strip is there with its folder, and the badges of the
    // rows that come into view show at once.
    library->enableEditing();
    clock.advance(0.3);
    table->setContentOffset(QPointF(0, 0));
    ASSERT_NE(library->folderScroll()->findChild<QWidget*>("folder:F1"), nullptr);
    EXPECT_TRUE(library->folderScroll()->isVisibleTo(library->view()));
    EXPECT_NE(library->folderScroll()->findChild<QWidget*>("deleteFolder:F1"), nullptr);
    ASSERT_NE(tile("deletePad:N0"), nullptr);
    EXPECT_EQ(kit::ui::alpha(tile("deletePad:N0")), 1.0);
    shownTitlesAreRight();
}

// With automatic sync on, the check queues every changed notebook that has pages, once each, in
// descending title order, and starts the sync run a tenth of a second later.
TEST_F(LibraryScreen, DropboxCheckQueuesChangedNotebooksOnce)
{
    Object a = addNotebook("A", "Apple", 1, {}, 2);
    Object b = addNotebook("B", "Banana", 2, {}, 1);
    addNotebook("C", "Cherry", 3, {}, 0); // no pages
    Object d = addNotebook("D", "Date", 4, {}, 1);
    d.setBoolean(pad::synced, true);
    app->store().save();
    auto& defaults = kit::UserDefaults::standard();
    defaults.setInteger("DropboxPDF", 1);
    defaults.setInteger("DropboxBackup", 1);
    int syncRuns = 0, backups = 0;
    library::hooks().dropboxLinked = [] { return true; };
    library::hooks().autosync = [&] { ++syncRuns; };
    library::hooks().backupSQLite = [&] { ++backups; };
    app->padsToSync = {a, a}; // left behind by a failed run
    launch();

    ASSERT_EQ(syncRuns, 1);
    EXPECT_EQ(backups, 0);
    QStringList queued;
    for (const Object& row : app->padsToSync)
        queued << row.text(pad::PadID);
    EXPECT_EQ(queued, (QStringList{"B", "A"}));

    // While a transfer runs, a check starts nothing.
    app->dbUploading = 1;
    kit::postNotification(QStringLiteral("syncDropbox"));
    clock.advance(0.2);
    EXPECT_EQ(syncRuns, 1);

    // Sync off: the backup service decides on a backup.
    app->dbUploading = 0;
    defaults.setInteger("DropboxPDF", 0);
    kit::postNotification(QStringLiteral("syncDropbox"));
    EXPECT_EQ(backups, 1);
    EXPECT_EQ(syncRuns, 1);
}

TEST_F(LibraryScreen, ProgressBarFollowsTheUploadAndGoesWhenItEnds)
{
    launch();
    app->dbUploading = 2;
    app->dbProgress = 0.25;
    kit::postNotification(QStringLiteral("progressView"));
    ASSERT_TRUE(library->isShowingProgress());
    EXPECT_EQ(library->progressBar()->value(), 0);
    clock.advance(1.0);
    EXPECT_EQ(library->progressBar()->value(), 250);
    app->dbProgress = 0.9;
    app->dbUploading = 0;
    clock.advance(1.0);
    EXPECT_FALSE(library->isShowingProgress());
    EXPECT_EQ(library->progressBar(), nullptr);
    EXPECT_EQ(nav->toolbar()->items().size(), library->toolbarItems().size());
}

TEST_F(LibraryScreen, LoadSchedulesDuePassesAndTheWelcomeScreen)
{
    auto& defaults = kit::UserDefaults::standard();
    defaults.remove("MakeThumbnails3");
    defaults.setInteger("ChangeLineReturns2", 0);
    defaults.remove("FirstStart2");
    addNotebook("A", "Alpha", 1);
    std::vector<library::MaintenancePass> started;
    library::hooks().startMaintenancePass = [&](RootViewController&, library::MaintenancePass pass) {
        started.push_back(pass);
    };
    std::vector<library::FirstUseScreen> shown;
    library::hooks().makeFirstUseScreen = [&](library::FirstUseScreen screen) {
        shown.push_back(screen);
        return std::make_unique<kit::ui::ViewController>();
    };
    auto screen = std::make_unique<RootViewController>(*app);
    library = screen.get();
    nav = std::make_unique<kit::ui::NavigationController>(std::move(screen));
    app->window()->setRootViewController(nav.get());
    app->window()->makeKeyAndVisible();
    EXPECT_TRUE(started.empty());
    clock.advance(0.1);
    EXPECT_EQ(started, (std::vector{library::MaintenancePass::MakeThumbnails, library::MaintenancePass::ChangeReturns}));
    EXPECT_TRUE(shown.empty());
    clock.advance(0.75);
    EXPECT_EQ(shown, (std::vector{library::FirstUseScreen::FirstStart}));
    EXPECT_EQ(defaults.integerForKey("FirstStart2"), 1);
}

// The "+" tile opens the new-notebook popover from itself; a second tap only closes it. Creating
// puts the new notebook first and closes the popover.
TEST_F(LibraryScreen, AddTileOpensThePopoverAndANewNotebookComesFirst)
{
    addNotebook("A", "Alpha", 1);
    launch();
    tap("addPad");
    kit::ui::PopoverController* popover = library->popoverController();
    ASSERT_NE(popover, nullptr);
    EXPECT_TRUE(popover->isPopoverVisible());
    EXPECT_EQ(app->padorfolder, 0);
    auto* dialog = dynamic_cast<notebooks::AddPadViewController*>(popover->contentViewController());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(popover->popoverContentSize(), QSizeF(300, 440));

    library->addPadButton(); // a tap while it shows only closes it
    EXPECT_FALSE(popover->isPopoverVisible());
    clock.advance(0.5);

    tap("addPad");
    dialog = dynamic_cast<notebooks::AddPadViewController*>(library->popoverController()->contentViewController());
    ASSERT_NE(dialog, nullptr);
    dialog->save();
    clock.advance(0.5);
    EXPECT_FALSE(library->popoverController()->isPopoverVisible());
    ASSERT_EQ(library->padArray().size(), 2u);
    EXPECT_EQ(library->padArray().front().text(pad::Title), kit::localized("Title"));
    EXPECT_EQ(placeOf(QStringLiteral("pad:") + library->padArray().front().text(pad::PadID)).first, 1);

    // The navigation bar's add button opens the same popover from the button.
    QAbstractButton* add = nullptr;
    for (auto* b : nav->navigationBar()->findChildren<QAbstractButton*>())
        if (b->property("kit_bar_item").value<QObject*>() == library->navigationItem()->rightBarButtonItems().value(0))
            add = b;
    ASSERT_NE(add, nullptr);
    // Resting on it, the pointer brings up what it does, from the string table, and its keys.
    QToolTip::hideText();
    QHelpEvent help(QEvent::ToolTip, add->rect().center(), add->mapToGlobal(add->rect().center()));
    QApplication::sendEvent(add, &help);
    ASSERT_TRUE(QToolTip::isVisible());
    EXPECT_TRUE(QToolTip::text().startsWith(kit::localized("Tip.addButton"))) << QToolTip::text().toStdString();
    EXPECT_TRUE(QToolTip::text().contains(QKeySequence(QKeySequence::New).toString(QKeySequence::NativeText)));
    EXPECT_NE(kit::localized("Tip.addButton"), QStringLiteral("Tip.addButton")) << "the string table has the text";
    QToolTip::hideText();

    add->click();
    ASSERT_TRUE(library->popoverController()->isPopoverVisible());
    EXPECT_EQ(library->popoverController()->arrowDirection(), kit::ui::PopoverArrowDirection::Up);
}

// The edit button hands the notebook it belongs to to the editor dialog, by key.
TEST_F(LibraryScreen, EditButtonOpensTheEditorForItsNotebook)
{
    addNotebook("A", "Alpha", 1);
    addNotebook("B", "Beta", 2);
    launch();
    tap("editPad:B");
    EXPECT_EQ(app->currentPadIndex, "B");
    EXPECT_EQ(app->editNBTitle, "Beta");
    EXPECT_EQ(app->padorfolder, 0);
    ASSERT_NE(library->popoverController(), nullptr);
    EXPECT_NE(dynamic_cast<notebooks::EditNBViewController*>(library->popoverController()->contentViewController()),
              nullptr);
    EXPECT_EQ(library->popoverController()->popoverContentSize(), QSizeF(400, 300));
}

// The title dialogs open with the name in their field selected as the keys come to it: typing
// replaces the name rather than running on after it.
TEST_F(LibraryScreen, TitleDialogsOpenWithTheNameSelected)
{
    addFolder("F1", "Work", 1);
    addNotebook("B", "Beta", 2);
    launch();
    QApplication::setActiveWindow(app->window());
    struct Case {
        const char* button;
        QString name;
    } cases[] = {{"addPad", kit::localized("Title")}, {"editPad:B", "Beta"}, {"editFolder:F1", "Work"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        tap(c.button);
        clock.advance(0.5);
        auto* field = qobject_cast<QLineEdit*>(kit::ui::keyFocusWidget());
        ASSERT_NE(field, nullptr) << "the keys are in the dialog's field";
        EXPECT_EQ(field->selectedText(), c.name);
        QTest::keyClicks(field, "Physics");
        EXPECT_EQ(field->text(), "Physics");
        library->popoverController()->dismissPopoverAnimated(false);
        clock.advance(0.5);
    }
}

// Every cover shows its title whole, smaller when it must, or visibly shortened: no word split
// across two lines and no line cut by the label's top or bottom edge, on notebook and folder tiles.
TEST_F(LibraryScreen, CoverTitlesShowWholeWordsWithinTheirLabels)
{
    const QStringList titles = {"Thermodynamics Lab", "Notes on my summer", "import_me_with_a_l",
                                "shared-mime-info-spec.pdf"};
    for (int i = 0; i < titles.size(); ++i) {
        addNotebook(QStringLiteral("P%1").arg(i), titles[i], i + 1);
        addFolder(QStringLiteral("F%1").arg(i), titles[i], i + 1);
    }
    launch();
    QList<kit::ui::Label*> labels;
    for (kit::ui::Label* label : library->tableView()->findChildren<kit::ui::Label*>())
        if (titles.contains(label->text()))
            labels << label;
    ASSERT_EQ(labels.size(), 2 * titles.size());
    for (kit::ui::Label* label : labels) {
        SCOPED_TRACE(label->text().toStdString());
        const QSizeF size = kit::ui::frame(label).size();
        const auto laid = kit::ui::Label::wrappedLines(label->text(), label->textFont(), size, label->overflow());
        EXPECT_LE(laid.lines.size() * laid.lineHeight, size.height() + 0.5);
        // No word split across two lines ("Thermodyna" / "mics") but after a join of a file name
        // ("import_" / "me_with_a_l"); one wider than its line is shortened; what is left out is marked.
        EXPECT_TRUE(test_support::inWholeWords(laid.lines, label->text()))
            << laid.lines.join(QLatin1Char('/')).toStdString();
    }
}

// Every kind of cover writes its title on its own label: every point under the title is of the
// label's one colour and dark enough for white text, never the white paper of a document or a
// whiteboard, the label's rim or a leather cover's spine.
TEST_F(LibraryScreen, EveryCoverWritesItsTitleOnItsLabel)
{
    for (const notebooks::Cover& c : notebooks::kCovers) {
        Object row = addNotebook(QStringLiteral("K%1").arg(c.kind), QStringLiteral("three_pages.pdf"), c.kind + 1);
        row.setText(pad::padIcon, QString::fromLatin1(c.cover));
    }
    app->store().save();
    launch();
    int checked = 0;
    for (kit::ui::TableViewCell* cell : library->tableView()->visibleCells())
        for (auto* cover : cell->findChildren<kit::ui::Button*>(Qt::FindDirectChildrenOnly)) {
            if (!cover->objectName().startsWith("pad:K"))
                continue;
            const notebooks::Cover& kind = notebooks::kCovers.at(cover->objectName().mid(5).toUInt());
            SCOPED_TRACE(kind.cover);
            const QRectF tile = kit::ui::frame(cover);
            const QImage picture = kit::ui::Image::named(QString::fromLatin1(kind.cover)).pixels();
            ASSERT_EQ(QSizeF(picture.size()), tile.size());
            QRectF title;
            for (auto* label : cell->findChildren<kit::ui::Label*>(Qt::FindDirectChildrenOnly))
                if (tile.contains(kit::ui::frame(label)))
                    title = kit::ui::frame(label).translated(-tile.topLeft());
            ASSERT_FALSE(title.isEmpty());
            const QRect under = title.toAlignedRect();
            const QColor middle = picture.pixelColor(under.center());
            for (int y = under.top(); y <= under.bottom(); ++y)
                for (int x = under.left(); x <= under.right(); ++x) {
                    const QColor here = picture.pixelColor(x, y);
                    ASSERT_LT(qGray(here.rgb()), 190) << "too light for white text at " << x << "," << y;
                    ASSERT_LT(std::max({std::abs(here.red() - middle.red()), std::abs(here.green() - middle.green()),
                                        std::abs(here.blue() - middle.blue())}),
                              36)
                        << "off the label at " << x << "," << y;
                }
            ++checked;
        }
    EXPECT_EQ(checked, int(notebooks::kCovers.size()));
}

// The lock's own code does the covering; the library calls it at the moments it is due.
TEST_F(LibraryScreen, LockIsAskedForAtLoadWhenLockedAndOnTheLifeCycleNotifications)
{
    kit::UserDefaults::standard().setInteger("Locked", 1);
    QStringList calls;
    library::hooks().showLock = [&](library::LockSurface&) { calls << "showLock"; };
    library::hooks().askForPassword = [&](library::LockSurface&) { calls << "askForPassword"; };
    library::hooks().lockOff = [&](library::LockSurface&) { calls << "lockOff"; };
    auto screen = std::make_unique<RootViewController>(*app);
    library = screen.get();
    nav = std::make_unique<kit::ui::NavigationController>(std::move(screen));
    app->window()->setRootViewController(nav.get());
    app->window()->makeKeyAndVisible();
    EXPECT_TRUE(calls.isEmpty());
    clock.advance(0.1);
    EXPECT_EQ(calls, QStringList{"showLock"});
    kit::postNotification(QStringLiteral("didEnterBackground"));
    kit::postNotification(QStringLiteral("didBecomeActive"));
    kit::postNotification(QStringLiteral("lockOff"));
    EXPECT_EQ(calls, (QStringList{"showLock", "showLock", "askForPassword", "lockOff"}));
}

// "removeActivity" takes away what the library showed for it (a notebook being opened, the sync
// run's "Autosyncing"), never the overlay of other work going on meanwhile with its Cancel (a print,
// a recording being saved, an import).
TEST_F(LibraryScreen, RemoveActivityTakesAwayOnlyTheLibrarysOwnOverlays)
{
    addNotebook("A", "Alpha", 1, {}, 1);
    library::hooks().dropboxLinked = [] { return true; };
    library::hooks().autosync = [] {};
    kit::UserDefaults::standard().setInteger("DropboxPDF", 1);
    launch();
    ASSERT_EQ(kit::ui::ActivityOverlay::overlaysOf("Autosyncing").size(), 1u);
    int printCancelled = 0;
    kit::ui::OwnedActivityOverlay printing;
    printing.show(nullptr, "Printing");
    printing->setCancelHandler([&] { ++printCancelled; });
    tap("pad:A");
    ASSERT_EQ(kit::ui::ActivityOverlay::visibleOverlays().size(), 3u);

    kit::postNotification(QStringLiteral("removeActivity"));
    clock.advance(0.5);
    ASSERT_EQ(kit::ui::ActivityOverlay::visibleOverlays(), std::vector<kit::ui::ActivityOverlay*>{printing.get()});
    ASSERT_NE(printing->cancelButton(), nullptr);
    printing->cancelButton()->click();
    EXPECT_EQ(printCancelled, 1);
}

// Several PDFs dropped on the library at once: each becomes a notebook, one after the other, in
// the order they came.
TEST_F(LibraryScreen, SeveralPdfsDroppedAreEachImportedInOrder)
{
    launch();
    QMimeData data;
    QList<QUrl> urls;
    for (const char* name : {"One.pdf", "Two.pdf", "Three.pdf"}) {
        const QString path = QString::fromStdString((home.root() / name).string());
        test_pdfs::writePages(path, {{}});
        urls << QUrl::fromLocalFile(path);
    }
    data.setUrls(urls);
    QWidget* view = library->view();
    const QPoint middle = view->rect().center();
    QDragEnterEvent enter(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(middle), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &drop);
    ASSERT_TRUE(drop.isAccepted());

    QStringList made;
    kit::Observers observers;
    observers.on(QStringLiteral("importPDFDone"), [&] { made << library->padArray().front().text(pad::Title); });
    const QDeadlineTimer giveUp(std::chrono::minutes(1));
    while (library->notebookManager().isImporting() && !giveUp.hasExpired()) {
        clock.advance(0.1);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    EXPECT_EQ(made, (QStringList{"One.pdf", "Two.pdf", "Three.pdf"}));
    EXPECT_EQ(app->store().count(entity::Pad), 3);
}

// A PDF handed over as the library first starts: its import's progress and Cancel show in front
// of the welcome screen that comes up while it runs, and Cancel there stops it.
TEST_F(LibraryScreen, AnImportHandedOverAtTheFirstStartShowsInFrontOfTheWelcomeScreen)
{
    kit::UserDefaults::standard().remove("FirstStart2");
    library::hooks().makeFirstUseScreen = [](library::FirstUseScreen) {
        return std::make_unique<kit::ui::ViewController>();
    };
    const QString path = QString::fromStdString((home.root() / "Handed.pdf").string());
    test_pdfs::writePages(path, {{}, {}});
    LaunchedLibrary::launch(); // the welcome screen comes 0.8 s after the library loads
    clock.advance(0.3);        // the file handed over at the start comes 0.3 s after it
    app->launchURL = QUrl::fromLocalFile(path).toString();
    kit::postNotification(QStringLiteral("importPDF"));
    clock.advance(1.0);

    ASSERT_NE(kit::ui::presentedViewController(nav.get()), nullptr) << "the welcome screen is up";
    const auto overlays = kit::ui::ActivityOverlay::overlaysOf(QStringLiteral("ImportingPDF"));
    ASSERT_EQ(overlays.size(), 1u);
    kit::ui::ActivityOverlay* overlay = overlays.front();
    QWidget* area = overlay->parentWidget();
    QWidget* front = area->childAt(area->rect().center());
    EXPECT_TRUE(front == overlay || overlay->isAncestorOf(front)) << "the import lies in front";
    ASSERT_NE(overlay->cancelButton(), nullptr);
    overlay->cancelButton()->click();
    const QDeadlineTimer deadline(30000);
    while (library->notebookManager().isImporting() && !deadline.hasExpired()) {
        clock.advance(0.1);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    EXPECT_FALSE(library->notebookManager().isImporting());
    EXPECT_EQ(app->store().count(entity::Pad), 0) << "cancelled there, nothing was made";
}

TEST_F(LibraryScreen, StyleNotificationsTintBothBars)
{
    launch();
    kit::postNotification(QStringLiteral("setToolbarBrown"));
    EXPECT_EQ(nav->toolbar()->tintColor(), QColor(153, 102, 51));
    EXPECT_EQ(nav->navigationBar()->backgroundImage().name(), "ToolbarBrown.png");
    kit::postNotification(QStringLiteral("setToolbarGray"));
    EXPECT_EQ(nav->navigationBar()->tintColor(), QColor(128, 128, 128));
    EXPECT_EQ(nav->toolbar()->backgroundImage().name(), "ToolbarGray.png");
}

} // namespace
