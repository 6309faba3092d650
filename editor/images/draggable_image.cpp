/*
 * Turns mouse events on a photo into touch steps and carries them out. A placed photo waits out a
 * press delay, tracked by a process-wide press-pending flag, before it follows the finger; the
 * photo being placed follows the finger at once. Each touch watches its window, so a lost release
 * still ends it. A placed photo's release schedules a position save and the badge's fade-out
 * through the photo's own timers. Notifications tell the page editor when to lock and unlock its
 * controls, and the photo paints its border and shadow over its picture.
 */
#include "editor/images/draggable_image.h"

#include "editor/images/image_rules.h"
#include "editor/images/placed_image_rows.h"

#include "kit/foundation/notification_center.h"
#include "kit/ui/animation.h"
#include "kit/ui/button.h"
#include "kit/ui/context_menu.h"
#include "kit/ui/strings.h"
#include "kit/ui/view.h"
#include "shell/app_delegate/shared_editing_state.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace editor {

DraggableImage::DraggableImage(kit::store::Store& store, SharedEditingState& shared, const kit::ui::Image& picture,
                               QWidget* parent)
    : kit::ui::ImageView(picture, parent), store_(store), shared_(shared)
{
}

DraggableImage::~DraggableImage()
{
    // The filter comes off first, so the window's events no longer pass through this photo as it
    // is torn down.
    watchWindow(false);
    // Only the photo that raised the shared flag lowers it, so another photo's pending press is
    // not cleared when this one goes.
    if (pressPending_)
        pressPending() = 0;
    // Gone mid-move: where it stands is kept and the editor is unlocked, as a release would.
    if (inserting == 0 && draggable == 1) {
        // Saved straight into the page recorded at touch-down, because a delayed save scheduled on
        // the photo's own timers would go with it.
        editor::saveImagePosition(store_, touchPadId_, touchPage_, imageID, frame().topLeft());
        kit::postNotification(QStringLiteral("endedMoveImage"));
    }
}

int& DraggableImage::pressPending()
{
    // A function-local static: one counter for the whole process, shared by every photo, starting
    // at 0.
    static int pending = 0;
    return pending;
}

void DraggableImage::viewDidLoad()
{
    draggable = 0;
    inserting = 0;
    // The badge sits at the photo's top-left corner and is invisible until a lift or a release
    // fades it in.
    deleteButton_ = new kit::ui::Button(kit::ui::Button::Type::Custom, QRectF(0, 0, 44, 44));
    deleteButton_->setImage(kit::ui::Image::named(QStringLiteral("DeleteTable.png")));
    kit::ui::setAlpha(deleteButton_, 0);
    deleteButton_->setAction([this] { deleteImage(); });
    kit::ui::addSubview(this, deleteButton_);
    // A right click on a placed photo offers what its delete button does; one still being placed
    // has Insert and Cancel instead.
    kit::ui::setContextMenu(this, {{kit::localized(QStringLiteral("MenuDeletePhoto")), [this] {
                                        // The photo being placed ignores this entry.
                                        if (!inserting)
                                            deleteImage();
                                    }}});
}

// ---- look ----------------------------------------------------------------------------------------

void DraggableImage::setBorder(const QColor& color, double width)
{
    borderColor_ = color;
    borderWidth_ = width;
    update();
}

void DraggableImage::setShadow(const QColor& color, double opacity, double radius)
{
    shadowColor_ = color;
    shadowOpacity_ = opacity;
    shadowRadius_ = radius;
    update();
}

void DraggableImage::setPlacedLook()
{
    setBorder(Qt::white, kBorderWidth);
    setShadow(Qt::black, 0.8, 1.0);
}

