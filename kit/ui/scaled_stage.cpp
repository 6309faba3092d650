#include "kit/ui/scaled_stage.h"

#include <QApplication>
#include <QGraphicsProxyWidget>
#include <QMouseEvent>
#include <QGraphicsScene>
#include <QLineEdit>
#include <QPointer>
#include <QTabletEvent>
#include <QTouchEvent>
#include <QWheelEvent>

#include <memory>
#include <vector>

namespace kit::ui {

namespace {
// The widget under point (in root's coordinates) that takes this kind of input first, and the
// parents after it, up to root. Guarded: a widget offered the input may take its parents away.
std::vector<QPointer<QWidget>> receiversAt(QWidget* root, QPointF point)
{
    std::vector<QPointer<QWidget>> chain;
    QWidget* w = root->childAt(point.toPoint());
    for (; w && w != root; w = w->parentWidget())
        chain.emplace_back(w);
    chain.emplace_back(root);
    return chain;
}

bool isMouseEvent(QEvent::Type type)
{
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease
           || type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove;
}

// Qt's proxy hands a mouse event to the widget under the pointer (or to the one the button went
// down on) and, once the widget is done with it, goes on with a plain pointer to that widget. A
// widget that goes in its own handler (a bar rebuilt by its own button, a list closed by its own
// row, an alert's button) leaves the proxy writing through freed memory. So what the proxy sends
// into the held view is held back here and delivered when the proxy and the scene are done with
// the event: then nothing on the way holds the widget but a guarded pointer, as when the desktop
// delivers to a widget of a window directly.
class MouseHeldBack : public QObject {
public:
    // Takes what goes to root or into it, and to pressed (the widget the button went down on,
    // which its press may have taken out of root).
    MouseHeldBack(QWidget* root, QWidget* pressed)
        : root_(root)
        , pressed_(pressed)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~MouseHeldBack() override { QCoreApplication::instance()->removeEventFilter(this); }
    MouseHeldBack(const MouseHeldBack&) = delete;
    MouseHeldBack& operator=(const MouseHeldBack&) = delete;

    // The widget the first event held back was for (null: none, or gone).
    QWidget* receiver() const { return held_.empty() ? nullptr : held_.front().receiver.data(); }

    void deliver()
    {
        QCoreApplication::instance()->removeEventFilter(this);
        for (Held& h : held_) {
            // As it came from the desktop (a copy keeps that mark), so that a click still gives
            // the keys to what it lands on: sendEvent would make it the program's own event.
            if (h.receiver)
                QCoreApplication::instance()->notify(h.receiver, h.event.get());
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!isMouseEvent(event->type()) || !watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        const bool ours = root_ && (widget == root_ || root_->isAncestorOf(widget));
        if (!ours && (!pressed_ || widget != pressed_))
            return false;
        held_.push_back({widget, std::unique_ptr<QMouseEvent>(static_cast<QMouseEvent*>(event)->clone())});
        // Taken, as a widget of a window takes it: the proxy keeps the widget as the one the
        // button went down on, and the event goes no further up for now.
        event->accept();
        return true;
    }

private:
    struct Held {
        QPointer<QWidget> receiver;
        std::unique_ptr<QMouseEvent> event;
    };
    QPointer<QWidget> root_;
    QPointer<QWidget> pressed_;
    std::vector<Held> held_;
};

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
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        if (held())
            return handMouse(static_cast<QMouseEvent*>(event));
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
    for (const QPointer<QWidget>& w : receiversAt(root, at)) {
        if (w && send(w)) {
            if (event->type() == QEvent::TabletPress)
                tabletTarget_ = w;
            event->accept();
            return true;
        }
    }
    return false; // taken as mouse input
}

bool ScaledStage::handMouse(QMouseEvent* event)
{
    MouseHeldBack heldBack(held(), pressedOn_);
    const bool taken = QGraphicsView::viewportEvent(event);
    const QPointer<ScaledStage> self(this);
    heldBack.deliver();
    // The handler may have taken the stage away with the rest.
    if (!self)
        return taken;
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
        pressedOn_ = heldBack.receiver();
    else if (event->type() == QEvent::MouseButtonRelease && event->buttons() == Qt::NoButton)
        pressedOn_ = nullptr;
    return taken;
}

void ScaledStage::handWheel(QWheelEvent* event)
{
    // Handed on whole: the scene would keep only one direction of a sideways-and-down touchpad
    // step, and neither its phase nor its pixels.
    QWidget* root = held();
    const QPointF at = toHeld(event->position());
    for (const QPointer<QWidget>& w : receiversAt(root, at)) {
        if (!w)
            continue;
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
    for (const QPointer<QWidget>& w : receiversAt(root, toHeld(event->points().front().position()))) {
        if (!w || !w->testAttribute(Qt::WA_AcceptTouchEvents))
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
