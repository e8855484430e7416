#pragma once
// A weak handle to a component reached through an interface it implements (a race the vehicles
// report to, say): null as soon as the component is destroyed, like Ref<T>. The cast to the
// component is made once, when the handle is set, so reading it costs what a Ref costs.

#include "platform/Component.h"
#include "platform/World.h"

namespace engine {

template <class I>
class InterfaceRef {
public:
    InterfaceRef() = default;
    /// `target` must be implemented by a component; anything else gives a null handle.
    explicit InterfaceRef(I* target) : _component(dynamic_cast<Component*>(target)), _target(_component ? target : nullptr) {}

    /// The first active implementation in the loaded scenes (null when there is none).
    static InterfaceRef Find() { return InterfaceRef(FindObjectOfType<I>()); }

    [[nodiscard]] I* Get() const { return _component ? _target : nullptr; }
    I* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    void Reset() {
        _component.Reset();
        _target = nullptr;
    }

private:
    Ref<Component> _component;
    I* _target = nullptr;  // the same object as _component, valid while that lives
};

}  // namespace engine
