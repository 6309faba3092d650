// Placed photos: the layer rebuilt from the rows, the long press that lifts a photo, moving it
// within the page, the delete badge, and the editor locked while a photo moves.

#include "tests/editor_images/images_fixture.h"

#include "kit/ui/image_view.h"
#include "kit/ui/view.h"

#include <gmock/gmock.h>

namespace {

using namespace imagestest;
using editor::DraggableImage;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Helpers over ImagesFixture: the test rows, finding a placed photo by its id, its curled shadow
// view, the frame as the store file holds it, and a tap.
struct PlacedPhotos : ImagesFixture {
    // Two photos on the page shown, one on the next page.
    void addRows()
    {
        // Only "first" carries a picture, so its red top-left pixel later proves the view's image
        // came from the row. kPadId is passed only to reach the picture parameter. The two rows on
        // page 2 are shown; the one on page 3 must never appear.
        addImage("first", 2, {100, 100, 200, 150}, kPadId, markedPicture(400, 300));
        addImage("second", 2, {400, 500, 100, 80});
        addImage("elsewhere", 3, {100, 100, 200, 150});
    }
    // A linear search over the placed photos. With a duplicate id it returns the first match, and
    // nullptr if none matches.
    DraggableImage* photo(const QString& id) const
    {
        for (auto* p : placedPhotos())
            if (p->imageID == id)
                return p;
        return nullptr;
    }
    kit::ui::ImageView* curl(DraggableImage* p) const
    {
        // value(1) gives nullptr when there are fewer than two subviews, and qobject_cast gives
        // nullptr when that subview is no ImageView.
        return qobject_cast<kit::ui::ImageView*>(kit::ui::subviews(p).value(1));
    }
    QRectF storedFrame(const QString& id)
    {
        // A fresh reader, after storedImages has settled the store, so the result is what reached
        // the file and not the in-memory rows. An empty QRectF means no row has that id.
        kit::store::Store reader;
        for (const auto& row : storedImages(reader))
            if (row.text(image::imageID) == id)
                return QRectF(row.real(image::xPos), row.real(image::yPos), row.real(image::width), row.real(image::height));
        return {};
    }
    void tap(QWidget* w)
    {
        // The centre is mapped into page coordinates, as press and lift take them. No clock time
        // passes between the two calls, so the press delay is never reached.
        const QPointF centre = w->mapTo(host->page, QPointF(w->width() / 2.0, w->height() / 2.0));
        press(w, centre);
        lift(w, centre);
    }
};

TEST_F(PlacedPhotos, TheLayerHoldsOnePhotoForEachRowOfThePageShown)
{
    addRows();
    // A stray view put in the layer beforehand; the count below proves that updateImages clears it
    // out.
    auto* leftover = new kit::ui::View(QRectF(0, 0, 10, 10), host->layer);
    (void)leftover;

    images->updateImages();
    // Views dropped by updateImages are removed through deferred delete, so they are flushed
    // before the children are counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    ASSERT_EQ(placedPhotos().size(), 2u);
    EXPECT_EQ(host->layer->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).size(), 2)
        << "what the layer held before is gone";
    DraggableImage* first = photo("first");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->frame(), QRectF(100, 100, 200, 150));
    EXPECT_EQ(first->image().pixels().pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(photo("second")->frame(), QRectF(400, 500, 100, 80));
    EXPECT_EQ(first->inserting, 0);
    EXPECT_EQ(first->draggable, 0);
    EXPECT_TRUE(first->isUserInteractionEnabled());
    EXPECT_EQ(first->borderColor(), QColor(Qt::white));
    EXPECT_EQ(first->borderWidth(), 5.0);
    EXPECT_EQ(first->shadowColor(), QColor(Qt::black));
    EXPECT_EQ(first->shadowRadius(), 1.0);

    // Two subviews: the hidden delete badge in the top-left corner, then the curled shadow.
    ASSERT_EQ(kit::ui::subviews(first).size(), 2);
    EXPECT_EQ(kit::ui::subviews(first).at(0), first->deleteButton());
    EXPECT_EQ(kit::ui::frame(first->deleteButton()), QRectF(0, 0, 44, 44));
    EXPECT_EQ(kit::ui::alpha(first->deleteButton()), 0.0);
    ASSERT_NE(curl(first), nullptr);
    EXPECT_EQ(curl(first)->image().name(), "imageCurledShadow.png");
    // The curl hangs just under the photo: y is the photo's height of 150, and its width matches
    // the photo's 200.
    EXPECT_EQ(kit::ui::frame(curl(first)), QRectF(0, 150, 200, 8));

    // Turning to a page without photos empties the layer.
    state.currentPage = 4;
    images->updateImages();
    EXPECT_THAT(placedPhotos(), IsEmpty());
}

