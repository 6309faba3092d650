// The pointer in the real application: a touchpad's sideways swipe turns one page per gesture, its
// scrolling pans a zoomed page also while the pen is the tool, a PDF dropped on the library becomes
// a notebook and a picture dropped on a page is placed.

#include "tests/editor_layout/desktop_app.h"

#include "editor/images/draggable_image.h"
#include "editor/images/page_images.h"
#include "editor/images/photo_services.h"
#include "editor/page_text/page_text_view_sub.h"
#include "kit/ui/alert_view.h"
#include "kit/ui/context_menu.h"
#include "kit/ui/strings.h"

#include <QApplication>
#include <QAbstractButton>
#include <QDropEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QMimeData>
#include <QPainter>
#include <QPdfWriter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

using DesktopPointer = test_support::DesktopApp;

// One step of a touchpad's scrolling at a window point, given to whatever the window shows there
// and passed on to its parents until one takes it, as the desktop delivers it.
void scrollStep(kit::ui::Window* window, QPointF at, QPoint pixels, Qt::ScrollPhase phase)
{
    for (QWidget* w = window->childAt(at.toPoint()); w && w != window; w = w->parentWidget()) {
        QWheelEvent wheel(w->mapFrom(window, at), window->mapToGlobal(at), pixels, pixels * 4, Qt::NoButton,
                          Qt::NoModifier, phase, false);
        wheel.setAccepted(false);
        QCoreApplication::sendEvent(w, &wheel);
        if (wheel.isAccepted())
            return;
    }
}

