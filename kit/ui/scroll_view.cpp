/*
 * Builds the scroll view on QScrollArea: the area's own bars are hidden but still hold the offset,
 * thin indicator bars mirror and drive them, and their value changes emit didScroll. Zoom leaves
 * the named view at its own size; while the scale is not 1 it moves the view into a ScaledStage
 * laid over its zoomed frame in the content. zoomTo is where zoomScale_ changes: it places the
 * view, sizes the content, then sets the offset so an anchor point stays put. Ctrl and the wheel,
 * the native zoom gesture, a pinch followed on the window's touches, setZoomScale and the limit
 * setters all reach zoomTo.
 */
#include "kit/ui/scroll_view.h"

#include "kit/ui/scaled_stage.h"
#include "kit/ui/view.h"

#include <QApplication>
#include <QLineF>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QNativeGestureEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <QScroller>
#include <QTabletEvent>
#include <QTouchEvent>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace kit::ui {

namespace {
constexpr double kWheelZoomStep = 1.1;     // scale factor for one notch of the wheel
constexpr double kAnimationFrameSeconds = 1.0 / 60;

// Smoothstep: 0 at t=0 and 1 at t=1, flat at both ends; t=0.5 gives 0.5 and t=0.25 gives 0.15625.
double easeInOut(double t)
{
    return t * t * (3 - 2 * t);
}

// An indicator is a scroll bar reduced to its handle, dark or light.
QString indicatorSheet(ScrollView::IndicatorStyle style)
{
    // %1 takes the handle colour; the arrows are zero-sized and the pages bare, so only the
    // rounded handle paints.
    return QStringLiteral(
               "QScrollBar { background: transparent; border: none; margin: 0; }"
               "QScrollBar::handle { background: %1; border-radius: 3px; min-width: 24px; min-height: 24px; }"
               "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; background: none; }"
               "QScrollBar::add-page, QScrollBar::sub-page { background: none; }")
        .arg(style == ScrollView::IndicatorStyle::White ? QLatin1String("rgba(255, 255, 255, 160)")
                                                        : QLatin1String("rgba(0, 0, 0, 110)"));
}

// A thin bar over the content's edge that mirrors (and drives) one of the scroll area's own bars.
QScrollBar* makeIndicator(Qt::Orientation orientation, QScrollBar* source, ScrollView::IndicatorStyle style,
                          QWidget* parent)
{
    auto* bar = new QScrollBar(orientation, parent);
    bar->setStyleSheet(indicatorSheet(style));
    // Range and value flow from the source to the indicator, and a drag of the indicator sets the
    // source back; the loop stops because a slider emits valueChanged only when its value actually
    // changes.
    QObject::connect(source, &QScrollBar::rangeChanged, bar, &QScrollBar::setRange);
    QObject::connect(source, &QScrollBar::valueChanged, bar, &QScrollBar::setValue);
    QObject::connect(bar, &QScrollBar::valueChanged, source, &QScrollBar::setValue);
    // Stays hidden until placeIndicators finds somewhere to scroll.
    bar->hide();
    return bar;
}

// Where a view stands in its parent, also while the stage holds it as a window of its own (whose
// pos() would count a window frame).
QPoint origin(const QWidget* view)
{
    return view->geometry().topLeft();
}

} // namespace

// The content view starts at 0×0 and is sized only by layoutContent; with widgetResizable off the
// area never stretches it to the viewport.
ScrollView::ScrollView(QWidget* parent)
    : QScrollArea(parent)
    , content_(new View)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(false);
    // The area's own bars would take room from the content; thin indicators lie over it instead.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidget(content_);
    // Transparent like every other view: what lies behind shows through where there is no content.
    // (Taking the content view makes it fill its background, so this comes after.)
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    content_->setAutoFillBackground(false);
    content_->resize(0, 0);
    // Range changes come from content or viewport size changes and show or hide the indicators;
    // the touch gesture grabbed on the viewport lets QScroller flick the area's bars.
    connect(horizontalScrollBar(), &QScrollBar::rangeChanged, this, &ScrollView::placeIndicators);
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, &ScrollView::placeIndicators);
    QScroller::grabGesture(viewport(), QScroller::TouchGesture);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &ScrollView::didScroll);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &ScrollView::didScroll);
}

