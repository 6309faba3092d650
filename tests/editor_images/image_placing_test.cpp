// Placing a photo: the source popover, the picture file and the camera, the photo on the page with
// its corner handles and the framing timer, Insert and Cancel.

#include "tests/editor_images/images_fixture.h"

#include "editor/images/camera_view_controller.h"
#include "editor/images/photo_choice_view_controller.h"
#include "editor/images/photo_services.h"

#include "kit/media/media_module.h"
#include "kit/ui/alert_view.h"
#include "kit/ui/image_view.h"
#include "kit/ui/label.h"
#include "kit/ui/view.h"

#include <QTemporaryDir>

#include <gmock/gmock.h>

namespace {

using namespace imagestest;
using editor::DraggableDot;
using editor::DraggableImage;
using editor::PhotoChoiceViewController;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

struct ImagePlacing : ImagesFixture {
    // Picture files that a test writes for the chooser live here and go away with the fixture.
    QTemporaryDir files;

    void TearDown() override
    {
        // Alerts left open are closed (button 0, no animation) before the base teardown, so the
        // next test's count of visible alerts starts from none.
        for (auto* alert : kit::ui::AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        ImagesFixture::TearDown();
    }

    void pick(const QImage& picture, editor::PhotoSource source = editor::PhotoSource::PhotoLibrary)
    {
        // The picture goes straight to the picker's completion, with no rotation and the library
        // as its default source, skipping the chooser.
        images->imagePickerControllerDidFinishPickingMediaWithInfo({picture, QImageIOHandler::TransformationNone, source});
        clock.advance(0.3); // the photo and its handles have faded in
    }
    std::vector<DraggableDot*> dots() const
    {
        // The order is top-left, top-right, bottom-left, bottom-right. It matches the handles'
        // ident values 2 to 5 and every dotOrigins expectation below.
        return {images->topleftdot(), images->toprightdot(), images->bottomleftdot(), images->bottomrightdot()};
    }
    std::vector<QPointF> dotOrigins() const
    {
        std::vector<QPointF> out;
        for (auto* dot : dots())
            out.push_back(dot->frame().topLeft());
        return out;
    }
    // A finger on the handle's centre, moved by delta and lifted; then one run of the timer.
    void dragHandle(DraggableDot* dot, QPointF delta)
    {
        // The centre is read before the press, because the handle moves with the finger. The two
        // moves (half the way, then all of it) give the drag a step in between.
        const QPointF centre = dot->frame().center();
        press(dot, centre);
        move(dot, centre + delta / 2);
        move(dot, centre + delta);
        lift(dot, centre + delta);
        // A 0.01 s advance makes one run of the framing timer, which accepts the new shape or
        // snaps the handle back.
        clock.advance(0.01);
    }
    PhotoChoiceViewController* choice() const
    {
        // qobject_cast gives null when the popover's content is missing or is some other
        // controller.
        return qobject_cast<PhotoChoiceViewController*>(host->popoverContent.get());
    }
    void tap(QWidget* w)
    {
        // The press and release are sent synchronously at the widget's centre, in its own
        // coordinates.
        const QPointF centre(w->width() / 2.0, w->height() / 2.0);
        QMouseEvent down(QEvent::MouseButtonPress, centre, w->mapToGlobal(centre), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &down);
        QMouseEvent up(QEvent::MouseButtonRelease, centre, w->mapToGlobal(centre), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &up);
    }
    // The one Image row of the store file (its picture is read while reader stays open).
    kit::store::Object storedRow(kit::store::Store& reader)
    {
        const auto rows = storedImages(reader);
        // This is EXPECT, not ASSERT: with a wrong row count the test goes on, and an empty result
        // gives a default Object.
        EXPECT_EQ(rows.size(), 1u);
        return rows.empty() ? kit::store::Object() : rows.front();
    }
};

TEST_F(ImagePlacing, TheSourcePopoverOpensBesideItsControlAndASecondTapClosesIt)
{
    // The first call hides the keyboard and shows a 280 x 200 popover anchored at x 249 on the top
    // edge. The second call closes it instead of opening another.
    images->photoChoicePopup();
    ASSERT_NE(choice(), nullptr);
    EXPECT_TRUE(host->log.contains("hideKeyboard"));
    EXPECT_EQ(host->placement, (editor::PopoverPlacement{{280, 200}, {249, 0, 1, 1}, editor::PopoverArrow::Any}));
    EXPECT_EQ(choice()->caption()->text(), kit::localized("ImportFrom"));
    EXPECT_EQ(kit::ui::frame(choice()->photoLibraryButton()), QRectF(15, 65, 250, 40));
    EXPECT_EQ(kit::ui::frame(choice()->cameraButton()), QRectF(15, 125, 250, 40));
    EXPECT_TRUE(choice()->cameraButton()->isEnabled());

    images->photoChoicePopup();
    EXPECT_FALSE(host->popoverShown);
    EXPECT_TRUE(host->log.contains("dismissPopover"));

    // Without a camera, the camera button is disabled. In landscape the anchor moves to y 550:
    // tool side 1 puts it at x 90 with a left arrow, and tool side 0 puts it at x 820 with a right
    // arrow.
    photos.cameraAvailable = false;
    host->landscape = true;
    state.toolSide = 1;
    images->photoChoicePopup();
    EXPECT_FALSE(choice()->cameraButton()->isEnabled()) << "no camera here";
    EXPECT_EQ(host->placement.anchor, QRectF(90, 550, 1, 1));
    EXPECT_EQ(host->placement.arrows, editor::PopoverArrow::Left);
    EXPECT_EQ(editor::photoChoicePlacement(true, 0).anchor, QRectF(820, 550, 1, 1));
    EXPECT_EQ(editor::photoChoicePlacement(true, 0).arrows, editor::PopoverArrow::Right);
}

TEST_F(ImagePlacing, APictureFileFromTheLibraryIsPlacedWithItsHandlesAndTheEditorLocked)
{
    const QString file = files.filePath("holiday.png");
    // The 2048 x 1536 picture is scaled to fit, giving 512 x 384 at (128, 200).
    ASSERT_TRUE(markedPicture(2048, 1536).save(file));
    photos.fileToChoose = file;
    images->photoChoicePopup();
    tap(choice()->photoLibraryButton());
    clock.advance(0.3);

    EXPECT_EQ(photos.chooserOpened, 1);
    EXPECT_FALSE(host->popoverShown);
    EXPECT_TRUE(state.imagePlacing);
    DraggableImage* photo = images->dragger();
    ASSERT_NE(photo, nullptr);
    EXPECT_EQ(photo->parentWidget(), host->page) << "above the ink, not in the placed layer";
    EXPECT_EQ(photo->frame(), QRectF(128, 200, 512, 384));
    EXPECT_EQ(kit::ui::alpha(photo), 1.0);
    EXPECT_EQ(photo->inserting, 1);
    EXPECT_EQ(photo->draggable, 1);
    EXPECT_EQ(photo->shadowColor(), QColor(Qt::blue));
    EXPECT_EQ(photo->shadowRadius(), 3.0);
    EXPECT_EQ(kit::ui::alpha(photo->deleteButton()), 0.0);

    // The handles are 44 x 44 and centred on the photo's corners, so each origin is 22 back on
    // both axes: 128 - 22 = 106, 200 - 22 = 178, 640 - 22 = 618 and 584 - 22 = 562.
    EXPECT_THAT(dotOrigins(), ElementsAre(QPointF(106, 178), QPointF(618, 178), QPointF(106, 562), QPointF(618, 562)));
    // The diagonal pair (top-left and bottom-right) uses the dot picture. The other pair uses the
    // arrows picture.
    const char* pictures[] = {"bluedotresize.png", "bluearrowsresize.png", "bluearrowsresize.png", "bluedotresize.png"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(dots()[i]->ident, 2 + i);
        EXPECT_EQ(dots()[i]->image().name(), pictures[i]);
        EXPECT_EQ(dots()[i]->frame().size(), QSizeF(44, 44));
        EXPECT_EQ(kit::ui::alpha(dots()[i]), 1.0);
        EXPECT_EQ(dots()[i]->parentWidget(), host->page);
    }
    // The four handles are the page's last four children, so they are drawn over the photo.
    EXPECT_EQ(host->page->children().mid(host->page->children().size() - 4),
              QObjectList({dots()[0], dots()[1], dots()[2], dots()[3]}))
        << "the handles lie in front";
    EXPECT_TRUE(images->isFramingTimerRunning());

    auto* insert = host->button(Control::insertImageBtn);
    auto* cancel = host->button(Control::cancelImageBtn);
    EXPECT_TRUE(insert->isVisible());
    EXPECT_TRUE(cancel->isVisible());
    EXPECT_EQ(kit::ui::frame(insert), QRectF(260, 15, 150, 30));
    EXPECT_EQ(insert->title(kit::ui::Button::State::Normal), kit::localized("InsertImage"));
    EXPECT_EQ(cancel->title(kit::ui::Button::State::Normal), kit::localized("CancelImage"));
    EXPECT_EQ(insert->backgroundImage(kit::ui::Button::State::Normal).name(), "button_print.png");

    // Placing disables every landscape button and the left and right buttons, stops text editing,
    // canvas touches and page scrolling, and leaves the big arrow enabled.
    EXPECT_EQ(enabledCount(landscapeButtons()), 0);
    EXPECT_TRUE(host->button(Control::bigArrow)->isEnabled()) << "placing leaves the side arrow alone";
    EXPECT_FALSE(host->button(Control::leftButton)->isEnabled());
    EXPECT_FALSE(host->button(Control::rightButton)->isEnabled());
    EXPECT_FALSE(host->textEditable);
    EXPECT_FALSE(host->canvasTouches);
    EXPECT_FALSE(host->pageScrolls);
    EXPECT_EQ(host->alphas[Control::arrowUp], 1.0);
    EXPECT_THAT(photos.album, IsEmpty()) << "only camera pictures go to the album";

    // Every way to a second photo is closed meanwhile.
    images->photoChoicePopup();
    EXPECT_FALSE(host->popoverShown);
}

TEST_F(ImagePlacing, AFileThatIsNoPictureIsRefusedWithAnAlert)
{
    const QString file = files.filePath("notes.jpg");
    QFile text(file);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    photos.fileToChoose = file;
    // The file has a picture extension but cannot be read as a picture. Nothing is placed, and
    // exactly one alert with the localized PhotoNotReadable message is shown.
    images->photoPopup();

    EXPECT_FALSE(state.imagePlacing);
    EXPECT_EQ(images->dragger(), nullptr);
    ASSERT_EQ(kit::ui::AlertView::visibleAlerts().size(), 1u);
    EXPECT_EQ(kit::ui::AlertView::visibleAlerts().front()->message(), kit::localized("PhotoNotReadable"));

    // A cancelled chooser leaves everything as it was.
    photos.fileToChoose.clear();
    // An empty fileToChoose acts as a cancelled chooser: no alert, no placing.
    images->photoPopup();
    EXPECT_FALSE(state.imagePlacing);
}

TEST_F(ImagePlacing, ACameraPictureIsPlacedAndKeptInTheAlbum)
{
    // The audio bar is on, so taking a picture must log "audioRecord" as the bar is removed.
    state.audioBar = true;
    images->photoChoicePopup();
    // The camera screen opens as a 480 x 430 popover anchored at x 285. It sets
    // photos.takePicture, which the test then calls as the shutter would.
    tap(choice()->cameraButton());
    EXPECT_TRUE(host->popoverShown);
    EXPECT_EQ(host->placement, (editor::PopoverPlacement{{480, 430}, {285, 0, 1, 1}, editor::PopoverArrow::Any}));
    ASSERT_TRUE(photos.takePicture);

    // Fitting 1536 x 2048 to the width gives 512 x 682.67. That is over the 384 height limit, so
    // it scales again to 288 x 384. The album keeps the full-size picture.
    photos.takePicture(markedPicture(1536, 2048));
    clock.advance(0.3);

    EXPECT_FALSE(host->popoverShown);
    EXPECT_TRUE(host->log.contains("audioRecord")) << "the audio bar goes";
    ASSERT_NE(images->dragger(), nullptr);
    EXPECT_EQ(images->dragger()->frame(), QRectF(128, 200, 288, 384));
    ASSERT_EQ(photos.album.size(), 1u);
    EXPECT_EQ(photos.album[0].size(), QSize(1536, 2048));

    // A second shot while the first is being placed changes nothing.
    photos.takePicture(markedPicture(100, 100));
    EXPECT_EQ(images->dragger()->frame(), QRectF(128, 200, 288, 384));
    EXPECT_EQ(photos.album.size(), 1u);
}

TEST_F(ImagePlacing, CornersReshapeThePhotoOnlyWithinTheLimits)
{
    pick(markedPicture(2048, 1536)); // 512 x 384 at (128, 200)
    const QRectF placed(128, 200, 512, 384);

    // 612 wide: the top-right handle snaps back onto its corner at the next timer run.
    dragHandle(images->toprightdot(), {100, 0});
    EXPECT_EQ(shared.updatingImage, 3);
    EXPECT_EQ(images->toprightdot()->frame().topLeft(), QPointF(618, 178));
    EXPECT_EQ(images->dragger()->frame(), placed);
    EXPECT_THAT(posted, ElementsAre("makeSlopes"));

    // 72 wide along the diagonal: the bottom-right handle snaps back too.
    dragHandle(images->bottomrightdot(), {-440, 0});
    EXPECT_EQ(shared.updatingImage, 5);
    EXPECT_EQ(images->bottomrightdot()->frame().topLeft(), QPointF(618, 562));
    EXPECT_EQ(images->dragger()->frame(), placed);

    // The top-left handle 10 points to the right slides 7.5 down the diagonal, rounded up to 8:
    // the photo keeps its 4:3 within a point, and the neighbouring handles follow.
    dragHandle(images->topleftdot(), {10, 0});
    // The top-left origin goes from (106, 178) to (116, 186), so the photo starts at (138, 208)
    // and is 640 - 138 = 502 wide and 584 - 208 = 376 tall. The top-right and bottom-left handles
    // pick up the new y and x.
    EXPECT_EQ(images->dragger()->frame(), QRectF(138, 208, 502, 376));
    EXPECT_THAT(dotOrigins(), ElementsAre(QPointF(116, 186), QPointF(618, 186), QPointF(116, 562), QPointF(618, 562)));

    // The top-right handle follows the finger on both axes and changes the ratio.
    dragHandle(images->toprightdot(), {0, -100});
    // Top-right 100 up lands its origin at y 86. The photo's top becomes 86 + 22 = 108 and its
    // height 584 - 108 = 476, while its width stays 502.
    EXPECT_EQ(images->dragger()->frame(), QRectF(138, 108, 502, 476));
    EXPECT_THAT(dotOrigins(), ElementsAre(QPointF(116, 86), QPointF(618, 86), QPointF(116, 562), QPointF(618, 562)));
}

TEST_F(ImagePlacing, ThePhotoMovesAtOnceAndTakesItsHandlesAlong)
{
    // A 400 x 300 picture is within both limits, so it is placed at its own size.
    pick(markedPicture(400, 300)); // keeps its size
    DraggableImage* photo = images->dragger();
    ASSERT_EQ(photo->frame(), QRectF(128, 200, 400, 300));

    // Pressing the photo posts "beganDraggingImage", sets updatingImage to 1 and hides the handles
    // during the drag.
    press(photo, {300, 300});
    EXPECT_THAT(posted, ElementsAre("beganDraggingImage"));
    EXPECT_EQ(shared.updatingImage, 1);
    EXPECT_EQ(kit::ui::alpha(images->topleftdot()), 0.0);
    move(photo, {350, 320});
    // The finger moves by (50, 20), and so does the photo, to (178, 220). The handles wait for the
    // next timer run, which places them 22 back from the new corners: (156, 198) to (556, 498).
    EXPECT_EQ(photo->frame(), QRectF(178, 220, 400, 300)) << "no press delay for the photo being placed";
    clock.advance(0.01);
    EXPECT_THAT(dotOrigins(), ElementsAre(QPointF(156, 198), QPointF(556, 198), QPointF(156, 498), QPointF(556, 498)));
    lift(photo, {350, 320});

    // Lifting posts "endedDraggingImage" and shows the handles again. The photo stays draggable
    // because it is still being placed.
    EXPECT_THAT(posted, ElementsAre("beganDraggingImage", "endedDraggingImage"));
    EXPECT_EQ(photo->draggable, 1) << "still being placed";
    EXPECT_EQ(kit::ui::alpha(images->topleftdot()), 1.0);
    // The corner diagonal's slope is 300 / 400 = 0.75, this photo's ratio.
    EXPECT_EQ(editor::DraggableDot::cornerDiagonal().slope, 0.75);
}

TEST_F(ImagePlacing, InsertWritesTheRowAndLeavesAPlacedPhoto)
{
    // 2048 x 1530 scaled by a quarter gives 512 x 382.5.
    pick(markedPicture(2048, 1530)); // 512 x 382.5
    const QRectF frame = images->dragger()->frame();
    DraggableImage* photo = images->dragger();
    auto handles = dots();

    tap(host->button(Control::insertImageBtn));

    EXPECT_FALSE(state.imagePlacing);
    EXPECT_FALSE(images->isFramingTimerRunning());
    EXPECT_EQ(images->dragger(), nullptr);
    // Insert moves the photo into the placed layer, clears its placing flags and turns its shadow
    // black.
    EXPECT_EQ(photo->parentWidget(), host->layer);
    EXPECT_EQ(photo->inserting, 0);
    EXPECT_EQ(photo->draggable, 0);
    EXPECT_EQ(photo->shadowColor(), QColor(Qt::black));
    EXPECT_FALSE(host->button(Control::insertImageBtn)->isVisible());
    EXPECT_FALSE(host->button(Control::cancelImageBtn)->isVisible());
    // It enables all 12 landscape buttons and the left button again. With this tool the page
    // scrolls, text is editable and the up arrow is hidden.
    EXPECT_EQ(enabledCount(landscapeButtons()), 12);
    EXPECT_TRUE(host->button(Control::leftButton)->isEnabled());
    EXPECT_TRUE(host->pageScrolls) << "the text tool scrolls";
    EXPECT_TRUE(host->textEditable);
    EXPECT_EQ(host->alphas[Control::arrowUp], 0.0);
    ASSERT_EQ(kit::ui::subviews(photo).size(), 2);
    // The placed photo has two subviews, and the second, the curled shadow, is fully shown.
    EXPECT_EQ(kit::ui::alpha(kit::ui::subviews(photo).at(1)), 1.0) << "the curled shadow shows";
    for (auto* dot : handles)
        EXPECT_EQ(kit::ui::alpha(dot), 0.0);
    // The handles are faded at once but removed only after 1.5 s, once their deferred deletes are
    // dispatched.
    clock.advance(1.5);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(host->page->findChildren<DraggableDot*>().isEmpty()) << "the handles go 1.5 s later";

    kit::store::Store reader;
    const auto row = storedRow(reader);
    EXPECT_EQ(row.text(image::imageID), photo->imageID);
    EXPECT_FALSE(photo->imageID.isEmpty());
    EXPECT_EQ(row.text(image::imagePadID), kPadId);
    EXPECT_EQ(row.integer(image::imagePageNO), 2);
    EXPECT_EQ(QRectF(row.real(image::xPos), row.real(image::yPos), row.real(image::width), row.real(image::height)), frame);
    EXPECT_EQ(frame, QRectF(128, 200, 512, 382.5));
    // The row keeps the exact 382.5 frame height, but the stored picture is 383 tall, the frame
    // rounded up to whole pixels.
    EXPECT_EQ(row.image(image::image).size(), QSize(512, 383)) << "the frame rounded up";

    // The page shown again: the photo comes back from its row.
    images->updateImages();
    ASSERT_EQ(placedPhotos().size(), 1u);
    EXPECT_EQ(placedPhotos()[0]->frame(), frame);
    EXPECT_EQ(placedPhotos()[0]->imageID, photo->imageID);
}

TEST_F(ImagePlacing, InsertWithThePenLeavesTheCanvasTakingTouches)
{
    // In pen mode, inserting leaves the canvas taking touches, keeps the page from scrolling,
    // shows the down arrow and keeps text uneditable, unlike with the text tool above.
    host->mode = editor::kPenMode;
    pick(markedPicture(400, 300));
    images->placeImage();
    EXPECT_TRUE(host->canvasTouches);
    EXPECT_FALSE(host->pageScrolls);
    EXPECT_EQ(host->alphas[Control::arrowDown], 1.0);
    EXPECT_FALSE(host->textEditable);
}

TEST_F(ImagePlacing, CancelWritesNothingAndTakesThePhotoAway)
{
    pick(markedPicture(400, 300));
    DraggableImage* photo = images->dragger();
    tap(host->button(Control::cancelImageBtn));

    EXPECT_FALSE(state.imagePlacing);
    EXPECT_FALSE(images->isFramingTimerRunning());
    // Cancel fades the photo at once and enables the landscape buttons again. The photo and its
    // handles leave the page after 0.5 s and their deferred deletes.
    EXPECT_EQ(kit::ui::alpha(photo), 0.0);
    EXPECT_EQ(enabledCount(landscapeButtons()), 12);
    EXPECT_FALSE(host->button(Control::cancelImageBtn)->isVisible());
    clock.advance(0.5);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(host->page->findChildren<DraggableImage*>().isEmpty());
    EXPECT_TRUE(host->page->findChildren<DraggableDot*>().isEmpty());
    kit::store::Store reader;
    // Nothing reaches the store, so rebuilding the page shows no photo.
    EXPECT_THAT(storedImages(reader), IsEmpty());
    images->updateImages();
    EXPECT_THAT(placedPhotos(), IsEmpty());

    // Cancelling with nothing being placed (leaving the editor) changes nothing.
    host->textEditable = false;
    images->cancelImage();
    EXPECT_FALSE(host->textEditable);
}

TEST_F(ImagePlacing, APlacedPhotoTouchedMeanwhileLeavesThePlacingLock)
{
    // A photo already placed on page 2 is shown before the new one is picked.
    addImage("old", 2, {600, 700, 100, 100});
    images->updateImages();
    pick(markedPicture(400, 300));
    DraggableImage* old = placedPhotos().at(0);

    // Half a second's press on the old photo moves it ("beganMoveImage", "endedMoveImage").
    // Lifting it does not undo the lock of the photo still being placed: buttons and text stay
    // disabled, and the big arrow stays enabled.
    press(old, {650, 750});
    clock.advance(0.5);
    lift(old, {650, 750});

    EXPECT_THAT(posted, ElementsAre("beganMoveImage", "endedMoveImage"));
    EXPECT_EQ(enabledCount(landscapeButtons()), 0);
    EXPECT_FALSE(host->button(Control::leftButton)->isEnabled());
    EXPECT_FALSE(host->textEditable);
    EXPECT_TRUE(host->button(Control::bigArrow)->isEnabled());
}

TEST(PhotoAlbum, CameraPicturesAreKeptUnderNamesOfTheirMomentNeverOverwritten)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("Pictures/Camera");
    const QDateTime when(QDate(2026, 12, 14), QTime(17, 43, 5));
    // Two saves at the same moment do not overwrite each other. The second name gets " (2)" before
    // the extension, and the first file reads back at 40 x 30.
    const auto first = editor::savePictureToFolder(markedPicture(40, 30), folder, when);
    const auto second = editor::savePictureToFolder(markedPicture(40, 30), folder, when);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(QFileInfo(*first).fileName(), "Photo 2026-12-14 17.43.05.jpg");
    EXPECT_EQ(QFileInfo(*second).fileName(), "Photo 2026-12-14 17.43.05 (2).jpg");
    EXPECT_EQ(QImage(*first).size(), QSize(40, 30));
    // A null picture writes nothing and gives an empty result.
    EXPECT_FALSE(editor::savePictureToFolder(QImage(), folder, when));
}

TEST(DesktopPhotos, OfferEverySourceAndNoCameraWhereThereIsNone)
{
    const auto services = editor::PhotoServices::desktop();
    // Each desktop service is set, including the camera check, which the next line asserts before
    // calling it.
    EXPECT_TRUE(services.choosePhotoFile && services.makeCameraScreen && services.addToPhotoAlbum);
    ASSERT_TRUE(services.isCameraAvailable);
    // Without a video device file, no camera is reported.
    if (!QFileInfo::exists("/dev/video0")) {
        EXPECT_FALSE(services.isCameraAvailable());
    }
    // Nor where the media module, which drives the camera, cannot be loaded.
    QTemporaryDir dir;
    // The module path points into an empty temporary folder, so nothing can load there and no
    // camera is reported. The empty path on the last line restores the default.
    kit::media::setMediaModulePathForTests(dir.filePath("inkwright-media.so"));
    EXPECT_FALSE(services.isCameraAvailable());
    kit::media::setMediaModulePathForTests({});
}

TEST(CameraScreen, WithoutACameraOrItsModuleSaysSoAndCannotTakeAPicture)
{
    QTemporaryDir dir;
    for (const bool moduleMissing : {false, true}) {
        SCOPED_TRACE(moduleMissing ? "no media module" : "no camera");
        // The no-camera case is skipped where a video device file exists. The missing-module case
        // always runs.
        if (!moduleMissing && QFileInfo::exists("/dev/video0"))
            continue; // this machine has a camera
        if (moduleMissing)
            kit::media::setMediaModulePathForTests(dir.filePath("inkwright-media.so"));
        int taken = 0;
        editor::CameraViewController screen([&taken](const QImage&) { ++taken; });
        EXPECT_EQ(kit::ui::bounds(screen.view()).size(), QSizeF(480, 430));
        // The appearance transition is run so the screen tries to open the camera before its
        // status is read.
        screen.beginAppearanceTransition(true, false);
        screen.endAppearanceTransition();
        EXPECT_EQ(screen.status()->text(), kit::localized("CameraNotAvailable"));
        EXPECT_FALSE(screen.shutter()->isEnabled());
        // Clicking the disabled shutter must not call the callback, so taken stays 0.
        screen.shutter()->click();
        // The disappearance transition runs before the screen is destroyed at the end of each
        // round.
        screen.beginAppearanceTransition(false, false);
        screen.endAppearanceTransition();
        EXPECT_EQ(taken, 0);
    }
    // The path is reset after the loop, so later tests load the module from its usual place.
    kit::media::setMediaModulePathForTests({});
}

} // namespace
