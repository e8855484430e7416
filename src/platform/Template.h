#pragma once
// Templates (what an editor calls prefabs): a named builder that makes an object hierarchy.
// Instantiate runs the builder on a new root named "<name>(Clone)" and wakes the whole hierarchy
// once it is complete, so a component's Awake can find every sibling and child of the template.

#include <functional>
#include <string>

#include "platform/Object.h"
#include "platform/Task.h"
#include "platform/math/Types.h"

namespace engine {

class GameObject;
class Transform;

class Template {
public:
    using Builder = std::function<void(GameObject& root)>;

    Template() = default;
    Template(std::string name, Builder builder) : _name(std::move(name)), _builder(std::move(builder)) {}

    [[nodiscard]] const std::string& name() const { return _name; }
    [[nodiscard]] bool valid() const { return static_cast<bool>(_builder); }
    /// Builds the hierarchy into `root` without renaming or waking it (Instantiate does both).
    void Build(GameObject& root) const;

private:
    std::string _name;
    Builder _builder;
};

/// Spawns a copy of the template (under `parent` when given) and returns its root.
/// An invalid template logs an error and returns nullptr.
GameObject* Instantiate(const Template& tmpl, Transform* parent = nullptr);
GameObject* Instantiate(const Template& tmpl, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);
/// Spawns the copy in a later frame (as loading from an asset reference does).
Task<Ref<GameObject>> InstantiateAsync(Template tmpl, Transform* parent = nullptr);

}  // namespace engine
