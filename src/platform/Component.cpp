/*
 * Connects a component to its object and to the current World. Name and transform are read through
 * the object, while enabled changes and routines are handed to the World.
 */
#include "platform/Component.h"

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/World.h"

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const { return _gameObject->transform(); }
const std::string& Component::name() const { return _gameObject->name(); }

void Component::SetEnabled(bool value) {
    // Setting the same value again must not notify the World of a change.
    if (_enabled == value) return;
    _enabled = value;
    World::Current().OnComponentEnabledChanged(*this, value);
}

bool Component::isActiveAndEnabled() const { return _enabled && _awake && _gameObject->activeInHierarchy(); }

// The object's active state is checked but not _enabled, so a disabled component on an active
// object can still start routines.
RoutineHandle Component::StartRoutine(Routine routine) {
    if (!routine.valid()) return {};
    if (!_gameObject->activeInHierarchy() || _destroyed) {
        Log::Error("Routine couldn't be started because the game object '{}' is inactive", _gameObject->name());
        return {};
    }
    auto handle = routine.Release();
    return World::Current().routines().Start(handle, handle.promise(), this, _inStart);
}

void Component::StopRoutine(RoutineHandle handle) { World::Current().routines().Stop(handle); }

void Component::StopAllRoutines() { World::Current().routines().StopAllOwnedBy(this); }

void Component::MarkContactHookUnused(ContactHook hook) {
    _unusedContactHooks |= hook;
    if (_gameObject) _gameObject->_contactHooksStale = true;
}

}  // namespace engine
