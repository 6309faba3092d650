/*
 * Turns Qt mouse, tablet and touch events into lists of sanitized InkTouch values and hands them
 * to the InkCanvas this view owns, and copies the canvas surface to the screen. Every input path
 * goes through deliver. It passes touches on at once, or queues them in heldForTurn_ while the
 * window turns or while older input is still queued, storing desktop positions and mapping them
 * back when the queue is run. A press of any kind first calls watchTurns, so a later orientation
 * change ends the stroke under way. The surface side runs in a loop: each canvas present calls
 * surfacePresented, which schedules a repaint of just that rectangle, and paintEvent then draws it
 * from the surface memory.
 */
#include "ink/draw_view/draw_view.h"

#include "kit/foundation/user_defaults.h"
#include "kit/ui/scaled_stage.h"
#include "kit/ui/window.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTabletEvent>
#include <QTouchEvent>

#include <algorithm>
#include <cmath>

namespace ink {

namespace {

// Fixed ids for the two single-pointer devices, so endStroke(id) ends only the mouse's stroke or
// only the pen's.
constexpr std::int64_t kMouseId = -1;
constexpr std::int64_t kPenId = -2;

// Qt timestamps are milliseconds; 1500 becomes 1.5 seconds.
double seconds(quint64 milliseconds) { return static_cast<double>(milliseconds) / 1000.0; }

// A list of zero or one touch: a touch that sanitizeTouch refuses gives an empty list.
InkTouches one(const InkTouch& raw)
{
    InkTouches touches;
    if (auto t = sanitizeTouch(raw))
        touches.push_back(*t);
    return touches;
}

} // namespace

bool stylusSettingOn(const kit::UserDefaults& defaults)
{
    const QString key = QStringLiteral("JaJaStylus");
    // A missing key reads as on and a stored 1 as on; any other stored value, 0 or 2 alike, reads
    // as off.
    return !defaults.contains(key) || defaults.integerForKey(key) == 1;
}

float contactRadiusMillimetres(double diameterPoints, double pointsPerInch)
{
    if (!std::isfinite(pointsPerInch) || pointsPerInch <= 0)
        pointsPerInch = 96.0;
    // Radius, not diameter: 20 points at 96 points per inch gives 10 / 96 x 25.4 = 2.65 mm.
    return static_cast<float>(diameterPoints / 2.0 / pointsPerInch * 25.4);
}

DrawView::DrawView(const QRect& frame, const InkState& state, QWidget* parent, double pixelRatio) : QWidget(parent)
{
    // The canvas exists before the first geometry change can reach resizeEvent.
    canvas_ = std::make_unique<InkCanvas>(state, frame.width(), frame.height(),
                                          canvasScaleFor(pixelRatio > 0 ? pixelRatio : devicePixelRatioF()));
    // canvas_ is owned by this view, so the handler that captures this never outlives it.
    canvas_->setPresentHandler([this](const kit::gl::SurfaceView&, const kit::gl::PixelRect& dirty) { surfacePresented(dirty); });

    setGeometry(frame);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_AcceptTouchEvents);
    setAutoFillBackground(false);
    setUserInteractionEnabled(false);
    // Read once, here; no other code in this file reads the setting again.
    stylusPressure_ = stylusSettingOn(kit::UserDefaults::standard());
}

DrawView::~DrawView() = default;

void DrawView::erase() { canvas_->erase(); }
void DrawView::eraseNoUndo() { canvas_->eraseNoUndo(); }
void DrawView::imageToContext() { canvas_->imageToContext(); }
QImage DrawView::snapshot() { return canvas_->snapshot(); }
void DrawView::readPixels() { canvas_->readPixels(); }
void DrawView::drawPixels() { canvas_->drawPixels(); }
void DrawView::clearUndo() { canvas_->clearUndo(); }
void DrawView::checkUndo() { canvas_->checkUndo(); }
void DrawView::updateColor() { canvas_->updateColor(); }
void DrawView::eraser() { canvas_->eraser(); }
void DrawView::setBrushColorWithRed(float red, float green, float blue) { canvas_->setBrushColorWithRed(red, green, blue); }

void DrawView::setUserInteractionEnabled(bool enabled)
{
    // A view that ignores mouse events lets clicks through to whatever lies under it.
    setAttribute(Qt::WA_TransparentForMouseEvents, !enabled);
}

bool DrawView::isUserInteractionEnabled() const
{
    return !testAttribute(Qt::WA_TransparentForMouseEvents);
}

void DrawView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The frame size must be set before layoutSubviews, which compares the backing size it gives
    // with the current surface to decide whether to rebuild.
    canvas_->setFrameSize(width(), height());
    canvas_->layoutSubviews();
}

