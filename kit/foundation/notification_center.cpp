/*
 * Keeps observers in one vector in the order they were added, each with its own id. post()
 * collects the ids of matching observers, then looks each one up again before calling it. That way
 * a removal made during a post takes effect at once, and an addition waits for the next post.
 * postFromAnyThread() defers post() to the main thread through the clock.
 */
#include "kit/foundation/notification_center.h"

#include "kit/foundation/clock.h"

#include <algorithm>

namespace kit {

NotificationCenter& NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

void NotificationCenter::addObserver(const void* owner, const QString& name, std::function<void()> handler)
{
    // Ids start at 1 and only grow, so an id taken in a snapshot can never match a later observer.
    observers_.push_back({nextId_++, owner, name, std::move(handler)});
}

void NotificationCenter::removeObserver(const void* owner)
{
    // Drops every registration of owner, whatever its name.
    std::erase_if(observers_, [owner](const Observer& o) { return o.owner == owner; });
}

void NotificationCenter::removeObserver(const void* owner, const QString& name)
{
    std::erase_if(observers_, [&](const Observer& o) { return o.owner == owner && o.name == name; });
}

void NotificationCenter::post(const QString& name)
{
    // Snapshot the ids first: handlers may add or remove observers, which reallocates the list.
    std::vector<std::uint64_t> ids;
    for (const auto& o : observers_)
        if (o.name == name)
            ids.push_back(o.id);
    for (const auto id : ids) {
        // One linear search per call: k matching observers among n cost about k·n comparisons.
        const auto it = std::find_if(observers_.begin(), observers_.end(), [id](const Observer& o) { return o.id == id; });
        if (it == observers_.end())
            continue; // removed by an earlier handler of this post
        const auto handler = it->handler; // copy: the handler may remove itself
        handler();
    }
}

void NotificationCenter::postFromAnyThread(const QString& name)
{
    // name is captured by value because the caller's string may be gone by the time the main
    // thread runs it.
    clock().postToMain([this, name] { post(name); });
}

int NotificationCenter::observerCount(const QString& name) const
{
    return static_cast<int>(std::count_if(observers_.begin(), observers_.end(), [&](const Observer& o) { return o.name == name; }));
}

void postNotification(const QString& name)
{
    NotificationCenter::defaultCenter().post(name);
}

} // namespace kit
