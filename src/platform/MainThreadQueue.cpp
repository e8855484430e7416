/*
 * Carries finished work from worker threads to the main thread, and keeps track of the threads
 * themselves. Post and Drain share a locked list, while the thread list has no lock, so one thread
 * must make all calls that spawn, reap or join.
 */
#include "platform/MainThreadQueue.h"

#include <atomic>

namespace engine {

void MainThreadQueue::Post(std::function<void()> fn) {
    std::lock_guard lock(_mutex);
    _pending.push_back(std::move(fn));
}

int MainThreadQueue::Drain() {
    {
        std::lock_guard lock(_mutex);
        // Running the swapped list outside the lock lets functions call Post; what they post waits
        // for the next Drain.
        _running.swap(_pending);
    }
    const int count = static_cast<int>(_running.size());
    for (auto& fn : _running) fn();
    _running.clear();
    return count;
}

bool MainThreadQueue::Empty() const {
    std::lock_guard lock(_mutex);
    return _pending.empty();
}

BackgroundWorkers::~BackgroundWorkers() { JoinAll(); }

void BackgroundWorkers::JoinAll() {
    for (auto& w : _threads)
        if (w.thread.joinable()) w.thread.join();
    _threads.clear();
}

void BackgroundWorkers::StopAndJoinAll() {
    // Stop first, or the join could last a whole network time-out. The request is permanent:
    // workers spawned later see it too.
    _stop.request_stop();
    JoinAll();
}

void BackgroundWorkers::JoinLocal() {
    std::erase_if(_threads, [](Worker& w) {
        if (w.kind != Kind::Local) return false;
        // Destroying a joinable std::thread terminates the process, so join before erasing.
        if (w.thread.joinable()) w.thread.join();
        return true;
    });
}

void BackgroundWorkers::Spawn(std::function<void()> work, Kind kind) {
    auto finished = std::make_shared<std::atomic<bool>>(false);
    std::thread t([work = std::move(work), finished] {
        work();
        // Set last, so the join in Reap waits only for the thread's exit.
        finished->store(true);
    });
    _threads.push_back(Worker{std::move(t), finished, kind});
}

void BackgroundWorkers::Reap() {
    std::erase_if(_threads, [](Worker& w) {
        if (!w.finished->load()) return false;
        w.thread.join();
        return true;
    });
}

}  // namespace engine