void DrawView::surfacePresented(const kit::gl::PixelRect& dirty)
{
    if (dirty.isEmpty())
        return;
    // Surface pixels to widget points, widened to whole points.
    const double s = canvas_->canvasScale();
    const int x0 = static_cast<int>(std::floor(dirty.x / s));
    const int y0 = static_cast<int>(std::floor(dirty.y / s));
    // At scale 2.14, dirty x = 10 and width 5 give floor(4.67) = 4 and ceil(7.01) = 8, so the
    // repaint covers 4 points from x = 4.
    const int x1 = static_cast<int>(std::ceil((dirty.x + dirty.width) / s));
    const int y1 = static_cast<int>(std::ceil((dirty.y + dirty.height) / s));
    update(QRect(x0, y0, x1 - x0, y1 - y0));
}

void DrawView::paintEvent(QPaintEvent* event)
{
    const kit::gl::SurfaceView surface = canvas_->context().colorSurface();
    if (!surface.pixels || surface.width <= 0 || surface.height <= 0)
        return;
    // A view of the surface's own memory: nothing is copied but the painted rectangle.
    const QImage image(surface.pixels, surface.width, surface.height, surface.bytesPerRow,
                       QImage::Format_RGBA8888_Premultiplied);
    const double s = canvas_->canvasScale();
    QPainter painter(this);
    // A surface scale that differs from the screen's pixel ratio means resampling, so filtering
    // smooths it.
    if (s != devicePixelRatioF())
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const QRect& r : event->region()) {
        // Each region rectangle is in widget points; the matching surface rectangle is the same
        // one times the scale.
        const QRectF source(r.x() * s, r.y() * s, r.width() * s, r.height() * s);
        painter.drawImage(QRectF(r), image, source);
    }
}

// --- Input --------------------------------------------------------------------------------------

void DrawView::deliver(InkTouches touches, std::function<void(const InkTouches&)> deliver)
{
    auto* window = qobject_cast<kit::ui::Window*>(kit::ui::topLevelShowing(this));
    const bool turning = window && window->isTurning();
    // Input that comes after a turn, while older input is still queued, joins the queue so that
    // the canvas receives everything in order.
    if (!turning && heldForTurn_.empty())
        return deliver(touches);
    for (InkTouch& t : touches) {
        const QPointF desk = kit::ui::mapToGlobalThroughStages(this, QPointF(t.x, t.y));
        t.x = desk.x();
        t.y = desk.y();
    }
    heldForTurn_.push_back([this, touches, deliver = std::move(deliver)]() mutable {
        for (InkTouch& t : touches) {
            const QPointF p = kit::ui::mapFromGlobalThroughStages(this, QPointF(t.x, t.y));
            t.x = p.x();
            t.y = p.y();
        }
        deliver(touches);
    });
    // UniqueConnection keeps one connection however many inputs are held during a single turn.
    if (turning)
        connect(window, &kit::ui::Window::turnEnded, this, &DrawView::deliverHeldInput, Qt::UniqueConnection);
    else
        deliverHeldInput();
}

void DrawView::deliverHeldInput()
{
    // The queue is swapped out before it runs, so it is empty while each held input runs.
    for (auto& input : std::exchange(heldForTurn_, {}))
        input();
}

void DrawView::watchTurns()
{
    // Called on every press; UniqueConnection stops repeated presses from adding duplicate
    // connections.
    if (auto* window = qobject_cast<kit::ui::Window*>(kit::ui::topLevelShowing(this)))
        connect(window, &kit::ui::Window::orientationChanged, this, &DrawView::endStrokeAtTurn, Qt::UniqueConnection);
}

void DrawView::endStrokeAtTurn()
{
    // What comes of the contact after the turn draws nothing: only a new press starts a stroke.
    if (canvas_->strokeActive() && canvas_->touch())
        canvas_->endStroke(*canvas_->touch());
}

void DrawView::mousePressEvent(QMouseEvent* event)
{
    // Touch and tablet input reaches the canvas as itself; their mouse copies are dropped.
    if (event->source() != Qt::MouseEventNotSynthesized || event->button() != Qt::LeftButton)
        return;
    // Radius 0 and pressure -1: a mouse has no contact size and no pressure.
    InkTouch t{kMouseId, InkTouch::Device::Mouse, event->position().x(), event->position().y(), 0, seconds(event->timestamp()), -1};
    watchTurns();
    deliver(one(t), [canvas = canvas_.get()](const InkTouches& touches) {
        canvas->endStroke(kMouseId); // a press while its stroke is on: the release was lost
        canvas->touchesBegan(touches);
    });
}

void DrawView::mouseMoveEvent(QMouseEvent* event)
{
    // On a move, button() is NoButton, so the held buttons are tested instead.
    if (event->source() != Qt::MouseEventNotSynthesized || !(event->buttons() & Qt::LeftButton))
        return;
    InkTouch t{kMouseId, InkTouch::Device::Mouse, event->position().x(), event->position().y(), 0, seconds(event->timestamp()), -1};
    deliver(one(t), [canvas = canvas_.get()](const InkTouches& touches) { canvas->touchesMoved(touches); });
}

