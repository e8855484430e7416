// Developer tool (not a test): plays runs of the race scene headless with the autopilot, seed by
// seed, and prints how each stage ended and how long it took.
//
//   race_run [seeds=10] [stages=1] [firstSeed=1]
//
// Between stages it takes the first ability the slot roller offers, or heals when the heal-or-ability
// choice comes with the car below 70 % (or no ability is left), and loads the next stage straight away.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "content/popups/PopupTemplates.h"
#include "content/race/RaceScene.h"
#include "content/vehicles/DrivingRun.h"
#include "framework/RemoteManager.h"
#include "platform/Application.h"
#include "platform/SceneManager.h"
#include "platform/Settings.h"
#include "platform/StaticState.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/World.h"
#include "platform/math/Random.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "progression/SlotRoller.h"
#include "records/PhysicsLayers.h"
#include "run/RaceCoordinator.h"
#include "run/WorldShredder.h"
#include "save/SaveGameInfo.h"
#include "session/EnemySpawnConfigController.h"
#include "session/SessionData.h"
#include "vehicles/AutopilotController.h"
#include "vehicles/CarController.h"
#include "vehicles/CarHealth.h"
#include "vehicles/CarPhysics.h"
#include "vehicles/VehicleController.h"

// Replays whole runs in a fresh world per seed and tallies the stages that end in a player win.
// Each seed wipes the save folder, resets static state, fills remote data from shipped defaults,
// applies the RACE_RUN_* switches and only then seeds the random generator. Each stage loads the
// race scene and steps it in fixed frames until the coordinator reports an end or time runs out.
// SessionData carries health and progress from one stage to the next, and a lost or unfinished
// stage ends that seed's run.
int main(int argc, char** argv) {
    OrvaneRumblow::RegisterPhysicsLayers();
    using namespace OrvaneRumblow;
    const int seeds = argc > 1 ? std::atoi(argv[1]) : 10;
    const int stages = argc > 2 ? std::atoi(argv[2]) : 1;
    const int firstSeed = argc > 3 ? std::atoi(argv[3]) : 1;
    const float dt = 0.02f;  // one physics step per frame
    const std::string data = (std::filesystem::temp_directory_path() / "rumblow-race-run").string();

    int runsCleared = 0;
    // One counter per stage position in the run, raised when that stage is won, and printed
    // against the number of seeds at the end.
    std::vector<int> clearedAt(static_cast<std::size_t>(stages), 0);
    for (int seed = firstSeed; seed < firstSeed + seeds; ++seed) {
        // The folder is emptied for each seed, so no save written by the previous run can change
        // this one.
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data);
        // Statics are reset before the new World exists, and the World lives inside the loop body,
        // so it is destroyed before the next seed resets them again.
        engine::ResetStaticState();
        engine::World world;
        engine::Application::SetPersistentDataPath(data);
        engine::GameObject::Create("SaveGameInfo")->AddComponent<SaveGameInfo>();
        world.Frame(dt);
        // Stands in for a download: the data is marked as fetched and each remote object gets its
        // own default text as its json. This has to be in place before LoadRemoteData is called
        // below.
        RemoteManager::dataFetched = true;
        auto& remote = RemoteManager::Instance();
        remote.remoteObjects = RemoteManager::ShippedRemoteObjects();
        for (auto& o : remote.remoteObjects) o.json = o.defaultValues;
        SessionData::Instance().LoadRemoteData();
        engine::Settings::Set(Content::c_raceAutopilotSetting, "true");
        Content::RegisterRaceScene();
        Content::RegisterPopupScene();
        // An empty scene is registered under this name, so loading it builds nothing. The stage
        // loop below loads the race scene itself.
        engine::SceneManager::RegisterScene("RaceLoader", [](engine::Scene&) {});
        // The switches that are only tested with getenv count as on when the variable exists at
        // all, so setting one to 0 still turns it on.
        if (std::getenv("RACE_RUN_NO_SPAWNS"))
            EnemySpawnConfigController::Instance()._spawnConfigsWorld1.EnemySpawnConfigs =
                std::vector<EnemySpawnConfig>(static_cast<std::size_t>(stages));
        // RACE_RUN_DROP=5,2: leaves those entry types out of every stage, to see what each costs.
        if (const char* drop = std::getenv("RACE_RUN_DROP"))
            for (auto& config : EnemySpawnConfigController::Instance()._spawnConfigsWorld1.EnemySpawnConfigs)
                for (auto& spawn : config.EnemySpawns())
                    std::erase_if(spawn._enemies, [drop](const EnemySpawnConfig::LaneEnemy& e) {
                        // Commas around both the list and the number make whole entries match:
                        // "5,2" becomes ",5,2,", which contains ",2," but not ",12,". A space
                        // after a comma would stop an entry from matching.
                        const std::string list = std::string(",") + drop + ",";
                        return list.find("," + std::to_string(static_cast<int>(e._type)) + ",") != std::string::npos;
                    });
        // Called after the switches above have edited the spawn configs, and before a stage is
        // selected or loaded.
        EnemySpawnConfigController::Instance().InitSpawnConfigs();
        // RACE_RUN_FIRST_STAGE=3: starts the run at that stage (as the stage picker does).
        if (const char* first = std::getenv("RACE_RUN_FIRST_STAGE")) {
            // Turns the stage number counted from 1 into an index from 0: "3" gives 2. Zero, a
            // negative number or plain text gives index 0, the first stage.
            const int index = std::max(std::atoi(first), 1) - 1;
            EnemySpawnConfigController::Instance().SetConfig(EnemySpawnConfigController::EnemySpawnType::Normal, index, false);
            SessionData::Instance().raceData.finishedMiniraces = index;
            // A run's health carries over from stage to stage: one started part-way comes in whole.
            SessionData::Instance().playerHealth = Content::DrivingRun::ShippedPlayerStats().maxHP;
        }
        // Seeded last, right before the first stage loads, so random draws made during the setup
        // above cannot shift the sequence the run sees.
        engine::Random::InitState(static_cast<std::uint64_t>(seed));

        std::printf("seed %3d:", seed);
        bool alive = true;
        for (int stage = 0; stage < stages && alive; ++stage) {
            // The same scene is loaded for each stage; what differs comes from the session and the
            // singletons. One frame is run before the coordinator is looked up.
            engine::SceneManager::LoadScene(Content::c_raceScene);
            world.Frame(dt);
            // Held as a Ref and tested again after each frame, because the coordinator may go away
            // while the world is being stepped.
            engine::Ref<RaceCoordinator> race(engine::FindObjectOfType<RaceCoordinator>());
            if (std::getenv("RACE_RUN_NO_SHREDDER")) race->_worldShredderTemplate = engine::Template();
            float t = 0;
            engine::EventToken died = 0;
            if (std::getenv("RACE_RUN_VERBOSE"))
                died = CarHealth::humanPlayerDied.Add([&race] {
                    // The handler captures the local race by reference, so it must be removed
                    // before this stage's scope ends. In the printed line, -1 stands for a missing
                    // car or component and -9 for a shredder without a waypoint.
                    VehicleController* p = race ? race->GetHumanVehicle() : nullptr;
                    auto* rb = p ? p->GetComponent<engine::Rigidbody>() : nullptr;
                    std::printf(" [died at wp %d/%d, shredder wp %d, speed %.1f, hp %.0f]", p ? p->CurrentWaypoint() : -1,
                                race->FinishWaypointIndex(), race->ShredderCurrentWaypoint().value_or(-9),
                                rb ? glm::length(rb->velocity()) : -1.0f,
                                p && p->GetComponent<CarHealth>() ? p->GetComponent<CarHealth>()->GetCurrentHitPoints() : -1.0f);
                    if (auto* car = dynamic_cast<CarController*>(p)) {
                        std::printf(" up=%.2f resets=%d allow=%d", car->transform().up().y, car->resetCount(), car->AllowControls());
                        // How far off the centre line, by the nearest waypoint.
                        const engine::Vector3 pos = car->transform().position();
                        // The nearest waypoint is found by a linear search, and the offset is then
                        // projected on its unit lateral vector. With the waypoint at the origin,
                        // lateral (2,0,0) and the car at (3,0,5), this prints 3.0 m; the other
                        // side of the line prints a negative value.
                        const Track::Waypoint* nearest = nullptr;
                        if (race->_waypoints)
                            for (const auto& wp : *race->_waypoints)
                                if (!nearest || glm::distance(wp.position, pos) < glm::distance(nearest->position, pos)) nearest = &wp;
                        if (nearest)
                            std::printf(" lateral=%.1fm", glm::dot(pos - nearest->position, glm::normalize(nearest->lateral)));
                    }
                    // Lists the colliders within 7 m of the car. Comparing root transforms leaves
                    // out the car's own parts.
                    if (p)
                        for (auto* c : engine::Physics::OverlapSphere(p->transform().position(), 7.0f))
                            if (&c->transform().root() != &p->transform().root())
                                std::printf(" <%s/%s%s>", c->transform().root().gameObject().name().c_str(), c->gameObject().name().c_str(), c->isTrigger() ? " trigger" : "");
                });
            // Declared per stage, so the shredder speeds are applied again to the shredder of each
            // new stage.
            bool tuned = false;
            float lastHp = 1e9f;
            engine::Ref<VehicleController> hitsCar;
            // Ends when the race is over, the coordinator is gone, or 400 simulated seconds have
            // passed, which is 20000 frames of 0.02 s. The limit keeps a stuck car from holding up
            // the remaining seeds.
            while (race && !race->RaceEnded() && t < 400) {
                // Waits until the shredder exists, then writes the speeds once. "12,18" sets the
                // normal speed to 12 and the catch-up speed to 18; "12" alone leaves the catch-up
                // speed as it was.
                if (const char* speeds = std::getenv("RACE_RUN_SHREDDER"); speeds && !tuned && race->GetWorldShredder()) {
                    std::sscanf(speeds, "%f,%f", &race->GetWorldShredder()->_normalSpeed, &race->GetWorldShredder()->_catchUpSpeed);
                    tuned = true;
                }
                // The choice is made only before setup starts, and is tried on each frame in which
                // a roller is found.
                if (!race->SetupStarted())
                    if (auto* roller = engine::FindObjectOfType<SlotRoller>()) {
                        // Heal when the popup offers it and the car is below 70 %, else take the first offer.
                        const SessionData& session = SessionData::Instance();
                        // With a maximum of 110 the limit is about 77, so 70 counts as low and 80
                        // does not. A maximum of zero never counts as low.
                        const bool low = session.playerMaxHealth > 0 && session.playerHealth < 0.7f * session.playerMaxHealth;
                        // The heal choice is taken after 3, 7, 11 and so on finished stages.
                        // Otherwise the first ability is tried, and healing is the fallback when
                        // ChooseAbility returns false.
                        if (low && SessionData::Instance().raceData.finishedMiniraces % 4 == 3)
                            roller->ChooseHeal();
                        else if (!roller->ChooseAbility(0))
                            roller->ChooseHeal();
                    }
                world.Frame(dt);
                // Counts all simulated time in the stage, including the wait for the ability
                // choice, so it can differ from the RaceTimer value printed at the end.
                t += dt;
                // RACE_RUN_HITS=1: every loss of the player's health, with what was near the car.
                if (race && race->GetHumanVehicle()) hitsCar = race->GetHumanVehicle();
                if (std::getenv("RACE_RUN_HITS"))
                    if (VehicleController* p = hitsCar.Get(); p && p->GetComponent<CarHealth>()) {
                        const float hp = p->GetComponent<CarHealth>()->GetCurrentHitPoints();
                        // The small margin hides rounding noise. Because lastHp is updated on each
                        // step, a drain of 0.009 per step is never printed, however long it lasts.
                        if (hp < lastHp - 0.01f) {
                            std::printf("\n  t=%6.2f wp %d hp %.0f (-%.0f)", t, p->CurrentWaypoint(), hp, lastHp - hp);
                            for (auto* c : engine::Physics::OverlapSphere(p->transform().position(), 6.0f)) {
                                const std::string& n = c->transform().root().gameObject().name();
                                // Skips the car's own colliders and scenery that would otherwise
                                // crowd the list of possible causes.
                                if (&c->transform().root() != &p->transform().root() && n.find("EdgeRock") == std::string::npos &&
                                    n.find("RandomTrack") == std::string::npos && n.find("Cactus") == std::string::npos)
                                    std::printf(" <%s/%s>", n.c_str(), c->gameObject().name().c_str());
                            }
                        }
                        lastHp = hp;
                    }
                // RACE_RUN_PROPS=1: every step the player's car spends within 8 m of a ramp or a box pile.
                if (std::getenv("RACE_RUN_PROPS") && race)
                    if (auto* car = dynamic_cast<CarController*>(race->GetHumanVehicle())) {
                        const auto pos = car->transform().position();
                        for (auto* c : engine::Physics::OverlapSphere(pos, 8.0f)) {
                            const std::string& name = c->gameObject().name();
                            // rfind with position 0 is a starts-with test, so numbered copies of a
                            // prop match too. The name checked is that of the collider's own
                            // object, not its root.
                            if (name.rfind("Jumper", 0) != 0 && name.rfind("PileOfCardboard", 0) != 0 && name.rfind("Box", 0) != 0) continue;
                            const auto* rb = car->GetComponent<engine::Rigidbody>();
                            const auto v = rb ? rb->velocity() : engine::Vector3(0);
                            // Points from the prop to the car. Its first and third printed values
                            // are measured along the prop's own right and forward axes, while the
                            // height and the velocity use world axes.
                            const auto rel = pos - c->transform().position();
                            const auto* g = car->GetComponent<GroundChecker>();
                            std::printf("\n  t=%6.2f %s rel=(%.1f,%.1f,%.1f) v=(%.1f,%.1f,%.1f) |v|=%.1f up=%.2f fwd.y=%.2f ground=%d d=%.2f in=%d resets=%d",
                                        t, name.c_str(), glm::dot(rel, c->transform().right()), rel.y, glm::dot(rel, c->transform().forward()),
                                        v.x, v.y, v.z, glm::length(v), car->transform().up().y, car->transform().forward().y,
                                        g ? static_cast<int>(g->CurrentState()) : -1, g ? std::sqrt(g->DistanceFromGroundSquared()) : -1.0f,
                                        car->GetInput().forwardDown, car->resetCount());
                            // One line per step is enough: only the first matching prop in the
                            // overlap result is reported.
                            break;
                        }
                    }
                // Fifty steps of 0.02 s make one second, so this prints about once per simulated
                // second.
                if (std::getenv("RACE_RUN_TRACE") && race && static_cast<int>(t / dt) % 50 == 0)
                    if (auto* car = dynamic_cast<CarController*>(race->GetHumanVehicle())) {
                        // Null when something other than the autopilot steers the car; the aim
                        // point then prints as 0,0.
                        auto* ap = dynamic_cast<AutopilotController*>(car->inputController());
                        const auto pos = car->transform().position();
                        const auto& in = car->GetInput();
                        const auto* rb = car->GetComponent<engine::Rigidbody>();
                        const Track::Waypoint* nearest = nullptr;
                        if (race->_waypoints)
                            for (const auto& wp : *race->_waypoints)
                                if (!nearest || glm::distance(wp.position, pos) < glm::distance(nearest->position, pos)) nearest = &wp;
                        if (nearest) std::printf("\n  lateral %.1f m at waypoint %d", glm::dot(pos - nearest->position, glm::normalize(nearest->lateral)), nearest->waypointIndex);
                        std::printf("\n  t=%5.1f wp=%d pos=(%.1f,%.1f,%.1f) v=%.1f fwd=%d back=%d turn=%.2f heading=(%.2f,%.2f) aim=(%.1f,%.1f) resets=%d",
                                    t, car->CurrentWaypoint(), pos.x, pos.y, pos.z, rb ? glm::length(rb->velocity()) : -1.0f,
                                    in.forwardDown, in.backDown, in.turningValue, car->transform().forward().x, car->transform().forward().z,
                                    ap ? ap->AimPoint().x : 0, ap ? ap->AimPoint().z : 0, car->resetCount());
                    }
            }
            // Must come before race goes out of scope, since the handler refers to that local
            // variable.
            CarHealth::humanPlayerDied.Remove(died);
            // Reached on a timeout or when the coordinator vanished. The stage counts as not
            // cleared, and the run stops without reading the race result.
            if (!race || !race->RaceEnded()) {
                std::printf("  stage %d did not end in %.0f s", stage + 1, t);
                alive = false;
                break;
            }
            const bool cleared = SessionData::Instance().winningTeam == c_playerTeam;
            std::printf("  %d:%s %.0fs", stage + 1, cleared ? "clear" : "LOST", race->RaceTimer());
            // The speed takes waypoints as 10 m apart: 300 waypoints in 60 s print 50 m/s. The
            // lower bound of one second keeps the division from blowing up.
            if (std::getenv("RACE_RUN_VERBOSE") && race->_waypoints && !race->_waypoints->empty())
                std::printf(" (%zu waypoints, %.0f m/s)", race->_waypoints->size(),
                            10.0f * static_cast<float>(race->_waypoints->size()) / std::max(race->RaceTimer(), 1.0f));
            if (!cleared) alive = false;
            else ++clearedAt[static_cast<std::size_t>(stage)];
        }
        // Still true only if each requested stage was cleared, as a loss or a timeout resets it.
        if (alive) ++runsCleared;
        std::printf("\n");
    }
    std::printf("cleared:");
    // The divisor is the number of seeds, not of runs that reached the stage. If 6 of 10 seeds
    // clear stage 1 and 3 of those clear stage 2, it prints 6/10 and 3/10.
    for (int s = 0; s < stages; ++s) std::printf(" stage %d %d/%d", s + 1, clearedAt[static_cast<std::size_t>(s)], seeds);
    std::printf("; whole runs %d/%d\n", runsCleared, seeds);
    std::filesystem::remove_all(data);
    return 0;
}
