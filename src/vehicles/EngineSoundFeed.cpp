/*
 * Copies the length of the body's velocity, vertical part included, skipping frames without both
 * references.
 */
#include "vehicles/EngineSoundFeed.h"

#include "platform/math/Mathf.h"

namespace OrvaneRumblow {

void EngineSoundFeed::Update() {
    SimpleCarEngineSound* sound = _sound.Get();
    engine::Rigidbody* body = _body.Get();
    if (sound && body) sound->carspeed = engine::Vec3::Magnitude(body->velocity());
}

}  // namespace OrvaneRumblow
