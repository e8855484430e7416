#pragma once
// Inactive copies of one prop template, handed out by activating them and taken back by
// deactivating them, so props near the car never cost a spawn.

#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Template.h"

namespace OrvaneRumblow::Track {

class PropObjectPool {
public:
    /// Without a parent the copies go under a new object named "ObjectPool - <template>".
    void InitializePool(const engine::Template& seed, int initialSize, engine::Transform* parent = nullptr);
    engine::GameObject* AcquireObject();
    void ReturnObject(engine::GameObject& obj) { obj.SetActive(false); }
    void AddObjectsToPool(int count);
    /// Adds at most `budget` copies towards `target` in all, so a pool can reach the size a race
    /// needs a few copies at a time instead of growing while props pop up around the car.
    void FillTowards(int target, int budget);
    [[nodiscard]] int Count() const { return static_cast<int>(_pool.size()); }
    [[nodiscard]] bool Initialized() const { return _initialized; }

private:
    engine::Template _seedObject;
    engine::Ref<engine::GameObject> _parent;
    std::vector<engine::Ref<engine::GameObject>> _pool;
    bool _initialized = false;
};

}  // namespace OrvaneRumblow::Track
