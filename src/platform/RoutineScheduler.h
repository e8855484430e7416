#pragma once
// Keeps every running routine and task coroutine and resumes them in the frame's routine phase.
// Internal to the engine: game code uses Component::StartRoutine and Task<T>.

#include <coroutine>
#include <memory>
#include <vector>

#include "platform/BlockPool.h"
#include "platform/Routine.h"

namespace engine {

struct RoutineSlot : BlockPool::Pooled {
    std::uint64_t id = 0;
    const Component* owner = nullptr;  ///< nullptr for tasks, which the world owns
    std::coroutine_handle<> root;      ///< owned: destroyed when the slot ends
    RoutinePromiseBase* leaf = nullptr;
    bool running = false;
    bool done = false;
    bool stopRequested = false;
    bool startedInStart = false;  ///< by its owner's Start(), which never runs again
};

class RoutineScheduler {
public:
    struct Clock {
        std::uint64_t frame = 0;
        double scaledTime = 0;
        double realTime = 0;
        double gameRealTime = 0;  ///< real time that stands still while the game is paused
    };

    RoutineScheduler() = default;
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    /// Takes the frame and runs it to its first wait. Returns the handle (invalid if it already
    /// finished).
    RoutineHandle Start(std::coroutine_handle<> root, RoutinePromiseBase& promise, const Component* owner,
                        bool startedInStart = false);
    void Stop(RoutineHandle handle);
    /// True when one of the routines it ended had been started by the owner's Start().
    bool StopAllOwnedBy(const Component* owner);
    /// Resumes every routine whose wait is over. Routines started during the phase wait for the
    /// next one.
    void Tick();
    /// Ends everything (world shutdown).
    void Clear();

    [[nodiscard]] std::size_t ActiveCount() const;
    [[nodiscard]] bool IsRunning(RoutineHandle handle) const;

    /// Read by the awaiters when they arm a wait.
    [[nodiscard]] const Clock& clock() const { return _clock; }
    void SetClock(const Clock& c) { _clock = c; }

private:
    bool Ready(const WaitCondition& w) const;
    void Resume(RoutineSlot& slot);
    void Finish(std::size_t index);
    void CompactIfIdle();

    std::vector<std::unique_ptr<RoutineSlot>> _slots;
    std::uint64_t _nextId = 0;
    Clock _clock;
    int _ticking = 0;
};

}  // namespace engine
