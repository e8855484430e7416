#pragma once
// Base of everything that lives in a scene (game objects and components), and the weak handle
// `Ref<T>` through which other code refers to them.
//
// Contract: an Object is owned by exactly one owner (its scene or its game object). Anyone else
// keeps a Ref<T>, which compares equal to nullptr as soon as the object is destroyed, so a
// turret's target, a pooled projectile or a popup can never dangle.

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class Object;
class World;
class SceneManager;

namespace detail {
// Shared between an object and all Refs to it; the object clears `target` when it dies.
struct LifeToken {
    Object* target = nullptr;
};
}  // namespace detail

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    /// Unique for the life of the process; never reused.
    [[nodiscard]] std::uint64_t GetInstanceID() const { return _instanceId; }
    [[nodiscard]] const std::shared_ptr<detail::LifeToken>& LifeToken() const { return _token; }

private:
    friend class World;
    friend class SceneManager;
    /// Makes every Ref to this object null now; the engine calls it just before deleting an
    /// object so nothing sees a half-destroyed target from another destructor.
    void InvalidateRefs() { _token->target = nullptr; }

    std::shared_ptr<detail::LifeToken> _token;
    std::uint64_t _instanceId;
};

/// Weak handle to an Object (or a subclass). Null once the target is destroyed.
/// Copying is cheap (one reference count) and never allocates.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {  // NOLINT(google-explicit-constructor): refs are made from pointers everywhere
        if (target) {
            _token = static_cast<const Object*>(target)->LifeToken();
            _ptr = target;
        }
    }
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : Ref(other.Get()) {}

    /// The target, or nullptr when there is none or it has been destroyed.
    [[nodiscard]] T* Get() const { return (_token && _token->target) ? _ptr : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }

    void Reset() {
        _token.reset();
        _ptr = nullptr;
    }

    friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }
    template <class U>
    friend bool operator==(const Ref& a, const Ref<U>& b) {
        return a.Get() == b.Get();
    }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

private:
    std::shared_ptr<detail::LifeToken> _token;
    T* _ptr = nullptr;
};

}  // namespace engine
