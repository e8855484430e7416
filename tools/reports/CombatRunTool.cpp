// Developer tool (not a test): headless combat runs on generated tracks. The autopiloted
// player's car, set up from a fresh save (the starter machine gun), drives into armed enemy
// cars (and helicopters) placed ahead of it; prints, per seed and over all, the enemy cars
// destroyed per minute, how long the gun took from its first hit on a car to the kill, the
// damage the player's car took per minute, and how the player's car was lost when it was.
//   combat_run [seeds] [enemy cars] [seconds] [helicopters] [only this enemy weapon id]
// COMBAT_TRACE=1 prints every hit of the player's gun.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "CombatRun.h"
#include "platform/Application.h"
#include "platform/StaticState.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "records/PhysicsLayers.h"
#include "save/TempDir.h"
#include "weapons/EnemyWeapons.h"
#include "weapons/Turret.h"
#include "weapons/Weapon.h"

int main(int argc, char** argv) {
    OrvaneRumblow::RegisterPhysicsLayers();
    using namespace OrvaneRumblow;
    const int seeds = argc > 1 ? std::atoi(argv[1]) : 20;
    const int enemyCars = argc > 2 ? std::atoi(argv[2]) : 8;
    const float maxSeconds = argc > 3 ? static_cast<float>(std::atof(argv[3])) : 60.0f;
    const int copters = argc > 4 ? std::atoi(argv[4]) : 0;
    const std::string onlyWeapon = argc > 5 ? argv[5] : "";
    const bool trace = std::getenv("COMBAT_TRACE") != nullptr;
    float totalMinutes = 0, totalDamage = 0;
    int totalKills = 0, totalShotDown = 0, totalEnemies = 0, fell = 0, shot = 0;
    std::vector<float> killTimes;
    for (int seed = 1; seed <= seeds; ++seed) {
        engine::ResetStaticState();
        const testing_support::TempDir saves;  // a fresh save every seed
        engine::Application::SetPersistentDataPath(saves.path());
        engine::World world;
        combat_run::StartGame(world);
        world.BeginBuild();
        auto* run = combat_run::BuildCombatRun(static_cast<std::uint64_t>(seed), enemyCars, copters);
        world.EndBuild();
        const float dt = engine::Time::fixedDeltaTime();
        for (int i = 0; i < 3000 && !run->Started(); ++i) world.Frame(dt);
        CarController* player = run->player();
        if (!run->Started() || !player) {
            std::printf("seed %2d: the track did not complete\n", seed);
            continue;
        }
        if (!onlyWeapon.empty()) {
            // One enemy weapon's share of the damage: the others hold fire.
            for (auto* t : engine::FindObjectsOfType<AITurret>())
                if (t->_weaponId != onlyWeapon && t->_gun) t->_gun->SetEnabled(false);
            for (auto* m : engine::FindObjectsOfType<MeleeWeapon>())
                if (m->_weaponId != onlyWeapon) m->_minDamage = m->_maxDamage = 0;
        }
        // When the gun first hit each enemy vehicle, by its health component.
        std::map<const CarHealth*, float> firstHit;
        for (auto* g : player->gameObject().GetComponentsInChildren<GunBase>())
            g->GunHitSomething.Add([&](const engine::RaycastHit& h, engine::Vector3) {
                auto* target = h.collider ? h.collider->gameObject().GetComponentInParent<CarHealth>() : nullptr;
                if (target) firstHit.emplace(target, run->RaceTime());
                if (trace) std::printf("  %.2f s hit %s at %.1f m\n", run->RaceTime(), h.collider->gameObject().name().c_str(), h.distance);
            });
        auto* health = player->GetComponent<CarHealth>();
        std::map<const CarHealth*, float> deaths;
        float last = health->GetCurrentHitPoints();
        float damage = 0;
        while (run->RaceTime() < maxSeconds && !run->Done()) {
            world.Frame(dt);
            if (trace && static_cast<int>(run->RaceTime() / dt) % 50 == 0) {
                auto* turret = player->GetComponentInChildren<Turret>();
                std::printf("  %.1f s target %s", run->RaceTime(), turret && turret->currentTarget() ? turret->currentTarget()->gameObject().name().c_str() : "-");
                for (const auto& c : run->copters())
                    if (c) std::printf("  copter v%.0f wp%d/%d %.1f m (dy %.1f) ahead %.1f", c->combinedStats().topSpeed, c->CurrentWaypoint(), player->CurrentWaypoint(), glm::distance(c->transform().position(), player->transform().position()), c->transform().position().y - player->transform().position().y, glm::dot(c->transform().position() - player->transform().position(), player->transform().forward()));
                std::printf("\n");
            }
            for (const auto& [target, at] : firstHit)
                if (!target->IsAlive() && !deaths.contains(target)) deaths.emplace(target, run->RaceTime());
            const float now = health->GetCurrentHitPoints();
            if (now < last) damage += last - now;
            last = now;
            if (!health->IsAlive()) break;
        }
        int kills = 0, enemies = 0, shotDown = 0;
        for (const auto& c : run->cars()) {
            if (c.human) continue;
            ++enemies;
            auto* h = c.car ? c.car->GetComponent<CarHealth>() : nullptr;
            if (h && !h->IsAlive()) ++kills;
        }
        for (const auto& [target, at] : deaths) {
            ++shotDown;
            killTimes.push_back(at - firstHit[target]);
        }
        const float minutes = std::max(run->RaceTime(), dt) / 60.0f;
        const bool died = !health->IsAlive();
        const bool fellOff = died && health->currentHealth() > 0;
        std::printf("seed %2d: %5.1f s  kills %d/%d (%.1f/min), %d after the gun's hits  damage taken %.1f (%.1f/min)%s\n",
                    seed, run->RaceTime(), kills, enemies, kills / minutes, shotDown, damage, damage / minutes,
                    died ? (fellOff ? "  player fell off the road" : "  player destroyed by damage") : "");
        totalMinutes += minutes;
        totalDamage += damage;
        totalKills += kills;
        totalShotDown += shotDown;
        totalEnemies += enemies;
        fell += fellOff ? 1 : 0;
        shot += died && !fellOff ? 1 : 0;
    }
    if (totalMinutes <= 0) return 1;
    std::sort(killTimes.begin(), killTimes.end());
    const auto at = [&](float q) {
        return killTimes.empty() ? 0.0f : killTimes[static_cast<std::size_t>(q * static_cast<float>(killTimes.size() - 1))];
    };
    std::printf("all: %.1f min  kills %d/%d  %.2f kills/min (%.2f/min after the gun's hits)  %.1f damage taken/min\n",
                totalMinutes, totalKills, totalEnemies, totalKills / totalMinutes, totalShotDown / totalMinutes,
                totalDamage / totalMinutes);
    std::printf("     first hit to kill: median %.2f s, quartiles %.2f to %.2f s (%zu kills)\n", at(0.5f), at(0.25f),
                at(0.75f), killTimes.size());
    std::printf("     player lost on %d seeds: %d destroyed by damage, %d fell off the road\n", fell + shot, shot, fell);
    return 0;
}
