// Many page editors, one after another, in one running application on the virtual clock. Whatever
// one editor was in the middle of when the user left it (a turn, a jump, a deletion, an insertion)
// must not reach the next; whatever moment a save, a turn or a deletion comes at, the store holds
// what the user sees; a photo being placed stays on its page and keeps a real size; a photo moved
// keeps its place when its view goes at once.

#include "editor/images/draggable_dot.h"
#include "editor/images/draggable_image.h"
#include "editor/images/images_host.h"
#include "editor/images/page_images.h"
#include "editor/images/photo_choice_view_controller.h"
#include "editor/page_editor/pass_through_view.h"
#include "editor/pages/clear_page_view_controller.h"
#include "editor/turning/page_turner.h"
#include "tests/editor_page_editor/real_editor.h"

#include "kit/ui/label.h"
#include "kit/ui/navigation_bar.h"
#include "kit/ui/scroll_view.h"

#include <QPainter>

#include <filesystem>
#include <functional>

namespace {

using namespace realeditor;

// A page ink image with a line across row y (x 200 to 500).
QImage inkLine(int y)
{
    QImage ink(768, 960, QImage::Format_RGBA8888_Premultiplied);
    ink.fill(Qt::transparent);
    QPainter painter(&ink);
    painter.fillRect(QRect(200, y - 3, 300, 6), Qt::black);
    return ink;
}

class EditorSessions : public RealEditor {
protected:
    // A notebook with pages 1 to n (or the numbers given), each with its text and, when asked, a
    // line of ink at row 100 times its number. Returns its key.
    QString notebook(TessaronAppDelegate& app, const QString& title, const std::vector<int>& numbers,
                     const QString& prefix, bool inked = false)
    {
        const QString padId = newNotebook(app, title);
        kit::store::Store& store = app.store();
        for (int n : numbers) {
            auto row = store.fetchFirst(entity::Page, kit::store::Predicate("(pagePadID == %@) AND (pageNO == %i)", {padId, n}));
            if (!row) {
                row = store.create(entity::Page);
                row.setText(page::pagePadID, padId);
                row.setInteger(page::pageNO, n);
                row.setText(page::background, QStringLiteral("GraphPaper.png"));
            }
            row.setText(page::text, prefix + QString::number(n));
            if (inked)
                row.setImage(page::drawdata, inkLine(100 * n));
        }
        EXPECT_TRUE(store.save().ok());
        return padId;
    }

    kit::store::Object storedPage(TessaronAppDelegate& app, const QString& padId, int n)
    {
        app.store().waitForBlockSaves();
        return app.store().fetchFirst(entity::Page, kit::store::Predicate("(pagePadID == %@) AND (pageNO == %i)", {padId, n}));
    }

    static QString shownText(editor::indPadViewCont& screen)
    {
        return screen.pageTextView()->text().value_or(QString()).trimmed();
    }

    void leave(TessaronAppDelegate& app)
    {
        ASSERT_TRUE(app.navigationController()->navigationBar()->tapBack());
        wait(2.5); // past the library's open guard
    }

    // The clear popover's choice.
    void clearPopover(editor::indPadViewCont& screen, editor::ClearPageViewController::Choice choice)
    {
        chooseAction(screen, 6);
        auto* clear = qobject_cast<editor::ClearPageViewController*>(
            screen.popoverController() ? screen.popoverController()->contentViewController() : nullptr);
        ASSERT_NE(clear, nullptr);
        QTest::mouseClick(clear->button(choice), Qt::LeftButton);
    }

    // Lets exactly `seconds` pass, then hands the posted events out.
    void advanceExactly(double seconds)
    {
        clock.advance(seconds);
        QCoreApplication::sendPostedEvents(nullptr, 0);
    }

    // Makes the picture chooser of the editors opened from now on answer with a 400 x 300 picture
    // file (after the launch, which plugs in the standard editor).
    void choosePhotosFromAFile()
    {
        ASSERT_TRUE(pictures.isValid());
        photoFile = pictures.filePath(QStringLiteral("harbour.png"));
        QImage picture(400, 300, QImage::Format_RGB32);
        picture.fill(QColor(200, 30, 30));
        ASSERT_TRUE(picture.save(photoFile, "PNG"));
        library::hooks().makePageEditor = [this] {
            auto services = editor::PageEditorServices::fromApplication();
            services.photos.choosePhotoFile = [this](QWidget*, std::function<void(const QString&)> chosen) {
                chosen(photoFile);
            };
            services.photos.isCameraAvailable = [] { return false; };
            return std::make_unique<editor::indPadViewCont>(std::move(services));
        };
    }

