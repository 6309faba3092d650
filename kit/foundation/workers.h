#pragma once
// Threads of the application that must not outlive it. Whoever starts one (printing, a PDF being
// made, an import, a recording's file) holds a WorkerRegistration while the thread may run; its stop
// function ends the work and waits for the thread. When the application object goes, stopWorkers()
// runs every stop function still registered, so no thread draws, writes or posts to the main thread
// while the application, its windows and the store are torn down.
//
//     class Job {
//         Job() : registration_([this] { stopAndJoin(); }) { thread_ = std::thread(...); }
//         ~Job() { stopAndJoin(); }            // the registration goes with the job
//         kit::WorkerRegistration registration_;
//     };
//
// A stop function runs on the main thread with no lock held: it may wait for its thread, and it
// may let other registrations go (they are then not stopped again). It should leave its owner in a
// state its destructor can still end (stopping twice does nothing). What the thread had left to
// post to the main thread is dropped: the main loop has ended when the workers are stopped.
//
// Threading: registrations are made and dropped on the main thread; stopWorkers() is called
// there, by kit::ui::Application's destructor and at the end of the main loop.

#include <cstdint>
#include <functional>

namespace kit {

class WorkerRegistration {
public:
    // Registers nothing.
    WorkerRegistration() = default;
    // Registers stop (not empty), which ends the work and waits for its thread.
    explicit WorkerRegistration(std::function<void()> stop);
    // Unregisters; the stop function is not run.
    ~WorkerRegistration();
    WorkerRegistration(WorkerRegistration&& other) noexcept;
    WorkerRegistration& operator=(WorkerRegistration&& other) noexcept;
    WorkerRegistration(const WorkerRegistration&) = delete;
    WorkerRegistration& operator=(const WorkerRegistration&) = delete;

    // Unregisters now.
    void reset();
    bool isRegistered() const;

private:
    std::uint64_t id_ = 0;
};

// Stops every registered worker, the newest first, each stop waiting for its thread; stop
// functions registered meanwhile are run too. Each runs once and is unregistered before it runs.
void stopWorkers();
// How many workers are registered now.
int registeredWorkers();

} // namespace kit
