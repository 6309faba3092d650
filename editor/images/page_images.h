#pragma once
// The page editor's photos: the placed-images layer rebuilt from the store for the page shown, the
// editor locked while a placed photo moves, and the placing of a new photo: the source popover,
// the picker (a picture file or the camera), the photo on the page with its four corner handles,
// the framing timer that reshapes it around them, and Insert (one new `Image` row) or Cancel.
//
// PageImages decides and orders; the page editor's widgets are reached through ImagesHost, and the
// editor forwards its operations of the same names here. While a photo is being placed the image-
// placing flag of the editor state is set, the framing timer runs every 0.01 s, the turn arrows,
// the text layer, the canvas, scrolling and the landscape menu are locked, and no other photo can
// be started. Return inserts the photo and Escape cancels it, as its two buttons do.
//
// Threading: main thread only. The timer, the delayed calls and the observers go with the object.

#include "editor/images/image_rules.h"
#include "editor/images/images_host.h"
#include "editor/images/photo_file.h"
#include "editor/images/photo_services.h"
#include "editor/images/placed_image_rows.h"
#include "editor/persistence/editor_state.h"

#include "kit/foundation/clock.h"
#include "kit/foundation/notification_center.h"

#include <QPointer>

#include <array>
#include <memory>

class QMimeData;
struct SharedEditingState;

namespace kit::store {
class Store;
}

namespace kit::ui {
class KeyScope;
}

namespace editor {

class DraggableDot;
class DraggableImage;

class PageImages {
public:
    static constexpr double kFramingSeconds = 0.01;
    static constexpr double kArrowFadeSeconds = 0.5;

    PageImages(ImagesHost& host, kit::store::Store& store, SharedEditingState& shared, EditorState& state,
               PhotoServices photos = PhotoServices::desktop());
    ~PageImages();
    PageImages(const PageImages&) = delete;
    PageImages& operator=(const PageImages&) = delete;

    // Registers the handlers of "beganDraggingImage", "endedDraggingImage", "beganMoveImage",
    // "endedMoveImage" and "makeSlopes", in that order, under observers (the editor's).
    void registerObservers(kit::Observers& observers);

    // ---- placed photos ----
    // Rebuilds the placed-images layer for the page shown (the editor's current page number).
    void updateImages();
    void beganMoveImage();
    void endedMoveImage();

    // ---- placing a new photo ----
    // The source popover; a second tap closes it. Nothing while a photo is being placed.
    void photoChoicePopup();
    // The picker: the picture chooser, or the camera in a popover.
    void photoPopup();
    void cameraPopup();
    // The picker's result: starts the placing.
    void imagePickerControllerDidFinishPickingMediaWithInfo(const PickedPhoto& photo);
    // A picture file chosen or dropped on the page, and a picture pasted: read within the picture
    // limits and placed, or refused with an alert.
    void photoFileChosen(const QString& path);
    void photoPasted(const QMimeData& data);
    // The framing timer's action.
    void updateImageDragger();
    void beganDraggingImage();
    void endedDraggingImage();
    void makeSlopes();
    // Insert and Cancel. Cancel also runs when the editor is left while placing.
    void placeImage();
    void cancelImage();

    // ---- for the editor and tests ----
    // The photo being placed and its handles (null while none is).
    DraggableImage* dragger() const;
    DraggableDot* topleftdot() const;
    DraggableDot* toprightdot() const;
    DraggableDot* bottomleftdot() const;
    DraggableDot* bottomrightdot() const;
    bool isFramingTimerRunning() const;
    // Writes the placed photos' position saves still pending (the editor is leaving).
    void flushPositionSaves();

private:
    // The editor's controls while a photo is placed or moved; the move lock takes `bigArrow` too.
    void lockEditor(bool withBigArrow);
    void unlockEditor(bool withBigArrow);
    // The keys of the placing (Return, Escape) end with it.
    void endPlacingKeys();
    void setLandscapeButtonsEnabled(bool enabled, bool withBigArrow);
    void fadeScrollArrows(double alpha);
    // A placed photo's view for a row or a picture, styled as a placed photo.
    DraggableImage* makePlacedPhoto(const QRectF& frame, const QImage& picture, const QString& imageID);
    // The handles' ptOne / ptTwo and the corner diagonal from where they stand now.
    void refreshDiagonal();
    void setupPlacingButton(Control c, const char* titleKey, std::function<void()> action);
    void hidePlacingButtons();
    void stopFramingTimer();
    // A picture read: placed, or refused with an alert that says why.
    void placeOrRefuse(const PhotoRead& read);
    Framing currentFraming() const;

    ImagesHost& host_;
    kit::store::Store& store_;
    SharedEditingState& shared_;
    EditorState& state_;
    PhotoServices photos_;

    QPointer<DraggableImage> dragger_;
    // The position saves of placed photos: they outlive the photos' views (a rebuild of the layer
    // right after a release must not lose the move).
    std::shared_ptr<PhotoPositionSaves> positionSaves_;
    std::array<QPointer<DraggableDot>, 4> dots_; // top left, top right, bottom left, bottom right
    kit::TimerId framingTimer_ = 0;
    // While a photo is being placed the editor's view takes the keys: Return inserts, Escape cancels.
    QPointer<kit::ui::KeyScope> placingKeys_;
    // Callbacks of choosers and cameras that may outlive this object check it first.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    kit::Timers timers_;
};

} // namespace editor