    // The source popover, then the picture file: the photo is being placed.
    void startPlacing(editor::indPadViewCont& screen)
    {
        chooseAction(screen, 2);
        auto* choice = qobject_cast<editor::PhotoChoiceViewController*>(
            screen.popoverController() ? screen.popoverController()->contentViewController() : nullptr);
        ASSERT_NE(choice, nullptr);
        QTest::mouseClick(choice->photoLibraryButton(), Qt::LeftButton);
        wait(0.5);
        ASSERT_TRUE(editor::editorState().imagePlacing);
        ASSERT_NE(screen.images().dragger(), nullptr);
    }

    static QWidget* control(editor::indPadViewCont& screen, editor::Control c)
    {
        return static_cast<editor::ImagesHost&>(screen).control(c);
    }

    QTemporaryDir pictures;
    QString photoFile;
};

enum class LastMove { Jump, Turn, Delete, Insert };

// The user's last move in the first notebook, then out within 0.1 s: the next notebook turns, jumps
// and deletes as a notebook opened first would.
TEST_F(EditorSessions, LeavingRightAfterAJumpTurnDeletionOrInsertionLeavesTheNextNotebookWhole)
{
    const struct {
        const char* name;
        LastMove move;
    } cases[] = {
        {"a jump from the strip", LastMove::Jump},
        {"a turn with the arrow", LastMove::Turn},
        {"a deletion", LastMove::Delete},
        {"an insertion from the strip", LastMove::Insert},
    };
    auto running = launch();
    TessaronAppDelegate& app = running->app;
    int made = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString first = notebook(app, QStringLiteral("First %1").arg(++made), {1, 2, 3}, QStringLiteral("a"));
        auto* screen = openNotebook(app, first);
        ASSERT_NE(screen, nullptr);
        switch (c.move) {
        case LastMove::Jump:
            openStrip(*screen);
            ASSERT_NE(screen->pages().thumbnails().thumbnail(3), nullptr);
            QTest::mouseClick(screen->pages().thumbnails().thumbnail(3), Qt::LeftButton);
            break;
        case LastMove::Turn:
            QTest::mouseClick(screen->rightButton(), Qt::LeftButton);
            break;
        case LastMove::Delete:
            clearPopover(*screen, editor::ClearPageViewController::DeletePage);
            break;
        case LastMove::Insert:
            openStrip(*screen);
            ASSERT_NE(screen->pages().thumbnails().insertButton(), nullptr);
            QTest::mouseClick(screen->pages().thumbnails().insertButton(), Qt::LeftButton);
            break;
        }
        advanceExactly(0.05);
        leave(app);

        const QString second = notebook(app, QStringLiteral("Second %1").arg(made), {1, 2, 3}, QStringLiteral("b"));
        screen = openNotebook(app, second);
        ASSERT_NE(screen, nullptr);
        ASSERT_EQ(shownText(*screen), QStringLiteral("b1"));

        // A stroke, and the arrow: the page is saved and the next one shown.
        chooseTool(*screen, 1);
        drawStroke(screen->drawView());
        QTest::mouseClick(screen->rightButton(), Qt::LeftButton);
        wait(1.0);
        EXPECT_EQ(screen->pageLabel()->text(), QStringLiteral("Page 2"));
        EXPECT_EQ(shownText(*screen), QStringLiteral("b2"));
        EXPECT_TRUE(hasInkAlongTheStroke(storedPage(app, second, 1).image(page::drawdata)));

        // A jump from the strip.
        openStrip(*screen);
        ASSERT_NE(screen->pages().thumbnails().thumbnail(3), nullptr);
        QTest::mouseClick(screen->pages().thumbnails().thumbnail(3), Qt::LeftButton);
        wait(2.0);
        EXPECT_EQ(screen->pageLabel()->text(), QStringLiteral("Page 3"));
        EXPECT_EQ(shownText(*screen), QStringLiteral("b3"));

        // Back with the arrow, then the page shown deleted: the one after it takes its place.
        QTest::mouseClick(screen->leftButton(), Qt::LeftButton);
        wait(1.0);
        EXPECT_EQ(shownText(*screen), QStringLiteral("b2"));
        clearPopover(*screen, editor::ClearPageViewController::DeletePage);
        wait(1.5);
        EXPECT_EQ(screen->pageLabel()->text(), QStringLiteral("Page 2"));
        EXPECT_EQ(shownText(*screen), QStringLiteral("b3"));
        EXPECT_EQ(app.store().count(entity::Page, kit::store::Predicate("(pagePadID == %@)", {second})), 2);
        leave(app);
    }
    running->application.terminate();
}

