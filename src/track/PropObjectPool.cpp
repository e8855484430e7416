#include "track/PropObjectPool.h"

#include "platform/Log.h"
#include "platform/World.h"

namespace OrvaneRumblow::Track {

void PropObjectPool::InitializePool(const engine::Template& seed, int initialSize, engine::Transform* parent) {
    _seedObject = seed;
    engine::GameObject* parentObject = parent ? &parent->gameObject() : nullptr;
    if (!parentObject) parentObject = engine::GameObject::Create("ObjectPool - " + seed.name());
    _parent = parentObject;
    // A negative size would turn into a huge unsigned reserve, so it counts as zero.
    _pool.reserve(static_cast<std::size_t>(initialSize > 0 ? initialSize : 0));
    AddObjectsToPool(initialSize);
    _initialized = true;
}

void PropObjectPool::AddObjectsToPool(int count) {
    engine::GameObject* parent = _parent.Get();
    engine::World& world = engine::World::Current();
    for (int i = 0; i < count; ++i) {
        // Switched off before its build closes, the copy is not woken: it wakes when first handed
        // out, with the race as it stands then. Copies woken when made ran their Awake whenever
        // the pool happened to grow, so when a pool was filled changed how the race went.
        world.BeginBuild();
        engine::GameObject* copy = engine::Instantiate(_seedObject, parent ? &parent->transform() : nullptr);
        if (copy) copy->SetActive(false);
        world.EndBuild();
        if (!copy) return;  // an invalid template is logged by Instantiate
        _pool.emplace_back(copy);
    }
}

void PropObjectPool::FillTowards(int target, int budget) {
    const int missing = target - Count();
    if (missing > 0 && budget > 0) AddObjectsToPool(missing < budget ? missing : budget);
}

engine::GameObject* PropObjectPool::AcquireObject() {
    for (auto& ref : _pool) {
        engine::GameObject* obj = ref.Get();
        if (obj && !obj->activeInHierarchy()) {
            obj->SetActive(true);
            return obj;
        }
    }
    const int size = Count();
    const std::size_t before = _pool.size();
    // Grows by two below 30 entries, else by a tenth: 29 becomes 31, 50 becomes 55.
    AddObjectsToPool(size < 30 ? 2 : size / 10);
    // Without new copies, back() would be undefined on an empty pool or hand out one already in
    // use.
    if (_pool.size() == before) return nullptr;
    engine::GameObject* last = _pool.back().Get();
    if (last) last->SetActive(true);
    return last;
}

}  // namespace OrvaneRumblow::Track
