#pragma once
// The power-ups as the player meets them: the box on the road, the stick of dynamite and the
// missile held on the car and fired from it, and their blasts.

#include <memory>

#include "platform/Template.h"

namespace engine {
class GameObject;
class Mesh;
}  // namespace engine

namespace OrvaneRumblow {
class PowerUpController;
}

namespace OrvaneRumblow::Content {

const engine::Template& PowerUpDynamiteTemplate();
const engine::Template& PowerUpSeekingMissileTemplate();
const engine::Template& DynamiteTemplate();
const engine::Template& SeekingMissileTemplate();
const engine::Template& DynamiteExplosionTemplate();
const engine::Template& MissileExplosionTemplate();

/// The look of the power-up box on the road.
std::shared_ptr<engine::Mesh> PowerUpBoxMesh();
/// What makes a prop object a power-up box: the pickup with its sparkle and chime.
void AddPowerUpPickup(engine::GameObject& root);

/// Gives a car its power-up holder, with the rack over the bonnet the held power-up sits on.
PowerUpController* AddPowerUpController(engine::GameObject& carRoot);

}  // namespace OrvaneRumblow::Content
