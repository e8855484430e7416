#pragma once
// One entry of the global pool's configuration.

#include "platform/Object.h"
#include "platform/Template.h"
#include "records/PoolID.h"

namespace engine {
class Transform;
}

namespace OrvaneRumblow {

struct PoolInfo {
    PoolID poolID = PoolID::StandardCannonball;
    engine::Template templateObject;
    int startingObjectCount = 0;
    engine::Ref<engine::GameObject> specifyParent;  ///< optional
};

}  // namespace OrvaneRumblow