// A file dragged from the desktop and let go at a window point: the drag goes to whatever the
// window shows there and up its parents until one takes it, which then gets the move and the drop. Answers
// whether the drop was taken.
bool dropFile(kit::ui::Window* window, QPointF at, const QString& path)
{
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    for (QWidget* w = window->childAt(at.toPoint()); w; w = w->parentWidget()) {
        if (!w->acceptDrops())
            continue;
        const QPoint local = w->mapFrom(window, at).toPoint();
        QDragEnterEvent enter(local, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        enter.setAccepted(false);
        QCoreApplication::sendEvent(w, &enter);
        if (!enter.isAccepted())
            continue;
        // The pointer moves on the taker before it lets go, as in every real drag.
        QDragMoveEvent move(local, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        move.setAccepted(false);
        QCoreApplication::sendEvent(w, &move);
        if (!move.isAccepted())
            return false;
        QDropEvent drop(QPointF(local), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        drop.setAccepted(false);
        QCoreApplication::sendEvent(w, &drop);
        return drop.isAccepted();
    }
    return false;
}

TEST_F(DesktopPointer, ADroppedPdfBecomesANotebookAndADroppedPictureIsPlaced)
{
    QTemporaryDir files;
    const QString pdf = files.filePath(QStringLiteral("Lecture.pdf"));
    {
        QPdfWriter writer(pdf);
        QPainter painter(&writer);
        painter.drawText(100, 100, QStringLiteral("page one"));
    }
    const QString picture = files.filePath(QStringLiteral("photo.png"));
    QImage pixels(120, 80, QImage::Format_RGB32);
    pixels.fill(Qt::darkGreen);
    ASSERT_TRUE(pixels.save(picture));

    RootViewController* library = launchApp();
    ASSERT_NE(library, nullptr);
    kit::store::Store& store = running->app.store();
    const int before = store.count(shell::store::entity::Pad);
    const QPointF middle = window()->mapFromScreenArea(window()->bounds().center());
    EXPECT_FALSE(dropFile(window(), middle, picture)) << "a picture is no notebook";
    Heard imported(QStringLiteral("importPDFDone"));
    ASSERT_TRUE(dropFile(window(), middle, pdf));
    ASSERT_TRUE(waitUntil([&] { return imported.posted; }));
    wait(1.0);
    EXPECT_EQ(store.count(shell::store::entity::Pad), before + 1);
    EXPECT_EQ(store.count(shell::store::entity::Pad, kit::store::Predicate("(Type == %@)", {QStringLiteral("PDF")})), 1);

    editor::indPadViewCont* screen = openNotebookToDraw();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->images().dragger(), nullptr);
    EXPECT_FALSE(dropFile(window(), windowPointOfPage(screen->padScroll(), QPointF(384, 480)), pdf));
    ASSERT_TRUE(dropFile(window(), windowPointOfPage(screen->padScroll(), QPointF(384, 480)), picture));
    wait(0.5);
    ASSERT_NE(screen->images().dragger(), nullptr) << "the dropped picture is being placed";

    // Placed, it offers its delete on a right click.
    screen->images().placeImage();
    wait(1.0);
    ASSERT_EQ(store.count(shell::store::entity::Image), 1);
    editor::DraggableImage* placed = nullptr;
    for (auto* photo : screen->view()->findChildren<editor::DraggableImage*>())
        if (!photo->inserting)
            placed = photo;
    ASSERT_NE(placed, nullptr);
    const auto items = kit::ui::contextMenuItems(placed);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items.front().first, kit::localized("MenuDeletePhoto"));
    items.front().second();
    wait(1.0);
    EXPECT_EQ(store.count(shell::store::entity::Image), 0);
}

TEST_F(DesktopPointer, AFileDialogIsAWindowOfItsOwnThatKeepsTheScaledWindowWaiting)
{
    editor::indPadViewCont* screen = openNotebookToDraw();
    ASSERT_NE(screen, nullptr);
    window()->resize(window()->size() * 0.8); // shown scaled, whatever the desk
    QCoreApplication::processEvents();
    ASSERT_LT(window()->screenScale(), 1.0);

    bool chosen = false;
    editor::PhotoServices::desktop().choosePhotoFile(screen->view(), [&](const QString&) { chosen = true; });
    auto* dialog = window()->findChild<QFileDialog*>();
    ASSERT_NE(dialog, nullptr) << "the dialog belongs to the desktop window, not to the scaled screen area";
    EXPECT_TRUE(dialog->isWindow());
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    // It opens in the photo library, the Pictures folder (the home folder while there is none),
    // with no name typed in.
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    EXPECT_EQ(QFileInfo(dialog->directory().absolutePath()).canonicalFilePath(),
              QFileInfo(QFileInfo(pictures).isDir() ? pictures : QDir::homePath()).canonicalFilePath());
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), QString());

    // While it is open, the back button behind it takes no click: the notebook stays open.
    QAbstractButton* back = nullptr;
    for (auto* b : running->app.navigationController()->navigationBar()->findChildren<QAbstractButton*>())
        if (b->isVisible() && (!back || b->x() < back->x()))
            back = b;
    ASSERT_NE(back, nullptr);
    QTest::mouseClick(window()->windowHandle(), Qt::LeftButton, {}, inWindow(back, back->rect().center()).toPoint());
    wait(1.0);
    EXPECT_EQ(running->app.navigationController()->topViewController(), screen);

    dialog->reject();
    EXPECT_FALSE(chosen);
}

TEST_F(DesktopPointer, ARightClickOnANotebookOffersItsActionsAndReturnNeverDeletesIt)
{
    RootViewController* library = launchApp();
    ASSERT_NE(library, nullptr);
    openNotebookToDraw(); // makes the notebook "Fitted"
    ASSERT_TRUE(running->app.navigationController()->navigationBar()->tapBack());
    wait(2.5);
    kit::store::Store& store = running->app.store();
    const auto row = store.fetchFirst(shell::store::entity::Pad,
                                      kit::store::Predicate("(Title == %@)", {QStringLiteral("Fitted")}));
    ASSERT_TRUE(row);
    QWidget* cover = nullptr;
    for (auto* w : library->view()->findChildren<QWidget*>())
        if (w->objectName() == QStringLiteral("pad:") + row.text(shell::store::pad::PadID))
            cover = w;
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(cover->contextMenuPolicy(), Qt::CustomContextMenu);
    const auto items = kit::ui::contextMenuItems(cover);
    QStringList titles;
    for (const auto& item : items)
        titles << item.first;
    EXPECT_EQ(titles, (QStringList{kit::localized("MenuOpen"), kit::localized("MenuEdit"), kit::localized("MenuMove"),
                                   kit::localized("MenuDelete")}));

    // Delete asks first; Return answers with Cancel, never with the delete.
    items.back().second();
    wait(0.5);
    ASSERT_EQ(kit::ui::AlertView::visibleAlerts().size(), 1u);
    press(QKeySequence(Qt::Key_Return));
    EXPECT_TRUE(kit::ui::AlertView::visibleAlerts().empty());
    EXPECT_EQ(store.count(shell::store::entity::Pad), 1) << "Return kept the notebook";
}