// A save (the application going to the background) at every moment of a turn's layer refresh,
// both ways: each page keeps its own ink.
TEST_F(EditorSessions, ASaveAtAnyMomentOfATurnWritesEachPageItsOwnInk)
{
    auto running = launch();
    TessaronAppDelegate& app = running->app;
    const QString padId = notebook(app, QStringLiteral("Turns"), {1, 2}, QStringLiteral("p"), true);
    auto* screen = openNotebook(app, padId);
    ASSERT_NE(screen, nullptr);
    auto expectOwnInk = [&](const char* when) {
        const QImage first = storedPage(app, padId, 1).image(page::drawdata);
        const QImage second = storedPage(app, padId, 2).image(page::drawdata);
        EXPECT_TRUE(hasInkAlongRow(first, 100) && !hasInkAlongRow(first, 200)) << when << ": page 1";
        EXPECT_TRUE(hasInkAlongRow(second, 200) && !hasInkAlongRow(second, 100)) << when << ": page 2";
    };
    for (double moment : {0.0, 0.005, 0.01, 0.03, 0.05, 0.07, 0.09, 0.2}) {
        SCOPED_TRACE(moment);
        QTest::mouseClick(screen->rightButton(), Qt::LeftButton);
        advanceExactly(moment);
        kit::postNotification(QStringLiteral("didEnterBackground"));
        wait(1.0);
        ASSERT_EQ(screen->pageLabel()->text(), QStringLiteral("Page 2"));
        expectOwnInk("forward");

        QTest::mouseClick(screen->leftButton(), Qt::LeftButton);
        advanceExactly(moment);
        kit::postNotification(QStringLiteral("didEnterBackground"));
        wait(1.0);
        ASSERT_EQ(screen->pageLabel()->text(), QStringLiteral("Page 1"));
        expectOwnInk("back");
    }
    // Leaving right after a turn, too.
    QTest::mouseClick(screen->rightButton(), Qt::LeftButton);
    advanceExactly(0.02);
    leave(app);
    expectOwnInk("leaving");
    running->application.terminate();
}

// Undo changes the page as a stroke does: it reaches the store when the application quits.
TEST_F(EditorSessions, InkUndoneIsWhatTheStoreKeeps)
{
    std::filesystem::path storeFile;
    QString padId;
    {
        auto running = launch();
        TessaronAppDelegate& app = running->app;
        storeFile = app.store().path();
        padId = newNotebook(app, QStringLiteral("Undo"));
        auto* screen = openNotebook(app, padId);
        ASSERT_NE(screen, nullptr);
        chooseTool(*screen, 1);

        // Page 1: a drawing cleared, and the clearing undone.
        drawStroke(screen->drawView(), 400);
        wait(1.0);
        clearPopover(*screen, editor::ClearPageViewController::ClearDrawing);
        wait(0.5);
        ASSERT_FALSE(hasInkAlongRow(screen->drawView()->snapshot(), 400));
        chooseAction(*screen, editor::kUndoSegment);
        ASSERT_TRUE(hasInkAlongRow(screen->drawView()->snapshot(), 400));
        wait(editor::indPadViewCont::kAutosaveSeconds);
        EXPECT_TRUE(hasInkAlongRow(storedPage(app, padId, 1).image(page::drawdata), 400)) << "written by the autosave";

        // Page 2: two strokes saved by the autosave, the second undone.
        QTest::mouseClick(screen->rightButton(), Qt::LeftButton);
        wait(1.0);
        drawStroke(screen->drawView(), 300);
        wait(1.0);
        drawStroke(screen->drawView(), 600);
        wait(1.0);
        wait(editor::indPadViewCont::kAutosaveSeconds);
        ASSERT_TRUE(hasInkAlongRow(storedPage(app, padId, 2).image(page::drawdata), 600));
        chooseAction(*screen, editor::kUndoSegment);
        ASSERT_FALSE(hasInkAlongRow(screen->drawView()->snapshot(), 600));

        running->application.terminate();
    }
    kit::store::Store reader;
    ASSERT_TRUE(reader.open(storeFile, shell::store::model()).ok());
    auto stored = [&](int n) {
        return reader.fetchFirst(entity::Page, kit::store::Predicate("(pagePadID == %@) AND (pageNO == %i)", {padId, n}))
            .image(page::drawdata);
    };
    EXPECT_TRUE(hasInkAlongRow(stored(1), 400)) << "the clearing was undone";
    EXPECT_TRUE(hasInkAlongRow(stored(2), 300));
    EXPECT_FALSE(hasInkAlongRow(stored(2), 600)) << "the stroke was undone";
}

