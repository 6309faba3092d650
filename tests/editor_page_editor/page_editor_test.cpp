// The page editor screen: the page it opens on, its layers, its folder, when it writes the page,
// leaving, the lock cover, the first-use screen, zoom, swipes and rotation.

#include "editor_fixture.h"

#include "editor/page_editor/pass_through_view.h"
#include "editor/paper/edit_pad_view_controller.h"
#include "editor/page_text/page_text_view_sub.h"
#include "ink/draw_view/draw_view.h"
#include "kit/foundation/notification_center.h"
#include "kit/ui/button.h"
#include "kit/ui/image_view.h"
#include "kit/ui/label.h"
#include "kit/ui/popover.h"
#include "kit/ui/scroll_view.h"
#include "kit/ui/segmented_control.h"

#include <QPointingDevice>
#include <QScrollBar>
#include <QTabletEvent>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <fstream>

namespace {

using namespace editortest;
namespace fs = std::filesystem;

QColor inkAt(const QImage& image)
{
    // Samples the page point (150, 150) scaled to the image's own size, so full pages and
    // thumbnails are read at the same place. For a 768x960 page that is (150, 150). For a 64x80
    // thumbnail, integer division gives 9600 / 768 = 12 and 12000 / 960 = 12, so (12, 12). A null
    // image yields an invalid QColor, which compares unequal to any real colour in the checks
    // below.
    return image.isNull() ? QColor() : image.pixelColor(image.width() * 150 / 768, image.height() * 150 / 960);
}

// Removes the stored ink of page number through a connection of its own, so that a later write
// shows.
void forgetStoredInk(const fs::path& file, int number)
{
    // A second connection to the same file, not the fixture's, so the cleared ink is on disk and
    // the editor's own context is left as it was.
    kit::store::Store other;
    ASSERT_TRUE(other.open(file, shell::store::model()).ok());
    auto row = other.fetchFirst(entity::Page, kit::store::Predicate("(pagePadID == %@) AND (pageNO == %i)", {kPadId, number}));
    ASSERT_TRUE(row);
    // An empty image clears drawdata. After this, a non-null drawdata on disk can only have come
    // from a later write by the editor.
    row.setImage(page::drawdata, QImage());
    ASSERT_TRUE(other.save().ok());
}

using PageEditor = EditorFixture;

TEST_F(PageEditor, ANewNotebookOpensOnANewFirstPageWithItsPaper)
{
    addPad();
    // The observer is registered before open(1) so that a notification posted while opening is
    // counted. It stays registered until the end of the test.
    int removeActivity = 0;
    kit::Observers watch;
    watch.on(QStringLiteral("removeActivity"), [&] { ++removeActivity; });

    open(1);

    kit::store::Store reader;
    auto stored = storedPage(reader, 1);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored.text(page::background), "LinedPaper.png");
    EXPECT_EQ(shared.currentPageBackground, "LinedPaper.png");
    // On page 1 the left button is fully transparent, while the page-5 test below expects it
    // shown.
    EXPECT_EQ(kit::ui::alpha(editor->leftButton()), 0.0);
    EXPECT_EQ(editor->pageLabel()->text(), "Page 1");
    EXPECT_EQ(usageEvents, QStringList{"Open Notebook"});
    EXPECT_EQ(removeActivity, 1);
    // The pad row is read back from disk, and its synced flag is false after opening.
    EXPECT_FALSE(reader.fetchFirst(entity::Pad).boolean(pad::synced));
    // This is the same folder name that the folder-copy test expects under documents(). The next
    // check shows the folder is also created on disk.
    EXPECT_EQ(shared.currentPath.toStdString(), (documents() / "Dec 14, 2026, 5.43.05 PM").string());
    EXPECT_TRUE(fs::is_directory(shared.currentPath.toStdString()));
}

TEST_F(PageEditor, ANotebookWhoseLastPageIsBelowOneOpensOnPageOne)
{
    addPad();
    addPage(1, {}, QStringLiteral("first"));
    // Opening with 0 lands on page 1 and shows page 1's stored text. No page 0 row is written.
    open(0);
    EXPECT_EQ(editor->pageLabel()->text(), "Page 1");
    EXPECT_TRUE(editor->pageTextView()->text().value_or(QString()).contains(QStringLiteral("first")));
    kit::store::Store reader;
    EXPECT_FALSE(storedPage(reader, 0));
}

TEST_F(PageEditor, AStoredPageOpensWithItsInkTextAndNumber)
{
    addPad();
    addPage(5, inkImage(Qt::red), QStringLiteral("first line\nsecond line"));
    open(5);

    EXPECT_GT(kit::ui::alpha(editor->leftButton()), 0.5); // shown (0.7 in portrait, by the layout pass)
    EXPECT_EQ(editor->pageLabel()->text(), "Page 5");
    // The stored newline comes back as an HTML line break in the open page's text.
    EXPECT_EQ(editor->openPage().currentText, QStringLiteral("first line<br />second line"));
    // The shared image and the canvas both carry the stored ink after opening.
    EXPECT_EQ(inkAt(shared.drawImageNew), QColor(Qt::red));
    EXPECT_EQ(inkAt(editor->drawView()->snapshot()), QColor(Qt::red));
    const auto text = editor->pageTextView()->text();
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->contains(QStringLiteral("second line")));
    // Pages made by addPage show GraphPaper here and in the paper tests, while a page the editor
    // creates itself gets LinedPaper.
    EXPECT_EQ(shared.currentPageBackground, "GraphPaper.png");
}

