#pragma once
// The weapon and tuning-part templates: the roof machine gun (the player's turret) and the other
// parts with their looks, each enemy car's weapon, cannonballs, mines and the shot effects; and
// the calls that arm a spawned car.

#include <vector>

#include "platform/Template.h"
#include "records/PoolID.h"
#include "records/TuningPartIds.h"
#include "session/PoolInfo.h"

namespace OrvaneRumblow {
class TuningPartController;
}

namespace OrvaneRumblow::Content {

const engine::Template& RoofMachineGunTemplate();
/// Magnet, winter tyres, wings, coin and fuel boosters (and the machine gun); null for others.
const engine::Template* TuningPartTemplate(TuningPartId id);
const engine::Template& MuzzleFlashTemplate();
const engine::Template& BulletTrailTemplate();
const engine::Template& BulletHitEffectTemplate();
const engine::Template& CannonBallTemplate();
const engine::Template& PopcornCannonBallTemplate();
const engine::Template& CannonBallHitEffectTemplate();
const engine::Template& HelicopterMineTemplate();
const engine::Template& MineExplosionTemplate();

/// The global pools of the projectiles and their hit effect.
std::vector<PoolInfo> WeaponPoolInfos();

/// Puts a tuning-part controller with the part templates and the slots on the player's car's
/// template, and hands it to the car's controller; the car installs the saved parts into the
/// slots when it is set up for a race.
TuningPartController* AddTuningPartSlots(engine::GameObject& carRoot);
/// Adds the weapon an enemy kind carries to its template: the back cannon, the ramming spikes,
/// the popcorn cannon; the null car stays unarmed. The weapons read their rows of the remote
/// weapon table when the car is made.
void AddEnemyWeapon(engine::GameObject& carRoot, PoolID kind);

}  // namespace OrvaneRumblow::Content
