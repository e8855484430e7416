#pragma once
// What every car template carries for the eye and the ear beyond its model: a drop shadow on the
// road, and for the player's car an engine that sounds its speed.

#include "platform/GameObject.h"

namespace OrvaneRumblow::Content {

/// `rayOrigin` is where the shadow looks down from (the car's ground-ray origin).
void AddCarShadowAndEngine(engine::GameObject& root, engine::GameObject& rayOrigin, bool human);

}  // namespace OrvaneRumblow::Content
