#pragma once
// Inactive copies of one template, made in advance and handed out by activating them, so that
// nothing is created or destroyed while a stage runs once the pool is warm.

#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Template.h"

namespace OrvaneRumblow {

class ObjectPool {
public:
    /// Without a parent, the copies go under a new object "ObjectPool - <template name>".
    void InitializePool(engine::Template seed, int initialSize, engine::Transform* parent = nullptr);
    /// The first free copy, activated; grows the pool when every copy is in use.
    engine::GameObject* AcquireObject();
    static void ReturnObject(engine::GameObject& object) { object.SetActive(false); }
    void AddObjectsToPool(int count);
    /// Copies made so far.
    [[nodiscard]] int Count() const { return static_cast<int>(_pool.size()); }
    [[nodiscard]] bool Initialized() const { return _initialized; }

    /// How many copies a pool of `size` busy copies adds: 2 below 30, a tenth from then on.
    [[nodiscard]] static int GrowthFor(int size) { return size < 30 ? 2 : size / 10; }

private:
    engine::Template _seedObject;
    engine::Ref<engine::GameObject> _parent;
    std::vector<engine::Ref<engine::GameObject>> _pool;
    bool _initialized = false;
};

}  // namespace OrvaneRumblow
