/*
 * Keeps copies of one template in a list and uses their active state as the record of which are
 * free. AcquireObject takes the first inactive one and adds more when it finds none.
 */
#include "session/ObjectPool.h"

namespace OrvaneRumblow {

void ObjectPool::InitializePool(engine::Template seed, int initialSize, engine::Transform* parent) {
    _seedObject = std::move(seed);
    if (!parent) parent = &engine::GameObject::Create("ObjectPool - " + _seedObject.name())->transform();
    _parent = &parent->gameObject();
    // A negative size would become a huge one in the cast; AddObjectsToPool adds nothing for it.
    _pool.reserve(static_cast<std::size_t>(std::max(initialSize, 0)));
    AddObjectsToPool(initialSize);
    _initialized = true;
}

void ObjectPool::AddObjectsToPool(int count) {
    for (int i = 0; i < count; ++i) {
        engine::GameObject* copy = engine::Instantiate(_seedObject, _parent ? &_parent->transform() : nullptr);
        if (!copy) return;  // an invalid template is logged by Instantiate
        copy->SetActive(false);
        _pool.emplace_back(copy);
    }
}

engine::GameObject* ObjectPool::AcquireObject() {
    for (auto& ref : _pool) {
        engine::GameObject* obj = ref.Get();
        // An entry whose object is gone is passed over but still counts towards growth.
        if (obj && !obj->activeInHierarchy()) {
            obj->SetActive(true);
            return obj;
        }
    }
    const std::size_t before = _pool.size();
    // With 45 entries GrowthFor gives 4: the last new copy is handed out and three stay free.
    AddObjectsToPool(GrowthFor(Count()));
    if (_pool.size() == before) return nullptr;
    engine::GameObject* last = _pool.back().Get();
    last->SetActive(true);
    return last;
}

}  // namespace OrvaneRumblow