TEST_F(PlacedPhotos, AShortTapShowsTheBadgeForThreeSecondsAndRewritesThePosition)
{
    addRows();
    images->updateImages();
    DraggableImage* first = photo("first");

    // Timeline: press at t=0, move at 0.2, lift at 0.4, all before the 0.5 s press delay, so the
    // photo is never lifted.
    press(first, {150, 150});
    clock.advance(0.2);
    move(first, {250, 250}); // before the press delay: ignored
    clock.advance(0.2);
    lift(first, {250, 250});
    clock.advance(0.5); // the press delay has passed, but the press has ended

    EXPECT_EQ(first->frame(), QRectF(100, 100, 200, 150));
    EXPECT_THAT(posted, ElementsAre("endedMoveImage"));
    EXPECT_EQ(kit::ui::alpha(first->deleteButton()), 1.0);
    // The release was at t=0.4. After 0.5 + 2.4 s the badge has been up 2.9 s since release, still
    // under 3. The next 0.2 s makes it 3.1 s, and the badge hides.
    clock.advance(2.4);
    EXPECT_EQ(kit::ui::alpha(first->deleteButton()), 1.0);
    clock.advance(0.2);
    EXPECT_EQ(kit::ui::alpha(first->deleteButton()), 0.0) << "3 s after the release";

    // The position is written 0.1 s after a release, from wherever the photo stands then.
    press(first, {150, 150});
    lift(first, {150, 150});
    // The frame is moved after the release but before the delayed write, to show the write reads
    // the frame when it fires.
    first->setFrame(QRectF(50, 60, 200, 150));
    // 0.05 s is under the 0.1 s delay, so the old frame is still stored; 0.11 s in total passes
    // it.
    clock.advance(0.05);
    EXPECT_EQ(storedFrame("first"), QRectF(100, 100, 200, 150));
    clock.advance(0.06);
    EXPECT_EQ(storedFrame("first"), QRectF(50, 60, 200, 150));
}

TEST_F(PlacedPhotos, ALongPressLiftsThePhotoTheFingerMovesItAndTheReleaseSavesIt)
{
    addRows();
    images->updateImages();
    DraggableImage* first = photo("first");

    press(first, {150, 150});
    // Holding for the full 0.5 s press delay is what lifts the photo.
    clock.advance(0.5);
    EXPECT_EQ(first->draggable, 1);
    EXPECT_EQ(first->shadowColor(), QColor(Qt::blue));
    EXPECT_EQ(first->shadowRadius(), 3.0);
    EXPECT_EQ(kit::ui::alpha(first->deleteButton()), 1.0);
    EXPECT_EQ(kit::ui::alpha(curl(first)), 0.0);
    EXPECT_THAT(posted, ElementsAre("beganMoveImage"));

    for (int i = 1; i <= 4; ++i)
        move(first, QPointF(150, 150) + QPointF(25, 12.5) * i);
    EXPECT_EQ(first->frame(), QRectF(200, 150, 200, 150));
    lift(first, {250, 200});

    EXPECT_EQ(first->draggable, 0);
    EXPECT_EQ(first->shadowColor(), QColor(Qt::black));
    EXPECT_EQ(first->shadowRadius(), 1.0);
    EXPECT_EQ(kit::ui::alpha(curl(first)), 1.0);
    EXPECT_EQ(kit::ui::alpha(first->deleteButton()), 1.0);
    EXPECT_THAT(posted, ElementsAre("beganMoveImage", "endedMoveImage"));
    // The saved frame lands 0.1 s after the release, as in the short tap. The other row must stay
    // untouched.
    clock.advance(0.1);
    EXPECT_EQ(storedFrame("first"), QRectF(200, 150, 200, 150));
    EXPECT_EQ(storedFrame("second"), QRectF(400, 500, 100, 80));
}

