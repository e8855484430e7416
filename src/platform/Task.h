#pragma once
// Task<T>: an asynchronous operation whose result is delivered on the main thread.
//
// Two ways to make one:
//  - a coroutine returning Task<T>; it starts at once, may co_await everything a routine can
//    (NextFrame, WaitSeconds, other tasks, ...) and ends with co_return value;
//  - a TaskCompletionSource<T> that other code (typically a worker's completion posted to the
//    main-thread queue) completes with SetResult.
//
// Contract: a task coroutine belongs to the world, not to a component, so it runs to the end even
// if whoever started it goes away: hold Refs, not raw pointers, to scene objects across waits.
// Awaiting a task from a routine or task resumes the awaiter in the routine phase after the
// task completed. A task whose body throws completes as failed (IsFaulted), logged.

#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/Routine.h"

namespace engine {

namespace detail {
template <class T>
struct TaskState {
    bool done = false;
    bool faulted = false;
    std::string error;
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value{};
};
// Starts a task coroutine on the world's scheduler (it runs to its first wait at once).
void StartTaskCoroutine(std::coroutine_handle<> h, RoutinePromiseBase& promise);
}  // namespace detail

template <class T>
class TaskCompletionSource;

template <class T = void>
class [[nodiscard]] Task {
public:
    using State = detail::TaskState<T>;

    struct PromiseCommon : RoutinePromiseBase {
        std::shared_ptr<State> state = std::make_shared<State>();
        struct Starter {
            bool await_ready() noexcept { return false; }
            template <class P>
            void await_suspend(std::coroutine_handle<P> h) {
                detail::StartTaskCoroutine(h, h.promise());
            }
            void await_resume() noexcept {}
        };
        Starter initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return FinalAwaiter{this}; }
        void unhandled_exception() noexcept {
            state->done = true;
            state->faulted = true;
            try {
                throw;
            } catch (const std::exception& e) {
                state->error = e.what();
            } catch (...) {
                state->error = "unknown exception";
            }
            RoutinePromiseBase::unhandled_exception();
        }
    };
    struct PromiseVoid : PromiseCommon {
        void return_void() { this->state->done = true; }
    };
    struct PromiseValue : PromiseCommon {
        template <class U>
        void return_value(U&& v) {
            this->state->value.emplace(std::forward<U>(v));
            this->state->done = true;
        }
    };
    struct promise_type : std::conditional_t<std::is_void_v<T>, PromiseVoid, PromiseValue> {
        Task get_return_object() {
            this->self = std::coroutine_handle<promise_type>::from_promise(*this);
            return Task(this->state);
        }
    };

    Task() = default;
    /// An already completed task.
    template <class U = T>
        requires(!std::is_void_v<U>)
    static Task FromResult(U value) {
        auto s = std::make_shared<State>();
        s->value.emplace(std::move(value));
        s->done = true;
        return Task(s);
    }
    static Task Completed()
        requires std::is_void_v<T>
    {
        auto s = std::make_shared<State>();
        s->done = true;
        return Task(s);
    }

    [[nodiscard]] bool valid() const { return static_cast<bool>(_state); }
    [[nodiscard]] bool IsCompleted() const { return _state && _state->done; }
    [[nodiscard]] bool IsFaulted() const { return _state && _state->faulted; }
    [[nodiscard]] const std::string& Error() const { return _state->error; }
    /// The result; only meaningful once IsCompleted() and not faulted.
    template <class U = T>
        requires(!std::is_void_v<U>)
    [[nodiscard]] const U& Result() const {
        return *_state->value;
    }

    bool await_ready() const noexcept { return !_state || _state->done; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        WaitCondition c{WaitCondition::Kind::Predicate};
        c.predicate = [s = _state] { return s->done; };
        detail::ArmWait(h.promise(), std::move(c));
    }
    auto await_resume() const {
        if constexpr (!std::is_void_v<T>) {
            return (_state && _state->value) ? *_state->value : T{};
        }
    }

private:
    friend class TaskCompletionSource<T>;
    explicit Task(std::shared_ptr<State> s) : _state(std::move(s)) {}
    std::shared_ptr<State> _state;
};

/// Completed by code, on the main thread (post to MainThreadQueue from a worker first).
template <class T = void>
class TaskCompletionSource {
public:
    TaskCompletionSource() : _state(std::make_shared<detail::TaskState<T>>()) {}
    [[nodiscard]] Task<T> task() const { return Task<T>(_state); }
    [[nodiscard]] bool IsCompleted() const { return _state->done; }

    template <class U = T>
        requires(!std::is_void_v<U>)
    bool SetResult(U value) {
        if (_state->done) return false;
        _state->value.emplace(std::move(value));
        _state->done = true;
        return true;
    }
    bool SetResult()
        requires std::is_void_v<T>
    {
        if (_state->done) return false;
        _state->done = true;
        return true;
    }
    bool SetFailed(std::string error) {
        if (_state->done) return false;
        _state->faulted = true;
        _state->error = std::move(error);
        _state->done = true;
        return true;
    }

private:
    std::shared_ptr<detail::TaskState<T>> _state;
};

}  // namespace engine
