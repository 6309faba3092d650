#include "ink/draw_view/draw_view.h"

#include "kit/foundation/user_defaults.h"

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

constexpr std::int64_t kMouseId = -1;
constexpr std::int64_t kPenId = -2;

double seconds(quint64 milliseconds) { return static_cast<double>(milliseconds) / 1000.0; }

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
    return !defaults.contains(key) || defaults.integerForKey(key) == 1;
}

float contactRadiusMillimetres(double diameterPoints, double pointsPerInch)
{
    if (!std::isfinite(pointsPerInch) || pointsPerInch <= 0)
        pointsPerInch = 96.0;
    return static_cast<float>(diameterPoints / 2.0 / pointsPerInch * 25.4);
}

DrawView::DrawView(const QRect& frame, const InkState& state, QWidget* parent, double pixelRatio) : QWidget(parent)
{
    // The canvas exists before the first geometry change can reach resizeEvent.
    canvas_ = std::make_unique<InkCanvas>(state, frame.width(), frame.height(),
                                          canvasScaleFor(pixelRatio > 0 ? pixelRatio : devicePixelRatioF()));
    canvas_->setPresentHandler([this](const kit::gl::SurfaceView&, const kit::gl::PixelRect& dirty) { surfacePresented(dirty); });

    setGeometry(frame);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_AcceptTouchEvents);
    setAutoFillBackground(false);
    setUserInteractionEnabled(false);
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
    setAttribute(Qt::WA_TransparentForMouseEvents, !enabled);
}

bool DrawView::isUserInteractionEnabled() const
{
    return !testAttribute(Qt::WA_TransparentForMouseEvents);
}

void DrawView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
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
    if (s != devicePixelRatioF())
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const QRect& r : event->region()) {
        const QRectF source(r.x() * s, r.y() * s, r.width() * s, r.height() * s);
        painter.drawImage(QRectF(r), image, source);
    }
}

// --- Input --------------------------------------------------------------------------------------

void DrawView::mousePressEvent(QMouseEvent* event)
{
    // Touch and tablet input reaches the canvas as itself; their mouse copies are dropped.
    if (event->source() != Qt::MouseEventNotSynthesized || event->button() != Qt::LeftButton)
        return;
    InkTouch t{kMouseId, InkTouch::Device::Mouse, event->position().x(), event->position().y(), 0, seconds(event->timestamp()), -1};
    canvas_->endStroke(kMouseId); // a press while its stroke is on: the release was lost
    canvas_->touchesBegan(one(t));
}

void DrawView::mouseMoveEvent(QMouseEvent* event)
{
    if (event->source() != Qt::MouseEventNotSynthesized || !(event->buttons() & Qt::LeftButton))
        return;
    InkTouch t{kMouseId, InkTouch::Device::Mouse, event->position().x(), event->position().y(), 0, seconds(event->timestamp()), -1};
    canvas_->touchesMoved(one(t));
}

void DrawView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->source() != Qt::MouseEventNotSynthesized || event->button() != Qt::LeftButton)
        return;
    InkTouch t{kMouseId, InkTouch::Device::Mouse, event->position().x(), event->position().y(), 0, seconds(event->timestamp()), -1};
    canvas_->touchesEnded(one(t));
}

void DrawView::tabletEvent(QTabletEvent* event)
{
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
    if (touches.empty())
        return;
    // The pressure goes with its own event, also when the canvas holds the stroke for the page's
    // ink (the canvas owns what it holds, so it is there when this runs).
    canvas_->whenReadyForDrawing([canvas = canvas_.get(), touches, type = event->type(), pressure = stylusPressure_] {
        if (pressure)
            canvas->setLastPressure(touches.front().pressure);
        switch (type) {
        case QEvent::TabletPress:
            canvas->endStroke(kPenId); // the last release was lost
            canvas->touchesBegan(touches);
            break;
        case QEvent::TabletMove:
            canvas->touchesMoved(touches);
            break;
        case QEvent::TabletRelease:
            canvas->touchesEnded(touches);
            break;
        default:
            break;
        }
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
        const double pointsPerInch = shown ? shown->physicalDotsPerInch() / shown->devicePixelRatio() : 0.0;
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
        if (event->type() == QEvent::TouchCancel) {
            canvas_->touchesCancelled(touches);
        } else {
            // No finger was down before a TouchBegin: a finger stroke still on lost its release.
            if (event->type() == QEvent::TouchBegin)
                canvas_->touchesCancelled({});
            if (began)
                canvas_->touchesBegan(touches);
            if (moved)
                canvas_->touchesMoved(touches);
            if (ended)
                canvas_->touchesEnded(touches);
        }
        event->accept();
        return true;
    }
    default:
        return QWidget::event(event);
    }
}

} // namespace ink
