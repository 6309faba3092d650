#pragma once
// Named notifications without payload, the way screens talk to each other. An observer is a
// function registered under an owner; everything an owner registered is removed with one call
// when the owner goes away. Observers may be added or removed while a notification is being
// posted: a removed observer is not called any more, an added one is called from the next post.
//
// Threading: main thread only. Work off the main thread posts through postFromAnyThread().

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace kit {

class NotificationCenter {
public:
    static NotificationCenter& defaultCenter();

    void addObserver(const void* owner, const QString& name, std::function<void()> handler);
    void removeObserver(const void* owner);
    void removeObserver(const void* owner, const QString& name);

    // Calls every observer of name, in the order they were added.
    void post(const QString& name);
    // Posts name on the main thread (through the clock), from any thread.
    void postFromAnyThread(const QString& name);

    int observerCount(const QString& name) const;

private:
    struct Observer {
        std::uint64_t id;
        const void* owner;
        QString name;
        std::function<void()> handler;
    };
    std::vector<Observer> observers_;
    std::uint64_t nextId_ = 1;
};

// Registers observers under one owner and removes them all when it is destroyed.
class Observers {
public:
    Observers() = default;
    Observers(const Observers&) = delete;
    Observers& operator=(const Observers&) = delete;
    ~Observers() { removeAll(); }

    void on(const QString& name, std::function<void()> handler)
    {
        NotificationCenter::defaultCenter().addObserver(this, name, std::move(handler));
    }
    void removeAll() { NotificationCenter::defaultCenter().removeObserver(this); }
};

// Shorthand for NotificationCenter::defaultCenter().post(name).
void postNotification(const QString& name);

} // namespace kit
