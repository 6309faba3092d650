#pragma once
// A view that shows a larger content area through its frame and scrolls it: by touch (flick), by
// the mouse wheel (a vertical wheel scrolls a view that can only move sideways), by dragging its
// scroll indicators, and in code with setContentOffset(). Children go into contentView(), placed
// by frame in content coordinates. The indicators are thin bars laid over the content's edge, so
// the content keeps the view's whole width and height.
//
// Zoom: one child of the content view may be named the view for zooming. It is shown scaled by
// zoomScale(), its top left staying at its own position in the content, and the content grows
// with it (contentSize() is the size at scale 1). The view keeps its own size and coordinates
// while it is zoomed: its children paint and take input in their own points, and the scroll view
// maps mouse, pen and touch input to them. The user zooms with Ctrl and the wheel, a touchpad pinch
// or two fingers moved apart or together on the view; code with setZoomScale(). didZoom follows
// every step.

#include "kit/foundation/clock.h"

#include <QPointF>
#include <QPointer>
#include <QScrollArea>
#include <QSizeF>

#include <optional>

class QScrollBar;
class QTouchEvent;
class QWheelEvent;
class QWindow;

namespace kit::ui {

class View;
class ScaledStage;

class ScrollView : public QScrollArea {
    Q_OBJECT
public:
    explicit ScrollView(QWidget* parent = nullptr);
    explicit ScrollView(const QRectF& frame, QWidget* parent = nullptr);
    ~ScrollView() override;

    // The view that holds the content; at least contentSize() times the zoom scale, and as large
    // as needed to show the zoomed view wherever it stands.
    View* contentView() const { return content_; }

    void setContentSize(const QSizeF& size);
    QSizeF contentSize() const { return contentSize_; }

    // The content point shown at the view's top left, kept within the content. Animated, the
    // content moves there over kScrollAnimationSeconds on the kit clock.
    void setContentOffset(const QPointF& offset, bool animated = false);
    QPointF contentOffset() const;
    static constexpr double kScrollAnimationSeconds = 0.3;
    // Scrolls only as far as needed to show rect (content coordinates), its top first when it is
    // taller than the view.
    void scrollRectToVisible(const QRectF& rect, bool animated = false);

    // Indicators are shown (while there is somewhere to scroll) by default; hiding one keeps the
    // view scrollable. They are this many points thick, over the content's right and bottom edges.
    static constexpr int kIndicatorThickness = 7;
    void setShowsHorizontalScrollIndicator(bool shows);
    void setShowsVerticalScrollIndicator(bool shows);
    // Dark indicators by default; White for content that is dark itself.
    enum class IndicatorStyle { Black, White };
    void setIndicatorStyle(IndicatorStyle style);
    // When false the content stays where it is for touches and the wheel (zooming still works).
    void setScrollEnabled(bool enabled);
    bool isScrollEnabled() const { return scrollEnabled_; }
    // The wheel (and a touchpad's scrolling) moves the content even while touches may not: on a
    // desk the wheel never draws, so it can pan what a pen is drawing on.
    void setWheelAlwaysScrolls(bool always) { wheelAlwaysScrolls_ = always; }

    // A touchpad's sideways two-finger swipe (or a sideways wheel) where the content cannot move
    // sideways: horizontalSwipe is emitted once per gesture, +1 towards what lies to the right (the
    // fingers moved left), -1 towards the left. The gesture ends with the touchpad's end of
    // scrolling, or after kSwipeQuietSeconds without a sideways step.
    static constexpr double kSwipeDistance = 60;      // pixels of a touchpad (half a notch: 60 of 120)
    static constexpr double kSwipeQuietSeconds = 0.4;

    // Removes every child of the content view.
    void removeAllContent();

    // ---- zoom ----
    // view must be a child of contentView() (null: nothing zooms). The scale goes back to 1.
    void setViewForZooming(QWidget* view);
    QWidget* viewForZooming() const { return zoomView_; }
    // Both default to 1 (no zoom); a maximum below the minimum is raised to it.
    void setMinimumZoomScale(double scale);
    void setMaximumZoomScale(double scale);
    double minimumZoomScale() const { return minimumZoom_; }
    double maximumZoomScale() const { return maximumZoom_; }
    double zoomScale() const { return zoomScale_; }
    // Clamped to the minimum and maximum. Animated, the scale gets there in steps over
    // kZoomAnimationSeconds on the kit clock (zoomScale() answers the scale shown).
    void setZoomScale(double scale, bool animated = false);
    static constexpr double kZoomAnimationSeconds = 0.2;
    // The zoomed view's frame in content coordinates: its position and its size times the scale.
    QRectF zoomedViewFrame() const;

signals:
    void didScroll();
    void horizontalSwipe(int direction);
    // After every change of the zoom scale (each step of an animated or gestured zoom).
    void didZoom();

protected:
    bool viewportEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeIndicators();
    // Sizes the content view for the content and the zoomed view.
    void layoutContent();
    // Shows the zoomed view at scale with its point viewPoint (its own coordinates; by default the
    // one under anchor now) under anchor, a viewport point; emits didZoom when the scale changed.
    void zoomTo(double scale, QPointF anchor, std::optional<QPointF> viewPoint = std::nullopt);
    void zoomAroundCentre(double scale);
    void stopZoomAnimation();
    // Two fingers on the view zoom it by how far apart they move. Followed from the window's own
    // touch events, so the pinch goes on when the zoomed view moves into the stage under the
    // fingers.
    void watchWindowTouches();
    void followPinch(const QTouchEvent& touches);
    // The zoomed view goes into the stage while its scale is not 1 and comes back at 1.
    void placeZoomView();

    View* content_;
    QScrollBar* horizontalIndicator_ = nullptr; // made when first shown
    QScrollBar* verticalIndicator_ = nullptr;
    bool showsHorizontal_ = true;
    bool showsVertical_ = true;
    IndicatorStyle indicatorStyle_ = IndicatorStyle::Black;
    QSizeF contentSize_;
    bool scrollEnabled_ = true;
    bool wheelAlwaysScrolls_ = false;
    // The sideways gesture being followed: how far it went, and whether it has turned already.
    bool followSwipe(const QWheelEvent& event);
    double swipeDistance_ = 0;
    bool swiped_ = false;
    kit::Timers swipeQuiet_;

    QPointer<QWidget> zoomView_;
    ScaledStage* stage_ = nullptr;
    double zoomScale_ = 1.0;
    double minimumZoom_ = 1.0;
    double maximumZoom_ = 1.0;
    struct Pinch {
        bool tracking = false;
        bool zooming = false;
        double startDistance = 0;
        double startScale = 1;
        QPointF viewPoint; // the zoomed view's point under the fingers when they went down
    } pinch_;
    QPointer<QWindow> touchWindow_;
    kit::Timers zoomAnimation_;
    kit::Timers scrollAnimation_;
};

} // namespace kit::ui
