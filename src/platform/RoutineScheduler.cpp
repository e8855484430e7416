/*
 * Runs coroutines across frames, one slot for each chain of nested routines. The slot's root is
 * the outermost coroutine, whose frame is destroyed at the end, and its leaf is the innermost one,
 * whose wait decides when to go on. Start runs a routine to its first wait, ArmWait records that
 * wait, and Tick resumes the slots whose wait is over. EnterChild and the final awaiter move the
 * leaf down and up the chain. Finished slots become null at once but are erased only outside a
 * tick, so indexes stay valid during one.
 */
#include "platform/RoutineScheduler.h"

#include <algorithm>

#include "platform/Log.h"
#include "platform/Task.h"
#include "platform/World.h"

namespace engine {

namespace {
// Looked up on each call, so waits are measured on the clock of whichever World is current.
RoutineScheduler& Scheduler() { return World::Current().routines(); }
}  // namespace

// ---- promise and awaiter plumbing

void RoutinePromiseBase::unhandled_exception() noexcept {
    try {
        // Rethrows the exception being handled, just to reach its type and text.
        throw;
    } catch (const std::exception& e) {
        Log::Error("Routine ended by an exception: {}", e.what());
    } catch (...) {
        Log::Error("Routine ended by an unknown exception");
    }
    // The whole routine ends: the parents do not resume after a failed child.
    if (slot) slot->done = true;
    // With `done` set and no parent, the final awaiter that runs next returns control to the
    // scheduler instead of the parent.
    parent = nullptr;
    parentHandle = {};
}

std::coroutine_handle<> RoutinePromiseBase::FinalAwaiter::await_suspend(std::coroutine_handle<>) noexcept {
    RoutinePromiseBase* p = promise;
    if (p->parent && p->slot && !p->slot->done) {
        // The leaf must move before the parent runs on, since Tick looks for the next wait there.
        // Returning the parent's handle resumes it within the same Resume call, so a finished
        // child costs no extra frame.
        p->slot->leaf = p->parent;
        return p->parentHandle;
    }
    if (p->slot) p->slot->done = true;
    return std::noop_coroutine();
}

namespace detail {

void ArmWait(RoutinePromiseBase& promise, WaitCondition condition) {
    const auto& clock = Scheduler().clock();
    // A wait armed in frame 10 can end in frame 11 at the earliest, even WaitSeconds(0).
    condition.afterFrame = clock.frame;
    // A paused game must not go on behind the pause (poison ticking, a countdown running out);
    // the process-wide services in the persistent scene keep their real time.
    if (condition.kind == WaitCondition::Kind::RealTime && promise.slot && promise.slot->owner &&
        &promise.slot->owner->gameObject().scene() != &SceneManager::PersistentScene()) {
        condition.kind = WaitCondition::Kind::GameRealTime;
        // The end time came from the real clock, so it is worked out again on the game's. With
        // realTime 50, gameRealTime 42 and a 3-second wait, 53 becomes 45.
        condition.until = clock.gameRealTime + condition.seconds;
    }
    promise.wait = std::move(condition);
}

std::coroutine_handle<> EnterChild(RoutinePromiseBase& parent, RoutinePromiseBase& child) {
    // The child shares the parent's slot, so stopping the one handle ends the whole chain.
    child.slot = parent.slot;
    child.parent = &parent;
    child.parentHandle = parent.self;
    if (parent.slot) parent.slot->leaf = &child;
    return child.self;
}

void StartTaskCoroutine(std::coroutine_handle<> h, RoutinePromiseBase& promise) {
    // With no owner, StopAllOwnedBy never matches a task, and its real-time waits are not moved to
    // the game's clock.
    Scheduler().Start(h, promise, nullptr);
}

}  // namespace detail

WaitAwaiter NextFrame() { return {WaitCondition{WaitCondition::Kind::NextFrame}}; }

WaitAwaiter WaitSeconds(float seconds) {
    WaitCondition c{WaitCondition::Kind::ScaledTime};
    // The time counts from this call, not from the moment the result is awaited.
    c.until = Scheduler().clock().scaledTime + seconds;
    return {std::move(c)};
}

WaitAwaiter WaitRealSeconds(float seconds) {
    WaitCondition c{WaitCondition::Kind::RealTime};
    c.until = Scheduler().clock().realTime + seconds;
    // Kept so ArmWait can measure the same length on another clock.
    c.seconds = seconds;
    return {std::move(c)};
}

WaitAwaiter detail::MakePredicateWait(std::function<bool()> pred) {
    WaitCondition c{WaitCondition::Kind::Predicate};
    c.predicate = std::move(pred);
    return {std::move(c)};
}

// ---- scheduler

RoutineScheduler::~RoutineScheduler() { Clear(); }

RoutineHandle RoutineScheduler::Start(std::coroutine_handle<> root, RoutinePromiseBase& promise,
                                      const Component* owner, bool startedInStart) {
    auto slot = std::make_unique<RoutineSlot>();
    slot->id = ++_nextId;
    slot->owner = owner;
    slot->startedInStart = startedInStart;
    slot->root = root;
    slot->leaf = &promise;
    promise.slot = slot.get();
    // Slots are held by pointer, so `raw` stays valid when the routine starts others and `_slots`
    // grows.
    RoutineSlot* raw = slot.get();
    _slots.push_back(std::move(slot));
    Resume(*raw);
    if (raw->done || raw->stopRequested) {
        // Finished (or was stopped) before its first wait.
        auto it = std::find_if(_slots.begin(), _slots.end(), [raw](auto& s) { return s.get() == raw; });
        // Searched for again because the slot's index may have changed while the routine ran.
        Finish(static_cast<std::size_t>(it - _slots.begin()));
        CompactIfIdle();
        return {};
    }
    return {raw->id};
}

void RoutineScheduler::Resume(RoutineSlot& slot) {
    slot.running = true;
    RoutinePromiseBase* leaf = slot.leaf;
    // Cleared before resuming, as the coroutine arms its next wait in the same place. Afterwards
    // only the slot is touched: a nested leaf's frame may be gone by then.
    leaf->wait = {};
    leaf->self.resume();
    slot.running = false;
}

bool RoutineScheduler::Ready(const WaitCondition& w) const {
    using K = WaitCondition::Kind;
    if (w.kind == K::None) return false;  // a task's body still running, or an adopted slot
    // Checked before the predicate, which is therefore not called in the frame that armed it.
    if (_clock.frame <= w.afterFrame) return false;
    switch (w.kind) {
        case K::NextFrame: return true;
        // The small slack absorbs rounding when summed frame times land a hair short of the end.
        case K::ScaledTime: return _clock.scaledTime + 1e-9 >= w.until;
        case K::RealTime: return _clock.realTime + 1e-9 >= w.until;
        case K::GameRealTime: return _clock.gameRealTime + 1e-9 >= w.until;
        case K::Predicate: return !w.predicate || w.predicate();
        case K::None: break;
    }
    return false;
}

void RoutineScheduler::Tick() {
    ++_ticking;
    // Routines started during this tick land beyond `count`. Start has already run them to their
    // first wait, so they are first checked in the next tick.
    const std::size_t count = _slots.size();
    for (std::size_t i = 0; i < count; ++i) {
        RoutineSlot* slot = _slots[i].get();
        if (!slot) continue;
        if (slot->running) continue;  // resumed further up this call stack
        if (!slot->done && !slot->stopRequested && Ready(slot->leaf->wait)) Resume(*slot);
        if (slot->done || slot->stopRequested) Finish(i);
    }
    --_ticking;
    CompactIfIdle();
}

void RoutineScheduler::Finish(std::size_t index) {
    auto& slot = _slots[index];
    if (!slot) return;
    if (slot->running) {
        // Stopped from inside itself: end it once it suspends.
        slot->stopRequested = true;
        // Tick or Start sees stopRequested as soon as Resume returns, and calls Finish again.
        return;
    }
    std::coroutine_handle<> root = slot->root;
    slot->root = {};
    // Free the slot first: destroying the frame runs destructors that may stop other routines.
    auto owned = std::move(slot);
    if (root) root.destroy();
}

void RoutineScheduler::CompactIfIdle() {
    if (_ticking > 0) return;
    std::erase_if(_slots, [](const std::unique_ptr<RoutineSlot>& s) { return !s; });
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    if (!handle.valid()) return;
    for (std::size_t i = 0; i < _slots.size(); ++i)
        if (_slots[i] && _slots[i]->id == handle.id) {
            // Ids count upwards, so an old handle matches no later routine and has no effect.
            _slots[i]->stopRequested = true;
            Finish(i);
            break;
        }
    CompactIfIdle();
}

bool RoutineScheduler::StopAllOwnedBy(const Component* owner) {
    if (!owner) return false;
    bool fromStart = false;
    for (std::size_t i = 0; i < _slots.size(); ++i)
        if (_slots[i] && _slots[i]->owner == owner) {
            const RoutineSlot& s = *_slots[i];
            // Must be read before stopRequested is set below, or no routine would count. The
            // result tells whether a routine still alive carried startedInStart.
            fromStart = fromStart || (s.startedInStart && !s.done && !s.stopRequested);
            _slots[i]->stopRequested = true;
            Finish(i);
        }
    CompactIfIdle();
    return fromStart;
}

void RoutineScheduler::Clear() {
    // Keeps a Stop called by a frame's destructor from compacting the list under this loop. The
    // size is read on each pass, so routines started by such destructors are ended too.
    ++_ticking;
    for (std::size_t i = 0; i < _slots.size(); ++i) {
        if (_slots[i]) _slots[i]->running = false;
        Finish(i);
    }
    --_ticking;
    _slots.clear();
}

std::size_t RoutineScheduler::ActiveCount() const {
    // Slots that are done or asked to stop may still be in the list, but no longer count.
    return static_cast<std::size_t>(
        std::count_if(_slots.begin(), _slots.end(), [](auto& s) { return s && !s->done && !s->stopRequested; }));
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    return std::any_of(_slots.begin(), _slots.end(), [&](auto& s) {
        return s && s->id == handle.id && !s->done && !s->stopRequested;
    });
}

}  // namespace engine