TEST_F(PageEditor, ThePageLayersLieInTheirOrderOverTheWholePage)
{
    addPad();
    open(1);
    const auto children = editor->padView()->children();
    // In Qt, a later sibling paints above an earlier one. So ascending child indices mean
    // background, PDF, text, images and ink are stacked from bottom to top.
    const QObject* layers[] = {editor->pageBackground(), editor->pdfdataView(), editor->pageTextView(),
                               editor->imagesView(), editor->drawView()};
    // Each adjacent pair is compared, which makes four comparisons for the five layers.
    for (int i = 0; i + 1 < 5; ++i)
        EXPECT_LT(children.indexOf(layers[i]), children.indexOf(layers[i + 1])) << "layer " << i;
    // The text layer is left out here because it has an inset frame of its own, checked next.
    for (QWidget* full : {static_cast<QWidget*>(editor->pageBackground()), static_cast<QWidget*>(editor->pdfdataView()),
                          static_cast<QWidget*>(editor->imagesView()), static_cast<QWidget*>(editor->drawView())})
        EXPECT_EQ(full->geometry(), QRect(0, 0, 768, 960));
    EXPECT_EQ(kit::ui::frame(editor->pageTextView()), QRectF(68, 58, 692, 952));
    // The text tool is the starting tool: clicks reach the text through the ink and image layers.
    EXPECT_FALSE(editor->drawView()->isUserInteractionEnabled());
    // The images layer declines a click inside the page, so the click falls through to the text
    // below.
    EXPECT_FALSE(editor->imagesView()->takesClickAt(QPointF(300, 300)));
}

TEST_F(PageEditor, ThePageStandsBesideTheMenuOnlyInLandscapeWithTheMenuAtTheLeft)
{
    struct Case {
        kit::ui::InterfaceOrientation orientation;
        int toolSide;
        double x;
    };
    // Each case gives an orientation, a menu side and the page's expected left edge. Only
    // landscape with the menu at side 1 moves the page to 256.
    const Case cases[] = {
        {kit::ui::InterfaceOrientation::Portrait, 1, 0},
        {kit::ui::InterfaceOrientation::LandscapeLeft, 1, 256},
        {kit::ui::InterfaceOrientation::LandscapeLeft, 0, 0},
    };
    addPad();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "side " << c.toolSide << " landscape " << kit::ui::isLandscape(c.orientation));
        // The side and orientation are set before open(1), so the editor is laid out with them.
        kit::UserDefaults::standard().setInteger(QStringLiteral("toolSide"), c.toolSide);
        window->setInterfaceOrientation(c.orientation);
        open(1);
        EXPECT_EQ(kit::ui::frame(editor->padView()).x(), c.x);
        // Shown whole, once the page area has its size: the page's right-hand part is there to
        // see and to touch.
        clock.advance(0.5);
        // A point 740 to the right of the page's left edge lies near the right end of the 768-wide
        // page. The widget found there must belong to the page view.
        QWidget* hit = editor->view()->childAt(QPoint(int(c.x) + 740, 500));
        EXPECT_TRUE(hit && editor->padView()->isAncestorOf(hit));
        // The editor is closed so the next case opens a fresh one with its own settings.
        goBack();
    }
}

// While the page scrolls in text mode (the page area shortened by typing, or turned), the scroll
// indicator lies over the page's right edge: the page number stays clear of it, every digit shown.
TEST_F(PageEditor, ThePageNumberStaysClearOfTheScrollIndicator)
{
    struct Case {
        kit::ui::InterfaceOrientation orientation;
        int toolSide;
    };
    const Case cases[] = {
        {kit::ui::InterfaceOrientation::Portrait, 0},
        {kit::ui::InterfaceOrientation::LandscapeLeft, 0},
        {kit::ui::InterfaceOrientation::LandscapeLeft, 1},
    };
    addPad();
    // A four-digit page number gives the label the widest text to fit.
    addPage(1011);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "side " << c.toolSide << " landscape " << kit::ui::isLandscape(c.orientation));
        kit::UserDefaults::standard().setInteger(QStringLiteral("toolSide"), c.toolSide);
        window->setInterfaceOrientation(c.orientation);
        open(1011);
        clock.advance(0.5);
        kit::ui::ScrollView* scroll = editor->padScroll();
        if (!kit::ui::isLandscape(c.orientation))
            kit::ui::setFrame(scroll, QRectF(0, 0, 768, 656)); // as while typing with the key row
        clock.advance(0.5);
        // Scans all scroll bars for a visible vertical one whose direct parent is the scroll view.
        // If several match, the last one found wins.
        QScrollBar* indicator = nullptr;
        for (auto* bar : scroll->findChildren<QScrollBar*>())
            if (bar->isVisible() && bar->orientation() == Qt::Vertical && bar->parentWidget() == scroll)
                indicator = bar;
        ASSERT_NE(indicator, nullptr) << "the page scrolls";

        kit::ui::Label* label = editor->pageLabel();
        ASSERT_EQ(label->text(), "Page 1011");
        // The label's rectangle is mapped into the scroll view's coordinates, the same space as
        // the bar's geometry, since the bar's parent is the scroll view.
        const QRect shown(label->mapTo(scroll, QPoint(0, 0)), label->size());
        EXPECT_FALSE(shown.intersects(indicator->geometry()))
            << "label " << shown.x() << ".." << shown.right() << ", indicator from " << indicator->x();
        // The full text, measured in the label's font, must fit the label's width, so no digit is
        // cut off.
        EXPECT_LE(QFontMetricsF(label->textFont()).horizontalAdvance(label->text()), label->width())
            << "the whole number at its size";
        goBack();
    }
}