void DraggableImage::paintEvent(QPaintEvent* event)
{
    kit::ui::ImageView::paintEvent(event);
    QPainter p(this);
    const QRectF area = rect();
    // A stroke is centred on its path, so insetting by half the width keeps all of it inside the
    // frame: a width of 5 is drawn along a rect inset by 2.5.
    if (borderWidth_ > 0 && borderColor_.isValid()) {
        QPen pen(borderColor_, borderWidth_);
        pen.setJoinStyle(Qt::MiterJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        const double half = borderWidth_ / 2;
        p.drawRect(area.adjusted(half, half, -half, -half));
    }
    // The shadow as a fringe along the edge, strongest outside and fading inwards.
    if (shadowRadius_ > 0 && shadowColor_.isValid()) {
        // One one-pixel ring per point of radius, stepping inwards, with alpha falling linearly:
        // radius 3 at opacity 0.8 gives rings of 0.8, 0.6 and 0.4, and the placed look's radius 1
        // gives a single ring of 0.8. The rings are painted after the border, so they lie over its
        // outer edge.
        const int rings = int(std::ceil(shadowRadius_));
        for (int i = 0; i < rings; ++i) {
            QColor c = shadowColor_;
            c.setAlphaF(float(shadowOpacity_ * (1.0 - i / (shadowRadius_ + 1.0))));
            p.setPen(QPen(c, 1));
            p.drawRect(area.adjusted(i + 0.5, i + 0.5, -i - 0.5, -i - 0.5));
        }
    }
}

// ---- touches -------------------------------------------------------------------------------------

QPointF DraggableImage::pointInView(const QMouseEvent* event) const
{
    // position() is measured from the widget's integer geometry. Adding the gap between that
    // geometry and the fractional frame measures it from the frame: with a frame at x 100.4 and
    // geometry at 100, a press at 10 becomes 9.6.
    return event->position() + (QPointF(geometry().topLeft()) - frame().topLeft());
}

void DraggableImage::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Accepting the press keeps the following move and release events coming to this photo.
    event->accept();
    touchesBegan(pointInView(event));
}

void DraggableImage::mouseMoveEvent(QMouseEvent* event)
{
    // A move carries no button of its own, so the held-buttons mask is tested instead.
    if (!(event->buttons() & Qt::LeftButton))
        return;
    event->accept();
    touchesMoved(pointInView(event));
}

void DraggableImage::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    event->accept();
    // A touch already ended when the window lost the front has nothing left to end.
    if (touched_)
        touchesEnded();
}

bool DraggableImage::eventFilter(QObject* watched, QEvent* event)
{
    // Only the watched window's deactivation matters; every event still goes on to the base
    // filter.
    if (watched == watchedWindow_ && event->type() == QEvent::WindowDeactivate)
        touchesCancelled();
    return kit::ui::ImageView::eventFilter(watched, event);
}

void DraggableImage::watchWindow(bool watch)
{
    // The old filter always comes off first, so repeated calls never leave two filters or a stale
    // window.
    if (watchedWindow_)
        watchedWindow_->removeEventFilter(this);
    watchedWindow_ = watch ? window() : nullptr;
    // A photo that is its own window has nothing to watch, and the pointer is cleared.
    if (watchedWindow_ && watchedWindow_ != this)
        watchedWindow_->installEventFilter(this);
    else
        watchedWindow_ = nullptr;
}

void DraggableImage::touchesCancelled()
{
    if (touched_)
        touchesEnded();
}

void DraggableImage::touchesBegan(const QPointF& point)
{
    // The page is recorded now, so the release saves into the page that was touched even if the
    // current page changes before it.
    startLocation_ = point;
    touched_ = true;
    touchPadId_ = shared_.currentPadIndex;
    touchPage_ = shared_.currentPadPage.value_or(0);
    watchWindow(true);
    // A placed photo only arms the press delay here; it is not lifted yet.
    if (inserting == 0) {
        pressPending() = 1;
        pressPending_ = true;
        timers_.after(kPressSeconds, [this] { enableDrag(); });
        return;
    }
    // The photo being placed announces a drag only while draggable is 1. Setting updatingImage to
    // 1 makes the framing timer put the handles back on the photo's corners on each tick.
    if (draggable == 1) {
        kit::postNotification(QStringLiteral("beganDraggingImage"));
        shared_.updatingImage = kUpdatingPhoto;
    }
}

void DraggableImage::touchesMoved(const QPointF& point)
{
    // Before the press delay has passed a placed photo ignores the finger. The touch point is
    // measured in the moving photo, so its distance from the start is the finger's travel since
    // the photo last moved.
    if (draggable != 1)
        return;
    setFrame(draggedPhotoFrame(frame(), point, startLocation_));
}