// A deletion asked for while a turn is still under way acts on nothing: the page shown and the page
// acted on never disagree.
TEST_F(EditorSessions, ADeletionDuringATurnIsRefusedAndTheNextArrowShowsTheNextPage)
{
    auto running = launch();
    TessaronAppDelegate& app = running->app;
    const QString padId = notebook(app, QStringLiteral("Quick"), {1, 2, 3}, QStringLiteral("q"));
    auto* screen = openNotebook(app, padId);
    ASSERT_NE(screen, nullptr);

    QTest::mouseClick(screen->rightButton(), Qt::LeftButton);
    wait(0.1);
    clearPopover(*screen, editor::ClearPageViewController::DeletePage);
    wait(1.5);
    EXPECT_EQ(screen->pageLabel()->text(), QStringLiteral("Page 2"));
    EXPECT_EQ(shownText(*screen), QStringLiteral("q2"));
    EXPECT_EQ(app.store().count(entity::Page, kit::store::Predicate("(pagePadID == %@)", {padId})), 3);

    // What is typed now stays with page 2, and the arrow goes on to page 3. (The refused deletion
    // left its popover open, which has the keys: it is closed first.)
    if (screen->popoverController() && screen->popoverController()->isPopoverVisible())
        tapOutsidePopover(*screen);
    wait(0.5);
    typeOnPage(*screen, QStringLiteral(" typed"));
    QTest::mouseClick(screen->rightButton(), Qt::LeftButton);
    wait(1.0);
    EXPECT_EQ(screen->pageLabel()->text(), QStringLiteral("Page 3"));
    EXPECT_EQ(shownText(*screen), QStringLiteral("q3"));
    EXPECT_TRUE(storedPage(app, padId, 2).text(page::text).contains(QStringLiteral("typed")));
    running->application.terminate();
}

// While a photo is being placed no road leads to another page; the photo lands on the page shown.
TEST_F(EditorSessions, WhileAPhotoIsPlacedNoJumpSwipeBookmarkInsertOrDeleteLeavesThePage)
{
    auto running = launch();
    choosePhotosFromAFile();
    TessaronAppDelegate& app = running->app;
    const QString padId = notebook(app, QStringLiteral("Photos"), {1, 2, 3}, QStringLiteral("f"));
    auto* screen = openNotebook(app, padId);
    ASSERT_NE(screen, nullptr);
    startPlacing(*screen);

    const std::pair<const char*, std::function<void()>> roads[] = {
        {"the Pages button", [&] { openStrip(*screen); }},
        {"a thumbnail", [&] { screen->pages().pagesGoToPage(3); }},
        {"the strip's insert button", [&] { screen->pages().insertPage(); }},
        {"a deletion", [&] { screen->pages().deletePage(); }},
        {"a swipe to the left", [&] { screen->turner().rightTurnSwipe(); }},
        {"a swipe to the right", [&] { screen->turner().leftTurnSwipe(); }},
        {"a bookmark", [&] {
             app.bookmarkTurnPage = 2;
             kit::postNotification(QStringLiteral("bookmarkTurnPage"));
         }},
    };
    for (const auto& [name, take] : roads) {
        SCOPED_TRACE(name);
        take();
        wait(2.0);
        EXPECT_EQ(screen->pageLabel()->text(), QStringLiteral("Page 1"));
        EXPECT_FALSE(screen->pages().isStripOpen());
        EXPECT_FALSE(screen->pageTextView()->isEditable());
        EXPECT_TRUE(editor::editorState().imagePlacing);
    }
    EXPECT_EQ(app.store().count(entity::Page, kit::store::Predicate("(pagePadID == %@)", {padId})), 3);

    QTest::mouseClick(control(*screen, editor::Control::insertImageBtn), Qt::LeftButton);
    wait(2.0);
    const auto row = app.store().fetchFirst(entity::Image, kit::store::Predicate("(imagePadID == %@)", {padId}));
    ASSERT_TRUE(row);
    EXPECT_EQ(row.integer(image::imagePageNO), 1);
    running->application.terminate();
}

