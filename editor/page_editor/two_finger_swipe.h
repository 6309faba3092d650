#pragma once
// The page editor's two-finger swipe: two fingers moved together across the screen to the left or
// to the right turn the page (while the text tool is on; PageTurner decides that).
//
// A swipe is recognised once both fingers have moved at least kMinimumDistance points sideways the
// same way, each at least twice as far sideways as up or down; a third finger cancels it, and one
// touch sequence gives at most one swipe. The rule is the plain function twoFingerSwipe(); the
// recognizer feeds it the touches of any widget inside the one that watches.

#include <QGesture>
#include <QGestureRecognizer>
#include <QObject>
#include <QPointF>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace editor {

enum class SwipeDirection { Left, Right };

struct SwipeTouch {
    QPointF start;
    QPointF now;
};

inline constexpr double kMinimumSwipeDistance = 50.0;

// The swipe the touches make so far, if any; exactly two touches can make one.
std::optional<SwipeDirection> twoFingerSwipe(const std::vector<SwipeTouch>& touches);

// The gesture the recognizer reports (finished, with its direction).
class TwoFingerSwipeGesture : public QGesture {
    Q_OBJECT
public:
    using QGesture::QGesture;
    SwipeDirection direction = SwipeDirection::Left;
    // Touches of the sequence under way, by touch id (screen points).
    std::map<int, SwipeTouch> touches;
    bool tooManyFingers = false;
    bool done = false;
};

class TwoFingerSwipeRecognizer : public QGestureRecognizer {
public:
    QGesture* create(QObject* target) override;
    Result recognize(QGesture* state, QObject* watched, QEvent* event) override;

    // The gesture type, registered with the application on first use.
    static Qt::GestureType type();
};

// Watches host (and every widget inside it) for two-finger swipes and reports each one.
class TwoFingerSwipeWatcher : public QObject {
    Q_OBJECT
public:
    TwoFingerSwipeWatcher(QWidget* host, std::function<void(SwipeDirection)> onSwipe);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(SwipeDirection)> onSwipe_;
};

} // namespace editor