TEST_F(DesktopPointer, AContextMenuOpensAtThePointerAtTheDesktopsSize)
{
    RootViewController* library = launchApp();
    ASSERT_NE(library, nullptr);
    window()->resize(window()->size() * 0.8); // shown scaled, whatever the desk
    QCoreApplication::processEvents();
    ASSERT_LT(window()->screenScale(), 1.0);
    QWidget* tile = nullptr;
    for (auto* w : library->view()->findChildren<QWidget*>())
        if (w->objectName() == QStringLiteral("addFolder"))
            tile = w;
    ASSERT_NE(tile, nullptr);
    kit::ui::setContextMenu(tile, {{QStringLiteral("Open"), [] {}}});

    const QPoint at = inWindow(tile, QPointF(20, 30)).toPoint();
    QTest::mouseClick(window()->windowHandle(), Qt::RightButton, {}, at);
    QCoreApplication::processEvents();
    QMenu* menu = window()->findChild<QMenu*>();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(menu->graphicsProxyWidget(), nullptr) << "a window of its own, not drawn scaled into the stage";
    const QPoint pointer = window()->mapToGlobal(at);
    EXPECT_LE((menu->pos() - pointer).manhattanLength(), 2) << menu->pos().x() << "," << menu->pos().y();
    menu->close();
    kit::ui::setContextMenu(tile, {});
}

TEST_F(DesktopPointer, TheTextsEditMenuOpensAtTheDesktopsSize)
{
    editor::indPadViewCont* screen = openNotebookToDraw();
    ASSERT_NE(screen, nullptr);
    window()->resize(window()->size() * 0.8);
    QCoreApplication::processEvents();
    ASSERT_LT(window()->screenScale(), 1.0);
    screen->setStateText();
    wait(0.5);
    QWidget* text = screen->pageTextView()->viewport();

    bool shown = false, proxied = true;
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* menu = qobject_cast<QMenu*>(w); menu && menu->isVisible()) {
                shown = true;
                proxied = menu->graphicsProxyWidget() != nullptr;
                menu->close();
            }
    });
    QTest::mouseClick(window()->windowHandle(), Qt::RightButton, {}, inWindow(text, QPointF(200, 100)).toPoint());
    QCoreApplication::processEvents();
    EXPECT_TRUE(shown);
    EXPECT_FALSE(proxied) << "a window of its own, not drawn scaled into the stage";
}

TEST_F(DesktopPointer, ARightClickOnAFolderOffersOpenEditAndDeleteAndReturnNeverDeletesIt)
{
    RootViewController* library = launchApp();
    ASSERT_NE(library, nullptr);
    TessaronAppDelegate& app = running->app;
    app.padTitleNew = QStringLiteral("Drafts");
    app.padorfolder = 1;
    kit::postNotification(QStringLiteral("addFolderYes"));
    wait(1.0);
    ASSERT_EQ(library->folderArray().size(), 1u);
    const QString key = library->folderArray().front().text(shell::store::folder::folderID);
    auto menu = [&] {
        QWidget* tile = nullptr;
        for (auto* w : library->view()->findChildren<QWidget*>())
            if (w->objectName() == QStringLiteral("folder:") + key)
                tile = w;
        return tile ? kit::ui::contextMenuItems(tile) : std::vector<kit::ui::MenuItem>{};
    };
    auto titles = [](const std::vector<kit::ui::MenuItem>& items) {
        QStringList out;
        for (const auto& item : items)
            out << item.first;
        return out;
    };
    const QStringList closed{kit::localized("MenuOpen"), kit::localized("MenuEdit"), kit::localized("MenuDelete")};
    ASSERT_EQ(titles(menu()), closed);

    // Open, as a tap does; the open folder's menu then closes it.
    menu().front().second();
    wait(1.0);
    EXPECT_EQ(library->currentFolder(), key);
    EXPECT_EQ(titles(menu()).front(), kit::localized("MenuCloseFolder"));
    menu().front().second();
    wait(1.0);
    EXPECT_TRUE(library->currentFolder().isEmpty());

    // Edit opens the folder's editor.
    menu()[1].second();
    wait(1.0);
    ASSERT_TRUE(library->popoverController() && library->popoverController()->isPopoverVisible());
    EXPECT_EQ(app.padorfolder, 1);
    press(QKeySequence(Qt::Key_Escape));

    // Delete asks first; Return answers with Cancel.
    menu().back().second();
    wait(0.5);
    ASSERT_EQ(kit::ui::AlertView::visibleAlerts().size(), 1u);
    press(QKeySequence(Qt::Key_Return));
    EXPECT_TRUE(kit::ui::AlertView::visibleAlerts().empty());
    EXPECT_EQ(running->app.store().count(shell::store::entity::Folder), 1) << "Return kept the folder";
}

