#pragma once
// Gives its object back to the global pool a while after each activation (effects).

#include "platform/World.h"
#include "records/PoolID.h"

namespace OrvaneRumblow {

class ReturnToPoolAfter : public engine::Behaviour {
public:
    float _timer = 5;  ///< s of game time
    PoolID _pool = PoolID::CarExplosionRegular;

protected:
    void OnEnable() override { StartRoutine(ReturnLater()); }

private:
    engine::Routine ReturnLater();
};

}  // namespace OrvaneRumblow
