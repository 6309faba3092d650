// The bookmark popover as the page editor shows it: its controls, the proposed name, adding (and
// the popover closing 0.2 s later), the page slider with its number and Go, and the list's rows
// with tapping and swipe deletion.

#include "editor/bookmarks/bookmark_table_view.h"
#include "editor/bookmarks/bookmark_view_controller.h"

#include "kit/ui/button.h"
#include "kit/ui/label.h"
#include "kit/ui/popover.h"
#include "kit/ui/slider.h"
#include "kit/ui/strings.h"
#include "kit/ui/window.h"
#include "shell/search/search_view_controller.h"
#include "tests/editor_bookmarks/bookmark_fixture.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTest>

#include <gmock/gmock.h>

namespace {

using editor::BookmarkViewController;
using testing::ElementsAre;

// The popover over a screen of the window, opened and closed as the page editor does: "dismissPopup"
// closes it.
class BookmarkScreen : public bookmark_test::BookmarkFixture {
protected:
    BookmarkScreen()
    {
        // The window gets host as its root and is made visible before any popover exists, because
        // open() presents the popover from host's view.
        window.setRootViewController(&host);
        window.makeKeyAndVisible();
        // This stands in for the page editor's handling of the dismiss notification. It closes the
        // popover with animation, but only while one is held, so a notification that arrives after
        // popover.reset() does nothing.
        observers.on(editor::kDismissPopupNotification, [this] {
            if (popover)
                popover->dismissPopoverAnimated(true);
        });
    }
    ~BookmarkScreen() override
    {
        // The popover is released first. The clock then moves a whole second, so timed steps still
        // pending (such as the 0.2 s close after adding) run, and the events they posted are
        // dispatched before the fixture's own members go.
        popover.reset();
        clock.advance(1);
        QCoreApplication::sendPostedEvents(nullptr, 0);
    }

    void open()
    {
        // Each call builds a new controller over the fixture's shared state and store. screen
        // points into content that the popover owns, so it is valid only while popover is held.
        auto content = std::make_unique<BookmarkViewController>(shared, store);
        screen = content.get();
        popover = std::make_unique<kit::ui::PopoverController>(std::move(content));
        // The content size is the controller's own kWidth by kHeight, which the first test expects
        // to be 370 x 450.
        popover->setPopoverContentSize(QSizeF(BookmarkViewController::kWidth, BookmarkViewController::kHeight));
        // The popover is anchored to a 1 x 1 rect at x 208 on the top edge of host's view. The
        // last argument presents it without animation, so frames can be checked at once.
        popover->presentPopoverFromRect(QRectF(208, 0, 1, 1), host.view(), kit::ui::PopoverArrowDirection::Any, false);
    }

    static void click(QWidget* w)
    {
        // A failed ASSERT inside this void helper returns only from the helper; the calling test
        // goes on.
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    }
    QWidget* rowView(int row) const
    {
        // cellForRow can give null for a row with no cell. The child named "Cell" is the widget
        // that holds the row's title label and, after a swipe, its delete button.
        auto* cell = screen->bookmarks()->tableView()->cellForRow(row);
        return cell ? cell->findChild<QWidget*>("Cell") : nullptr;
    }
    QStringList rowTitles() const
    {
        QStringList out;
        // rowView is not checked for null here, so every row below numberOfRows must have a cell
        // with a Label.
        for (int row = 0; row < screen->bookmarks()->tableView()->numberOfRows(); ++row)
            out << rowView(row)->findChild<kit::ui::Label*>()->text();
        return out;
    }
    static void swipe(QWidget* row, double dx)
    {
        // Events go to the row synchronously through sendEvent, with global positions mapped from
        // the row, so no event loop run is needed.
        const auto send = [row](QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
            QMouseEvent e(type, at, row->mapToGlobal(at), Qt::LeftButton, buttons, {});
            QCoreApplication::sendEvent(row, &e);
        };
        const QPointF from(row->width() / 2.0, row->height() / 2.0);
        // The gesture is a press at the row's centre, one move by dx (and 2 points down), and a
        // release at the same spot. A dx of -80 swipes left and +80 swipes back.
        send(QEvent::MouseButtonPress, from, Qt::LeftButton);
        send(QEvent::MouseMove, from + QPointF(dx, 2), Qt::LeftButton);
        send(QEvent::MouseButtonRelease, from + QPointF(dx, 2), Qt::NoButton);
    }