TEST_F(PageEditor, TheAutosaveWritesOnlyAPageDrawnOnSinceItsLastSave)
{
    addPad();
    addPage(1, inkImage(Qt::red));
    editor::editorState().clean = true; // as a previous editor leaves it
    open(1);

    // The stored ink is cleared after opening, so only a write during the test can bring it back.
    forgetStoredInk(file, 1);
    // One full autosave period passes with nothing drawn, and still nothing is written.
    clock.advance(editor::indPadViewCont::kAutosaveSeconds);
    {
        kit::store::Store reader;
        EXPECT_TRUE(storedPage(reader, 1).image(page::drawdata).isNull()) << "nothing was drawn: nothing written";
    }

    // One "startedDrawingSaving" notification is enough to mark the page as drawn for the next
    // autosave.
    kit::postNotification(QStringLiteral("startedDrawingSaving")); // one stroke segment
    clock.advance(60.0);
    kit::store::Store reader;
    auto stored = storedPage(reader, 1);
    EXPECT_EQ(inkAt(stored.image(page::drawdata)), QColor(Qt::red));
    // The thumbnail is the 768x960 page reduced twelve times: 768 / 12 = 64 and 960 / 12 = 80.
    EXPECT_EQ(stored.image(page::thumbdrawdata).size(), QSize(64, 80));
}

TEST_F(PageEditor, TypedTextReachesTheStoreWithTheNextAutosave)
{
    addPad();
    addPage(1, {}, QStringLiteral("old"));
    editor::editorState().clean = true;
    open(1);
    // The text view is focused first so that the simulated keys reach it.
    editor->pageTextView()->setFocus();
    QTest::keyClicks(editor->pageTextView(), QStringLiteral("word"));
    ASSERT_TRUE(editor->pageTextView()->text()->contains(QStringLiteral("word")));

    clock.advance(60.0);
    kit::store::Store reader;
    EXPECT_TRUE(storedPage(reader, 1).text(page::text).contains(QStringLiteral("word")));
}

TEST_F(PageEditor, LeavingWritesThePageBeforeTheLibraryEmptiesTheTitleAndStopsTheAutosave)
{
    addPad();
    addPage(1, inkImage(Qt::red), QStringLiteral("kept"));
    editor::editorState().clean = true;
    open(1);
    forgetStoredInk(file, 1);

    // Leaving writes the page even though the editor started clean and nothing was drawn.
    goBack();

    {
        kit::store::Store reader;
        auto stored = storedPage(reader, 1);
        EXPECT_EQ(inkAt(stored.image(page::drawdata)), QColor(Qt::red)) << "written although nothing changed";
        EXPECT_TRUE(stored.text(page::text).contains(QStringLiteral("kept")));
    }
    // The shared ink image is emptied on leaving.
    EXPECT_TRUE(shared.drawImageNew.isNull());
    EXPECT_TRUE(editor::editorState().clean); // the next notebook opens clean

    // The editor has gone with its timer and observers: nothing is written any more.
    forgetStoredInk(file, 1);
    // Neither the passing of time nor a background notification, both of which write while the
    // editor is open, writes anything now.
    clock.advance(180.0);
    kit::postNotification(QStringLiteral("didEnterBackground"));
    kit::store::Store reader;
    EXPECT_TRUE(storedPage(reader, 1).image(page::drawdata).isNull());
}

TEST_F(PageEditor, AScreenPushedOverTheEditorLeavesItOpenAndUnsaved)
{
    addPad();
    addPage(1, inkImage(Qt::red));
    editor::editorState().clean = true;
    open(1);
    forgetStoredInk(file, 1);

    // A plain view controller is pushed on top without popping the editor, which is unlike goBack.
    nav->pushViewController(std::make_unique<kit::ui::ViewController>(), false);
    {
        kit::store::Store reader;
        EXPECT_TRUE(storedPage(reader, 1).image(page::drawdata).isNull());
    }
    // The editor stays alive with its timer running, and the shared ink is still held.
    EXPECT_TRUE(editor->isAutosaveRunning());
    EXPECT_FALSE(shared.drawImageNew.isNull());
}

TEST_F(PageEditor, GoingToTheBackgroundWritesThePageAtOnce)
{
    addPad();
    addPage(1, inkImage(Qt::red));
    open(1);
    forgetStoredInk(file, 1);
    // The page is marked not clean only after the stored ink is cleared, so the background
    // notification has something to write.
    editor::editorState().clean = false;
    kit::postNotification(QStringLiteral("didEnterBackground"));
    kit::store::Store reader;
    ASSERT_TRUE(reader.open(file, shell::store::model()).ok()); // no settling: written already
    auto row = reader.fetchFirst(entity::Page);
    EXPECT_EQ(inkAt(row.image(page::drawdata)), QColor(Qt::red));
}

TEST_F(PageEditor, AnOldNotebookFolderIsCopiedAndRemovedThreeSecondsLater)
{
    addPad();
    // The old folder is named by the pad id and holds one file. Opening must carry that file into
    // the new folder.
    const fs::path old = documents() / kPadId.toStdString();
    fs::create_directories(old);
    std::ofstream(old / "talk.m4a") << "audio";

    open(1);
    const fs::path current = documents() / "Dec 14, 2026, 5.43.05 PM";
    EXPECT_TRUE(fs::exists(current / "talk.m4a"));
    // After 2.9 s the old folder is still there. After 0.2 s more, at 3.1 s, it has been removed,
    // while the copy in the new folder remains.
    clock.advance(2.9);
    EXPECT_TRUE(fs::exists(old));
    clock.advance(0.2);
    EXPECT_FALSE(fs::exists(old));
    EXPECT_TRUE(fs::exists(current / "talk.m4a"));
}

