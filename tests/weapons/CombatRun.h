#pragma once
// A combat run on a generated track: the autopiloted player's car with the starter machine gun
// and armed enemy cars ahead of it, as the race would arm them.

#include <cstdint>

#include "content/vehicles/DrivingRun.h"
#include "content/vehicles/VehicleTemplates.h"
#include "content/weapons/WeaponTemplates.h"
#include "run/GlobalObjectPool.h"
#include "vehicles/CarHealth.h"

namespace combat_testing {

struct CombatResult {
    float seconds = 0;       ///< of race time
    int kills = 0;           ///< enemy cars destroyed
    int enemies = 0;
    float damageTaken = 0;   ///< by the player's car, health and armour
    bool playerDestroyed = false;
};

/// Builds the run's pools and track; call ArmCars once the run reports TrackReady.
inline OrvaneRumblow::Content::DrivingRun* BuildCombatRun(std::uint64_t seed, int enemyCars) {
    using namespace OrvaneRumblow;
    auto* poolObject = engine::GameObject::Create("GlobalObjectPool");
    poolObject->SetActive(false);
    auto* pools = poolObject->AddComponent<GlobalObjectPool>();
    pools->_poolInfos = Content::WeaponPoolInfos();
    for (PoolID id : {PoolID::CarExplosionRegular, PoolID::CarExplosionSmall, PoolID::HealthBar, PoolID::DamageText})
        if (const engine::Template* t = Content::FindVehiclePoolTemplate(id)) pools->_poolInfos.push_back({id, *t, 2, nullptr});
    poolObject->SetActive(true);
    Content::DrivingRunOptions options;
    options.enemyCars = enemyCars;
    options.enemyStartWaypoint = 3;
    options.startDelay = 0.5f;
    return Content::BuildDrivingRun(seed, options);
}

/// The enemy kinds the driving run spawns, in its order (null, back cannon, spiky, popcorn).
inline OrvaneRumblow::PoolID EnemyKind(std::size_t i) {
    using OrvaneRumblow::PoolID;
    constexpr PoolID kinds[4] = {PoolID::EnemyCarNull, PoolID::EnemyCarBackCannon, PoolID::EnemyCarSpiky,
                                 PoolID::EnemyCarPopcorn};
    return kinds[i % 4];
}

inline void ArmCars(OrvaneRumblow::Content::DrivingRun& run) {
    using namespace OrvaneRumblow;
    std::size_t enemy = 0;
    for (const auto& c : run.cars()) {
        CarController* car = c.car.Get();
        if (!car) continue;
        if (c.human) {
            Content::ArmPlayerCar(*car);
            // The autopilot drives in place of the player's input, which makes the car read as
            // an AI car; hazards and pickups must still treat it as the player's.
            if (auto* health = car->GetComponent<CarHealth>()) health->SetPlayerType(true);
        } else {
            Content::ArmEnemyCar(*car, EnemyKind(enemy++));
        }
    }
}

}  // namespace combat_testing
