#pragma once
// Routines: C++20 coroutines that run across frames on the main thread.
//
//   Routine Blink() {
//       for (;;) { Toggle(); co_await WaitSeconds(0.5f); }
//   }
//   ... StartRoutine(Blink());
//
// Contract: a routine belongs to the component that started it and is ended (its frame destroyed,
// so locals are released) when that component's object is deactivated or destroyed, or by
// StopRoutine. StartRoutine runs it up to its first wait at once. Every wait lasts at least until
// the next frame's routine phase. Write routines as member functions or free functions taking
// arguments by value: a lambda's captures do not live in the coroutine frame. Inside a routine,
// wait predicates capture by reference (the routine's locals outlive the wait).
//
// Awaitables: NextFrame(), WaitSeconds(s) (scaled game time), WaitRealSeconds(s) (real time,
// ignores timeScale), WaitUntil(pred), WaitWhile(pred), another Routine (runs nested, the caller
// resumes when it ends) and Task<T> (see Task.h).

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>

#include "platform/BlockPool.h"

namespace engine {

class Component;
struct RoutineSlot;

struct WaitCondition {
    /// GameRealTime: a real-time wait of a scene's component, which holds while the game is paused.
    enum class Kind { None, NextFrame, ScaledTime, RealTime, GameRealTime, Predicate };
    Kind kind = Kind::None;
    std::uint64_t afterFrame = 0;  ///< resume no earlier than a frame with a larger count
    double until = 0;              ///< seconds on the clock the kind names
    float seconds = 0;             ///< how long a timed wait lasts
    std::function<bool()> predicate;
};

/// What every routine-like coroutine's promise has: where it waits and who to resume after it.
struct RoutinePromiseBase {
    // Routine frames are made and dropped all through a race (a coin's pull, a wave's spawn):
    // they come from the engine's block pool instead of the heap.
    static void* operator new(std::size_t size) { return BlockPool::Allocate(size); }
    static void operator delete(void* frame) noexcept { BlockPool::Free(frame); }

    RoutineSlot* slot = nullptr;
    RoutinePromiseBase* parent = nullptr;
    std::coroutine_handle<> self;
    std::coroutine_handle<> parentHandle;
    WaitCondition wait;

    void unhandled_exception() noexcept;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(std::coroutine_handle<>) noexcept;
        void await_resume() noexcept {}
        RoutinePromiseBase* promise;
    };
};

namespace detail {
// Arms the wait of the awaiting coroutine; implemented with the scheduler.
void ArmWait(RoutinePromiseBase& promise, WaitCondition condition);
// Runs a nested child routine inside the parent's slot; returns the handle to continue with.
std::coroutine_handle<> EnterChild(RoutinePromiseBase& parent, RoutinePromiseBase& child);
}  // namespace detail

/// Handle returned by StartRoutine; default-constructed means "no routine".
struct RoutineHandle {
    std::uint64_t id = 0;
    [[nodiscard]] bool valid() const { return id != 0; }
    friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

class [[nodiscard]] Routine {
public:
    struct promise_type : RoutinePromiseBase {
        Routine get_return_object() {
            auto h = std::coroutine_handle<promise_type>::from_promise(*this);
            self = h;
            return Routine(h);
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return FinalAwaiter{this}; }
        void return_void() noexcept {}
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Destroy();
            _handle = std::exchange(other._handle, {});
        }
        return *this;
    }
    ~Routine() { Destroy(); }

    [[nodiscard]] bool valid() const { return static_cast<bool>(_handle); }
    /// Gives up ownership of the coroutine frame (the scheduler takes it).
    std::coroutine_handle<promise_type> Release() { return std::exchange(_handle, {}); }

    // Awaiting a routine runs it nested: it starts now and the caller continues when it ends.
    bool await_ready() const noexcept { return !_handle || _handle.done(); }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> caller) {
        return detail::EnterChild(caller.promise(), _handle.promise());
    }
    void await_resume() const noexcept {}

private:
    explicit Routine(std::coroutine_handle<promise_type> h) : _handle(h) {}
    void Destroy() {
        if (_handle) _handle.destroy();
        _handle = {};
    }
    std::coroutine_handle<promise_type> _handle;
};

// ---- awaitables

struct WaitAwaiter {
    WaitCondition condition;
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        detail::ArmWait(h.promise(), std::move(condition));
    }
    void await_resume() const noexcept {}
};

/// Resumes in the next frame's routine phase.
WaitAwaiter NextFrame();
/// Resumes once `seconds` of scaled game time have passed (never while timeScale is 0).
WaitAwaiter WaitSeconds(float seconds);
/// Resumes once `seconds` of real time have passed, whatever the timeScale; for a component of
/// a loaded scene, time paused with Time::Pause() does not count.
WaitAwaiter WaitRealSeconds(float seconds);
namespace detail {
WaitAwaiter MakePredicateWait(std::function<bool()> pred);
// g++ 12 destroys a lambda's by-value captures twice when the lambda is a temporary inside a
// co_await expression (a use-after-free found by AddressSanitizer). A routine's locals live in
// its frame for the whole wait, so capturing them by reference is both safe and enough.
template <class F>
constexpr void RequireSafePredicate() {
    static_assert(std::is_trivially_destructible_v<std::remove_cvref_t<F>>,
                  "capture by reference ([&] or [this]) in a wait predicate: by-value captures of "
                  "owning types are destroyed twice by this compiler inside co_await");
}
}  // namespace detail

/// Resumes in the first routine phase (from the next frame on) where `pred` is true.
template <class F>
WaitAwaiter WaitUntil(F&& pred) {
    detail::RequireSafePredicate<F>();
    return detail::MakePredicateWait(std::function<bool()>(std::forward<F>(pred)));
}
template <class F>
WaitAwaiter WaitWhile(F&& pred) {
    detail::RequireSafePredicate<F>();
    return detail::MakePredicateWait([p = std::forward<F>(pred)]() mutable { return !p(); });
}

}  // namespace engine