    kit::ui::Window window;
    kit::ui::ViewController host;
    // Members are destroyed in reverse order, so popover goes before host and window. The
    // destructor has already reset it in any case.
    std::unique_ptr<kit::ui::PopoverController> popover;
    BookmarkViewController* screen = nullptr;
};

TEST_F(BookmarkScreen, ItsControlsStandWhereTheyBelongAndProposeANameForThePageShown)
{
    addPages("A", 12);
    // Page 4 of 12 is current, so the proposed name must end in the separator, the localized word
    // for "Page" and ": 4", with more text before it (checked on the next lines).
    shared.currentPadPage = 4;
    open();

    // The frames are in the popover's coordinates. The name field spans x 25 to 295, and the add
    // button sits 5 points to its right, from 300 to 330.
    EXPECT_EQ(kit::ui::bounds(screen->view()), QRectF(0, 0, 370, 450));
    EXPECT_EQ(kit::ui::frame(screen->bookmarkname()), QRectF(25, 50, 270, 30));
    EXPECT_EQ(kit::ui::frame(screen->addButton()), QRectF(300, 50, 30, 30));
    // The list's container holds the 320 x 250 table at its own origin. The container, not the
    // table, carries the 25, 90 offset.
    EXPECT_EQ(kit::ui::frame(screen->bookmarks()->view()->parentWidget()), QRectF(25, 90, 320, 250));
    EXPECT_EQ(kit::ui::frame(screen->bookmarks()->view()), QRectF(0, 0, 320, 250));
    EXPECT_EQ(kit::ui::frame(screen->pageSlider()), QRectF(25, 400, 320, 15));
    EXPECT_EQ(kit::ui::frame(screen->pageLabel()), QRectF(170, 360, 30, 30));
    EXPECT_EQ(kit::ui::frame(screen->goButton()), QRectF(270, 360, 50, 30));
    EXPECT_EQ(screen->goButton()->title(kit::ui::Button::State::Normal), kit::localized("Go"));

    const QString name = screen->bookmarkname()->text();
    EXPECT_TRUE(name.endsWith(QString::fromUtf8(" \u25CF ") + kit::localized("Page") + ": 4")) << name.toStdString();
    EXPECT_GT(name.size(), QString(" \u25CF Page: 4").size());

    // The slider runs from 1 to the page count and starts on the current page. It is not
    // continuous.
    EXPECT_EQ(screen->pageSlider()->minimumValue(), 1);
    EXPECT_EQ(screen->pageSlider()->maximumValue(), 12);
    EXPECT_EQ(screen->pageSlider()->value(), 4);
    EXPECT_FALSE(screen->pageSlider()->isContinuous());
    EXPECT_EQ(screen->pageLabel()->text(), "4");
}

TEST_F(BookmarkScreen, TheAddButtonsPictureFollowsTheVisualStyle)
{
    const struct {
        int style;
        const char* picture;
    } cases[] = {{1, "AddBookmarkBtn.png"}, {0, "AddBookmarkBtnGray.png"}, {2, ""}};
    for (const auto& c : cases) {
        settings.defaults().setInteger("UIStyle", c.style);
        open();
        EXPECT_EQ(screen->addButton()->image(kit::ui::Button::State::Normal).name(), c.picture) << c.style;
        if (c.style != 2) {
            EXPECT_FALSE(screen->addButton()->image(kit::ui::Button::State::Normal).isNull());
        }
        // The popover is released each round, so the next open() builds its button under the new
        // style.
        popover.reset();
    }
}

TEST_F(BookmarkScreen, AddingStoresTheBookmarkAndClosesThePopoverAMomentLater)
{
    addPages("A", 6);
    open();
    const QString proposed = screen->bookmarkname()->text();
    click(screen->addButton());
    // Adding copies the field's text into shared.bookmarkTitleNew and empties the field.
    EXPECT_EQ(shared.bookmarkTitleNew, proposed);
    EXPECT_TRUE(screen->bookmarkname()->text().isEmpty());
    finishSaves();
    // Stored entries read as page, colon, title; here the page is 4.
    EXPECT_THAT(stored(), ElementsAre("4:" + proposed));

    // A doubled tap adds nothing more.
    click(screen->addButton());
    finishSaves();
    EXPECT_EQ(stored().size(), 1);

    // The close is timed: at 0.19 s the popover is still up, and at 0.2 s "dismissPopup" is
    // posted. The constructor's observer then closes the popover, and the add guard is left clear.
    clock.advance(0.19);
    EXPECT_TRUE(popover->isPopoverVisible());
    clock.advance(0.01);
    EXPECT_THAT(posted, ElementsAre("dismissPopup"));
    EXPECT_FALSE(popover->isPopoverVisible());
    EXPECT_FALSE(editor::bookmarkAddGuard().isSet());
}

TEST_F(BookmarkScreen, AFieldEmptiedByTheUserAddsAnUntitledBookmark)
{
    open();
    screen->bookmarkname()->setFocus();
    // Focus is given, and its events handled, before the text is cleared, so the field is emptied
    // the way a user would empty it.
    QCoreApplication::processEvents();
    screen->bookmarkname()->clear();
    click(screen->addButton());
    finishSaves();
    // An empty field still adds a bookmark: the entry is the page prefix with no title.
    EXPECT_THAT(stored(), ElementsAre("4:"));
}

TEST_F(BookmarkScreen, ThePageNumberFollowsTheSliderAndGoJumpsThere)
{
    addPages("A", 12);
    shared.currentPadPage = 3;
    open();
    // The label does not change on setValue itself. It is refreshed by a timed step: still "3" at
    // once, then "9" after 0.1 s, so a value of 9.7 is cut down to 9, not rounded.
    screen->pageSlider()->setValue(9.7f); // where a drag has left the thumb
    EXPECT_EQ(screen->pageLabel()->text(), "3");
    clock.advance(0.1);
    EXPECT_EQ(screen->pageLabel()->text(), "9");

    click(screen->goButton());
    // Go writes the shown page number into shared.bookmarkTurnPage and posts a single
    // "bookmarkTurnPage".
    EXPECT_EQ(shared.bookmarkTurnPage, 9);
    EXPECT_THAT(posted, ElementsAre("bookmarkTurnPage"));

    // Once the popover goes, the number stops following.
    popover->dismissPopoverAnimated(false);
    // After the dismissal, neither the new value 2 nor half a second of clock changes the label.
    screen->pageSlider()->setValue(2);
    clock.advance(0.5);
    EXPECT_EQ(screen->pageLabel()->text(), "9");
}

TEST_F(BookmarkScreen, ANotebookOfOnePageGivesASliderFromOneToOne)
{
    addPages("A", 1);
    shared.currentPadPage = 1;
    open();
    // With one page, the minimum and maximum are both 1, and Go still turns to page 1.
    EXPECT_EQ(screen->pageSlider()->minimumValue(), 1);
    EXPECT_EQ(screen->pageSlider()->maximumValue(), 1);
    click(screen->goButton());
    EXPECT_EQ(shared.bookmarkTurnPage, 1);
}

TEST_F(BookmarkScreen, RowsListByPageAndATapJumpsToTheBookmark)
{
    // The bookmarks are added as 5, 2, 9 and listed as 2, 5, 9, so the list is sorted by page, not
    // by order of adding.
    addBookmark("A", 5, "five");
    addBookmark("A", 2, "two");
    addBookmark("A", 9, "nine");
    shared.currentPadPage = 3;
    open();
    EXPECT_THAT(rowTitles(), ElementsAre("two", "five", "nine"));
    // Row 1 starts at y 35, so each row is 35 points tall and 320 wide.
    EXPECT_EQ(screen->bookmarks()->tableView()->rectForRow(1), QRectF(0, 35, 320, 35));
    auto* title = rowView(0)->findChild<kit::ui::Label*>();
    EXPECT_EQ(title->textColor(), QColor(Qt::white));
    EXPECT_EQ(title->textFont().family(), "ArialMT");
    EXPECT_EQ(title->textFont().pixelSize(), 18) << "one pixel per point, as the rest of the interface";

    // Tapping the third row ("nine") turns to page 9 and posts exactly one notification.
    click(rowView(2));
    EXPECT_EQ(shared.bookmarkTurnPage, 9);
    EXPECT_THAT(posted, ElementsAre("bookmarkTurnPage"));
}

TEST_F(BookmarkScreen, ASwipeDeleteRemovesTheRowAndTheBookmarkStaysGone)
{
    addBookmark("A", 2, "two");
    addBookmark("A", 5, "five");
    open();
    QWidget* row = rowView(0);
    // A left swipe of 80 points shows the row's "deleteBookmark" button and posts nothing.
    swipe(row, -80);
    auto* remove = row->findChild<kit::ui::Button*>("deleteBookmark");
    ASSERT_NE(remove, nullptr);
    EXPECT_TRUE(remove->isVisible());
    EXPECT_TRUE(posted.isEmpty()); // a swipe chooses nothing

    click(remove);
    // The bookmark leaves bookmarkArray as soon as the delete button is clicked. The row itself
    // slides to x 320, the table's width.
    EXPECT_THAT(titles(screen->bookmarks()->bookmarkArray()), ElementsAre("five"));
    EXPECT_EQ(kit::ui::frame(row).x(), 320); // sliding out to the right
    // After 0.3 s the row's removal is due. Its deferred delete must be dispatched by hand before
    // the table lists only "five".
    clock.advance(0.3);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_THAT(rowTitles(), ElementsAre("five"));
    EXPECT_TRUE(popover->isPopoverVisible()); // deleting leaves the popover open

    finishSaves();
    popover.reset();
    // Once the saves finish, a new controller over the same store still lists only "five", so the
    // deletion was stored.
    open();
    EXPECT_THAT(rowTitles(), ElementsAre("five"));
}

TEST_F(BookmarkScreen, ASwipeBackHidesTheDeleteButton)
{
    addBookmark("A", 2, "two");
    open();
    QWidget* row = rowView(0);
    swipe(row, -80);
    // Swiping back by 80 hides the delete button again. The tap that follows reaches the row and
    // turns to page 2.
    swipe(row, 80);
    EXPECT_FALSE(row->findChild<kit::ui::Button*>("deleteBookmark")->isVisible());
    click(row); // now a tap jumps again
    EXPECT_EQ(shared.bookmarkTurnPage, 2);
}

} // namespace