TEST_F(PageEditor, AnEditorThatGoesAwayTakesItsDelayedCallsWithIt)
{
    addPad();
    const fs::path old = documents() / kPadId.toStdString();
    fs::create_directories(old);
    open(1);
    // One second in is before the three-second removal. Leaving here must cancel it.
    clock.advance(1.0);
    goBack();

    // A notebook opened next must never see this editor's delayed folder removal or autosave.
    clock.advance(120.0);
    // Even after 120 s the old folder survives, so the delayed removal left with the editor.
    EXPECT_TRUE(fs::exists(old));
}

TEST_F(PageEditor, TurningForwardMakesTheNextPageAndTurningBackShowsTheInkThatWasLeft)
{
    addPad();
    addPage(1, inkImage(Qt::red), QStringLiteral("one"));
    open(1);
    // The text is changed before the turn, so the write made on turning must carry the change.
    editor->pageTextView()->setHTML(QStringLiteral("one, changed"));

    editor->turner().rightTurn();
    clock.advance(1.0);
    EXPECT_EQ(editor->pageLabel()->text(), "Page 2");
    EXPECT_EQ(shared.currentPadPage, 2);
    EXPECT_EQ(shared.currentPageBackground, "LinedPaper.png");
    // The alpha at the sample point is 0, so no ink is shown there on the new page.
    EXPECT_EQ(inkAt(editor->drawView()->snapshot()).alpha(), 0) << "page 2 has no ink";
    {
        kit::store::Store reader;
        auto left = storedPage(reader, 1);
        EXPECT_EQ(inkAt(left.image(page::drawdata)), QColor(Qt::red));
        EXPECT_TRUE(left.text(page::text).contains(QStringLiteral("changed")));
        // Turning forward has created the row for page 2, and the pad records 2 as its last page.
        EXPECT_TRUE(reader.fetchFirst(entity::Page, kit::store::Predicate("(pageNO == %i)", {2})));
        EXPECT_EQ(reader.fetchFirst(entity::Pad).integer(pad::lastPage), 2) << "where the notebook opens next";
    }

    editor->turner().leftTurn();
    settle(); // page 1's ink decoded meanwhile, off the main thread
    clock.advance(1.0);
    EXPECT_EQ(editor->pageLabel()->text(), "Page 1");
    EXPECT_EQ(inkAt(editor->drawView()->snapshot()), QColor(Qt::red));
    EXPECT_TRUE(editor->pageTextView()->text().value_or(QString()).contains(QStringLiteral("changed")));
}

TEST_F(PageEditor, AppliedPaperShowsAtOnceAndIsStoredForThePageShown)
{
    addPad();
    addPage(1);
    addPage(2);
    open(2);
    // The shared background is written directly and then announced with "saveChanges". The page
    // shows it at once and stores it for page 2 only.
    shared.currentPageBackground = QStringLiteral("Music.png");
    kit::postNotification(QStringLiteral("saveChanges"));
    EXPECT_EQ(editor->pageBackground()->image().name(), "Music.png");
    kit::store::Store reader;
    EXPECT_EQ(storedPage(reader, 2).text(page::background), "Music.png");
    EXPECT_EQ(reader.fetchFirst(entity::Page, kit::store::Predicate("(pageNO == %i)", {1})).text(page::background), "GraphPaper.png");
}

TEST_F(PageEditor, ThePaperChosenForAllPagesGoesToThisPageAndTheNewOnesOnly)
{
    addPad();
    addPage(1);
    addPage(2);
    open(1);
    // Opens the paper chooser in a popover. The cast checks that the popover's content really is
    // the chooser.
    editor->tools().editPopup();
    ASSERT_TRUE(editor->popoverController() && editor->popoverController()->isPopoverVisible());
    auto* chooser = dynamic_cast<editor::EditPadViewController*>(editor->popoverController()->contentViewController());
    ASSERT_NE(chooser, nullptr);
    QTest::mouseClick(chooser->paperButton(5), Qt::LeftButton); // music
    // Saving as the default closes the popover and applies the paper to the page shown.
    chooser->saveDefault();
    EXPECT_FALSE(editor->popoverController()->isPopoverVisible());
    EXPECT_EQ(editor->pageBackground()->image().name(), "Music.png");

    // The first turn goes to page 2, which already exists. The second goes to page 3, which the
    // turn creates.
    editor->turner().rightTurn();
    clock.advance(1.0);
    EXPECT_EQ(editor->pageBackground()->image().name(), "GraphPaper.png") << "a page that was there keeps its paper";
    editor->turner().rightTurn();
    clock.advance(1.0);
    EXPECT_EQ(editor->pageBackground()->image().name(), "Music.png") << "a new page takes the notebook's";
    kit::store::Store reader;
    EXPECT_EQ(storedPage(reader, 1).text(page::background), "Music.png");
    EXPECT_EQ(reader.fetchFirst(entity::Page, kit::store::Predicate("(pageNO == %i)", {3})).text(page::background), "Music.png");
}

