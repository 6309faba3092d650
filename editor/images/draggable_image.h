#pragma once
// A photo on the page. Placed photos lie in the editor's placed-images layer, one for each `Image`
// row of the page: a press held for 0.5 s lifts one (blue shadow, delete badge shown, the editor's
// controls locked by "beganMoveImage"), the finger then moves it within the page, and every
// release, a short tap included, shows the delete badge for 3 s, unlocks the editor
// ("endedMoveImage") and writes the photo's origin into its row 0.1 s later. The badge deletes the
// photo's rows and fades the photo out, without asking.
//
// The photo being placed (`inserting` 1) lies on the page above the ink and moves at once while
// `draggable` is 1; it reports its touches with "beganDraggingImage" and "endedDraggingImage" and
// sets the shared `updatingImage` to 1, for the framing that the image placing runs.
//
// The look (a white border and a shadow) is drawn inside the photo's frame, since a view here
// paints nothing beyond its frame.
//
// The position save after a release is handed to the photos' position saves (set by whoever made
// the photo and outlives it), with the page and the origin taken at the release, so a rebuild of
// the page that takes the view away meanwhile does not lose it. A touch whose release never comes
// (the window stops being the active one mid-drag) ends as a release would; a photo that goes away
// mid-move saves where it stands and unlocks the editor as a release would.
//
// Threading: main thread only. Its delayed calls go with it.

#include "kit/foundation/clock.h"
#include "kit/ui/image_view.h"

#include <QColor>
#include <QPointer>
#include <QPointF>
#include <QString>

#include <memory>

struct SharedEditingState;

namespace kit::store {
class Store;
}
namespace kit::ui {
class Button;
}

namespace editor {

class PhotoPositionSaves;

class DraggableImage : public kit::ui::ImageView {
    Q_OBJECT
public:
    static constexpr double kPressSeconds = 0.5;
    static constexpr double kFadeSeconds = 0.2;
    static constexpr double kSavePositionSeconds = 0.1;
    static constexpr double kDeleteBadgeSeconds = 3.0;
    static constexpr double kBorderWidth = 5.0;

    // The photo's row lives in store; shared names the page (`currentPadIndex`, `currentPadPage`)
    // and receives `updatingImage`. Both outlive every photo.
    DraggableImage(kit::store::Store& store, SharedEditingState& shared, const kit::ui::Image& picture,
                   QWidget* parent = nullptr);
    ~DraggableImage() override;

    // Right after construction: `draggable` and `inserting` 0, and the delete badge (44 x 44 at the
    // photo's top left, "DeleteTable.png", hidden) as its first subview.
    void viewDidLoad();
    // Where the position saves after a release go; without it (or once it has gone) the photo
    // schedules them itself.
    void setPositionSaves(std::weak_ptr<PhotoPositionSaves> saves) { positionSaves_ = std::move(saves); }

    int draggable = 0; // 1 while the photo follows the finger
    int inserting = 0; // 1 while this is the photo being placed
    QString imageID;   // its row's key; empty until the photo is placed
    kit::ui::Button* deleteButton() const { return deleteButton_; }

    // ---- look ----
    void setBorder(const QColor& color, double width);
    void setShadow(const QColor& color, double opacity, double radius);
    QColor borderColor() const { return borderColor_; }
    double borderWidth() const { return borderWidth_; }
    QColor shadowColor() const { return shadowColor_; }
    double shadowOpacity() const { return shadowOpacity_; }
    double shadowRadius() const { return shadowRadius_; }
    // A placed photo's look: white border, black shadow of radius 1.
    void setPlacedLook();

    // ---- touches (points in the photo's own points) ----
    void touchesBegan(const QPointF& point);
    void touchesMoved(const QPointF& point);
    void touchesEnded();
    // A touch that will never see its release: ends it as a release would. Nothing without a touch.
    void touchesCancelled();
    bool isTouched() const { return touched_; }

    // ---- delayed actions ----
    // The end of the press delay: lifts the photo when its press is still pending.
    void enableDrag();
    // Fades the delete badge out.
    void removeDelete();
    // Writes the photo's origin into its rows (block saves).
    void saveImagePosition();
    // The badge's action: deletes the photo's rows (block saves), fades the photo out and removes
    // it 0.2 s later.
    void deleteImage();

    // The press-pending flag, one for every photo of the process: 1 from a placed photo's
    // touch-down until a touch ends.
    static int& pressPending();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The event's point in the photo's points, measured from its frame (not the rounded pixels).
    QPointF pointInView(const QMouseEvent* event) const;
    // Fades each subview to alpha, each in its own animation.
    void fadeSubviews(double alpha);

    kit::store::Store& store_;
    SharedEditingState& shared_;
    // The window's deactivation ends a touch whose release is lost.
    void watchWindow(bool watch);

    kit::ui::Button* deleteButton_ = nullptr;
    std::weak_ptr<PhotoPositionSaves> positionSaves_;
    bool touched_ = false;        // a touch began on this photo and has not ended
    bool pressPending_ = false;   // this photo set the shared press-pending flag
    QPointer<QWidget> watchedWindow_;
    // The page the photo lay on when its touch began: its position is saved into that page's row.
    QString touchPadId_;
    int touchPage_ = 0;
    QPointF startLocation_;
    QColor borderColor_;
    double borderWidth_ = 0;
    QColor shadowColor_;
    double shadowOpacity_ = 0;
    double shadowRadius_ = 0;
    kit::Timers timers_;
};

} // namespace editor
