#include "kit/ui/scaled_stage.h"

#include <QApplication>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QLineEdit>
#include <QPointer>
#include <QTabletEvent>
#include <QTouchEvent>
#include <QWheelEvent>

#include <vector>

namespace kit::ui {

namespace {
// The widget under point (in root's coordinates) that takes this kind of input first, and the
// parents after it, up to root.
std::vector<QWidget*> receiversAt(QWidget* root, QPointF point)
{
    std::vector<QWidget*> chain;
    QWidget* w = root->childAt(point.toPoint());
    for (; w && w != root; w = w->parentWidget())
        chain.push_back(w);
    chain.push_back(root);
    return chain;
}

// A line edit loses its selection with the keys when its window hides it; moved into or out of
// the stage, the field with the keys keeps what was selected in it, as a proposed name.
class KeepSelection {
public:
    explicit KeepSelection(const QWidget* view)
    {
        field_ = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        if (!field_ || !view->isAncestorOf(field_) || !field_->hasSelectedText()) {
            field_ = nullptr;
            return;
        }
        start_ = field_->selectionStart();
        length_ = field_->selectionLength();
        cursorAtStart_ = field_->cursorPosition() == start_;
    }
    ~KeepSelection()
    {
        if (!field_ || field_->hasSelectedText())
            return;
        // setSelection leaves the cursor at its far end: from the end back to the start when the
        // cursor was at the start.
        if (cursorAtStart_)
            field_->setSelection(start_ + length_, -length_);
        else
            field_->setSelection(start_, length_);
    }
    KeepSelection(const KeepSelection&) = delete;
    KeepSelection& operator=(const KeepSelection&) = delete;

private:
    QPointer<QLineEdit> field_;
    int start_ = 0;
    int length_ = 0;
    bool cursorAtStart_ = false;
};
} // namespace

double effectivePixelRatio(const QWidget* view)
{
    double scale = 1.0;
    const QWidget* w = view;
    // Up through the stages: a view held in a stage has a proxy as its top level's stand-in.
    while (w) {
        const QWidget* top = w->window();
        QGraphicsProxyWidget* proxy = top->graphicsProxyWidget();
        const QList<QGraphicsView*> views = proxy && proxy->scene() ? proxy->scene()->views() : QList<QGraphicsView*>{};
        if (views.isEmpty())
            return scale * top->devicePixelRatioF();
        scale *= views.front()->transform().m11();
        w = views.front();
    }
    return scale;
}

namespace {
// The stage that shows view's top level, with the proxy standing in for it there.
QGraphicsView* stageShowing(const QWidget* view, QGraphicsProxyWidget** proxyOut = nullptr)
{
    QGraphicsProxyWidget* proxy = view->window()->graphicsProxyWidget();
    if (proxyOut)
        *proxyOut = proxy;
    if (!proxy || !proxy->scene() || proxy->scene()->views().isEmpty())
        return nullptr;
    return proxy->scene()->views().front();
}
} // namespace

QWidget* topLevelShowing(const QWidget* view)
{
    if (!view)
        return nullptr;
    if (QGraphicsView* stage = stageShowing(view))
        return topLevelShowing(stage);
    return view->window();
}

QWindow* nativeWindowOf(const QWidget* view)
{
    QWidget* top = topLevelShowing(view);
    return top ? top->windowHandle() : nullptr;
}

QPointF mapFromGlobalThroughStages(const QWidget* view, QPointF global)
{
    QGraphicsProxyWidget* proxy = nullptr;
    QGraphicsView* stage = stageShowing(view, &proxy);
    if (!stage)
        return view->mapFromGlobal(global);
    const QPointF onStage = mapFromGlobalThroughStages(stage->viewport(), global);
    const QPointF inTop = proxy->mapFromScene(stage->mapToScene(QPoint(0, 0)) + onStage / stage->transform().m11());
    return view->mapFrom(view->window(), inTop);
}

QPointF mapToGlobalThroughStages(const QWidget* view, QPointF point)
{
    QGraphicsProxyWidget* proxy = nullptr;
    QGraphicsView* stage = stageShowing(view, &proxy);
    if (!stage)
        return view->mapToGlobal(point);
    const QPointF inScene = proxy->mapToScene(view->mapTo(view->window(), point));
    const QPointF onStage = (inScene - stage->mapToScene(QPoint(0, 0))) * stage->transform().m11();
    return mapToGlobalThroughStages(stage->viewport(), onStage);
}

ScaledStage::ScaledStage(QWidget* parent)
    : QGraphicsView(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setResizeAnchor(QGraphicsView::NoAnchor);
    setRenderHint(QPainter::SmoothPixmapTransform);
    setBackgroundBrush(Qt::NoBrush);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_AcceptTouchEvents);
    setScene(new QGraphicsScene(this));
    proxy_ = new QGraphicsProxyWidget();
    scene()->addItem(proxy_);
}

QWidget* ScaledStage::held() const
{
    return proxy_->widget();
}

void ScaledStage::hold(QWidget* view)
{
    const QRect frame = view->geometry();
    const KeepSelection selection(view);
    view->hide();
    view->setParent(nullptr);
    proxy_->setWidget(view);
    // Files dragged over the view reach whichever of its children takes them.
    proxy_->setAcceptDrops(true);
    view->setGeometry(frame);
    view->show();
    proxy_->show();
}