TEST_F(PageEditor, TheLockCoverComesOnceAndGoesWithTheRightPassword)
{
    addPad();
    open(1);
    // With no "Locked" default set, "showLockBG" puts up no cover.
    kit::postNotification(QStringLiteral("showLockBG"));
    EXPECT_EQ(editor->lockCover(), nullptr) << "not locked: no cover";

    kit::UserDefaults::standard().setInteger(QStringLiteral("Locked"), 1);
    kit::postNotification(QStringLiteral("showLockBG"));
    // A QPointer becomes null once the widget is deleted, which the check after the fade relies
    // on.
    QPointer<QWidget> first = editor->lockCover();
    ASSERT_TRUE(first);
    EXPECT_EQ(kit::ui::frame(first), QRectF(0, 0, 1024, 1024));
    kit::postNotification(QStringLiteral("showLockBG"));
    // A second "showLockBG" keeps the same cover rather than stacking another.
    EXPECT_EQ(editor->lockCover(), first.data());

    kit::postNotification(QStringLiteral("lockOff"));
    EXPECT_EQ(editor->lockCover(), nullptr);
    // The editor forgets the cover at once, while the widget itself still exists, faded to alpha
    // 0.
    EXPECT_EQ(kit::ui::alpha(first), 0.0);
    clock.advance(0.5);
    // Delivering the DeferredDelete events runs pending deleteLater calls, so the faded cover is
    // gone after this.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(first);

    kit::postNotification(QStringLiteral("showLockBG"));
    EXPECT_NE(editor->lockCover(), nullptr) << "the next lock covers the editor again";
}

TEST_F(PageEditor, TheWelcomeScreenShowsOnlyWhileFirstStartIsOne)
{
    addPad();
    // The welcome screen counts only while the value is 1. Showing it moves the value to 2, so
    // reopening shows nothing.
    kit::UserDefaults::standard().setInteger(QStringLiteral("FirstStart"), 1);
    open(1);
    EXPECT_EQ(firstStartScreens, 1);
    EXPECT_EQ(kit::UserDefaults::standard().integerForKey(QStringLiteral("FirstStart")), 2);
    goBack();
    open(1);
    EXPECT_EQ(firstStartScreens, 1);
}

// Inked rows of the page ink image in column x, and the colour in the middle of them.
struct InkColumn {
    // The number of rows in the scanned range whose pixel has any alpha.
    int rows = 0;
    // An invalid QColor when no row was inked.
    QColor middle;
};
// Walks column x from fromY to toY inclusive, keeping the rows with non-zero alpha, then takes the
// colour of the median kept row. For example, rows 296 to 304 inked gives 9 rows, and index 9 / 2
// = 4 is row 300.
InkColumn inkColumn(const QImage& ink, int x, int fromY, int toY)
{
    InkColumn column;
    std::vector<int> inked;
    for (int y = fromY; y <= toY; ++y)
        if (ink.pixelColor(x, y).alpha() > 0)
            inked.push_back(y);
    column.rows = int(inked.size());
    if (!inked.empty())
        column.middle = ink.pixelColor(x, inked[inked.size() / 2]);
    return column;
}

void strokeAcross(ink::DrawView* canvas, int y)
{
    // Press at x 200, then 15 moves from 220 to 500 in steps of 20, each 20 ms apart, and a
    // release at 500.
    QTest::mousePress(canvas, Qt::LeftButton, {}, QPoint(200, y));
    for (int x = 220; x <= 500; x += 20)
        QTest::mouseMove(canvas, QPoint(x, y), 20);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, QPoint(500, y), 20);
}

