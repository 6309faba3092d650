#pragma once
// Shows one view scaled: the view sits in a scene of its own and this graphics view shows the
// view's rectangle of that scene at a scale. The view keeps its own size and coordinates; its
// children paint and take input in their own points. Mouse, keyboard and drops reach them through
// the scene; pen, touch and wheel input are handed to them here, at their own coordinates, because
// the scene would give pen and touch only as mouse input and keep only part of a wheel step. The
// scene's proxy deletes a view it still holds when the stage goes.
//
// A widget may go (or take its parents with it) in its own handler of any input, as it may in a
// window of its own: the mouse event the scene routes to it is delivered only once the scene and
// its proxy are done with the event, and what the stage hands itself it reaches through guarded
// pointers.
//
// The page scroll view zooms its page with one; the window fits the whole screen area into any
// window size with another.

#include <QGraphicsView>
#include <QPointer>

class QGraphicsProxyWidget;
class QMouseEvent;
class QTabletEvent;
class QTouchEvent;
class QWheelEvent;
class QWindow;

namespace kit::ui {

// Device pixels per point of view as the screen shows it: the screen's pixel ratio times the scale
// of every stage the view is shown through (a window larger than the screen area, a zoomed page).
double effectivePixelRatio(const QWidget* view);
// The top-level widget of the desktop that shows view, also through stages (null for no view).
// Dialogs opened from a view belong to it: given the view's own top level, which a stage holds, a
// dialog would be drawn into the stage, scaled and modal to nothing, so the rest of the window
// would still take clicks while it is open.
QWidget* topLevelShowing(const QWidget* view);
// The desktop's window that shows view, also through stages (null: not shown in one).
QWindow* nativeWindowOf(const QWidget* view);
// A point of the desktop (global pixels) as a point of view, also through stages.
QPointF mapFromGlobalThroughStages(const QWidget* view, QPointF global);
// A point of view as a point of the desktop, also through stages.
QPointF mapToGlobalThroughStages(const QWidget* view, QPointF point);

class ScaledStage : public QGraphicsView {
public:
    explicit ScaledStage(QWidget* parent);

    QWidget* held() const;
    // Takes the view (it loses its parent) and shows it.
    void hold(QWidget* view);
    // Gives the view back, hidden and without a parent.
    QWidget* release();
    // Shows the held view's rectangle at scale.
    void frameHeld(double scale);

protected:
    bool viewportEvent(QEvent* event) override;

private:
    // A viewport point as a point of the held view.
    QPointF toHeld(QPointF viewportPoint) const;
    bool handMouse(QMouseEvent* event);
    bool handTablet(QTabletEvent* event);
    bool handTouch(QTouchEvent* event);
    void handWheel(QWheelEvent* event);

    QGraphicsProxyWidget* proxy_;
    // The widget a mouse button went down on, until the last button is up.
    QPointer<QWidget> pressedOn_;
    QPointer<QWidget> tabletTarget_;
    QPointer<QWidget> touchTarget_;
};

} // namespace kit::ui
