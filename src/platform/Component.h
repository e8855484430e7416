#pragma once
// Base class of every component: the hooks the engine calls, the enabled flag and the routines a
// component owns.
//
// Hook contract (see World.cpp for the frame order):
//  - Awake: once, when the object is first active, after its whole hierarchy exists; siblings
//    may be looked up here. OnEnable follows for enabled components once every Awake of the
//    built hierarchy has run.
//  - OnEnable: every time the component becomes enabled and active, the first time included.
//  - Start: once, before the component's first FixedUpdate/Update.
//  - FixedUpdate: every fixed step (Time::deltaTime() is the fixed step there).
//  - Update / LateUpdate: every frame while enabled and active.
//  - OnDisable: when the component or its object stops being enabled and active, and before
//    OnDestroy. Deactivating the object also stops every routine the component started.
//  - OnDestroy: once, when the object or component is destroyed (end of frame), if it was awake.
//  - OnTrigger*/OnCollision*: after the physics step, on components of both objects involved.
//
// Objects that are switched off and on again (every pooled object: a pool hands a copy out by
// activating it and takes it back by deactivating it) get Awake and Start once, but OnEnable
// and OnDisable on every activation. So:
//  - Awake (or Start) is for what lasts the object's whole life: looking up siblings, making
//    private pools, subscribing to siblings' events.
//  - OnEnable is for each activation: start there the routines the component needs while it is
//    active (deactivation ends them, and nothing restarts a routine Start began), and clear
//    what the last activation left behind (buffs, timers, flags, targets, counters), so a copy
//    taken again behaves as a new one.
// A component whose Start began a routine that a deactivation then ended is reported with a
// warning when it becomes active again.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Object.h"
#include "platform/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
struct Collision;
class World;

class Component : public Object {
public:
    ~Component() override;

    [[nodiscard]] GameObject& gameObject() const { return *_gameObject; }
    [[nodiscard]] Transform& transform() const;
    /// The object's name.
    [[nodiscard]] const std::string& name() const;

    [[nodiscard]] bool enabled() const { return _enabled; }
    void SetEnabled(bool value);
    /// Enabled, awake and on an object that is active in the hierarchy.
    [[nodiscard]] bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    // --- routines (owned by this component; ended when its object is deactivated or destroyed)
    /// Runs the routine up to its first wait at once. Fails (logged, invalid handle) when the
    /// object is not active. What runs for as long as the component is active starts in OnEnable.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

protected:
    Component() = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The per-step hooks. Most components override none or one of them; reaching a base
    // version marks that hook unused for this component, and the world stops calling it (the
    // calls into empty bodies took near a tenth of a headless race). Overrides never call these.
    virtual void FixedUpdate() { _unusedHooks |= kNoFixedUpdate; }
    virtual void Update() { _unusedHooks |= kNoUpdate; }
    virtual void LateUpdate() { _unusedHooks |= kNoLateUpdate; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

public:
    // Contact hooks are public so the physics layer can deliver them. As with the step hooks,
    // reaching a base version marks the hook unused for this component and the physics layer
    // stops delivering it (every touching pair is delivered every step, to every component on
    // both objects). Overrides never call these.
    enum ContactHook : std::uint8_t {
        kTriggerEnter = 1,
        kTriggerStay = 2,
        kTriggerExit = 4,
        kCollisionEnter = 8,
        kCollisionStay = 16,
        kCollisionExit = 32
    };
    static constexpr std::uint8_t kAllContactHooks = 63;
    [[nodiscard]] bool HandlesContact(ContactHook hook) const { return !(_unusedContactHooks & hook); }
    virtual void OnTriggerEnter(Collider& /*other*/) { MarkContactHookUnused(kTriggerEnter); }
    virtual void OnTriggerStay(Collider& /*other*/) { MarkContactHookUnused(kTriggerStay); }
    virtual void OnTriggerExit(Collider& /*other*/) { MarkContactHookUnused(kTriggerExit); }
    virtual void OnCollisionEnter(const Collision& /*collision*/) { MarkContactHookUnused(kCollisionEnter); }
    virtual void OnCollisionStay(const Collision& /*collision*/) { MarkContactHookUnused(kCollisionStay); }
    virtual void OnCollisionExit(const Collision& /*collision*/) { MarkContactHookUnused(kCollisionExit); }

private:
    friend class GameObject;
    friend class World;

    void MarkContactHookUnused(ContactHook hook);

    GameObject* _gameObject = nullptr;
    bool _enabled = true;
    bool _awake = false;
    bool _started = false;
    bool _inStart = false;           // its Start() is running
    bool _lostStartRoutine = false;  // a deactivation ended a routine its Start() began
    bool _enabledCalled = false;  // OnEnable ran and OnDisable has not yet
    bool _destroyPending = false;
    bool _destroyed = false;
    // The step hooks, as the world keeps one list for each.
    static constexpr std::size_t kFixedUpdateHook = 0, kUpdateHook = 1, kLateUpdateHook = 2, kStepHooks = 3;
    static constexpr std::uint8_t kNoFixedUpdate = 1 << kFixedUpdateHook, kNoUpdate = 1 << kUpdateHook,
                                  kNoLateUpdate = 1 << kLateUpdateHook;
    std::uint8_t _unusedHooks = 0;
    std::uint8_t _unusedContactHooks = 0;
    std::size_t _hookIndex[kStepHooks] = {static_cast<std::size_t>(-1), static_cast<std::size_t>(-1),
                                          static_cast<std::size_t>(-1)};
};

/// Component engines call per-frame script classes behaviours; the name reads better in game code.
using Behaviour = Component;

}  // namespace engine
