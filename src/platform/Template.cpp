/*
 * Creates objects from a template: the builder fills in a new root inside a BeginBuild/EndBuild
 * pair, then any given position and rotation are applied. InstantiateAsync does the same after
 * waiting a frame.
 */
#include "platform/Template.h"

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/World.h"

namespace engine {

void Template::Build(GameObject& root) const {
    if (_builder) _builder(root);
}

namespace {
GameObject* Spawn(const Template& tmpl, Transform* parent, const Vector3* position, const Quaternion* rotation) {
    if (!tmpl.valid()) {
        Log::Error("Instantiate: the template '{}' has no builder", tmpl.name());
        return nullptr;
    }
    World& world = World::Current();
    world.BeginBuild();
    GameObject* root = GameObject::Create(tmpl.name() + "(Clone)", parent);
    try {
        tmpl.Build(*root);
    } catch (const std::exception& e) {
        Log::Error("Instantiate: building '{}' failed: {}", tmpl.name(), e.what());
    }
    // Applied after the builder, so the caller's placement replaces the one the builder chose.
    if (position) root->transform().SetPosition(*position);
    if (rotation) root->transform().SetRotation(*rotation);
    // Taken while root still exists: if code run by EndBuild destroys the object, the caller gets
    // null, not a dangling pointer.
    const Ref<GameObject> ref(root);
    world.EndBuild();
    return ref.Get();
}
}  // namespace

GameObject* Instantiate(const Template& tmpl, Transform* parent) { return Spawn(tmpl, parent, nullptr, nullptr); }

GameObject* Instantiate(const Template& tmpl, const Vector3& position, const Quaternion& rotation, Transform* parent) {
    return Spawn(tmpl, parent, &position, &rotation);
}

// tmpl is taken by value because the coroutine outlives the call.
Task<Ref<GameObject>> InstantiateAsync(Template tmpl, Transform* parent) {
    // The parent may go away while we wait: hold it by Ref and give up if it does.
    const Ref<GameObject> parentRef(parent ? &parent->gameObject() : nullptr);
    // Tells a parent that has gone from none given; without it the clone would be created with no
    // parent.
    const bool hadParent = parent != nullptr;
    co_await NextFrame();
    if (hadParent && !parentRef) co_return Ref<GameObject>();
    co_return Ref<GameObject>(Instantiate(tmpl, hadParent ? &parentRef->transform() : nullptr));
}

}  // namespace engine