QWidget* ScaledStage::release()
{
    QWidget* view = proxy_->widget();
    if (!view)
        return nullptr;
    const KeepSelection selection(view);
    view->hide();
    proxy_->setWidget(nullptr);
    return view;
}

void ScaledStage::frameHeld(double scale)
{
    QWidget* view = held();
    if (!view)
        return;
    setSceneRect(QRectF(view->geometry()));
    setTransform(QTransform::fromScale(scale, scale));
}

bool ScaledStage::viewportEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
        if (handTablet(static_cast<QTabletEvent*>(event)))
            return true;
        break;
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        if (handTouch(static_cast<QTouchEvent*>(event)))
            return true;
        break;
    case QEvent::Wheel:
        if (held()) {
            handWheel(static_cast<QWheelEvent*>(event));
            return true;
        }
        break;
    default:
        break;
    }
    return QGraphicsView::viewportEvent(event);
}

QPointF ScaledStage::toHeld(QPointF viewportPoint) const
{
    return proxy_->mapFromScene(mapToScene(QPoint(0, 0)) + viewportPoint / transform().m11());
}

bool ScaledStage::handTablet(QTabletEvent* event)
{
    QWidget* root = held();
    if (!root)
        return false;
    const QPointF at = toHeld(event->position());
    auto send = [&](QWidget* w) {
        QTabletEvent mapped(event->type(), event->pointingDevice(), w->mapFrom(root, at), event->globalPosition(),
                            event->pressure(), event->xTilt(), event->yTilt(), event->tangentialPressure(),
                            event->rotation(), event->z(), event->modifiers(), event->button(), event->buttons());
        mapped.setTimestamp(event->timestamp());
        mapped.setAccepted(false);
        QCoreApplication::sendEvent(w, &mapped);
        return mapped.isAccepted();
    };
    // A pen that went down on a widget stays with it until it is lifted.
    if (tabletTarget_ && event->type() != QEvent::TabletPress) {
        QPointer<QWidget> target = tabletTarget_;
        if (event->type() == QEvent::TabletRelease)
            tabletTarget_ = nullptr;
        if (target)
            send(target);
        event->accept();
        return true;
    }
    for (QWidget* w : receiversAt(root, at)) {
        if (send(w)) {
            if (event->type() == QEvent::TabletPress)
                tabletTarget_ = w;
            event->accept();
            return true;
        }
    }
    return false; // taken as mouse input
}

void ScaledStage::handWheel(QWheelEvent* event)
{
    // Handed on whole: the scene would keep only one direction of a sideways-and-down touchpad
    // step, and neither its phase nor its pixels.
    QWidget* root = held();
    const QPointF at = toHeld(event->position());
    for (QWidget* w : receiversAt(root, at)) {
        QWheelEvent mapped(w->mapFrom(root, at), event->globalPosition(), event->pixelDelta(), event->angleDelta(),
                           event->buttons(), event->modifiers(), event->phase(), event->inverted(), event->source(),
                           event->pointingDevice());
        mapped.setTimestamp(event->timestamp());
        mapped.setAccepted(false);
        QCoreApplication::sendEvent(w, &mapped);
        if (mapped.isAccepted()) {
            event->accept();
            return;
        }
    }
    event->ignore();
}

bool ScaledStage::handTouch(QTouchEvent* event)
{
    QWidget* root = held();
    if (!root || event->points().isEmpty())
        return false;
    auto send = [&](QWidget* w) {
        QList<QEventPoint> points;
        // A finger's widget may have moved out from under the held view meanwhile (a zoomed page
        // goes into a stage of its own): it is then reached by the desktop's coordinates.
        const bool under = w == root || root->isAncestorOf(w);
        for (const QEventPoint& p : event->points())
            points.append(QEventPoint(p.id(), p.state(),
                                      under ? w->mapFrom(root, toHeld(p.position()))
                                            : mapFromGlobalThroughStages(w, p.globalPosition()),
                                      p.globalPosition()));
        QTouchEvent mapped(event->type(), event->pointingDevice(), event->modifiers(), points);
        mapped.setTimestamp(event->timestamp());
        mapped.setAccepted(false);
        QCoreApplication::sendEvent(w, &mapped);
        return mapped.isAccepted();
    };
    if (event->type() != QEvent::TouchBegin) {
        QPointer<QWidget> target = touchTarget_;
        if (!target)
            return false;
        if (event->type() == QEvent::TouchEnd || event->type() == QEvent::TouchCancel)
            touchTarget_ = nullptr;
        send(target);
        event->accept();
        return true;
    }
    touchTarget_ = nullptr;
    for (QWidget* w : receiversAt(root, toHeld(event->points().front().position()))) {
        if (!w->testAttribute(Qt::WA_AcceptTouchEvents))
            continue;
        if (send(w)) {
            touchTarget_ = w;
            event->accept();
            return true;
        }
    }
    return false; // taken as mouse input, or by a pinch followed elsewhere
}

} // namespace kit::ui
