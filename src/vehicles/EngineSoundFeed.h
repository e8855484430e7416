#pragma once
// Gives the car's engine sound the car's speed each frame: the sound blends by `carspeed` and
// nothing else tells it how fast the car goes.

#include "common/SoundEffects.h"
#include "platform/Component.h"
#include "platform/physics/Rigidbody.h"

namespace OrvaneRumblow {

class EngineSoundFeed : public engine::Behaviour {
public:
    engine::Ref<SimpleCarEngineSound> _sound;
    engine::Ref<engine::Rigidbody> _body;

protected:
    // Added before the sound on the same object, so the sound reads this frame's speed.
    void Update() override;
};

}  // namespace OrvaneRumblow
