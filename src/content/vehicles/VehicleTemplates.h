#pragma once
// The vehicle templates the race spawns: the player's car, the four enemy cars, the enemy
// helicopter, their death effects and the health bar and damage text the pools hand out.
//
// Physics set-up shared by every car: one 1,000 kg body with a box on the "VehicleBody" layer
// and four tyre spheres on the "Car" layer. The tyres do not roll, so they slide on the road:
// friction only slows the car and the velocity turns where the drive force points. The cars
// therefore turn with strong yaw torques and a strong drive, and the ground ray starts above
// the tyres' bottom so a car on the road always sees it.

#include <string>

#include "platform/Template.h"
#include "records/PoolID.h"

namespace OrvaneRumblow::Content {

/// The player's car ("placeholder_id", the hotrod), driven by a HumanController, with slots for
/// its tuning parts and a pick-up sphere.
const engine::Template& PlayerCarTemplate();
const engine::Template& EnemyCarBackCannonTemplate();
const engine::Template& EnemyCarSpikyTemplate();
const engine::Template& EnemyCarPopcornTemplate();
const engine::Template& EnemyCarNullTemplate();
/// The enemy helicopter; it drops a helicopter mine every few seconds.
const engine::Template& EnemyCopterTemplate();
const engine::Template& CarExplosionRegularTemplate();
const engine::Template& CarExplosionSmallTemplate();
const engine::Template& CopterExplosionTemplate();
const engine::Template& HealthBarTemplate();
const engine::Template& DamageTextTemplate();

/// The template a pool id stands for among the vehicle pools, or null.
const engine::Template* FindVehiclePoolTemplate(PoolID id);

}  // namespace OrvaneRumblow::Content