void DraggableImage::touchesEnded()
{
    // The touch ends first, so a mouse release or deactivation that arrives after this finds
    // nothing to end.
    touched_ = false;
    watchWindow(false);
    if (inserting == 1) {
        // The page editor sets draggable back to 1 on endedDraggingImage for as long as the
        // placing lasts.
        draggable = 0;
        kit::postNotification(QStringLiteral("endedDraggingImage"));
        return;
    }
    draggable = 0;
    // Clearing the shared flag makes any enableDrag still due read 0 and do nothing, so a tap
    // shorter than 0.5 s never lifts the photo.
    pressPending() = 0;
    pressPending_ = false;
    setShadow(Qt::black, 0.8, 1.0);
    // Fades every subview back in, the delete badge included, so even a short tap shows the badge.
    fadeSubviews(1);
    // The page and the origin are fixed now; the callback gives the current origin only while the
    // view still exists. A touch that recorded an empty pad falls back to the current pad and
    // page.
    if (auto saves = positionSaves_.lock())
        saves->schedule(kSavePositionSeconds, touchPadId_.isEmpty() ? shared_.currentPadIndex : touchPadId_,
                        touchPadId_.isEmpty() ? shared_.currentPadPage.value_or(0) : touchPage_, imageID,
                        frame().topLeft(), [view = QPointer<DraggableImage>(this)]() -> std::optional<QPointF> {
                            if (!view)
                                return std::nullopt;
                            return view->frame().topLeft();
                        });
    else
        timers_.after(kSavePositionSeconds, [this] { saveImagePosition(); });
    timers_.after(kDeleteBadgeSeconds, [this] { removeDelete(); });
    // Posted for every release, taps included, so the editor unlocks even when no beganMoveImage
    // came.
    kit::postNotification(QStringLiteral("endedMoveImage"));
}

// ---- delayed actions -----------------------------------------------------------------------------

void DraggableImage::fadeSubviews(double alpha)
{
    for (QWidget* child : kit::ui::subviews(this))
        kit::ui::animate(kFadeSeconds, [child, alpha] { kit::ui::setAlpha(child, alpha); });
}

void DraggableImage::enableDrag()
{
    // The flag is shared, so any touch that ended before the delay has already cleared it.
    if (pressPending() != 1)
        return;
    draggable = 1;
    // Lifted look: a blue shadow of radius 3. The subviews fade out, and the badge alone then gets
    // its own linear fade to 1.
    setShadow(Qt::blue, 0.8, 3.0);
    fadeSubviews(0);
    if (deleteButton_) {
        kit::ui::Button* badge = deleteButton_;
        kit::ui::animate(kFadeSeconds, [badge] { kit::ui::setAlpha(badge, 1); }, {}, 0, kit::ui::AnimationCurve::Linear);
    }
    // The page editor locks its controls on this, unless a photo is being placed.
    kit::postNotification(QStringLiteral("beganMoveImage"));
}

void DraggableImage::removeDelete()
{
    if (!deleteButton_)
        return;
    kit::ui::Button* badge = deleteButton_;
    kit::ui::animate(kFadeSeconds, [badge] { kit::ui::setAlpha(badge, 0); }, {}, 0, kit::ui::AnimationCurve::Linear);
}

void DraggableImage::saveImagePosition()
{
    // Uses the page current at save time, unlike the scheduled saves, which keep the touch's page.
    editor::saveImagePosition(store_, shared_.currentPadIndex, shared_.currentPadPage.value_or(0), imageID,
                              frame().topLeft());
}

void DraggableImage::deleteImage()
{
    // The rows go first, without a prompt. The view fades over 0.2 s and leaves its superview
    // after the same delay, on timers that go with the photo.
    deleteImageRows(store_, shared_.currentPadIndex, shared_.currentPadPage.value_or(0), imageID);
    kit::ui::animate(kFadeSeconds, [this] { kit::ui::setAlpha(this, 0); }, {}, 0, kit::ui::AnimationCurve::Linear);
    timers_.after(kFadeSeconds, [this] { kit::ui::removeFromSuperview(this); });
}

} // namespace editor
