/*
 * Keeps every running animation in one Engine, keyed by a growing id. animate() opens a
 * description with begin(); while changes run, each setFrame/setAlpha reaches record() through
 * takeChange, which adds a track to the innermost open animation and makes it the owner of that
 * view's property. endDescription() then puts an end timer and, for a nonzero duration, a frame
 * timer on the clock. Each frame draws eased values for the tracks the animation still owns.
 * complete() drops the animation, its timers and its ownerships, then runs the completion unless
 * its context is gone.
 */
#include "kit/ui/animation.h"

#include "kit/foundation/clock.h"

#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace kit::ui {

namespace detail {
// Draws a value of the property on screen; the engine calls it for each frame and for the end
// values.
void present(QWidget* view, AnimatedProperty property, const QVariant& value); // view.cpp
}

namespace {

using detail::AnimatedProperty;

// About sixty frames a second: a 0.2 s animation gets about 12 frame steps before the end timer.
constexpr double kFrameInterval = 1.0 / 60.0;

// One property of one view moving from `from` to `to`.
struct Track {
    QPointer<QWidget> view;
    // Kept apart from `view` because the QPointer turns null when the view is destroyed, while
    // owners_ is still keyed by the raw address; owns() looks it up with this.
    const QWidget* key; // the address the track is registered under, valid or not
    AnimatedProperty property;
    QVariant from;
    QVariant to;
};

// The state of one animate() call, owned by running_ from begin() until complete().
struct Running {
    AnimationId id = 0;
    double start = 0; // when the movement begins (after the delay)
    double duration = 0;
    AnimationCurve curve = AnimationCurve::EaseInOut;
    std::vector<Track> tracks;
    std::function<void(bool)> completion;
    bool hasContext = false;
    QPointer<QObject> context; // the completion runs only while it lives
    // Set when another change claims one of its properties; the completion then receives false.
    bool takenOver = false;
    TimerId tick = 0; // the frames in between
    TimerId end = 0;  // the end, at exactly delay + duration
};

double eased(double t, AnimationCurve curve)
{
    t = std::clamp(t, 0.0, 1.0);
    switch (curve) {
    case AnimationCurve::Linear:
        return t;
    case AnimationCurve::EaseIn:
        return t * t;
    case AnimationCurve::EaseOut:
        return 1 - (1 - t) * (1 - t);
    case AnimationCurve::EaseInOut:
        break;
    }
    return t * t * (3 - 2 * t);
}

// Alpha is mixed as a number, a frame coordinate by coordinate: x going from 0 to 100 at progress
// 0.25 gives 25.
QVariant interpolate(const QVariant& from, const QVariant& to, double t, AnimatedProperty property)
{
    if (property == AnimatedProperty::Alpha)
        return from.toDouble() + (to.toDouble() - from.toDouble()) * t;
    const QRectF a = from.toRectF();
    const QRectF b = to.toRectF();
    auto mix = [t](double x, double y) { return x + (y - x) * t; };
    return QRectF(mix(a.x(), b.x()), mix(a.y(), b.y()), mix(a.width(), b.width()), mix(a.height(), b.height()));
}

class Engine {
public:
    static Engine& instance()
    {
        static Engine engine;
        return engine;
    }

    // Negative delay or duration count as 0. The run is pushed on describing_, so changes made by
    // a nested animate() are recorded into the nested run, not this one.
    AnimationId begin(double duration, double delay, AnimationCurve curve, std::function<void(bool)> completion,
                      const QObject* context)
    {
        auto run = std::make_unique<Running>();
        run->hasContext = context != nullptr;
        run->context = const_cast<QObject*>(context);
        run->id = nextId_++;
        run->start = clock().now() + std::max(0.0, delay);
        run->duration = std::max(0.0, duration);
        run->curve = curve;
        run->completion = std::move(completion);
        describing_.push_back(run.get());
        const AnimationId id = run->id;
        running_.emplace(id, std::move(run));
        return id;
    }

    // Must follow begin() for the same id, as animate() does: it pops the innermost description.
    // remaining is delay left plus duration, so a delay of 0.1 and a duration of 0.2 put the end
    // 0.3 s ahead.
    void endDescription(AnimationId id)
    {
        describing_.pop_back();
        Running* run = find(id);
        if (!run)
            return;
        const double remaining = run->start - clock().now() + run->duration;
        // Only when there is neither duration nor delay; a delay with a zero duration waits on the
        // end timer below, with no frames.
        if (run->duration <= 0 && remaining <= 0) {
            // Nothing to move: show the end values now, report from the clock.
            for (auto& track : run->tracks)
                showEnd(*run, track);
            run->end = clock().schedule(this, 0, [this, id] { complete(id); });
            return;
        }
        run->end = clock().schedule(this, remaining, [this, id] { finish(id); });
        // Without a duration no frames are ticked, which also keeps step() from dividing by zero.
        if (run->duration > 0)
            run->tick = clock().repeat(this, kFrameInterval, [this, id] { step(id); });
    }

