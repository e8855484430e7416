#pragma once
// A named object in a scene with a transform and an ordered list of components. Scenes own game
// objects; game objects own their components. Keep a Ref<GameObject> to one you do not own.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Transform.h"

namespace engine {

class Scene;
class World;

class GameObject final : public Object {
public:
    /// Makes an active object at the root of the active scene (or under `parent`). Inside a
    /// template or scene build, it wakes with the rest of the build.
    static GameObject* Create(std::string name, Transform* parent = nullptr);

    ~GameObject() override;

    [[nodiscard]] const std::string& name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    [[nodiscard]] int layer() const { return _layer; }
    void SetLayer(int layer) {
        if (layer != _layer) ++s_layerChanges;
        _layer = layer;
    }
    /// Increases whenever any object anywhere changes layer.
    [[nodiscard]] static std::uint64_t layerChanges() { return s_layerChanges; }
    /// Sets the layer on this object and all its descendants.
    void SetLayerRecursively(int layer);
    [[nodiscard]] const std::string& tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    [[nodiscard]] bool CompareTag(std::string_view tag) const { return _tag == tag; }

    [[nodiscard]] Transform& transform() { return _transform; }
    [[nodiscard]] const Transform& transform() const { return _transform; }
    [[nodiscard]] Scene& scene() const { return *_scene; }

    [[nodiscard]] bool activeSelf() const { return _activeSelf; }
    [[nodiscard]] bool activeInHierarchy() const;
    void SetActive(bool value);
    /// True between Destroy() and the end of the frame.
    [[nodiscard]] bool IsDestroyPending() const { return _destroyPending; }

    template <class T, class... A>
        requires std::is_base_of_v<Component, T>
    T* AddComponent(A&&... args) {
        auto owned = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = owned.get();
        Attach(std::move(owned));
        return raw;
    }

    template <class T>
    T* GetComponent() const {
        for (auto& c : _components)
            if (!c->_destroyed)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : _components)
            if (!c->_destroyed)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    /// Depth-first, this object first; inactive objects are skipped unless includeInactive.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (Transform* child : _transform.children())
            if (auto* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    /// The same into `out` (its old contents dropped), reusing its storage.
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        out.clear();
        CollectInChildren<T>(out, includeInactive);
    }
    /// This object first, then each parent in turn.
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = &_transform; t; t = t->parent())
            if (auto* found = t->gameObject().GetComponent<T>()) return found;
        return nullptr;
    }
    [[nodiscard]] const std::vector<std::unique_ptr<Component>>& components() const { return _components; }
    /// Whether any of its components, enabled or not, still takes this contact hook. Every touching
    /// pair asks for both its sides every step; the answer is kept until a component is added or
    /// removed or finds out it does not take a hook.
    [[nodiscard]] bool HandlesContact(Component::ContactHook hook) const {
        if (_contactHooksStale) RecountContactHooks();
        return (_contactHooks & hook) != 0;
    }

private:
    friend class World;
    friend class Scene;
    friend class Transform;
    friend class Component;

    GameObject(std::string name, Scene& scene, bool born);
    void Attach(std::unique_ptr<Component> component);
    void RecountContactHooks() const;
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (auto& c : _components)
            if (!c->_destroyed)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (Transform* child : _transform.children())
            child->gameObject().CollectInChildren<T>(out, includeInactive);
    }

    std::string _name;
    std::string _tag = "Untagged";
    int _layer = 0;
    inline static std::uint64_t s_layerChanges = 0;
    bool _activeSelf = true;
    bool _born = false;  // false while its template or scene is still being built
    bool _destroyPending = false;
    bool _tornDown = false;  // its scene frees it next
    Scene* _scene;
    Transform _transform{*this};
    std::vector<std::unique_ptr<Component>> _components;
    mutable std::uint8_t _contactHooks = 0;
    mutable bool _contactHooksStale = true;
};

template <class T>
T* Component::GetComponent() const {
    return _gameObject->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return _gameObject->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return _gameObject->GetComponentInParent<T>();
}

}  // namespace engine
