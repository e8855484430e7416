// Developer tool (not a test): headless combat runs on generated tracks. The autopiloted
// player's car, set up from a fresh save (the starter machine gun), drives into armed enemy
// cars placed ahead of it; prints, per seed and over all, the enemy cars destroyed per minute
// and the damage the player's car took per minute.
//   combat_run [seeds] [enemy cars] [seconds] [helicopters]

#include <cstdio>
#include <cstdlib>

#include "CombatRun.h"
#include "platform/Application.h"
#include "save/TempDir.h"
#include "framework/RemoteManager.h"
#include "platform/StaticState.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "weapons/Turret.h"

// Plays one combat run per seed, counting from 1, and turns what it observes into rates per
// minute. Each seed gets reset static state, its own save folder and a new world; the run is
// built, stepped until it starts, and then stepped until time runs out, the run is done or the
// player's car is destroyed. Callbacks on the guns count shots and hits, while damage is read from
// the change in hit points between frames. Setting COMBAT_TRACE in the environment adds details of
// shots and hits. Seeds that start are summed for the closing line.
int main(int argc, char** argv) {
    using namespace OrvaneRumblow;
    const int seeds = argc > 1 ? std::atoi(argv[1]) : 20;
    const int enemyCars = argc > 2 ? std::atoi(argv[2]) : 8;
    const float maxSeconds = argc > 3 ? static_cast<float>(std::atof(argv[3])) : 60.0f;
    const int copters = argc > 4 ? std::atoi(argv[4]) : 0;
    float totalMinutes = 0, totalDamage = 0;
    int totalKills = 0, totalShotDown = 0, totalEnemies = 0, playerDeaths = 0;
    for (int seed = 1; seed <= seeds; ++seed) {
        // Has to come before the world is created, so that nothing left over from the previous
        // seed reaches the new one.
        engine::ResetStaticState();
        // Declared before the world and therefore destroyed after it, so the folder is still there
        // while the world shuts down.
        const testing_support::TempDir saves;  // a fresh save every seed
        engine::Application::SetPersistentDataPath(saves.path());
        engine::World world;
        combat_testing::StartGame(world);
        world.BeginBuild();
        auto* run = combat_testing::BuildCombatRun(static_cast<std::uint64_t>(seed), enemyCars, copters);
        world.EndBuild();
        const float dt = engine::Time::fixedDeltaTime();
        // The frame limit keeps a track that does not finish building from hanging the tool. Such
        // a seed is reported and left out of the totals.
        for (int i = 0; i < 3000 && !run->Started(); ++i) world.Frame(dt);
        if (!run->Started()) {
            std::printf("seed %2d: the track did not complete\n", seed);
            continue;
        }
        int enemyShots = 0, playerShots = 0, playerHits = 0;
        // The guns are collected once, after the start, so a gun that comes into being later in
        // the run is not counted.
        for (auto* g : engine::FindObjectsOfType<GunBase>()) {
            const bool mine = g->GetComponentInParent<CarController>() == run->player();
            // mine is captured by value because it belongs to this loop pass, while the callback
            // runs later; the counters are shared by reference.
            g->GunShot.Add([&, mine](engine::Transform*, engine::Transform*, engine::Vector3, BulletBase*) { ++(mine ? playerShots : enemyShots); });
            if (mine) g->GunHitSomething.Add([&](const engine::RaycastHit& h, engine::Vector3) {
                ++playerHits;
                if (std::getenv("COMBAT_TRACE")) std::printf("  hit %s at %.1f m\n", h.collider->gameObject().name().c_str(), h.distance);
            });
            if (!mine) g->GunShot.Add([&, g](engine::Transform* sp, engine::Transform*, engine::Vector3 d, BulletBase* b) {
                if (std::getenv("COMBAT_TRACE") && run->player())
                    std::printf("  enemy shot: player %.1f m away, dir %.2f %.2f %.2f, bullet %d\n",
                                glm::distance(run->player()->transform().position(), sp->position()), d.x, d.y, d.z, b != nullptr);
            });
            if (mine) g->GunShot.Add([&, g](engine::Transform*, engine::Transform*, engine::Vector3 d, BulletBase*) {
                auto* t = g->GetComponentInParent<Turret>();
                if (std::getenv("COMBAT_TRACE") && t && t->currentTarget())
                    std::printf("  shot at target %.1f m, dir %.2f %.2f %.2f\n", glm::distance(t->currentTarget()->position(), g->transform().position()), d.x, d.y, d.z);
            });
        }
        CarController* player = run->player();
        auto* health = player ? player->GetComponent<CarHealth>() : nullptr;
        float last = health ? health->GetCurrentHitPoints() : 0;
        float damage = 0;
        while (run->RaceTime() < maxSeconds && !run->Done()) {
            world.Frame(dt);
            // Without a health component the run still plays to its end, but no damage is measured
            // and death cannot stop it.
            if (!health) continue;
            const float now = health->GetCurrentHitPoints();
            // Counts drops and ignores gains, so healing does not cancel damage: 100, 90, 95, 80
            // gives 10 + 15 = 25. A hit and a heal within one frame show up as their net change.
            if (now < last) damage += last - now;
            last = now;
            if (!health->IsAlive()) break;
        }
        int kills = 0, enemies = 0, shotDown = 0;
        for (const auto& c : run->cars()) {
            if (c.human) continue;
            ++enemies;
            // An enemy whose car no longer exists counts among the enemies but not as a kill.
            auto* h = c.car ? c.car->GetComponent<CarHealth>() : nullptr;
            if (h && !h->IsAlive()) ++kills;
            if (h && !h->IsAlive() && !h->CanBeHeadShot()) ++shotDown;  // the player's gun had hit it
        }
        if (std::getenv("COMBAT_TRACE")) std::printf("shots: player %d (hits %d), enemies %d\n", playerShots, playerHits, enemyShots);
        // At least one step of time, so the rates below do not divide by zero. For example, 4
        // kills in 30 s is 4 / 0.5 = 8 per minute.
        const float minutes = std::max(run->RaceTime(), dt) / 60.0f;
        const bool died = health && !health->IsAlive();
        std::printf("seed %2d: %5.1f s  kills %d/%d (%.1f/min), %d after the gun's hits  damage taken %.1f (%.1f/min)%s\n",
                    seed, run->RaceTime(), kills, enemies, kills / minutes, shotDown, damage, damage / minutes,
                    died ? "  player destroyed" : "");
        totalMinutes += minutes;
        totalDamage += damage;
        totalKills += kills;
        totalShotDown += shotDown;
        totalEnemies += enemies;
        playerDeaths += died ? 1 : 0;
    }
    // Rates come from the summed counts over the summed minutes, so longer runs weigh more than in
    // an average of the seeds' rates. Nothing is printed if no seed started.
    if (totalMinutes > 0)
        std::printf("all: %.1f min  kills %d/%d  %.2f kills/min (%.2f/min after the gun's hits)  %.1f damage taken/min  "
                    "player destroyed on %d seeds\n",
                    totalMinutes, totalKills, totalEnemies, totalKills / totalMinutes, totalShotDown / totalMinutes,
                    totalDamage / totalMinutes, playerDeaths);
    return 0;
}
