#pragma once
// The one door from worker threads into game state: a worker posts a function, the main thread
// runs it at the start of the next frame. Game state is never touched from a worker.

#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

#include <atomic>
#include <memory>

namespace engine {

class MainThreadQueue {
public:
    /// Thread-safe; the function runs on the main thread in a later frame, in posting order.
    void Post(std::function<void()> fn);
    /// Runs everything posted so far (main thread only). Returns how many ran.
    int Drain();
    [[nodiscard]] bool Empty() const;

private:
    mutable std::mutex _mutex;
    std::vector<std::function<void()>> _pending;
    std::vector<std::function<void()>> _running;
};

/// Owns worker threads so none outlives the world that waits for its result.
class BackgroundWorkers {
public:
    BackgroundWorkers() = default;
    ~BackgroundWorkers();  // joins
    BackgroundWorkers(const BackgroundWorkers&) = delete;
    BackgroundWorkers& operator=(const BackgroundWorkers&) = delete;

    /// What a worker waits on. Local work (a file read, a folder check) ends in a moment of its
    /// own accord; a network exchange lasts as long as the far side lets it, up to its time-out.
    enum class Kind { Local, Network };

    void Spawn(std::function<void()> work, Kind kind = Kind::Local);
    /// Joins threads that have finished.
    void Reap();
    /// Waits for every thread.
    void JoinAll();
    /// Waits for the local work only; a network exchange under way is left running.
    void JoinLocal();
    /// What workers watch to give up early: a network exchange has no answer worth waiting
    /// for once the game is going away.
    [[nodiscard]] std::stop_token stopToken() const { return _stop.get_token(); }
    /// Tells every worker watching stopToken() to give up, then waits for every thread.
    void StopAndJoinAll();
    [[nodiscard]] std::size_t Count() const { return _threads.size(); }

private:
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> finished;
        Kind kind = Kind::Local;
    };
    std::vector<Worker> _threads;
    std::stop_source _stop;
};

}  // namespace engine