// Ctrl and the wheel over the page scroll view, notches times (negative: zoom out).
void wheelZoom(kit::ui::ScrollView* scroll, double notches)
{
    // The wheel turns at the centre of the viewport.
    const QPointF at(scroll->viewport()->width() / 2.0, scroll->viewport()->height() / 2.0);
    // 120 is one standard wheel notch in Qt's angle delta, so 10 notches send 1200. With Ctrl
    // held, the scroll view treats the wheel as a zoom.
    QWheelEvent wheel(at, scroll->viewport()->mapToGlobal(at), QPoint(), QPoint(0, int(120 * notches)), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(scroll->viewport(), &wheel);
}

// A mouse stroke along a row of the page, given in page points, through whatever the page scroll
// view shows there.
void strokeThroughTheScreen(kit::ui::ScrollView* scroll, QPointF from, QPointF to)
{
    // A page point maps to the viewport as origin + point * scale. For example, with scale 1.8,
    // the frame at (0, 0) and offset (100, 50), page (300, 300) gives (540 - 100, 540 - 50) =
    // (440, 490).
    const double s = scroll->zoomScale();
    const QPointF origin = scroll->zoomedViewFrame().topLeft() - scroll->contentOffset();
    QWidget* viewport = scroll->viewport();
    const QPoint start = (origin + from * s).toPoint();
    // The events go to whichever widget lies at the start point, so the stroke passes through the
    // same widgets a real touch would.
    QWidget* target = viewport->childAt(start);
    ASSERT_NE(target, nullptr);
    auto local = [&](QPointF pagePoint) { return target->mapFrom(viewport, (origin + pagePoint * s).toPoint()); };
    QTest::mousePress(target, Qt::LeftButton, {}, local(from));
    // Ten equal steps from `from` to `to`, each 5 ms apart.
    for (int i = 1; i <= 10; ++i)
        QTest::mouseMove(target, local(from + (to - from) * (i / 10.0)), 5);
    QTest::mouseRelease(target, Qt::LeftButton, {}, local(to), 5);
}

// The same with a pressure pen.
void penStrokeThroughTheScreen(kit::ui::ScrollView* scroll, QPointF from, QPointF to)
{
    // A stylus device with pressure, made once and reused by every call, so all pen strokes share
    // one device.
    static QPointingDevice pen(QStringLiteral("test pen"), 4242, QInputDevice::DeviceType::Stylus,
                               QPointingDevice::PointerType::Pen,
                               QInputDevice::Capability::Position | QInputDevice::Capability::Pressure, 1, 3);
    const double s = scroll->zoomScale();
    const QPointF origin = scroll->zoomedViewFrame().topLeft() - scroll->contentOffset();
    QWidget* viewport = scroll->viewport();
    QWidget* target = viewport->childAt((origin + from * s).toPoint());
    ASSERT_NE(target, nullptr);
    auto send = [&](QEvent::Type type, QPointF pagePoint, Qt::MouseButtons buttons) {
        const QPointF local = target->mapFrom(viewport, origin + pagePoint * s);
        // Every tablet event carries pressure 0.8 and no tilt or rotation.
        QTabletEvent event(type, &pen, local, target->mapToGlobal(local), 0.8, 0, 0, 0, 0, 0, Qt::NoModifier,
                           Qt::LeftButton, buttons);
        QCoreApplication::sendEvent(target, &event);
    };
    send(QEvent::TabletPress, from, Qt::LeftButton);
    for (int i = 1; i <= 10; ++i)
        send(QEvent::TabletMove, from + (to - from) * (i / 10.0), Qt::LeftButton);
    // The release carries no pressed buttons, which ends the stroke.
    send(QEvent::TabletRelease, to, Qt::NoButton);
}

TEST_F(PageEditor, TheZoomedPageShowsLargerAndTakesInkWhereThePenIs)
{
    addPad();
    open(1);
    editor->setStateDraw();
    kit::ui::ScrollView* scroll = editor->padScroll();

    wheelZoom(scroll, 10); // past the largest scale
    // Ten notches go past the top, and the scale stops at 1.8.
    EXPECT_DOUBLE_EQ(scroll->zoomScale(), 1.8);
    EXPECT_EQ(scroll->zoomedViewFrame().size(), QSizeF(768 * 1.8, 960 * 1.8));

    strokeThroughTheScreen(scroll, QPointF(300, 300), QPointF(400, 300));
    const QImage ink = editor->drawView()->snapshot();
    EXPECT_GT(ink.pixelColor(350, 300).alpha(), 0) << "the ink is where the pen was on the page";
    // The ink lies at the page coordinate, not at the screen position the same numbers would give
    // under the zoom and offset.
    EXPECT_EQ(ink.pixelColor(350 * 1.8 - scroll->contentOffset().x(), 300 * 1.8 - scroll->contentOffset().y()).alpha(), 0)
        << "not where it was on the screen";
    // What the screen shows is the page at 1.8: the stroke lies 1.8 times as long there.
    const QImage shown = scroll->viewport()->grab().toImage();
    const QPointF origin = scroll->zoomedViewFrame().topLeft() - scroll->contentOffset();
    // The grab is in device pixels, so each viewport point is multiplied by the ratio before
    // sampling.
    const double ratio = shown.devicePixelRatio();
    auto dark = [&](double pageX) {
        const QPointF p = (origin + QPointF(pageX, 300) * 1.8) * ratio;
        return shown.pixelColor(p.toPoint()).lightness() < 100;
    };
    // The stroke runs from page x 300 to 400. Points inside it are dark on screen, and x 450, past
    // its end, is not.
    EXPECT_TRUE(dark(310) && dark(350) && dark(390));
    EXPECT_FALSE(dark(450));

    // A pen stroke, too, lands on the page where the pen touched the zoomed page.
    penStrokeThroughTheScreen(scroll, QPointF(300, 420), QPointF(400, 420));
    EXPECT_GT(editor->drawView()->snapshot().pixelColor(350, 420).alpha(), 0);

    // The zoom switch: back to the whole page, and no zooming until it is switched on again.
    editor->layout().enableDisableZoom();
    clock.advance(0.5);
    EXPECT_DOUBLE_EQ(scroll->zoomScale(), 1.0);
    wheelZoom(scroll, 3);
    EXPECT_DOUBLE_EQ(scroll->zoomScale(), 1.0);
    // With zoom switched off, the page view is back at its unzoomed frame.
    EXPECT_EQ(kit::ui::frame(editor->padView()), QRectF(0, 0, 768, 960));
    editor->layout().enableDisableZoom();
    wheelZoom(scroll, 3);
    EXPECT_GT(scroll->zoomScale(), 1.0);
    // Minus ten notches stop at the smallest scale, 1.0.
    wheelZoom(scroll, -10);
    EXPECT_DOUBLE_EQ(scroll->zoomScale(), 1.0);
}

TEST_F(PageEditor, TwoFingersMovedApartZoomThePage)
{
    addPad();
    open(1);
    auto* device = QTest::createTouchDevice();
    // Two fingers from distance a to distance b apart, about the point (350, 500) of the window.
    auto pinch = [&](int from, int to) {
        // Two touch points on one horizontal line, centred at window x 350. They are moved apart
        // or together in eight equal steps and then released.
        QTest::touchEvent(window.get(), device).press(0, QPoint(350 - from / 2, 500)).press(1, QPoint(350 + from / 2, 500));
        for (int step = 1; step <= 8; ++step) {
            const int d = from + (to - from) * step / 8;
            QTest::touchEvent(window.get(), device).move(0, QPoint(350 - d / 2, 500)).move(1, QPoint(350 + d / 2, 500));
        }
        QTest::touchEvent(window.get(), device).release(0, QPoint(350 - to / 2, 500)).release(1, QPoint(350 + to / 2, 500));
    };
    kit::ui::ScrollView* scroll = editor->padScroll();
    // The page point under the middle of the fingers, window point (350, 500).
    auto pagePointUnderFingers = [&] {
        // The inverse of the mapping used in strokeThroughTheScreen: viewport point plus offset
        // minus frame origin, divided by the scale.
        const QPointF inViewport = scroll->viewport()->mapFrom(window.get(), QPoint(350, 500));
        return (scroll->contentOffset() + inViewport - scroll->zoomedViewFrame().topLeft()) / scroll->zoomScale();
    };
    const QPointF under = pagePointUnderFingers();
    pinch(100, 180);
    // The scale follows the ratio of finger distances. 180 / 100 gives 1.8 here, and 140 / 100
    // gives 1.4 below.
    EXPECT_DOUBLE_EQ(scroll->zoomScale(), 1.8);
    EXPECT_LT(QLineF(pagePointUnderFingers(), under).length(), 1.0) << "the page grows about the fingers";
    pinch(180, 100);
    EXPECT_DOUBLE_EQ(editor->padScroll()->zoomScale(), 1.0);
    editor->setStateDraw(); // the fingers zoom in pen mode too
    pinch(100, 140);
    EXPECT_DOUBLE_EQ(editor->padScroll()->zoomScale(), 1.4);
    // Pinching in pen mode zoomed without turning the page.
    EXPECT_EQ(editor::editorState().currentPage, 1);
    delete device;
}

TEST_F(PageEditor, WithTheMenuAtTheLeftTheZoomedPageMovesLeftAtEveryStep)
{
    addPad();
    kit::UserDefaults::standard().setInteger(QStringLiteral("toolSide"), 1);
    window->setInterfaceOrientation(kit::ui::InterfaceOrientation::LandscapeLeft);
    open(1);
    kit::ui::ScrollView* scroll = editor->padScroll();
    ASSERT_EQ(kit::ui::frame(editor->padView()).x(), 256);

    scroll->setZoomScale(1.5);
    EXPECT_EQ(scroll->zoomedViewFrame().x(), 64); // 256 - (1152 - 960)

    std::vector<double> xs;
    // Records the zoomed frame's x at every zoom step.
    QObject::connect(scroll, &kit::ui::ScrollView::didZoom, [&] { xs.push_back(scroll->zoomedViewFrame().x()); });
    scroll->setZoomScale(1.0, true);
    // The steps occur while the clock runs. The recorded x values must not decrease, from 64 up to
    // the page's 256.
    clock.advance(0.5);
    ASSERT_GE(xs.size(), 3u) << "one move for every step";
    EXPECT_TRUE(std::is_sorted(xs.begin(), xs.end()));
    EXPECT_EQ(xs.back(), 256);
    EXPECT_EQ(kit::ui::frame(editor->padView()).x(), 256);
}

TEST_F(PageEditor, MovingTheMenuOrTurningTheWindowShowsTheWholePageAgain)
{
    addPad();
    window->setInterfaceOrientation(kit::ui::InterfaceOrientation::LandscapeLeft);
    open(1);
    kit::ui::ScrollView* scroll = editor->padScroll();

    scroll->setZoomScale(1.8);
    editor->layout().switchSide(); // the menu goes left, the page slides beside it
    clock.advance(1.0);
    EXPECT_DOUBLE_EQ(scroll->zoomScale(), 1.0);
    EXPECT_EQ(scroll->zoomedViewFrame(), QRectF(256, 0, 768, 960));
    // After switching sides, the page view is still inside the scroll view's content.
    EXPECT_EQ(editor->padView()->parentWidget(), scroll->contentView());

    scroll->setZoomScale(1.8);
    window->rotate();
    clock.advance(1.0);
    EXPECT_DOUBLE_EQ(scroll->zoomScale(), 1.0);
    EXPECT_EQ(scroll->zoomedViewFrame(), QRectF(0, 0, 768, 960));
}

TEST_F(PageEditor, TheUndoSegmentTakesBackTheLastStrokeOnceThereIsOneToTakeBack)
{
    addPad();
    open(1);
    kit::ui::SegmentedControl* actions = nullptr;
    // The action bar is found as the segmented control with eight segments in the title view.
    for (auto* bar : editor->navigationItem()->titleView()->findChildren<kit::ui::SegmentedControl*>())
        if (bar->numberOfSegments() == 8)
            actions = bar;
    ASSERT_NE(actions, nullptr);
    // A click at 7 * 40 + 20 = 300, which is the middle of the eighth segment if segments are 40
    // wide.
    auto tapUndo = [&] { QTest::mouseClick(actions, Qt::LeftButton, {}, QPoint(7 * 40 + 20, actions->height() / 2)); };
    ink::DrawView* canvas = editor->drawView();
    editor->setStateDraw();

    strokeAcross(canvas, 300);
    clock.advance(1.0);
    EXPECT_FALSE(actions->isEnabledForSegment(editor::kUndoSegment)) << "the first stroke on a page stays";
    strokeAcross(canvas, 500);
    clock.advance(1.0);
    ASSERT_TRUE(actions->isEnabledForSegment(editor::kUndoSegment));

    tapUndo();
    const QImage ink = canvas->snapshot();
    // After the undo, the first stroke at row 300 remains and the second at row 500 is gone. With
    // one stroke left, undo is disabled again.
    EXPECT_GT(inkColumn(ink, 350, 270, 330).rows, 0);
    EXPECT_EQ(inkColumn(ink, 350, 470, 530).rows, 0);
    EXPECT_FALSE(actions->isEnabledForSegment(editor::kUndoSegment));

    // Text mode switches undo off; the pen's check switches it back on when there is a step.
    strokeAcross(canvas, 700);
    clock.advance(1.0);
    editor->setStateText();
    EXPECT_FALSE(actions->isEnabledForSegment(editor::kUndoSegment));
    editor->setStateDraw();
    EXPECT_TRUE(actions->isEnabledForSegment(editor::kUndoSegment));
}

TEST_F(PageEditor, TheScrollArrowsMoveTheLandscapePageInSteps)
{
    addPad();
    window->setInterfaceOrientation(kit::ui::InterfaceOrientation::LandscapeLeft);
    open(1);
    editor->setStateDraw();
    clock.advance(0.5);
    kit::ui::ScrollView* scroll = editor->padScroll();
    // Calls one of the layout's arrow methods, lets 0.5 s pass, and returns the vertical offset.
    auto offsetAfter = [&](void (editor::EditorLayout::*arrow)()) {
        (editor->layout().*arrow)();
        clock.advance(0.5);
        return scroll->contentOffset().y();
    };
    // The page is 960 high in a 748 high view: 212 points to scroll.
    EXPECT_EQ(offsetAfter(&editor::EditorLayout::scrollDown), 102); // (0, 150, 1024, 700) shown
    // Downward steps are 102 each, stopping at the 212 maximum. Upward steps are 75 each: 212 - 75
    // = 137, then 137 - 75 = 62, then 0.
    EXPECT_EQ(offsetAfter(&editor::EditorLayout::scrollDown), 204);
    EXPECT_EQ(offsetAfter(&editor::EditorLayout::scrollDown), 212);
    EXPECT_EQ(offsetAfter(&editor::EditorLayout::scrollUp), 137);
    EXPECT_EQ(offsetAfter(&editor::EditorLayout::scrollUp), 62);
    EXPECT_EQ(offsetAfter(&editor::EditorLayout::scrollUp), 0);
}

TEST_F(PageEditor, TwoFingerSwipesTurnPagesOnlyWithTheTextTool)
{
    addPad();
    open(1);
    auto* device = QTest::createTouchDevice();
    // Two fingers 100 apart vertically move sideways by dx in five steps. A second then passes so
    // that any turn completes.
    auto swipe = [&](int dx) {
        QTest::touchEvent(window.get(), device).press(0, QPoint(400, 400)).press(1, QPoint(400, 500));
        for (int step = 1; step <= 5; ++step)
            QTest::touchEvent(window.get(), device).move(0, QPoint(400 + dx * step / 5, 400)).move(1, QPoint(400 + dx * step / 5, 500));
        QTest::touchEvent(window.get(), device).release(0, QPoint(400 + dx, 400)).release(1, QPoint(400 + dx, 500));
        clock.advance(1.0);
    };

    swipe(-150);
    EXPECT_EQ(editor::editorState().currentPage, 2) << "to the left: forward";
    swipe(150);
    EXPECT_EQ(editor::editorState().currentPage, 1) << "to the right: back";

    editor->setStateDraw();
    swipe(-150);
    // In pen mode the same swipe leaves the page unchanged.
    EXPECT_EQ(editor::editorState().currentPage, 1) << "the pen draws instead";
    delete device;
}

TEST_F(PageEditor, RotationPutsTheKeyboardAwayButTheTextStaysEditable)
{
    addPad();
    open(1);
    editor->setStateText();
    editor->pageTextView()->setFocus();
    ASSERT_EQ(window->focusWidget(), editor->pageTextView());

    window->rotate();
    clock.advance(1.0);
    // The text view loses focus on rotation but remains editable, and the editor stays in text
    // mode.
    EXPECT_NE(window->focusWidget(), editor->pageTextView());
    EXPECT_FALSE(editor->pageTextView()->isReadOnly());
    EXPECT_EQ(editor->padState(), editor::kTextMode);
}

TEST_F(PageEditor, ThePenAndEraserOfTheSharedStateReachTheCanvasWithTheToolAndUpdateColor)
{
    addPad();
    open(1);
    ink::DrawView* canvas = editor->drawView();
    editor->setStateDraw();
    // This first stroke uses the pen as it was before any change.
    strokeAcross(canvas, 300);

    // The picker writes the pen without telling; "updateColor" brings it to the canvas.
    shared.colorHue = 0.0;
    shared.colorBrightness = 0.5; // pure red
    shared.penSize = 14;
    // Without this notification, the changed hue, brightness and size would not reach the canvas.
    kit::postNotification(QStringLiteral("updateColor"));
    strokeAcross(canvas, 500);

    QImage ink = canvas->snapshot();
    const InkColumn thin = inkColumn(ink, 350, 270, 330);
    const InkColumn wide = inkColumn(ink, 350, 470, 530);
    ASSERT_GT(thin.rows, 0);
    // The 14-point stroke covers more than four rows more than the default stroke. Its middle is
    // strongly red, while the first stroke's middle has no red.
    EXPECT_GT(wide.rows, thin.rows + 4);
    EXPECT_EQ(thin.middle.red(), 0);
    EXPECT_GT(wide.middle.red(), 200);
    EXPECT_LT(wide.middle.green(), 60);

    // The eraser, at its own size, takes the wide stroke away where it passes along it.
    shared.eraserSize = 60;
    // The eraser size is set before switching to erasing, and both strokes are retraced to remove
    // them.
    editor->setStateEraseNoPopup();
    strokeAcross(canvas, 300);
    strokeAcross(canvas, 500);
    ink = canvas->snapshot();
    EXPECT_EQ(inkColumn(ink, 350, 270, 330).rows, 0);
    EXPECT_EQ(inkColumn(ink, 350, 470, 530).rows, 0);

    // Back to the pen: its colour and size again, not the eraser's.
    editor->setStateDraw();
    strokeAcross(canvas, 700);
    const InkColumn again = inkColumn(canvas->snapshot(), 350, 670, 730);
    EXPECT_GT(again.middle.red(), 200);
    // Back with the pen, the new stroke is red again and narrower than 40 rows, so the 60-point
    // eraser size did not carry over.
    EXPECT_LT(again.rows, 40);
}

} // namespace
