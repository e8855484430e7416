#pragma once
// A combat run on a generated track, set up the way the race sets its vehicles up: the
// autopiloted player's car installs its saved tuning parts (a fresh save gives the starter
// machine gun) and takes its stats from the remote records and the save; the enemy cars ahead
// of it carry the weapons of their templates.

#include <cstdint>

#include "content/vehicles/DrivingRun.h"
#include "content/vehicles/VehicleTemplates.h"
#include "content/weapons/WeaponTemplates.h"
#include "framework/RemoteManager.h"
#include "platform/Time.h"
#include "save/SaveGameInfo.h"
#include "session/GlobalObjectPool.h"
#include "vehicles/CarHealth.h"

namespace combat_run {

struct CombatResult {
    float seconds = 0;       ///< of race time
    int kills = 0;           ///< enemy cars destroyed
    int enemies = 0;
    float damageTaken = 0;   ///< by the player's car, health and armour
    bool playerDestroyed = false;
};

/// What a race finds when it starts: the shipped remote records in force and the save records
/// of the persistent-data folder opened as at app start. Runs one frame.
inline void StartGame(engine::World& world) {
    using namespace OrvaneRumblow;
    RemoteManager::dataFetched = true;
    auto& remote = RemoteManager::Instance();
    remote.remoteObjects = RemoteManager::ShippedRemoteObjects();
    for (auto& o : remote.remoteObjects) o.json = o.defaultValues;
    engine::GameObject::Create("SaveGameInfo")->AddComponent<SaveGameInfo>();
    world.Frame(engine::Time::fixedDeltaTime());
}

/// Builds the run's pools and track; the vehicles come once the track is complete.
inline OrvaneRumblow::Content::DrivingRun* BuildCombatRun(std::uint64_t seed, int enemyCars, int copters = 0) {
    using namespace OrvaneRumblow;
    auto* poolObject = engine::GameObject::Create("GlobalObjectPool");
    poolObject->SetActive(false);
    auto* pools = poolObject->AddComponent<GlobalObjectPool>();
    pools->_poolInfos = Content::WeaponPoolInfos();
    for (PoolID id : {PoolID::CarExplosionRegular, PoolID::CarExplosionSmall, PoolID::CopterExplosion, PoolID::HealthBar,
                      PoolID::DamageText})
        if (const engine::Template* t = Content::FindVehiclePoolTemplate(id)) pools->_poolInfos.push_back({id, *t, 2, nullptr});
    poolObject->SetActive(true);
    Content::DrivingRunOptions options;
    options.enemyCars = enemyCars;
    options.copters = copters;
    options.enemyStartWaypoint = 3;
    options.startDelay = 0.5f;
    options.raceSetUp = true;
    return Content::BuildDrivingRun(seed, options);
}

}  // namespace combat_run
