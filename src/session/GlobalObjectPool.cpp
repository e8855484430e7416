/*
 * Builds one pool per configured ID when the component wakes, then routes acquire and return calls
 * by that ID. Configuration faults are logged and skipped, so the remaining pools still work.
 */
#include "session/GlobalObjectPool.h"

#include "platform/Log.h"

namespace OrvaneRumblow {

void GlobalObjectPool::OnAwake() {
    for (PoolInfo& info : _poolInfos) {
        if (_pools.contains(info.poolID)) {
            engine::Log::Error("Duplicate object pool in GlobalObjectPool for {}", engine::EnumName(info.poolID));
            // The first entry of an ID wins; initializing its pool again would add a second set of
            // copies to it.
            continue;
        }
        engine::Transform* parent = info.specifyParent ? &info.specifyParent->transform() : nullptr;
        // Without a parent of its own, a pool's copies are grouped under a child of this object
        // named after the ID.
        if (!parent) parent = &engine::GameObject::Create(engine::EnumName(info.poolID), &transform())->transform();
        _pools[info.poolID].InitializePool(info.templateObject, info.startingObjectCount, parent);
    }
    // Checked against the whole enum, so a forgotten entry shows up at waking and not at the first
    // acquire.
    for (const auto& [id, name] : EnumNameTable(PoolID{}))
        if (!_pools.contains(id))
            engine::Log::Error(
                "No objectpool created for {}. You need to add an entry for it in _poolInfos, or remove if from the Enum",
                name);
}

engine::GameObject* GlobalObjectPool::AcquireObject(PoolID id) {
    const auto it = _pools.find(id);
    if (it == _pools.end()) {
        engine::Log::Error("GlobalObjectPool.AcquireObject(): no object pool for {}; nothing handed out",
                           engine::EnumName(id));
        return nullptr;
    }
    return it->second.AcquireObject();
}

void GlobalObjectPool::ReturnObject(PoolID id, engine::GameObject& object) {
    if (!_pools.contains(id)) {
        engine::Log::Error("GlobalObjectPool.ReturnObject(): no object pool for {}; {} is not given back",
                           engine::EnumName(id), object.name());
        return;
    }
    // No pool has to be told: a copy stays in its pool's list while in use, and deactivating it is
    // what frees it.
    ObjectPool::ReturnObject(object);
}

}  // namespace OrvaneRumblow