ScrollView::ScrollView(const QRectF& frame, QWidget* parent)
    : ScrollView(parent)
{
    kit::ui::setFrame(this, frame);
}

ScrollView::~ScrollView()
{
    // The timers are cancelled first so no pending step runs while the view is going; the guarded
    // pointers are null if the zoomed view or the window already went.
    zoomAnimation_.cancelAll();
    scrollAnimation_.cancelAll();
    if (zoomView_)
        zoomView_->removeEventFilter(this);
    if (touchWindow_)
        touchWindow_->removeEventFilter(this);
}

void ScrollView::setContentSize(const QSizeF& size)
{
    contentSize_ = size;
    layoutContent();
}

void ScrollView::setContentOffset(const QPointF& offset, bool animated)
{
    // A running scroll animation stops first, so the latest call wins. Values are rounded to the
    // bars' integers, and a scroll bar clamps them to its range, which keeps the offset within the
    // content.
    scrollAnimation_.cancelAll();
    if (!animated) {
        horizontalScrollBar()->setValue(qRound(offset.x()));
        verticalScrollBar()->setValue(qRound(offset.y()));
        return;
    }
    const QPointF from = contentOffset();
    const double start = kit::clock().now();
    // Each tick computes t from elapsed clock time, not from a count of ticks, so a late tick
    // catches up; the last tick cancels the timer and still lands exactly, since easeInOut(1) is
    // 1. Example: from y 0 to 300, 0.15 s in, t is 0.5 and y is 150.
    scrollAnimation_.every(kAnimationFrameSeconds, [this, from, offset, start] {
        const double t = std::min(1.0, (kit::clock().now() - start) / kScrollAnimationSeconds);
        if (t >= 1.0)
            scrollAnimation_.cancelAll();
        const QPointF at = from + (offset - from) * easeInOut(t);
        horizontalScrollBar()->setValue(qRound(at.x()));
        verticalScrollBar()->setValue(qRound(at.y()));
    });
}

void ScrollView::scrollRectToVisible(const QRectF& rect, bool animated)
{
    const QSizeF shown = viewport()->size();
    QPointF offset = contentOffset();
    // Right and bottom are tested before left and top, so a rect larger than the viewport ends
    // with its left or top edge showing. Example: viewport height 400, offset 0, rect from 500 to
    // 1000: the bottom test gives 600, then the top test gives 500.
    if (rect.right() > offset.x() + shown.width())
        offset.setX(rect.right() - shown.width());
    if (rect.left() < offset.x())
        offset.setX(rect.left());
    if (rect.bottom() > offset.y() + shown.height())
        offset.setY(rect.bottom() - shown.height());
    if (rect.top() < offset.y())
        offset.setY(rect.top());
    // Clamped to the bars' maxima so an animated move never aims past the content's end.
    const QPointF largest(horizontalScrollBar()->maximum(), verticalScrollBar()->maximum());
    offset = QPointF(std::clamp(offset.x(), 0.0, largest.x()), std::clamp(offset.y(), 0.0, largest.y()));
    // An unchanged offset makes no call, so a running scroll animation is not cancelled.
    if (offset != contentOffset())
        setContentOffset(offset, animated);
}

