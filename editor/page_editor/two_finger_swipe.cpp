/*
 * Recognises a two-finger sideways swipe from touch events and hands its direction to a callback.
 * The recognizer keeps the touches of the current sequence in its gesture object, keyed by id. On
 * every begin or update it passes them to twoFingerSwipe, and it finishes the gesture once that
 * rule gives a direction. The watcher grabs the gesture type on its host, filters the host's
 * gesture events and calls back on a finished one.
 */
#include "editor/page_editor/two_finger_swipe.h"

#include <QTouchEvent>
#include <QWidget>

#include <cmath>

namespace editor {

std::optional<SwipeDirection> twoFingerSwipe(const std::vector<SwipeTouch>& touches)
{
    // One, three or no touches give nothing.
    if (touches.size() != 2)
        return std::nullopt;
    int sign = 0;
    for (const SwipeTouch& t : touches) {
        const double dx = t.now.x() - t.start.x();
        const double dy = t.now.y() - t.start.y();
        // A NaN compares false with everything, so without this check it would slip past the
        // distance tests below.
        if (!std::isfinite(dx) || !std::isfinite(dy))
            return std::nullopt;
        // Example: dx 60, dy 25 passes (60 ≥ 50 and 60 ≥ 50); dx 60, dy 31 fails, because 60 < 62.
        if (std::abs(dx) < kMinimumSwipeDistance || std::abs(dx) < 2 * std::abs(dy))
            return std::nullopt;
        const int s = dx < 0 ? -1 : 1;
        // A zero sign means this is the first finger; the second must move the same way.
        if (sign != 0 && s != sign)
            return std::nullopt;
        sign = s;
    }
    // Here sign is -1 or 1, since both touches passed.
    return sign < 0 ? SwipeDirection::Left : SwipeDirection::Right;
}

namespace {
void startSequence(TwoFingerSwipeGesture* swipe)
{
    swipe->touches.clear();
    swipe->tooManyFingers = false;
    swipe->done = false;
}
} // namespace

QGesture* TwoFingerSwipeRecognizer::create(QObject* target)
{
    // Touch events reach a widget only when it takes them.
    if (auto* widget = qobject_cast<QWidget*>(target))
        widget->setAttribute(Qt::WA_AcceptTouchEvents);
    return new TwoFingerSwipeGesture;
}

QGestureRecognizer::Result TwoFingerSwipeRecognizer::recognize(QGesture* state, QObject* watched, QEvent* event)
{
    (void)watched;
    auto* swipe = static_cast<TwoFingerSwipeGesture*>(state);
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate: {
        // A new sequence drops the touches and flags of the one before.
        if (event->type() == QEvent::TouchBegin)
            startSequence(swipe);
        for (const QEventPoint& p : static_cast<QTouchEvent*>(event)->points()) {
            auto it = swipe->touches.find(p.id());
            if (it == swipe->touches.end()) {
                // Only fingers seen going down count.
                if (p.state() == QEventPoint::Pressed)
                    swipe->touches[p.id()] = SwipeTouch{p.globalPosition(), p.globalPosition()};
            } else {
                // start stays at the press position, so each distance is measured from where the
                // finger went down.
                it->second.now = p.globalPosition();
            }
        }
        // Touches are never removed during a sequence, so once a third finger is seen the flag
        // holds until the sequence ends, even if that finger lifts.
        if (swipe->touches.size() > 2)
            swipe->tooManyFingers = true;
        // A finished swipe keeps its fingers until they lift: one sequence gives one swipe.
        if (swipe->done)
            return Ignore;
        if (swipe->tooManyFingers)
            return CancelGesture;
        std::vector<SwipeTouch> touches;
        for (const auto& [id, touch] : swipe->touches)
            touches.push_back(touch);
        // The map yields the touches in id order; the rule needs no particular order.
        if (auto direction = twoFingerSwipe(touches)) {
            swipe->direction = *direction;
            swipe->done = true;
            return FinishGesture;
        }
        return MayBeGesture;
    }
    case QEvent::TouchEnd:
    case QEvent::TouchCancel: {
        // A sequence that never produced a swipe is cancelled when it ends; one that did has
        // already been reported.
        const bool wasDone = swipe->done;
        startSequence(swipe);
        return wasDone ? Ignore : CancelGesture;
    }
    default:
        return Ignore;
    }
}

Qt::GestureType TwoFingerSwipeRecognizer::type()
{
    // The application owns the recognizer from here on.
    static const Qt::GestureType registered = QGestureRecognizer::registerRecognizer(new TwoFingerSwipeRecognizer);
    // The static is initialised only on the first call, so every later call returns the same
    // registered type.
    return registered;
}

TwoFingerSwipeWatcher::TwoFingerSwipeWatcher(QWidget* host, std::function<void(SwipeDirection)> onSwipe)
    : QObject(host), onSwipe_(std::move(onSwipe))
{
    // Grabbing the type makes Qt run the recognizer for this host's touches; the filter below then
    // receives the resulting gesture events.
    host->grabGesture(TwoFingerSwipeRecognizer::type());
    host->installEventFilter(this);
}

bool TwoFingerSwipeWatcher::eventFilter(QObject* watched, QEvent* event)
{
    // Other events pass on unchanged.
    if (event->type() != QEvent::Gesture)
        return QObject::eventFilter(watched, event);
    auto* gestures = static_cast<QGestureEvent*>(event);
    auto* swipe = static_cast<TwoFingerSwipeGesture*>(gestures->gesture(TwoFingerSwipeRecognizer::type()));
    if (!swipe)
        return false;
    // Accepting keeps the gesture from being offered to parent widgets; every state is consumed,
    // but only a finished one reaches the callback.
    gestures->accept(swipe);
    if (swipe->state() == Qt::GestureFinished && onSwipe_)
        onSwipe_(swipe->direction);
    return true;
}

} // namespace editor
