#pragma once
// The application's one source of time. Every delay, timer and animation goes through a Clock, so
// that tests advance a virtual clock instead of waiting, and every delayed call can be tied to an
// owner and cancelled with it.
//
// Threading: schedule/repeat/cancel are for the main thread; postToMain may be called from any
// thread and runs its function on the main thread, in posting order.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

class QTimer;

namespace kit {

using TimerId = std::uint64_t;

class Clock {
public:
    virtual ~Clock();

    // Seconds since an arbitrary start; never goes backwards.
    virtual double now() const = 0;

    // Runs fn once, delay seconds from now. Returns an id for cancel(). owner may be null.
    TimerId schedule(const void* owner, double delaySeconds, std::function<void()> fn);
    // Runs fn every interval seconds until cancelled. An interval below 1 ms is raised to 1 ms.
    TimerId repeat(const void* owner, double intervalSeconds, std::function<void()> fn);
    void cancel(TimerId id);
    // Cancels every pending call of owner; an object calls this when it goes away.
    void cancelAll(const void* owner);
    bool isPending(TimerId id) const;

    // Thread-safe: runs fn on the main thread as soon as it can.
    virtual void postToMain(std::function<void()> fn) = 0;

protected:
    // Runs every call that is due at time t, earliest first; calls that share a due time run in
    // the order they were scheduled. Returns how many ran.
    int fireDue(double t);
    // When the earliest pending call is due, or a negative value when nothing is pending.
    double nextDue() const;
    // Told whenever the earliest due time may have changed.
    virtual void pendingChanged() {}

private:
    struct Entry {
        const void* owner;
        double due;
        double interval; // 0 for one-shot calls
        std::shared_ptr<std::function<void()>> fn;
    };
    TimerId add(const void* owner, double due, double interval, std::function<void()> fn);

    std::map<TimerId, Entry> entries_;
    TimerId nextId_ = 1;
};

// The clock of the running application: QTimer on the Qt event loop.
class QtClock final : public Clock {
public:
    QtClock();
    ~QtClock() override;
    double now() const override;
    void postToMain(std::function<void()> fn) override;

private:
    void pendingChanged() override;
    std::unique_ptr<QTimer> timer_;
    double start_;
};

// A clock for tests: time stands still until advance() moves it, firing due calls in time order.
class VirtualClock final : public Clock {
public:
    double now() const override { return now_; }
    void postToMain(std::function<void()> fn) override;

    // Moves time forward by seconds, running every call that falls due on the way (at its own due
    // time, so now() inside a call reads that time) and every posted function.
    void advance(double seconds);
    // Runs the functions posted with postToMain so far (and those they post).
    void runPosted();

private:
    double now_ = 0;
    std::mutex postedMutex_;
    std::vector<std::function<void()>> posted_;
};

// The clock in use. The application installs a QtClock at start; tests install a VirtualClock.
Clock& clock();
// Installs c (not owned) as the clock in use; null restores the default QtClock.
void setClock(Clock* c);

// A member that ties delayed calls to the object that holds it: everything it scheduled is
// cancelled when it is destroyed, so no call ever reaches an object that has gone away.
class Timers {
public:
    Timers() = default;
    Timers(const Timers&) = delete;
    Timers& operator=(const Timers&) = delete;
    ~Timers() { cancelAll(); }

    TimerId after(double delaySeconds, std::function<void()> fn)
    {
        return clock().schedule(this, delaySeconds, std::move(fn));
    }
    TimerId every(double intervalSeconds, std::function<void()> fn)
    {
        return clock().repeat(this, intervalSeconds, std::move(fn));
    }
    void cancel(TimerId id) { clock().cancel(id); }
    void cancelAll() { clock().cancelAll(this); }
};

} // namespace kit