QPointF ScrollView::contentOffset() const
{
    return QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

void ScrollView::setShowsHorizontalScrollIndicator(bool shows)
{
    showsHorizontal_ = shows;
    placeIndicators();
}

void ScrollView::setIndicatorStyle(IndicatorStyle style)
{
    indicatorStyle_ = style;
    // An indicator not made yet gets the style later from indicatorStyle_ when placeIndicators
    // makes it.
    for (QScrollBar* indicator : {horizontalIndicator_, verticalIndicator_})
        if (indicator)
            indicator->setStyleSheet(indicatorSheet(style));
}

void ScrollView::setShowsVerticalScrollIndicator(bool shows)
{
    showsVertical_ = shows;
    placeIndicators();
}

void ScrollView::setScrollEnabled(bool enabled)
{
    scrollEnabled_ = enabled;
    // Turning scrolling off drops the touch flick; the wheel is gated separately in wheelEvent,
    // and placeIndicators hides the indicators because it requires scrollEnabled_.
    if (enabled)
        QScroller::grabGesture(viewport(), QScroller::TouchGesture);
    else
        QScroller::ungrabGesture(viewport());
    placeIndicators();
}

void ScrollView::removeAllContent()
{
    const auto children = content_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* child : children) {
        // The stage serves this view's zoom and is kept; while the stage holds the zoomed view,
        // that view is not a child of the content and so is not found here.
        if (stage_ && child == stage_)
            continue;
        removeFromSuperview(child);
    }
}

// ---- zoom ----------------------------------------------------------------------------------------

void ScrollView::setViewForZooming(QWidget* view)
{
    if (view == zoomView_)
        return;
    // This runs while zoomView_ still names the old view, so at scale 1 it leaves the stage before
    // it is let go; the scale is still clamped to the limits.
    setZoomScale(1.0);
    if (zoomView_)
        zoomView_->removeEventFilter(this);
    zoomView_ = view;
    if (view) {
        Q_ASSERT(view->parentWidget() == content_);
        // Its moves and size changes resize the content (and the stage, while it is zoomed).
        view->installEventFilter(this);
        // The stage is made once, hidden, as a child of the content, and kept for later views.
        if (!stage_) {
            stage_ = new ScaledStage(content_);
            stage_->hide();
        }
    }
    watchWindowTouches();
    layoutContent();
}

void ScrollView::setMinimumZoomScale(double scale)
{
    // The scale never drops below 0.01, which keeps zoomScale_ positive for the divisions in
    // zoomTo and followPinch; the maximum is raised to match, then the current scale is clamped
    // again around the centre.
    minimumZoom_ = std::max(scale, 0.01);
    maximumZoom_ = std::max(maximumZoom_, minimumZoom_);
    zoomAroundCentre(zoomScale_);
}

void ScrollView::setMaximumZoomScale(double scale)
{
    maximumZoom_ = std::max(scale, minimumZoom_);
    zoomAroundCentre(zoomScale_);
}

void ScrollView::setZoomScale(double scale, bool animated)
{
    stopZoomAnimation();
    // Clamped here as well as in zoomTo so the animation's end value lies within the limits; with
    // no zoomed view zoomTo changes nothing.
    const double target = std::clamp(scale, minimumZoom_, maximumZoom_);
    if (!animated || !zoomView_) {
        zoomAroundCentre(target);
        return;
    }
    const double from = zoomScale_;
    const double start = kit::clock().now();
    // Steps come from elapsed time like the scroll animation, the last one using target exactly;
    // each goes through zoomAroundCentre, so the viewport's centre keeps its point.
    zoomAnimation_.every(kAnimationFrameSeconds, [this, from, target, start] {
        const double t = std::min(1.0, (kit::clock().now() - start) / kZoomAnimationSeconds);
        if (t >= 1.0)
            stopZoomAnimation();
        zoomAroundCentre(t >= 1.0 ? target : from + (target - from) * easeInOut(t));
    });
}

void ScrollView::stopZoomAnimation()
{
    zoomAnimation_.cancelAll();
}

QRectF ScrollView::zoomedViewFrame() const
{
    if (!zoomView_)
        return {};
    // Only the size is scaled; the top left is the view's own position. Example: at (100,50) and
    // 200×100, scale 2 gives (100,50) and 400×200.
    return QRectF(origin(zoomView_), QSizeF(zoomView_->size()) * zoomScale_);
}

void ScrollView::zoomAroundCentre(double scale)
{
    zoomTo(scale, QPointF(viewport()->width() / 2.0, viewport()->height() / 2.0));
}

