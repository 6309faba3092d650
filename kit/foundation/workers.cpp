/*
 * A process-wide registry maps ever-growing ids to stop functions, and each WorkerRegistration
 * holds one id, with 0 meaning none. A registration removes its own entry when it is reset,
 * destroyed or moved over. stopWorkers() takes the entry with the largest id under the mutex and
 * runs it with the mutex released, repeating until the map is empty. That gives newest-first
 * order, and it copes with stop functions that register or drop other entries while they run.
 */
#include "kit/foundation/workers.h"

#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace kit {

namespace {

struct Registry {
    std::mutex mutex;
    std::map<std::uint64_t, std::function<void()>> stops; // by id: newest last
    std::uint64_t nextId = 1;
};

Registry& registry()
{
    // Never destroyed: registrations of objects that live until the process ends may still go
    // after the other statics have.
    static Registry* instance = new Registry;
    return *instance;
}

} // namespace

WorkerRegistration::WorkerRegistration(std::function<void()> stop)
{
    // An empty function registers nothing and leaves id_ at 0, so reset() and isRegistered() treat
    // the object as unregistered.
    if (!stop)
        return;
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    // Ids start at 1 and only grow, so 0 stays free to mean "none" and the largest key is always
    // the newest registration.
    id_ = r.nextId++;
    r.stops.emplace(id_, std::move(stop));
}

WorkerRegistration::~WorkerRegistration()
{
    reset();
}

// The moved-from object is left holding 0, so its destructor finds nothing to remove.
WorkerRegistration::WorkerRegistration(WorkerRegistration&& other) noexcept : id_(std::exchange(other.id_, 0)) {}

WorkerRegistration& WorkerRegistration::operator=(WorkerRegistration&& other) noexcept
{
    if (this != &other) {
        reset();
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

void WorkerRegistration::reset()
{
    if (id_ == 0)
        return;
    Registry& r = registry();
    std::function<void()> dropped;
    {
        std::lock_guard lock(r.mutex);
        const auto it = r.stops.find(std::exchange(id_, 0));
        // The entry is already gone when stopWorkers() took it out before running it; id_ was
        // cleared all the same.
        if (it == r.stops.end())
            return;
        dropped = std::move(it->second);
        r.stops.erase(it);
    }
    // What the stop function captured goes outside the lock.
}

bool WorkerRegistration::isRegistered() const
{
    if (id_ == 0)
        return false;
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    return r.stops.count(id_) != 0;
}

void stopWorkers()
{
    Registry& r = registry();
    for (;;) {
        std::function<void()> stop;
        {
            std::lock_guard lock(r.mutex);
            if (r.stops.empty())
                return;
            // The last key of the ordered map is the largest id, which is the newest registration
            // still present.
            auto newest = std::prev(r.stops.end());
            stop = std::move(newest->second);
            r.stops.erase(newest);
        }
        // No lock is held here, so the stop function may reset registrations (removing them) or
        // add new ones, and the next pass sees either change.
        stop();
    }
}

int registeredWorkers()
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    return int(r.stops.size());
}

} // namespace kit
