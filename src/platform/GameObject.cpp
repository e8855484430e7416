/*
 * Creates game objects, links them into the transform tree and tells the world when their active
 * state or components change. The scene owns each new object, so callers get a plain pointer.
 * Objects made during a build start unborn, and SetActive() sends no notices for them.
 */
#include "platform/GameObject.h"

#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/World.h"

namespace engine {

GameObject::GameObject(std::string name, Scene& scene, bool born)
    : _name(std::move(name)), _born(born), _scene(&scene) {}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, Transform* parent) {
    World& world = World::Current();
    Scene& scene = parent ? parent->gameObject().scene() : world.scenes().DefaultSceneForNewObjects();
    std::unique_ptr<GameObject> owned(new GameObject(std::move(name), scene, !world.building()));
    GameObject* obj = owned.get();
    scene.Adopt(std::move(owned));
    if (parent) {
        scene.RemoveRoot(obj);
        obj->_transform._parent = parent;
        parent->_children.push_back(&obj->_transform);
        // A child added under a parent awaiting destruction shares its pending state.
        if (parent->gameObject().IsDestroyPending()) obj->_destroyPending = true;
    }
    if (world.building()) world.NoteCreated(*obj);
    return obj;
}

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = &_transform; t; t = t->parent())
        if (!t->gameObject()._activeSelf) return false;
    return true;
}

void GameObject::SetActive(bool value) {
    if (_activeSelf == value) return;
    // Compared before and after because an inactive ancestor keeps both false, and then there is
    // no change to report.
    const bool was = activeInHierarchy();
    _activeSelf = value;
    const bool now = activeInHierarchy();
    if (!_born || was == now) return;
    if (now)
        World::Current().OnActivated(*this);
    else
        World::Current().OnDeactivated(*this);
}

void GameObject::SetLayerRecursively(int layer) {
    SetLayer(layer);
    for (Transform* c : _transform.children()) c->gameObject().SetLayerRecursively(layer);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    // Must be set before the world hears of the component, whose accessors dereference it.
    c._gameObject = this;
    _components.push_back(std::move(component));
    _contactHooksStale = true;
    World::Current().OnComponentAttached(c);
}

void GameObject::RecountContactHooks() const {
    std::uint8_t hooks = 0;
    // An object handles a hook if at least one component does: unused masks 63 and 5 contribute 0
    // and 58, giving 58.
    for (const auto& c : _components)
        hooks |= static_cast<std::uint8_t>(Component::kAllContactHooks & ~c->_unusedContactHooks);
    _contactHooks = hooks;
    _contactHooksStale = false;
}

}  // namespace engine