void ScrollView::zoomTo(double scale, QPointF anchor, std::optional<QPointF> viewPoint)
{
    scale = std::clamp(scale, minimumZoom_, maximumZoom_);
    // The 1e-9 tolerance treats an equal scale as no change; a call with a viewPoint still sets
    // the offset, which lets a pinch follow fingers that move without spreading.
    const bool rescaled = std::abs(scale - zoomScale_) >= 1e-9;
    if (!zoomView_ || (!rescaled && !viewPoint))
        return;
    const QPointF at = origin(zoomView_);
    // The default point is the one under anchor now: offset plus anchor, less the view's origin,
    // divided by the old scale, so it must be read before zoomScale_ changes. Example: origin and
    // offset 0, anchor (100,100), scale 1 to 2: the point is (100,100) and the new offset is
    // (100,100).
    const QPointF point = viewPoint.value_or((contentOffset() + anchor - at) / zoomScale_);
    if (rescaled) {
        zoomScale_ = scale;
        placeZoomView();
        // The content is sized before the offset is set, so the bars' range can hold the new
        // offset.
        layoutContent();
    }
    setContentOffset(at + point * scale - anchor);
    if (rescaled)
        emit didZoom();
}

void ScrollView::placeZoomView()
{
    if (!zoomView_ || !stage_)
        return;
    const bool zoomed = std::abs(zoomScale_ - 1.0) > 1e-9;
    if (zoomed && !stage_->held()) {
        // Focus inside the view is noted before hold takes it; afterwards the stage takes focus
        // and then the same widget does, so keys still reach it through the scene.
        QWidget* focus = QApplication::focusWidget();
        const bool hadFocus = focus && zoomView_->isAncestorOf(focus);
        stage_->hold(zoomView_);
        stage_->show();
        if (hadFocus) {
            stage_->setFocus();
            focus->setFocus();
        }
    } else if (!zoomed && stage_->held()) {
        // The focus widget and the frame are read while the stage still holds the view, since
        // release hides it and drops its parent; the view goes back into the content at that
        // unscaled frame.
        QWidget* focus = stage_->hasFocus() ? zoomView_->focusWidget() : nullptr;
        const QRect frame = zoomView_->geometry();
        QWidget* view = stage_->release();
        stage_->hide();
        view->setParent(content_);
        view->setGeometry(frame);
        view->show();
        // Above what the content holds besides it, as it was shown in the stage.
        view->raise();
        if (focus)
            focus->setFocus();
    }
    // Every call while held frames the scene at the scale and lays the stage over the zoomed
    // frame, above the content's other children; toAlignedRect rounds outward to whole pixels.
    if (stage_->held()) {
        stage_->frameHeld(zoomScale_);
        stage_->setGeometry(zoomedViewFrame().toAlignedRect());
        stage_->raise();
    }
}

void ScrollView::layoutContent()
{
    // Example: content 300×200 at scale 2 is 600×400; a zoomed view at (500,0) of 100×100 makes
    // the union 700×400. Ceil keeps fractional edges inside.
    QRectF area(QPointF(0, 0), contentSize_ * zoomScale_);
    // The zoomed view shows wholly, also where it stands beyond the content size.
    if (zoomView_)
        area |= zoomedViewFrame();
    content_->resize(int(std::ceil(area.right())), int(std::ceil(area.bottom())));
}

bool ScrollView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == touchWindow_) {
        switch (event->type()) {
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
            followPinch(*static_cast<QTouchEvent*>(event));
            break;
        default:
            break;
        }
        // The window's touches are only read for a pinch and always passed on, so the widgets
        // under them still get them.
        return false;
    }
    // A move or resize of the zoomed view, in the content or in the stage, frames the stage again
    // and sizes the content.
    if (watched == zoomView_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        placeZoomView();
        layoutContent();
    }
    return QScrollArea::eventFilter(watched, event);
}

void ScrollView::showEvent(QShowEvent* event)
{
    QScrollArea::showEvent(event);
    // The window that shows this view may differ once it is shown, so it is looked up again.
    watchWindowTouches();
}