TEST_F(DesktopPointer, ASidewaysSwipeTurnsOnePageAndScrollingPansAZoomedPageWithThePen)
{
    editor::indPadViewCont* screen = openNotebookToDraw();
    ASSERT_NE(screen, nullptr);
    kit::ui::ScrollView* scroll = screen->padScroll();
    const QPointF middle = windowPointOfPage(scroll, QPointF(384, 480));
    auto page = [] { return editor::editorState().currentPage; };

    // A gesture of many sideways steps, with the glide after it: one turn.
    auto swipe = [&](int dx) {
        scrollStep(window(), middle, QPoint(0, 0), Qt::ScrollBegin);
        for (int i = 0; i < 8; ++i)
            scrollStep(window(), middle, QPoint(dx, 2), Qt::ScrollUpdate);
        scrollStep(window(), middle, QPoint(0, 0), Qt::ScrollEnd);
        for (int i = 0; i < 5; ++i)
            scrollStep(window(), middle, QPoint(dx, 0), Qt::ScrollMomentum);
        wait(1.5);
    };
    swipe(-30);
    EXPECT_EQ(page(), 2) << "fingers to the left: forward, once";
    swipe(-30);
    EXPECT_EQ(page(), 3);
    swipe(30);
    EXPECT_EQ(page(), 2) << "to the right: back";

    // A short sideways brush is no swipe.
    scrollStep(window(), middle, QPoint(-20, 0), Qt::NoScrollPhase);
    wait(1.0);
    EXPECT_EQ(page(), 2);

    // Zoomed, with the pen as the tool: scrolling moves the page, and draws nothing.
    scroll->setZoomScale(1.8);
    const double before = scroll->contentOffset().y();
    for (int i = 0; i < 5; ++i)
        scrollStep(window(), windowPointOfPage(scroll, QPointF(384, 480)), QPoint(0, -40), Qt::NoScrollPhase);
    EXPECT_GT(scroll->contentOffset().y(), before + 100);
}

TEST_F(DesktopPointer, TwoFingersSpreadOnThePageZoomItAtAnyWindowScale)
{
    editor::indPadViewCont* screen = openNotebookToDraw();
    ASSERT_NE(screen, nullptr);
    kit::ui::ScrollView* scroll = screen->padScroll();
    static QPointingDevice* fingers = QTest::createTouchDevice();
    QWindow* native = window()->windowHandle();
    const QPointF centre = windowPointOfPage(scroll, QPointF(384, 480));
    // The fingers' distance in window pixels; the page sees it in its points.
    auto at = [&](double apart, int finger) {
        return (centre + QPointF(finger == 0 ? -apart : apart, 0) * window()->screenScale() / 2).toPoint();
    };
    QTest::touchEvent(native, fingers).press(0, at(100, 0)).press(1, at(100, 1));
    for (double apart = 110; apart <= 200; apart += 10)
        QTest::touchEvent(native, fingers).move(0, at(apart, 0)).move(1, at(apart, 1));
    QTest::touchEvent(native, fingers).release(0, at(200, 0)).release(1, at(200, 1));
    wait(0.5);
    EXPECT_NEAR(scroll->zoomScale(), 1.8, 0.05) << "spread to twice their distance: the largest zoom";
}

} // namespace
