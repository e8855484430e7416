#include "session/GlobalObjectPool.h"

#include "platform/Log.h"

namespace OrvaneRumblow {

void GlobalObjectPool::OnAwake() {
    for (PoolInfo& info : _poolInfos) {
        if (_pools.contains(info.poolID)) {
            engine::Log::Error("Duplicate object pool in GlobalObjectPool for {}", engine::EnumName(info.poolID));
            continue;
        }
        engine::Transform* parent = info.specifyParent ? &info.specifyParent->transform() : nullptr;
        if (!parent) parent = &engine::GameObject::Create(engine::EnumName(info.poolID), &transform())->transform();
        _pools[info.poolID].InitializePool(info.templateObject, info.startingObjectCount, parent);
    }
    for (const auto& [id, name] : EnumNameTable(PoolID{}))
        if (!_pools.contains(id))
            engine::Log::Error(
                "No objectpool created for {}. You need to add an entry for it in _poolInfos, or remove if from the Enum",
                name);
}

engine::GameObject* GlobalObjectPool::AcquireObject(PoolID id) { return _pools.at(id).AcquireObject(); }

void GlobalObjectPool::ReturnObject(PoolID id, engine::GameObject& object) {
    (void)_pools.at(id);
    ObjectPool::ReturnObject(object);
}

}  // namespace OrvaneRumblow
