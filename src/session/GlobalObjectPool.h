#pragma once
// The shared pools, one per PoolID, configured by the scene.

#include <map>
#include <vector>

#include "common/GenericSingleton.h"
#include "session/ObjectPool.h"
#include "session/PoolInfo.h"

namespace OrvaneRumblow {

class GlobalObjectPool : public GenericSingleton<GlobalObjectPool> {
public:
    std::vector<PoolInfo> _poolInfos;  ///< set by the scene before the pool wakes

    /// An id without a pool is a configuration fault: it is logged and the game goes on, so
    /// AcquireObject hands back null and ReturnObject leaves the object as it is.
    engine::GameObject* AcquireObject(PoolID id);
    void ReturnObject(PoolID id, engine::GameObject& object);
    [[nodiscard]] bool HasPool(PoolID id) const { return _pools.contains(id); }
    [[nodiscard]] ObjectPool& Pool(PoolID id) { return _pools.at(id); }

protected:
    void OnAwake() override;

private:
    std::map<PoolID, ObjectPool> _pools;
};

}  // namespace OrvaneRumblow