void DrawView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->source() != Qt::MouseEventNotSynthesized || event->button() != Qt::LeftButton)
        return;
    InkTouch t{kMouseId, InkTouch::Device::Mouse, event->position().x(), event->position().y(), 0, seconds(event->timestamp()), -1};
    deliver(one(t), [canvas = canvas_.get()](const InkTouches& touches) { canvas->touchesEnded(touches); });
}

void DrawView::tabletEvent(QTabletEvent* event)
{
    // An accepted tablet event is not turned into a mouse event by Qt; the mouse handlers also
    // drop synthesized events.
    event->accept();
    // Only the pen's tip draws: a barrel button pressed or let go is no stroke, and neither is a
    // pen hovering or moving with only a barrel button held.
    const bool tip = event->type() == QEvent::TabletMove ? bool(event->buttons() & Qt::LeftButton)
                                                         : event->button() == Qt::LeftButton;
    if (!tip)
        return;
    const InkTouch raw{kPenId, InkTouch::Device::Pen, event->position().x(), event->position().y(), 0,
                       seconds(event->timestamp()), static_cast<float>(event->pressure())};
    const InkTouches touches = one(raw);
    // A refused sample returns before watchTurns, so it neither draws nor watches for turns.
    if (touches.empty())
        return;
    if (event->type() == QEvent::TabletPress)
        watchTurns();
    // The pressure goes with its own event, also when the canvas holds the stroke for the page's
    // ink (the canvas owns what it holds, so it is there when this runs).
    auto draw = [canvas = canvas_.get(), type = event->type(), pressure = stylusPressure_](const InkTouches& at) {
        if (pressure)
            canvas->setLastPressure(at.front().pressure);
        switch (type) {
        case QEvent::TabletPress:
            canvas->endStroke(kPenId); // the last release was lost
            canvas->touchesBegan(at);
            break;
        case QEvent::TabletMove:
            canvas->touchesMoved(at);
            break;
        case QEvent::TabletRelease:
            canvas->touchesEnded(at);
            break;
        default:
            break;
        }
    };
    // Two possible waits, one inside the other: first for the window's turn, then for the canvas
    // to be ready. The pressure is set just before that event's own touch call, so each held
    // sample draws with its own pressure.
    deliver(touches, [canvas = canvas_.get(), draw](const InkTouches& at) {
        canvas->whenReadyForDrawing([draw, at] { draw(at); });
    });
}

bool DrawView::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel: {
        auto* te = static_cast<QTouchEvent*>(event);
        InkTouches touches;
        bool began = false, moved = false, ended = false;
        // Touchscreens report contact sizes in points; the palm test's limits are sizes on the glass.
        const QScreen* shown = screen();
        // Physical dots per inch over the pixel ratio gives points per inch, so 192 dpi at ratio 2
        // gives 96. With no screen the value is 0, which contactRadiusMillimetres treats as 96.
        const double pointsPerInch = shown ? shown->physicalDotsPerInch() / shown->devicePixelRatio() : 0.0;
        // Every point in the event goes into the list, stationary ones included; only the states
        // set the flags. One event can set several flags, and the lambda then calls began, moved
        // and ended in that order with the whole list.
        for (const QEventPoint& p : te->points()) {
            const QSizeF d = p.ellipseDiameters();
            InkTouch raw{p.id(), InkTouch::Device::Finger, p.position().x(), p.position().y(),
                         contactRadiusMillimetres(std::max(d.width(), d.height()), pointsPerInch),
                         seconds(p.timestamp()), -1};
            if (auto t = sanitizeTouch(raw))
                touches.push_back(*t);
            began |= p.state() == QEventPoint::Pressed;
            moved |= p.state() == QEventPoint::Updated;
            ended |= p.state() == QEventPoint::Released;
        }
        if (began)
            watchTurns();
        deliver(touches, [canvas = canvas_.get(), type = event->type(), began, moved, ended](const InkTouches& touches) {
            if (type == QEvent::TouchCancel) {
                canvas->touchesCancelled(touches);
                return;
            }
            // No finger was down before a TouchBegin: a finger stroke still on lost its release.
            if (type == QEvent::TouchBegin)
                canvas->touchesCancelled({});
            if (began)
                canvas->touchesBegan(touches);
            if (moved)
                canvas->touchesMoved(touches);
            if (ended)
                canvas->touchesEnded(touches);
        });
        // Accepting the event, TouchBegin included, keeps the rest of the touch sequence coming to
        // this widget.
        event->accept();
        return true;
    }
    default:
        return QWidget::event(event);
    }
}

} // namespace ink