TEST_F(PlacedPhotos, APhotoStopsTenPointsFromTheEdgesOneAxisAtATime)
{
    addRows();
    images->updateImages();
    DraggableImage* first = photo("first"); // (100, 100) 200 x 150

    // Far to the left and down: x stops at its last place inside the window, y goes on.
    drag(first, {150, 150}, {-200, 300}, 0.5);
    EXPECT_EQ(first->frame().topLeft(), QPointF(30, 250));

    // Far to the bottom right: each axis stops short of 758 - width and 950 - height.
    drag(first, {100, 300}, {1100, 1300}, 0.5);
    const QRectF f = first->frame();
    EXPECT_LT(f.right(), 758);
    EXPECT_LT(f.bottom(), 950);
    EXPECT_GT(f.x(), 30);
    EXPECT_GT(f.y(), 250);
}

TEST_F(PlacedPhotos, TheBadgeDeletesEveryRowOfThePhotoOnThisPageAndFadesItOut)
{
    addRows();
    // A second row with id "first" on the same page gets its own view, and the badge deletes both
    // rows.
    addImage("first", 2, {600, 600, 50, 50}); // a second row with the same key
    images->updateImages();
    DraggableImage* first = photo("first");
    // The tap shows the badge first, so it can be tapped.
    press(first, {150, 150});
    lift(first, {150, 150});

    tap(first->deleteButton());

    // The fade begins at once, but the view stays until the 0.2 s fade has ended.
    EXPECT_EQ(kit::ui::alpha(first), 0.0);
    EXPECT_TRUE(first->isVisible());
    clock.advance(0.2);
    settle();
    // Three views before the delete, one removed: "second" and the view of the other "first" row
    // remain.
    EXPECT_EQ(placedPhotos().size(), 2u) << "the other row of the key was its own view";
    EXPECT_NE(photo("second"), nullptr);
    kit::store::Store reader;
    QStringList left;
    for (const auto& row : storedImages(reader))
        left << QStringLiteral("%1@%2").arg(row.text(image::imageID)).arg(row.integer(image::imagePageNO));
    // storedImages fetches in ascending imageID order, which gives this order. Both "first" rows
    // are gone.
    EXPECT_THAT(left, ElementsAre("elsewhere@3", "second@2"));
}

TEST_F(PlacedPhotos, TheEditorIsLockedWhileAPhotoMovesAndUnlockedForItsTool)
{
    addRows();
    images->updateImages();
    DraggableImage* first = photo("first");
    std::vector<Control> menu = landscapeButtons();
    // The big arrow is checked together with the landscape buttons.
    menu.push_back(Control::bigArrow);

    press(first, {150, 150});
    clock.advance(0.5);
    // While the photo is lifted, not one menu control is enabled.
    EXPECT_EQ(enabledCount(menu), 0);
    EXPECT_FALSE(host->button(Control::leftButton)->isEnabled());
    EXPECT_FALSE(host->button(Control::rightButton)->isEnabled());
    EXPECT_FALSE(host->pageScrolls);
    EXPECT_FALSE(host->textEditable);
    EXPECT_FALSE(host->canvasTouches);
    EXPECT_EQ(host->alphas[Control::arrowUp], 1.0) << "the page can still be scrolled by the arrows";
    EXPECT_TRUE(host->log.contains("hideKeyboard"));

    lift(first, {150, 150});
    EXPECT_EQ(enabledCount(menu), int(menu.size()));
    EXPECT_TRUE(host->button(Control::leftButton)->isEnabled());
    EXPECT_TRUE(host->pageScrolls) << "text tool";
    EXPECT_TRUE(host->textEditable);
    EXPECT_FALSE(host->canvasTouches);
    EXPECT_EQ(host->alphas[Control::arrowDown], 0.0);

    // Pen mode, with a second lift and release, shows that unlocking restores what that tool
    // needs: canvas touches, not page scrolling.
    host->mode = editor::kPenMode;
    press(first, {150, 150});
    clock.advance(0.5);
    lift(first, {150, 150});
    EXPECT_TRUE(host->canvasTouches) << "pen tool";
    EXPECT_FALSE(host->pageScrolls);
    EXPECT_EQ(host->alphas[Control::arrowDown], 1.0);
}

TEST_F(PlacedPhotos, ARemovedPhotoNeitherSavesNorDeletesAnything)
{
    addRows();
    images->updateImages();
    DraggableImage* second = photo("second");
    // The id now matches no row, so neither the save nor the delete finds anything to change, and
    // the stored frame of "second" stays as it was.
    second->imageID = "gone";
    second->setFrame(QRectF(0, 0, 100, 80));
    second->saveImagePosition();
    second->deleteImage();
    settle();
    EXPECT_EQ(storedFrame("second"), QRectF(400, 500, 100, 80));
}

} // namespace
