#pragma once
// Animations of a view's frame and alpha, timed on the kit clock.
//
//     kit::ui::animate(0.2, [&] { kit::ui::setAlpha(cover, 0); },
//                      [&](bool) { kit::ui::removeFromSuperview(cover); });
//
// The changes made inside `changes` take effect at once as the views' values: frame() and alpha()
// answer the end state immediately, so code (and tests) that read them after starting an animation
// see where the view is going. What the screen shows moves there over `duration` seconds, ticking
// on kit::clock() (in tests: when the virtual clock advances), and `completion` runs once the end
// is reached. A new change of the same property of the same view, animated or not, takes over from
// where the screen shows it now.

#include <QVariant>

#include <cstdint>
#include <functional>

class QObject;
class QWidget;

namespace kit::ui {

enum class AnimationCurve { EaseInOut, EaseIn, EaseOut, Linear };

using AnimationId = std::uint64_t;

// Runs changes, animating every setFrame/setAlpha it makes. completion(finished) runs on the clock
// after delay + duration seconds; finished is false when another change took over one of the
// animated properties before the end. A duration of 0 shows the end values at once (completion
// still runs from the clock, never inside this call).
AnimationId animate(double duration, const std::function<void()>& changes,
                    std::function<void(bool finished)> completion = {}, double delay = 0,
                    AnimationCurve curve = AnimationCurve::EaseInOut);
// The same, for a completion that works on `context`: it is dropped, never run, once context is
// destroyed (a screen closed without animation while its fade still runs). The animated views
// themselves need no such care; a destroyed view simply stops moving.
AnimationId animate(const QObject* context, double duration, const std::function<void()>& changes,
                    std::function<void(bool finished)> completion, double delay = 0,
                    AnimationCurve curve = AnimationCurve::EaseInOut);

// Shows the end values of a running animation now and runs its completion now.
void finishAnimation(AnimationId id);
bool isAnimationRunning(AnimationId id);
// Whether any animation is moving this view's frame or alpha.
bool isAnimating(const QWidget* view);

namespace detail {
enum class AnimatedProperty { Frame, Alpha };
// Called by setFrame/setAlpha. While animate() runs its changes it records the change and answers
// true; otherwise it stops any animation of that property and answers false, and the caller shows
// the value at once.
bool takeChange(QWidget* view, AnimatedProperty property, const QVariant& from, const QVariant& to);
bool isAnimating(const QWidget* view, AnimatedProperty property);
} // namespace detail

} // namespace kit::ui