// A corner handle dragged onto or past the opposite edge: the photo keeps a real size, and the row
// that Insert writes holds its picture.
TEST_F(EditorSessions, AFramingHandleDraggedPastTheOppositeEdgeLeavesThePhotoARealSize)
{
    auto running = launch();
    choosePhotosFromAFile();
    TessaronAppDelegate& app = running->app;
    const QString padId = newNotebook(app, QStringLiteral("Frames"));
    auto* screen = openNotebook(app, padId);
    ASSERT_NE(screen, nullptr);
    startPlacing(*screen);
    ASSERT_EQ(kit::ui::frame(screen->images().dragger()), QRectF(128, 200, 400, 300));

    // The bottom-left handle dragged upwards: past the top edge, and to 10 points below it, it
    // snaps back; to 100 points below it, the photo follows.
    editor::DraggableDot* corner = screen->images().bottomleftdot();
    ASSERT_NE(corner, nullptr);
    const struct {
        int up;
        double height;
    } drags[] = {{310, 300}, {290, 300}, {200, 100}};
    for (const auto& d : drags) {
        SCOPED_TRACE(d.up);
        QTest::mousePress(corner, Qt::LeftButton, {}, QPoint(22, 22));
        QTest::mouseMove(corner, QPoint(22, 22 - d.up));
        QTest::mouseRelease(corner, Qt::LeftButton, {}, QPoint(22, 22 - d.up));
        wait(0.1);
        EXPECT_EQ(kit::ui::frame(screen->images().dragger()).height(), d.height);
    }
    QTest::mouseClick(control(*screen, editor::Control::insertImageBtn), Qt::LeftButton);
    wait(2.0);

    const auto row = app.store().fetchFirst(entity::Image, kit::store::Predicate("(imagePadID == %@)", {padId}));
    ASSERT_TRUE(row);
    EXPECT_EQ(row.real(image::height), 100);
    EXPECT_EQ(row.image(image::image).size(), QSize(400, 100));
    leave(app);
    screen = openNotebook(app, padId);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->imagesView()->findChildren<editor::DraggableImage*>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
    running->application.terminate();
}