void ScrollView::watchWindowTouches()
{
    // Inside a stage (a window not at one point per pixel) the touches come to the window that shows it.
    QWindow* window = zoomView_ ? nativeWindowOf(this) : nullptr;
    // The same window keeps its one filter instead of a second.
    if (window == touchWindow_)
        return;
    if (touchWindow_)
        touchWindow_->removeEventFilter(this);
    touchWindow_ = window;
    if (window)
        window->installEventFilter(this);
}

void ScrollView::followPinch(const QTouchEvent& touches)
{
    constexpr double kPinchSlop = 10; // points the fingers' distance changes before zooming starts
    if (touches.type() == QEvent::TouchEnd || touches.type() == QEvent::TouchCancel) {
        pinch_ = {};
        return;
    }
    // The fingers in the viewport's points, wherever and at what scale the window shows it.
    std::vector<QPointF> down;
    for (const QEventPoint& p : touches.points())
        if (p.state() != QEventPoint::Released)
            down.push_back(mapFromGlobalThroughStages(viewport(), p.globalPosition()));
    // Anything but exactly two fingers down, or no visible zoomed view, drops the pinch, so a
    // third finger starts it over.
    if (down.size() != 2 || !zoomView_ || !isVisible()) {
        pinch_ = {};
        return;
    }
    const double distance = QLineF(down[0], down[1]).length();
    const QPoint centre = ((down[0] + down[1]) / 2).toPoint();
    // The first event with two fingers only records the distance, the scale and the view point
    // under their centre.
    if (!pinch_.tracking) {
        // Only fingers on this view, not on something laid over it.
        QWidget* under = window()->childAt(viewport()->mapTo(window(), centre));
        // A zero distance is refused because later steps divide by startDistance.
        if (!under || !isAncestorOf(under) || distance <= 0)
            return;
        pinch_ = Pinch{true, false, distance, zoomScale_,
                       (contentOffset() + centre - origin(zoomView_)) / zoomScale_};
        return;
    }
    // Nothing zooms until the distance moves 10 points from the start; once zooming, each step
    // follows. Example: 100 points at scale 1, now 150, asks for scale 1.5 before clamping.
    if (!pinch_.zooming && std::abs(distance - pinch_.startDistance) < kPinchSlop)
        return;
    pinch_.zooming = true;
    // A running animated zoom is stopped so it does not fight the fingers.
    stopZoomAnimation();
    // The point that was under the fingers stays under them as they spread and move.
    zoomTo(pinch_.startScale * distance / pinch_.startDistance, centre, pinch_.viewPoint);
}

bool ScrollView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::NativeGesture && zoomView_) {
        auto* gesture = static_cast<QNativeGestureEvent*>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            stopZoomAnimation();
            // The gesture's value is a relative change: 0.1 zooms by 1.1 around the gesture's
            // position.
            zoomTo(zoomScale_ * (1.0 + gesture->value()), gesture->position());
            return true;
        }
    }
    return QScrollArea::viewportEvent(event);
}

void ScrollView::wheelEvent(QWheelEvent* event)
{
    if (zoomView_ && (event->modifiers() & Qt::ControlModifier)) {
        stopZoomAnimation();
        // angleDelta counts 120 per notch; two notches up multiply by 1.1² = 1.21, one down
        // divides by 1.1. The position is mapped into the viewport because zoomTo's anchor is a
        // viewport point.
        const double notches = event->angleDelta().y() / 120.0;
        zoomTo(zoomScale_ * std::pow(kWheelZoomStep, notches), viewport()->mapFrom(this, event->position()));
        event->accept();
        return;
    }
    // Ctrl zoom comes before the swipe and the swipe before the scroll gate, so both work while
    // scrolling is off.
    if (followSwipe(*event)) {
        event->accept();
        return;
    }
    if (!scrollEnabled_ && !wheelAlwaysScrolls_) {
        event->ignore();
        return;
    }
    // A strip that only moves sideways takes the ordinary (vertical) wheel as sideways movement.
    if (verticalScrollBar()->maximum() == 0 && horizontalScrollBar()->maximum() > 0 && event->angleDelta().x() == 0) {
        QScrollBar* bar = horizontalScrollBar();
        // 60 points a notch of a wheel; a touchpad gives its own distance.
        const int step = event->pixelDelta().isNull() ? event->angleDelta().y() / 2 : event->pixelDelta().y();
        bar->setValue(bar->value() - step);
        event->accept();
        return;
    }
    QScrollArea::wheelEvent(event);
}