    // Outside a description the change is immediate: the animation that owned this property is
    // marked taken over and loses it, so its frames stop drawing it, and false tells the caller to
    // show the value now.
    bool record(QWidget* view, AnimatedProperty property, const QVariant& from, const QVariant& to)
    {
        const auto key = std::make_pair(static_cast<const QWidget*>(view), property);
        if (describing_.empty()) {
            if (const auto it = owners_.find(key); it != owners_.end()) {
                if (Running* other = find(it->second))
                    other->takenOver = true;
                owners_.erase(it);
            }
            return false;
        }
        Running* run = describing_.back();
        if (const auto it = owners_.find(key); it != owners_.end() && it->second != run->id)
            if (Running* other = find(it->second))
                other->takenOver = true;
        // At most one animation drives a view's property; the newest claim wins.
        owners_[key] = run->id;
        // A second change of the same property in one description replaces the first.
        auto same = std::find_if(run->tracks.begin(), run->tracks.end(),
                                 [&](const Track& t) { return t.key == view && t.property == property; });
        if (same != run->tracks.end())
            same->to = to;
        else
            run->tracks.push_back({view, view, property, from, to});
        return true;
    }

    bool isAnimating(const QWidget* view, AnimatedProperty property) const
    {
        return owners_.count({view, property}) != 0;
    }

    bool isRunning(AnimationId id) const { return running_.count(id) != 0; }

    // Called by the end timer and by finishAnimation(); an id already completed or unknown does
    // nothing.
    void finish(AnimationId id)
    {
        Running* run = find(id);
        if (!run)
            return;
        for (auto& track : run->tracks)
            showEnd(*run, track);
        complete(id);
    }

private:
    Running* find(AnimationId id)
    {
        const auto it = running_.find(id);
        return it == running_.end() ? nullptr : it->second.get();
    }

    bool owns(const Running& run, const Track& track) const
    {
        const auto it = owners_.find({track.key, track.property});
        return it != owners_.end() && it->second == run.id;
    }

    // Skips a destroyed view and a property another change has since taken.
    void showEnd(const Running& run, const Track& track)
    {
        if (track.view && owns(run, track))
            detail::present(track.view, track.property, track.to);
    }

    void step(AnimationId id)
    {
        Running* run = find(id);
        if (!run)
            return;
        const double now = clock().now();
        // Nothing is drawn while the delay runs.
        if (now < run->start)
            return;
        const double t = (now - run->start) / run->duration;
        // From t = 1 on, the end timer shows the end values.
        if (t >= 1.0)
            return; // the end step shows the end values
        const double e = eased(t, run->curve);
        for (auto& track : run->tracks)
            if (track.view && owns(*run, track))
                detail::present(track.view, track.property, interpolate(track.from, track.to, e, track.property));
    }

    // The run leaves running_ before its completion runs, so the completion sees the id as no
    // longer running and may start new animations. Every ownership it still holds is released.
    void complete(AnimationId id)
    {
        const auto it = running_.find(id);
        if (it == running_.end())
            return;
        std::unique_ptr<Running> run = std::move(it->second);
        running_.erase(it);
        clock().cancel(run->tick);
        clock().cancel(run->end);
        std::erase_if(owners_, [id](const auto& entry) { return entry.second == id; });
        // A context was given and has been destroyed: the completion is dropped.
        if (run->hasContext && !run->context)
            return;
        if (run->completion)
            run->completion(!run->takenOver);
    }

    AnimationId nextId_ = 1;
    std::map<AnimationId, std::unique_ptr<Running>> running_;
    // The runs whose changes are being recorded, innermost last.
    std::vector<Running*> describing_;
    // Which run now drives each view address and property.
    std::map<std::pair<const QWidget*, AnimatedProperty>, AnimationId> owners_;
};

} // namespace

AnimationId animate(double duration, const std::function<void()>& changes, std::function<void(bool)> completion,
                    double delay, AnimationCurve curve)
{
    return animate(nullptr, duration, changes, std::move(completion), delay, curve);
}

// begin, changes and endDescription in this order; the id is returned even when nothing was
// changed.
AnimationId animate(const QObject* context, double duration, const std::function<void()>& changes,
                    std::function<void(bool)> completion, double delay, AnimationCurve curve)
{
    Engine& engine = Engine::instance();
    const AnimationId id = engine.begin(duration, delay, curve, std::move(completion), context);
    if (changes)
        changes();
    engine.endDescription(id);
    return id;
}

void finishAnimation(AnimationId id)
{
    Engine::instance().finish(id);
}

bool isAnimationRunning(AnimationId id)
{
    return Engine::instance().isRunning(id);
}

bool isAnimating(const QWidget* view)
{
    return detail::isAnimating(view, AnimatedProperty::Frame) || detail::isAnimating(view, AnimatedProperty::Alpha);
}

namespace detail {
bool takeChange(QWidget* view, AnimatedProperty property, const QVariant& from, const QVariant& to)
{
    return Engine::instance().record(view, property, from, to);
}

bool isAnimating(const QWidget* view, AnimatedProperty property)
{
    return Engine::instance().isAnimating(view, property);
}
} // namespace detail

} // namespace kit::ui