// A placed photo moved and let go: its place is kept when the page is turned at once, and when the
// window stops being the active one before the finger is lifted.
TEST_F(EditorSessions, APhotoMovedKeepsItsPlaceWhenItsViewGoesAtOnceOrItsReleaseIsLost)
{
    auto running = launch();
    TessaronAppDelegate& app = running->app;
    const QString padId = notebook(app, QStringLiteral("Moves"), {1, 2}, QStringLiteral("m"));
    auto row = app.store().create(entity::Image);
    row.setText(image::imagePadID, padId);
    row.setInteger(image::imagePageNO, 1);
    row.setText(image::imageID, QStringLiteral("harbour"));
    row.setReal(image::xPos, 100);
    row.setReal(image::yPos, 100);
    row.setReal(image::width, 200);
    row.setReal(image::height, 150);
    QImage picture(200, 150, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    row.setImage(image::image, picture);
    ASSERT_TRUE(app.store().save().ok());

    auto* screen = openNotebook(app, padId);
    ASSERT_NE(screen, nullptr);
    auto photo = [&] {
        const auto shown = screen->imagesView()->findChildren<editor::DraggableImage*>(QString(), Qt::FindDirectChildrenOnly);
        return shown.empty() ? nullptr : shown.front();
    };
    auto storedOrigin = [&] {
        app.store().waitForBlockSaves();
        kit::store::Store reader;
        EXPECT_TRUE(reader.open(app.store().path(), shell::store::model()).ok());
        const auto stored = reader.fetchFirst(entity::Image, kit::store::Predicate("(imageID == %@)", {QStringLiteral("harbour")}));
        return stored ? QPointF(stored.real(image::xPos), stored.real(image::yPos)) : QPointF(-1, -1);
    };
    // A long press lifts it; the finger moves it by (dx, dy).
    auto lift = [&](editor::DraggableImage* p, int dx, int dy) {
        QTest::mousePress(p, Qt::LeftButton, {}, QPoint(50, 50));
        wait(0.6);
        ASSERT_EQ(p->draggable, 1);
        QTest::mouseMove(p, QPoint(50 + dx, 50 + dy));
    };

    // Let go, and the page turned at once: the view goes with the old page.
    ASSERT_NE(photo(), nullptr);
    lift(photo(), 60, 40);
    QTest::mouseRelease(photo(), Qt::LeftButton, {}, QPoint(110, 90));
    ASSERT_TRUE(screen->rightButton()->isEnabled());
    QTest::mouseClick(screen->rightButton(), Qt::LeftButton);
    wait(1.0);
    EXPECT_EQ(storedOrigin(), QPointF(160, 140));

    // Back on page 1: moved again, and the window loses the front before the finger is lifted.
    QTest::mouseClick(screen->leftButton(), Qt::LeftButton);
    wait(1.0);
    ASSERT_NE(photo(), nullptr);
    ASSERT_EQ(kit::ui::frame(photo()), QRectF(160, 140, 200, 150));
    lift(photo(), -40, 20);
    EXPECT_FALSE(screen->rightButton()->isEnabled()) << "locked while it moves";
    QEvent deactivate(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(photo()->window(), &deactivate);
    EXPECT_EQ(photo()->draggable, 0);
    EXPECT_TRUE(screen->rightButton()->isEnabled()) << "the move ended: unlocked";
    wait(0.5);
    EXPECT_EQ(storedOrigin(), QPointF(120, 160));
    running->application.terminate();
}

// The strip reaches every page, also beyond a gap in the numbering, and the Pages button opens and
// closes it with a click.
TEST_F(EditorSessions, TheStripReachesPagesBeyondAGapAndAClickOnThePagesButtonOpensAndClosesIt)
{
    auto running = launch();
    TessaronAppDelegate& app = running->app;
    const QString padId = notebook(app, QStringLiteral("Gaps"), {1, 2, 3, 7}, QStringLiteral("g"));
    auto* screen = openNotebook(app, padId);
    ASSERT_NE(screen, nullptr);

    QTest::mouseClick(screen->pagesButton(), Qt::LeftButton);
    wait(0.5);
    ASSERT_TRUE(screen->pages().isStripOpen());
    kit::ui::Button* seventh = screen->pages().thumbnails().thumbnail(7);
    ASSERT_NE(seventh, nullptr);
    auto* strip = qobject_cast<kit::ui::ScrollView*>(control(*screen, editor::Control::pagesScrollView));
    ASSERT_NE(strip, nullptr);
    EXPECT_GE(strip->contentSize().height(), kit::ui::frame(seventh).bottom());

    QTest::mouseClick(screen->pagesButton(), Qt::LeftButton);
    wait(0.5);
    EXPECT_FALSE(screen->pages().isStripOpen());

    QTest::mouseClick(screen->pagesButton(), Qt::LeftButton);
    wait(0.5);
    ASSERT_TRUE(screen->pages().isStripOpen());
    QTest::mouseClick(seventh, Qt::LeftButton);
    wait(2.0);
    EXPECT_EQ(screen->pageLabel()->text(), QStringLiteral("Page 7"));
    EXPECT_EQ(shownText(*screen), QStringLiteral("g7"));
    running->application.terminate();
}

} // namespace
