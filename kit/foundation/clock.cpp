/*
 * The base Clock keeps pending calls in a map keyed by ids that increase with each call. Adding or
 * cancelling tells pendingChanged, so a subclass can re-arm its wake-up. fireDue runs due calls
 * earliest first and reschedules repeating ones. QtClock wakes through one single-shot QTimer set
 * for nextDue(). VirtualClock moves time only inside advance().
 */
#include "kit/foundation/clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kit {

Clock::~Clock() = default;

TimerId Clock::add(const void* owner, double due, double interval, std::function<void()> fn)
{
    const TimerId id = nextId_++;
    entries_.emplace(id, Entry{owner, due, interval, std::make_shared<std::function<void()>>(std::move(fn))});
    pendingChanged();
    return id;
}

TimerId Clock::schedule(const void* owner, double delaySeconds, std::function<void()> fn)
{
    // A non-finite or negative delay becomes 0, so the call runs at the next firing at or after
    // now().
    if (!std::isfinite(delaySeconds) || delaySeconds < 0)
        delaySeconds = 0;
    return add(owner, now() + delaySeconds, 0, std::move(fn));
}

TimerId Clock::repeat(const void* owner, double intervalSeconds, std::function<void()> fn)
{
    if (!std::isfinite(intervalSeconds) || intervalSeconds < 0.001)
        intervalSeconds = 0.001;
    return add(owner, now() + intervalSeconds, intervalSeconds, std::move(fn));
}

void Clock::cancel(TimerId id)
{
    if (entries_.erase(id))
        pendingChanged();
}

void Clock::cancelAll(const void* owner)
{
    if (!owner)
        return;
    // pendingChanged is told only when something was actually removed.
    const auto removed = std::erase_if(entries_, [owner](const auto& e) { return e.second.owner == owner; });
    if (removed)
        pendingChanged();
}

bool Clock::isPending(TimerId id) const
{
    return entries_.count(id) != 0;
}

double Clock::nextDue() const
{
    double best = -1;
    for (const auto& [id, e] : entries_)
        if (best < 0 || e.due < best)
            best = e.due;
    return best;
}

int Clock::fireDue(double t)
{
    int ran = 0;
    for (;;) {
        // Earliest due entry; ids grow with scheduling order, so ties keep that order.
        auto best = entries_.end();
        // The scan restarts on every round, so calls added or cancelled by the previous call are
        // taken into account.
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if (it->second.due <= t && (best == entries_.end() || it->second.due < best->second.due))
                best = it;
        if (best == entries_.end())
            break;
        // Keep the function alive while it runs: it may cancel itself.
        auto fn = best->second.fn;
        // A repeat moves on from its own due time, not from t, so a late wake-up catches up in
        // this loop: with interval 1, due 1 and t = 3.5, it runs at 1, 2 and 3.
        if (best->second.interval > 0)
            best->second.due += best->second.interval;
        else
            entries_.erase(best);
        (*fn)();
        ++ran;
    }
    // After the loop, so that QtClock re-arms its timer for whatever is due next.
    pendingChanged();
    return ran;
}

// ---- QtClock ----

namespace {
QElapsedTimer& monotonic()
{
    // One timer for the process, started on first use and shared by every QtClock.
    static QElapsedTimer t = [] {
        QElapsedTimer e;
        e.start();
        return e;
    }();
    return t;
}
} // namespace

QtClock::QtClock()
    : timer_(std::make_unique<QTimer>())
    , start_(monotonic().nsecsElapsed() / 1e9)
{
    timer_->setSingleShot(true);
    timer_->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer_.get(), &QTimer::timeout, [this] { fireDue(now()); });
}

QtClock::~QtClock() = default;

double QtClock::now() const
{
    return monotonic().nsecsElapsed() / 1e9 - start_;
}

void QtClock::pendingChanged()
{
    const double due = nextDue();
    if (due < 0) {
        timer_->stop();
        return;
    }
    // An overdue call gets 0 ms; the wait is capped at INT_MAX ms, since QTimer takes an int.
    const double waitMs = std::max(0.0, (due - now()) * 1000.0);
    timer_->start(static_cast<int>(std::min(waitMs, double(std::numeric_limits<int>::max()))));
}

void QtClock::postToMain(std::function<void()> fn)
{
    auto* app = QCoreApplication::instance();
    // Without a QCoreApplication the function is dropped and never runs.
    if (!app)
        return;
    QMetaObject::invokeMethod(app, std::move(fn), Qt::QueuedConnection);
}

// ---- VirtualClock ----

void VirtualClock::postToMain(std::function<void()> fn)
{
    std::lock_guard lock(postedMutex_);
    posted_.push_back(std::move(fn));
}

void VirtualClock::runPosted()
{
    for (;;) {
        std::vector<std::function<void()>> batch;
        {
            std::lock_guard lock(postedMutex_);
            // The batch is swapped out under the lock and run without it, so functions may post
            // again; the loop goes on until a batch comes back empty.
            batch.swap(posted_);
        }
        if (batch.empty())
            return;
        for (auto& fn : batch)
            fn();
    }
}

void VirtualClock::advance(double seconds)
{
    // A negative step counts as zero; the target is fixed before any call runs.
    const double target = now_ + std::max(0.0, seconds);
    runPosted();
    for (;;) {
        const double due = nextDue();
        if (due < 0 || due > target)
            break;
        // max keeps time from going back when an entry is already overdue.
        now_ = std::max(now_, due);
        fireDue(now_);
        runPosted();
    }
    // Time ends at the target even when the last call fell due earlier or nothing was due.
    now_ = target;
}

// ---- the clock in use ----

namespace {
Clock* installed = nullptr;
}

Clock& clock()
{
    // Made on first use; after setClock(nullptr) calls return to this same instance.
    if (!installed) {
        static QtClock defaultClock;
        return defaultClock;
    }
    return *installed;
}

void setClock(Clock* c)
{
    installed = c;
}

} // namespace kit
