/*
 * Runs the life of the photos on a page for the page editor. It builds the placed photos from the
 * page's rows, locks and unlocks the editor's controls around a move, and carries a new photo from
 * a file, a paste or the camera through placing to its stored row. While a photo is being placed,
 * `state_.imagePlacing` is set, the photo and four corner handles lie on the page, and a repeating
 * framing timer applies the framing rules to them on each tick until Insert or Cancel, from a
 * button or a key, ends it. The photos and handles report back only through notifications, which
 * registerObservers routes here. Placed photos hand their position saves to one saver that this
 * object owns.
 */
#include "editor/images/page_images.h"

#include "editor/images/draggable_dot.h"
#include "editor/images/draggable_image.h"
#include "editor/images/photo_choice_view_controller.h"
#include "editor/images/placed_image_rows.h"

#include "kit/ui/animation.h"
#include "kit/ui/button.h"
#include "kit/ui/image_view.h"
#include "kit/ui/key_scope.h"
#include "kit/ui/strings.h"
#include "kit/ui/view_controller.h"
#include "shell/app_delegate/shared_editing_state.h"
#include "shell/store/model.h"
#include "shell/widgets/custom_alert_view.h"

#include <QDateTime>

namespace editor {

namespace {
// Each removal delay runs past its fade: after Insert the handles fade for 0.5 s and go at 1.5 s;
// Cancel fades for 0.3 s and removes at 0.5 s.
constexpr double kPhotoFadeInSeconds = 0.3;
constexpr double kInsertSeconds = 0.5;
constexpr double kHandleRemovalSeconds = 1.5;
constexpr double kCancelFadeSeconds = 0.3;
constexpr double kCancelRemovalSeconds = 0.5;
constexpr double kHandlesHideSeconds = 0.15;
constexpr double kHandlesShowSeconds = 0.2;

// The landscape menu's buttons that a placing or a move locks, in the menu's order; `bigArrow`
// (after `returnButtonLandscape`) only for a move.
constexpr Control kLandscapeButtons[] = {
    Control::textButtonLandscape,  Control::drawButtonLandscape, Control::eraseButtonLandscape,
    Control::colorButtonLandscape, Control::recordButtonLandscape, Control::returnButtonLandscape,
    Control::bigArrow,             Control::mailLandscape,        Control::deleteLandscape,
    Control::bookmarkButtonLandscape, Control::tasklandscape,     Control::pagebglandscape,
    Control::imageInsertLandscape,
};

// Each handle's picture, and the handle diagonally opposite it, in the order top left, top
// right, bottom left, bottom right.
constexpr const char* kHandlePictures[] = {"bluedotresize.png", "bluearrowsresize.png", "bluearrowsresize.png",
                                           "bluedotresize.png"};
// Index of the diagonally opposite handle: 0 pairs with 3, and 1 with 2.
constexpr int kOpposite[] = {3, 2, 1, 0};

// A handle's 44 x 44 frame from its origin, which lies 22 points up and left of the corner it
// stands on.
QRectF handleFrame(const QPointF& origin)
{
    return QRectF(origin, QSizeF(kHandleSize, kHandleSize));
}
} // namespace

// The saver is made here and reaches the photos only as a weak reference, so a photo that outlives
// this object schedules its own saves.
PageImages::PageImages(ImagesHost& host, kit::store::Store& store, SharedEditingState& shared, EditorState& state,
                       PhotoServices photos)
    : host_(host), store_(store), shared_(shared), state_(state), photos_(std::move(photos)),
      positionSaves_(std::make_shared<PhotoPositionSaves>(store))
{
}

void PageImages::flushPositionSaves()
{
    positionSaves_->flush();
}

PageImages::~PageImages()
{
    // Its handlers call this object.
    delete placingKeys_.data();
}

DraggableImage* PageImages::dragger() const { return dragger_; }
DraggableDot* PageImages::topleftdot() const { return dots_[0]; }
DraggableDot* PageImages::toprightdot() const { return dots_[1]; }
DraggableDot* PageImages::bottomleftdot() const { return dots_[2]; }
DraggableDot* PageImages::bottomrightdot() const { return dots_[3]; }

void PageImages::registerObservers(kit::Observers& observers)
{
    // The dragging pair comes from the photo being placed, the move pair from placed photos, and
    // makeSlopes from the handles.
    observers.on(QStringLiteral("beganDraggingImage"), [this] { beganDraggingImage(); });
    observers.on(QStringLiteral("endedDraggingImage"), [this] { endedDraggingImage(); });
    observers.on(QStringLiteral("beganMoveImage"), [this] { beganMoveImage(); });
    observers.on(QStringLiteral("endedMoveImage"), [this] { endedMoveImage(); });
    observers.on(QStringLiteral("makeSlopes"), [this] { makeSlopes(); });
}

// ---- placed photos -------------------------------------------------------------------------------

DraggableImage* PageImages::makePlacedPhoto(const QRectF& frame, const QImage& picture, const QString& imageID)
{
    // Order matters: the placed look comes before viewDidLoad, which makes the badge the first
    // subview, so the curled shadow added below is the second.
    auto* photo = new DraggableImage(store_, shared_, kit::ui::Image(picture));
    photo->setFrame(frame);
    photo->imageID = imageID;
    photo->setPositionSaves(positionSaves_);
    photo->setPlacedLook();
    photo->setUserInteractionEnabled(true);
    photo->viewDidLoad();
    photo->inserting = 0;
    photo->draggable = 0;
    // The curl hangs below the photo's bottom edge, its height taken from the width: a 512-wide
    // photo gives max(8, ceil(512 / 629 × 24)) = 20.
    auto* curl = new kit::ui::ImageView(kit::ui::Image::named(QStringLiteral("imageCurledShadow.png")));
    curl->setFrame(curledShadowFrame(frame.size()));
    kit::ui::addSubview(photo, curl);
    return photo;
}

void PageImages::updateImages()
{
    QWidget* layer = host_.imagesLayer();
    if (!layer)
        return;
    // Every direct child goes, then one photo is added per stored row of the current pad and page,
    // so each call rebuilds the layer from the store.
    for (QWidget* child : layer->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        kit::ui::removeFromSuperview(child);
    for (const PlacedImageRow& row : fetchPageImages(store_, shared_.currentPadIndex, state_.currentPage))
        kit::ui::addSubview(layer, makePlacedPhoto(row.frame, row.picture, row.imageID));
}

void PageImages::beganMoveImage()
{
    // A photo being placed keeps the editor locked as the placing locked it; a placed photo
    // touched meanwhile must not change that.
    if (state_.imagePlacing)
        return;
    // A move locks the big arrow too, unlike a placing.
    lockEditor(true);
}

void PageImages::endedMoveImage()
{
    // While a photo is being placed, only the unlock at Insert or Cancel counts.
    if (state_.imagePlacing)
        return;
    unlockEditor(true);
}

// ---- locking -------------------------------------------------------------------------------------

void PageImages::fadeScrollArrows(double alpha)
{
    // An alpha-only step for the two scroll arrows: no frames, eased.
    Step fade{kArrowFadeSeconds, Curve::EaseInOut, {}};
    fade.placements.push_back({Control::arrowUp, {}, {}, alpha});
    fade.placements.push_back({Control::arrowDown, {}, {}, alpha});
    host_.apply(fade);
}

void PageImages::setLandscapeButtonsEnabled(bool enabled, bool withBigArrow)
{
    for (Control c : kLandscapeButtons) {
        // Left as it is when not asked for.
        if (c == Control::bigArrow && !withBigArrow)
            continue;
        // A control the host does not have is passed over.
        if (QWidget* button = host_.control(c))
            button->setEnabled(enabled);
    }
}

void PageImages::lockEditor(bool withBigArrow)
{
    // Everything that could change the page or its text is switched off: the left and right
    // buttons, page scrolling, text editing, the keyboard and canvas input.
    for (Control c : {Control::leftButton, Control::rightButton})
        if (QWidget* button = host_.control(c))
            button->setEnabled(false);
    host_.setPageScrollEnabled(false);
    // The arrows show so that the page can still be scrolled while it is locked.
    fadeScrollArrows(1);
    host_.setTextEditable(false);
    host_.hideKeyboard();
    host_.setCanvasTakesTouches(false);
    setLandscapeButtonsEnabled(false, withBigArrow);
}

void PageImages::unlockEditor(bool withBigArrow)
{
    for (Control c : {Control::leftButton, Control::rightButton})
        if (QWidget* button = host_.control(c))
            button->setEnabled(true);
    // Unlocking follows the tool mode. Text mode gets scrolling and editing back and hides the
    // arrows, and the canvas stays off. Pen and eraser get the canvas back, keep scrolling off,
    // and keep the arrows shown so the page can still be scrolled.
    if (host_.padState() == kTextMode) {
        host_.setPageScrollEnabled(true);
        host_.setTextEditable(true);
        fadeScrollArrows(0);
    } else {
        host_.setCanvasTakesTouches(true);
        host_.setPageScrollEnabled(false);
        fadeScrollArrows(1);
    }
    setLandscapeButtonsEnabled(true, withBigArrow);
}

// ---- the source popover and the pickers ----------------------------------------------------------

void PageImages::photoChoicePopup()
{
    // One photo at a time: every way in is closed while one is being placed.
    if (state_.imagePlacing)
        return;
    host_.hideKeyboard();
    // The same entry toggles: a call while a popover is showing only closes it.
    if (host_.isPopoverVisible()) {
        host_.dismissPopover();
        return;
    }
    // An absent camera service counts as no camera.
    const bool camera = photos_.isCameraAvailable && photos_.isCameraAvailable();
    QWidget* editorView = host_.editorView();
    const QSizeF editorSize = editorView ? QSizeF(editorView->size()) : QSizeF();
    auto content = std::make_unique<PhotoChoiceViewController>([this] { photoPopup(); }, [this] { cameraPopup(); },
                                                               camera, editorSize);
    host_.presentImagesPopover(std::move(content), photoChoicePlacement(host_.isLandscape(), state_.toolSide));
}

void PageImages::photoPopup()
{
    if (host_.isPopoverVisible())
        host_.dismissPopover();
    if (!photos_.choosePhotoFile)
        return;
    // The picker answers later. The weak copy of alive_ fails to lock once this object is gone, so
    // a late answer is dropped.
    std::weak_ptr<bool> alive = alive_;
    photos_.choosePhotoFile(host_.editorView(), [this, alive](const QString& path) {
        if (alive.lock())
            photoFileChosen(path);
    });
}

void PageImages::cameraPopup()
{
    if (host_.isPopoverVisible())
        host_.dismissPopover();
    if (!photos_.makeCameraScreen)
        return;
    std::weak_ptr<bool> alive = alive_;
    // Camera pictures need no orientation transform, and they are marked Camera so that placing
    // also adds them to the photo album.
    auto screen = photos_.makeCameraScreen([this, alive](const QImage& picture) {
        if (alive.lock())
            imagePickerControllerDidFinishPickingMediaWithInfo(
                PickedPhoto{picture, QImageIOHandler::TransformationNone, PhotoSource::Camera});
    });
    // A camera screen that could not be made opens nothing.
    if (!screen)
        return;
    // The popover is sized from the camera screen's own view bounds.
    const QSizeF size = kit::ui::bounds(screen->view()).size();
    host_.presentImagesPopover(std::move(screen), photoPickerPlacement(host_.isLandscape(), state_.toolSide, size));
}

void PageImages::photoFileChosen(const QString& path)
{
    placeOrRefuse(readPhotoFile(path));
}

void PageImages::photoPasted(const QMimeData& data)
{
    placeOrRefuse(readPastedPhoto(data));
}

void PageImages::placeOrRefuse(const PhotoRead& read)
{
    if (read.photo) {
        imagePickerControllerDidFinishPickingMediaWithInfo(*read.photo);
        return;
    }
    // Any failure other than TooLarge gets the not-readable message.
    const QString message =
        read.error == PhotoReadError::TooLarge ? QStringLiteral("PhotoTooLarge") : QStringLiteral("PhotoNotReadable");
    auto* alert = new CustomAlertView(QStringLiteral("PhotoNotReadableTitle"), message, QStringLiteral("OK"), {});
    alert->setStyle(1);
    alert->show();
}

// ---- placing -------------------------------------------------------------------------------------

void PageImages::imagePickerControllerDidFinishPickingMediaWithInfo(const PickedPhoto& photo)
{
    QWidget* page = host_.pageView();
    // Refused while a photo is being placed, for a null picture, or without a page. The flag is
    // raised at once, before the popover and audio bar are closed.
    if (state_.imagePlacing || photo.image.isNull() || !page)
        return;
    state_.imagePlacing = true;
    if (host_.isPopoverVisible())
        host_.dismissPopover();
    // audioRecord toggles, so it is called only while the bar is open, which closes it.
    if (state_.audioBar)
        host_.audioRecord();

    // Orientation is applied to the pixels, so everything after this works on the upright picture
    // and its size.
    const QImage upright = normalizeImageOrientation(photo.image, photo.orientation);
    auto* dragger = new DraggableImage(store_, shared_, kit::ui::Image(upright));
    dragger_ = dragger;
    if (photo.source == PhotoSource::Camera && photos_.addToPhotoAlbum)
        photos_.addToPhotoAlbum(upright);

    // A 1024 x 768 picture lands at (128, 200) as 512 x 384; a picture within 512 x 384 keeps its
    // size.
    dragger->setFrame(fittedPhotoFrame(upright.size()));
    dragger->setBorder(Qt::white, DraggableImage::kBorderWidth);
    // Placing look: a white border and a blue shadow of radius 3, which Insert later turns black.
    dragger->setShadow(Qt::blue, 0.8, 3.0);
    dragger->setUserInteractionEnabled(true);
    dragger->viewDidLoad();
    kit::ui::setAlpha(dragger, 0);
    // Set after viewDidLoad, which zeroes both. draggable 1 lets the photo follow the finger at
    // once.
    dragger->inserting = 1;
    dragger->draggable = 1;
    kit::ui::addSubview(page, dragger);
    kit::ui::animate(kPhotoFadeInSeconds, [dragger] { kit::ui::setAlpha(dragger, 1); });

    // For the 512 x 384 photo, the handle origins are (106, 178), (618, 178), (106, 562) and (618,
    // 562).
    const Handles start = initialHandles(dragger->frame().size());
    const QPointF origins[] = {start.topLeft, start.topRight, start.bottomLeft, start.bottomRight};
    for (int i = 0; i < 4; ++i) {
        auto* dot = new DraggableDot(shared_, kit::ui::Image::named(QString::fromLatin1(kHandlePictures[i])));
        dot->setFrame(handleFrame(origins[i]));
        dots_[std::size_t(i)] = dot;
    }
    // Runs before the idents are set. The bottom-right handle comes last, paired with the top
    // left, so the last pair handed to makeSlopes is that diagonal: in the example, slope 384 /
    // 512 = 0.75 and intercept 178 − 0.75 × 106 = 98.5.
    refreshDiagonal();
    for (int i = 0; i < 4; ++i) {
        DraggableDot* dot = dots_[std::size_t(i)];
        dot->setUserInteractionEnabled(true);
        // allocIdent leaves 0. The ident then set, 2 to 5 in handle order, is the updatingImage
        // value that a touch on that handle reports.
        dot->allocIdent();
        dot->ident = kUpdatingTopLeft + i;
    }

    setupPlacingButton(Control::insertImageBtn, "InsertImage", [this] { placeImage(); });
    setupPlacingButton(Control::cancelImageBtn, "CancelImage", [this] { cancelImage(); });
    // The big arrow stays usable while a photo is being placed.
    lockEditor(false);
    // Its two handlers cancel and place, so keys can end the placing as the buttons do.
    if (QWidget* editor = host_.editorView())
        placingKeys_ = new kit::ui::KeyScope(editor, [this] { cancelImage(); }, [this] { placeImage(); });

    // Handles are added after the photo, so they lie above it, and they start invisible for the
    // fade-in.
    for (const auto& dot : dots_) {
        kit::ui::setAlpha(dot, 0);
        kit::ui::addSubview(page, dot);
    }
    // The animation gets a copy of the handle array, so it never reads dots_ after Insert or
    // Cancel has cleared it.
    const auto dots = dots_;
    kit::ui::animate(kPhotoFadeInSeconds, [dots] {
        for (const auto& dot : dots)
            kit::ui::setAlpha(dot, 1);
    });
    // Repeats until stopFramingTimer. Each tick reads the handles and the photo and applies the
    // rules for whatever was touched last.
    framingTimer_ = timers_.every(kFramingSeconds, [this] { updateImageDragger(); });
    // Raised once more, so the handles end above the page's other children.
    for (const auto& dot : dots_)
        dot->raise();
}

void PageImages::setupPlacingButton(Control c, const char* titleKey, std::function<void()> action)
{
    auto* button = qobject_cast<kit::ui::Button*>(host_.control(c));
    if (!button)
        return;
    // Keeps the button's x, moves it 15 points down, and makes it 150 x 30.
    kit::ui::setFrame(button, QRectF(kit::ui::frame(button).x(), 15, 150, 30));
    button->setTitle(kit::localized(QString::fromLatin1(titleKey)));
    button->setTitleColor(Qt::white);
    button->setBackgroundImage(
        kit::ui::Image::named(QStringLiteral("button_print.png")).resizable(kit::ui::EdgeInsets::all(14)));
    button->setAction(std::move(action));
    kit::ui::addSubview(host_.editorView(), button);
}

void PageImages::hidePlacingButtons()
{
    // The editor keeps the two buttons for the next photo; off the screen they are only hidden.
    for (Control c : {Control::insertImageBtn, Control::cancelImageBtn})
        if (QWidget* button = host_.control(c))
            button->hide();
}

Framing PageImages::currentFraming() const
{
    // Handles are read as the origins of their frames, the form the framing rules work on.
    auto origin = [](const QPointer<DraggableDot>& dot) { return kit::ui::frame(dot).topLeft(); };
    return {{origin(dots_[0]), origin(dots_[1]), origin(dots_[2]), origin(dots_[3])}, kit::ui::frame(dragger_)};
}

void PageImages::refreshDiagonal()
{
    for (int i = 0; i < 4; ++i) {
        DraggableDot* dot = dots_[std::size_t(i)];
        DraggableDot* opposite = dots_[std::size_t(kOpposite[i])];
        // Stops at the first missing handle and leaves the diagonal as it was.
        if (!dot || !opposite)
            return;
        dot->ptOne = kit::ui::frame(dot).topLeft();
        dot->ptTwo = kit::ui::frame(opposite).topLeft();
        dot->makeSlopes();
    }
}

void PageImages::updateImageDragger()
{
    // Scrolling is switched off on every tick, even when there is nothing to frame.
    host_.setPageScrollEnabled(false);
    if (!dragger_)
        return;
    // If any handle has gone, this tick does no framing.
    for (const auto& dot : dots_)
        if (!dot)
            return;
    const Framing now = currentFraming();
    const Framing next = editor::updateImageDragger(shared_.updatingImage, now);
    const QPointF was[] = {now.handles.topLeft, now.handles.topRight, now.handles.bottomLeft, now.handles.bottomRight};
    const QPointF to[] = {next.handles.topLeft, next.handles.topRight, next.handles.bottomLeft, next.handles.bottomRight};
    // Only handles whose origin changed are moved. For updatingImage 1 that means all four, put
    // back on the photo's corners.
    for (std::size_t i = 0; i < 4; ++i)
        if (to[i] != was[i])
            dots_[i]->setFrame(handleFrame(to[i]));
    // The photo changes only when a corner's move gives an acceptable size.
    if (next.photo != now.photo)
        dragger_->setFrame(next.photo);
}

void PageImages::endPlacingKeys()
{
    if (!placingKeys_)
        return;
    // Given back before deletion, so the editor's own keys work again at once.
    placingKeys_->giveBack();
    // Return or Escape may be what ended the placing, inside the scope's own handling.
    placingKeys_->deleteLater();
    placingKeys_ = nullptr;
}

bool PageImages::isFramingTimerRunning() const
{
    // A zero id means no timer was started.
    return framingTimer_ != 0 && kit::clock().isPending(framingTimer_);
}

void PageImages::stopFramingTimer()
{
    if (framingTimer_ != 0)
        timers_.cancel(framingTimer_);
    // Reset so that isFramingTimerRunning reports false.
    framingTimer_ = 0;
}

void PageImages::beganDraggingImage()
{
    // Handles fade out while the photo moves. Meanwhile each tick puts them on its corners,
    // because the drag set updatingImage to 1.
    const auto dots = dots_;
    kit::ui::animate(kHandlesHideSeconds, [dots] {
        for (const auto& dot : dots)
            kit::ui::setAlpha(dot, 0);
    });
    host_.setPageScrollEnabled(false);
}

void PageImages::endedDraggingImage()
{
    // Ignored once the placing has ended.
    if (!state_.imagePlacing)
        return;
    // The diagonal is redone from where the ticks left the handles, so corner drags slide along
    // the moved photo's diagonal.
    refreshDiagonal();
    const auto dots = dots_;
    kit::ui::animate(kHandlesShowSeconds, [dots] {
        for (const auto& dot : dots)
            kit::ui::setAlpha(dot, 1);
    });
    // touchesEnded set draggable to 0; it goes back to 1 so the next touch moves the photo at
    // once.
    if (dragger_)
        dragger_->draggable = 1;
}

void PageImages::makeSlopes()
{
    // A handle's release recomputes the diagonal from all four current origins, not only from the
    // released handle.
    refreshDiagonal();
}

void PageImages::placeImage()
{
    DraggableImage* photo = dragger_;
    if (!photo)
        return;
    // Stopped first, so no tick moves the handles or the photo while they fade or after dots_ is
    // cleared.
    stopFramingTimer();

    // Taken before the photo moves into the layer; this is the frame the row stores.
    const QRectF frame = photo->frame();
    auto* curl = new kit::ui::ImageView(kit::ui::Image::named(QStringLiteral("imageCurledShadow.png")));
    curl->setFrame(curledShadowFrame(frame.size()));
    kit::ui::setAlpha(curl, 0);
    kit::ui::addSubview(photo, curl);

    const QString imageID = newPlacedImageID(store_, QDateTime::currentDateTime());
    photo->imageID = imageID;
    photo->setPositionSaves(positionSaves_);
    photo->draggable = 0;
    photo->inserting = 0;
    // Moves the photo from the page, above the ink, into the placed-images layer below it. With
    // inserting now 0, a press must be held for 0.5 s before it moves.
    if (QWidget* layer = host_.imagesLayer())
        kit::ui::addSubview(layer, photo);

    const auto dots = dots_;
    kit::ui::animate(kInsertSeconds, [dots, curl] {
        for (const auto& dot : dots)
            kit::ui::setAlpha(dot, 0);
        kit::ui::setAlpha(curl, 1);
    });
    // Black shadow of radius 1. The white border from placing stays, so the photo now has the
    // placed look.
    photo->setShadow(Qt::black, 0.8, 1.0);

    hidePlacingButtons();
    // The big arrow is left alone, matching lockEditor(false) at the start of placing.
    unlockEditor(false);
    endPlacingKeys();
    // The handles go 1.5 s from now, a second after their 0.5 s fade ends.
    timers_.after(kHandleRemovalSeconds, [dots] {
        for (const auto& dot : dots)
            kit::ui::removeFromSuperview(dot);
    });

    const kit::store::Object& page = host_.openPage().page;
    // Without an open page, no row is written. The row takes the open page's pad and page number
    // and a picture made from the photo's pixels for its frame size.
    if (page) {
        insertImageRow(store_, page.text(shell::store::page::pagePadID), int(page.integer(shell::store::page::pageNO)),
                       imageID, frame, pictureForFrame(photo->image().pixels(), frame.size()));
    }

    // Cleared last. An empty dots_ makes later makeSlopes and drag notifications find no handles.
    state_.imagePlacing = false;
    dragger_ = nullptr;
    dots_ = {};
}

void PageImages::cancelImage()
{
    DraggableImage* photo = dragger_;
    // Returns only when no placing is marked and no photo exists.
    if (!state_.imagePlacing && !photo)
        return;
    stopFramingTimer();
    const auto dots = dots_;
    // The photo may already be null here; the handles fade anyway.
    if (photo)
        kit::ui::animate(kCancelFadeSeconds, [photo] { kit::ui::setAlpha(photo, 0); });
    kit::ui::animate(kCancelFadeSeconds, [dots] {
        for (const auto& dot : dots)
            kit::ui::setAlpha(dot, 0);
    });
    hidePlacingButtons();
    unlockEditor(false);
    endPlacingKeys();
    // The QPointer reads null if the photo is destroyed before the removal runs.
    QPointer<DraggableImage> gone = photo;
    timers_.after(kCancelRemovalSeconds, [gone, dots] {
        kit::ui::removeFromSuperview(gone);
        for (const auto& dot : dots)
            kit::ui::removeFromSuperview(dot);
    });
    // As after Insert, the state is cleared at once, although the views go 0.5 s later.
    state_.imagePlacing = false;
    dragger_ = nullptr;
    dots_ = {};
}

} // namespace editor