bool ScrollView::followSwipe(const QWheelEvent& event)
{
    // Answers true when the event is taken as a swipe, so the wheel handler scrolls nothing.
    if (event.phase() == Qt::ScrollBegin) {
        swipeDistance_ = 0;
        swiped_ = false;
    }
    // Pixels of a touchpad; a wheel's notch counts as 120 of them.
    const QPointF step = event.pixelDelta().isNull() ? QPointF(event.angleDelta()) : QPointF(event.pixelDelta());
    const bool sideways = std::abs(step.x()) > std::abs(step.y());
    const bool canPan = horizontalScrollBar()->maximum() > 0;
    const bool ends = event.phase() == Qt::ScrollEnd;
    // The glide after the fingers left belongs to the gesture that is over: it turns nothing.
    if (event.phase() == Qt::ScrollMomentum && sideways && !canPan)
        return true;
    // Vertical steps, or content that can pan sideways, go to scrolling; an end still resets the
    // count.
    if (!sideways || canPan) {
        if (ends) {
            swipeDistance_ = 0;
            swiped_ = false;
        }
        return false;
    }
    // Example: sideways steps of −25, −25 and −15 reach −65, past 60, and emit +1 once; swiped_
    // holds off more until the gesture resets.
    swipeDistance_ += step.x();
    if (!swiped_ && std::abs(swipeDistance_) >= kSwipeDistance) {
        swiped_ = true;
        emit horizontalSwipe(swipeDistance_ < 0 ? 1 : -1);
    }
    // Each sideways step restarts the quiet timer; a wheel without scroll phases never sends
    // ScrollEnd and ends its gesture only by this timeout.
    swipeQuiet_.cancelAll();
    if (ends) {
        swipeDistance_ = 0;
        swiped_ = false;
    } else {
        swipeQuiet_.after(kSwipeQuietSeconds, [this] {
            swipeDistance_ = 0;
            swiped_ = false;
        });
    }
    return true;
}

void ScrollView::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    placeIndicators();
}

void ScrollView::placeIndicators()
{
    const int w = width();
    const int h = height();
    // An indicator shows only while its direction is wanted, scrolling is on and its bar has a
    // range; with both shown each stops short of the shared corner. Example: 400×300 gives
    // horizontal (0,293) 393×7 and vertical (393,0) 7×293.
    const bool horizontal = showsHorizontal_ && scrollEnabled_ && horizontalScrollBar()->maximum() > 0;
    const bool vertical = showsVertical_ && scrollEnabled_ && verticalScrollBar()->maximum() > 0;
    // Made when first shown: a styled bar is costly to make, and most views never scroll both ways.
    const auto place = [this](QScrollBar*& indicator, Qt::Orientation orientation, QScrollBar* source, bool shown,
                              const QRect& frame) {
        if (shown && !indicator)
            indicator = makeIndicator(orientation, source, indicatorStyle_, this);
        // Never needed yet, so there is nothing to place.
        if (!indicator)
            return;
        indicator->setGeometry(frame);
        // Range, page step and value are copied now too, since the connections carry only later
        // changes.
        indicator->setRange(source->minimum(), source->maximum());
        indicator->setPageStep(source->pageStep());
        indicator->setValue(source->value());
        indicator->setVisible(shown);
        indicator->raise();
    };
    constexpr int k = ScrollView::kIndicatorThickness;
    place(horizontalIndicator_, Qt::Horizontal, horizontalScrollBar(), horizontal,
          QRect(0, h - k, w - (vertical ? k : 0), k));
    place(verticalIndicator_, Qt::Vertical, verticalScrollBar(), vertical, QRect(w - k, 0, k, h - (horizontal ? k : 0)));
}

} // namespace kit::ui
