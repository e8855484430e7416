// Developer tool, run under a virtual X display: a stage with the bot driving, and one of the
// effects of a race the player meets, saved as a row of frames.
//   powerup_screenshots <seed> <out-dir> <missile|dynamite|turbo|dents|skid> [width height]
// missile, dynamite: the player's car is given the power-up and fires it at the first chance
// the autoplay bot would take (or after 40 s), with frames every 0.1 s from just before.
// turbo: a boost is given after 10 s of driving. dents: the player's car and the nearest enemy
// car are knocked on a few corners, then seen from the race camera. skid: a frame every 0.5 s.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "ViewerWindow.h"
#include "app/AutoplayPowerUps.h"
#include "common/Simple3dCamera.h"
#include "common/Vector3Math.h"
#include "content/Scenes.h"
#include "content/race/RaceScene.h"
#include "content/scenes/FlowScenes.h"
#include "platform/Application.h"
#include "platform/GameObject.h"
#include "platform/SceneManager.h"
#include "platform/Settings.h"
#include "platform/World.h"
#include "platform/math/Random.h"
#include "platform/physics/Collision.h"
#include "platform/present/Presentation.h"
#include "platform/render/Rendering.h"
#include "platform/ui/AlertDialog.h"
#include "records/PhysicsLayers.h"
#include "run/RaceCoordinator.h"
#include "save/TempDir.h"
#include "session/SessionData.h"
#include "vehicles/AutopilotController.h"
#include "vehicles/CarController.h"
#include "vehicles/SkidMarks.h"
#include "vehicles/VehicleEffects.h"
#include "weapons/Launchables.h"
#include "weapons/PowerUpController.h"
#include "weapons/PowerUpTuning.h"

namespace {

using namespace OrvaneRumblow;

/// A knock of `impulse` N·s on the car's body at `local` (its own frame).
void Knock(CarController& car, const engine::Vector3& local, float impulse) {
    // A car with no damage model is left as it is.
    DamageableModel* dents = car._damageableModel.Get();
    if (!dents) return;
    const engine::ContactPoint contact{car.transform().TransformPoint(local), engine::Vec3::up, 0, nullptr, nullptr};
    engine::Collision hit;
    // The span only borrows the local contact, so this collision is good for the length of the
    // call below and no longer.
    hit.contacts = std::span<const engine::ContactPoint>(&contact, 1);
    // The whole impulse lies along the world's x axis, whichever way the car faces; only the
    // contact point follows the car's own frame.
    hit.impulse = engine::Vector3(impulse, 0, 0);
    dents->Hit(hit);
}

}  // namespace

// Boots the game's own scenes, waits for a race with a player's car, then runs the one branch that
// matches the mode. Two modes beyond the usage line exist: marktest lays a mark by hand, and slip
// prints a table and saves no picture. A mode that matches no branch is treated as skid. Exit code
// 2 means no window, 1 that the race or the power-up controller was not there.
int main(int argc, char** argv) {
    OrvaneRumblow::RegisterPhysicsLayers();
    const std::uint64_t seed = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1;
    const std::string out = argc > 2 ? argv[2] : ".";
    const std::string mode = argc > 3 ? argv[3] : "missile";
    const int width = argc > 5 ? std::atoi(argv[4]) : 1280;
    const int height = argc > 5 ? std::atoi(argv[5]) : 720;
    // Declared ahead of the world, so it is destroyed after it. The path is set before the
    // bootstrap scene loads.
    testing_support::TempDir data;
    engine::Application::SetPersistentDataPath(data.path());
    engine::Settings::Set(Content::c_raceAutopilotSetting, "true");
    // Only the variable's presence counts; set to anything, even 0, it picks the human driver
    // setting.
    if (std::getenv("POWERUP_SHOTS_HUMAN")) engine::Settings::Set(c_autopilotDriverSetting, "human");
    // Seeded before any scene loads, so the loading draws from the chosen seed.
    engine::Random::InitState(seed);

    engine::World world;
    auto presentation = viewers::OpenViewerWindow(world, width, height);
    if (!presentation) return 2;
    engine::AlertDialog::SetScriptedAnswer([](const engine::AlertRequest&) { return -1; });
    Content::RegisterScenes();
    engine::SceneManager::LoadScene(Content::c_bootstrapScene);
    // Steps the world n times at a fixed 1/60 s. Once the window is closed it returns without
    // stepping, so a loop that waits on the game through this needs a limit of its own.
    auto frames = [&](int n) {
        for (int i = 0; i < n && presentation->PumpEvents(); ++i) world.Frame(1.0f / 60.0f);
    };
    frames(2);
    // No stage finished means the first of the run; set before the loader scene can read it.
    SessionData::Instance().raceData.finishedMiniraces = 0;
    engine::SceneManager::SetActiveScene(
        *engine::SceneManager::LoadScene(Content::c_raceLoaderScene, engine::LoadSceneMode::Additive));
    // Counts tries, not successes: after 600 single frames, 10 s of game time, the wait gives up.
    int guard = 0;
    while (!engine::SceneManager::GetSceneByName(Content::c_raceScene) && guard++ < 600) frames(1);
    RaceCoordinator* race = nullptr;
    CarController* player = nullptr;
    // Up to 20 s more, looking the coordinator up afresh after each frame, since it and its
    // vehicle may appear at different times. The cast leaves player null if the human vehicle is
    // not a CarController.
    for (guard = 0; guard < 1200 && !(race && race->RaceIsGoing() && player); ++guard) {
        frames(1);
        race = engine::FindObjectOfType<RaceCoordinator>();
        player = race ? dynamic_cast<CarController*>(race->GetHumanVehicle()) : nullptr;
    }
    if (!race || !player) {
        std::fprintf(stderr, "the race did not start\n");
        return 1;
    }
    // The car may be destroyed while the tool runs. The handle then tests false, which the raw
    // pointer could not show, so later steps ask this one.
    const engine::Ref<CarController> car(player);
    int shot = 0;
    // Writes the next numbered picture. The counter is shared by all calls, so the numbers run on
    // through a mode: turbo_000.png, turbo_001.png and so on. The name carries its own leading
    // slash and is joined straight to the output folder.
    auto save = [&](const char* what) {
        char name[96];
        std::snprintf(name, sizeof name, "/%s_%03d.png", what, shot++);
        presentation->SaveScreenshot(out + name);
        if (std::getenv("POWERUP_SHOTS_DEBUG") && car) {
            auto* turbo = car->GetComponent<TurboEffect>();
            std::printf("%s turbo %d timer %.2f buffs", name, turbo && turbo->effectOn(),
                        turbo ? static_cast<double>(turbo->effectTimer()) : 0.0);
            for (BuffId b : car->GetComponent<BuffController>()->GetActiveBuffs()) std::printf(" %d", static_cast<int>(b));
            std::printf("\n");
        }
    };
    if (mode == "missile" || mode == "dynamite") {
        // Eight seconds of driving, so the field has moved off before the power-up is handed over.
        frames(60 * 8);
        auto* powerUps = car ? car->GetComponent<PowerUpController>() : nullptr;
        if (!powerUps) return 1;
        const PowerUpId id = mode == "missile" ? PowerUpId::SeekingMissile : PowerUpId::Dynamite;
        powerUps->InstallPowerUp(id);
        frames(2);
        save(mode.c_str());  // the button on the HUD and the power-up on the bonnet
        for (int t = 0; t < 60 * 40 && car; ++t) {
            // Asks the autoplay bot's own test with the shipped tuning. If it never says yes, the
            // loop runs out after 2400 frames, 40 s, and the power-up is fired all the same.
            if (App::WorthFiring(id, *car, race->GetOrderedVehicles(), PowerUpTuning::Shipped().bot, nullptr)) break;
            frames(1);
        }
        save(mode.c_str());
        powerUps->UsePowerUp();
        // 24 pictures, 6 frames apart, cover 2.4 s after the shot. With the two taken before it,
        // the row is 26 long.
        for (int i = 0; i < 24; ++i) {
            frames(6);
            save(mode.c_str());
            if (std::getenv("POWERUP_SHOTS_DEBUG"))
                if (auto* m = engine::FindObjectOfType<SeekingMissile>()) {
                    const engine::Vector3 p = m->transform().position();
                    // With the car gone, the missile's own position is printed in its place.
                    const engine::Vector3 c = car ? car->transform().position() : p;
                    const engine::Transform* t = m->target();
                    std::printf("  missile (%.1f %.1f %.1f) car (%.1f %.1f %.1f) target %s", p.x, p.y, p.z, c.x, c.y, c.z,
                                t ? t->gameObject().name().c_str() : "none");
                    if (t) std::printf(" (%.1f %.1f %.1f)", t->position().x, t->position().y, t->position().z);
                    std::printf("\n");
                }
        }
    } else if (mode == "turbo") {
        frames(60 * 10);
        if (car) car->carPhysics()->EnableTurboBuff();
        // Eight pictures 8 frames apart: the first about 0.13 s after the boost, the last a little
        // over a second after.
        for (int i = 0; i < 8; ++i) {
            frames(8);
            save("turbo");
        }
    } else if (mode == "dents") {
        frames(60 * 6);
        // Goes over the whole field: each vehicle that is a CarController gets the same three
        // knocks, and the others fail the cast and are passed over.
        for (const auto& v : RaceCoordinator::GetOrderedCarList())
            if (auto* c = dynamic_cast<CarController*>(v.Get())) {
                Knock(*c, {0.85f, 0.7f, 1.8f}, 14000);
                Knock(*c, {-0.9f, 0.75f, -0.6f}, 9000);
                Knock(*c, {0.0f, 0.7f, -1.9f}, 6000);
            }
        for (int i = 0; i < 3; ++i) {
            frames(10);
            save("dents");
        }
        // Then close up, from the front corner and from the other side.
        if (engine::Camera* cam = engine::Camera::main(); cam && car) {
            // The follow script would move the camera again during the next frame and undo the
            // placing below.
            if (auto* follow = cam->GetComponent<Simple3dCamera>()) follow->SetEnabled(false);
            for (float side : {1.0f, -1.0f}) {
                const engine::Transform& t = car->transform();
                // Side 1 puts the camera 3.6 to the car's right and 3.2 ahead; side -1 puts it 3.6
                // to the left and 2.6 behind. Both are 1.9 up.
                cam->transform().SetPosition(t.position() + t.right() * (3.6f * side) + t.forward() * (side > 0 ? 3.2f : -2.6f) +
                                             engine::Vec3::up * 1.9f);
                cam->transform().LookAt(t.position() + engine::Vec3::up * 0.6f);
                // One step, so the picture is drawn from the new place while the car has hardly
                // moved.
                frames(1);
                save("dents");
            }
        }
    } else if (mode == "marktest") {
        frames(60 * 5);
        SkidMarks& marks = SkidMarks::ForScene();
        SkidMarks::Pen pen;
        const engine::Vector3 base = car->transform().position();
        for (int i = 0; i < 40; ++i) {
            // Each point lies 0.5 further back and 0.05 further right, so the last, i = 39, is
            // 19.5 behind the car and 1.95 to the side: a long, slightly slanting line.
            const engine::Vector3 p = base - car->transform().forward() * (0.5f * static_cast<float>(i)) +
                                      car->transform().right() * (0.05f * static_cast<float>(i));
            // Each call is handed the pen the one before returned, which carries the line on from
            // point to point; the first gets a fresh one.
            pen = marks.Add(p, engine::Vec3::up, -car->transform().forward(), 1, pen);
        }
        frames(1);
        save("marktest");
    } else if (mode == "slip") {
        // Ten bins, each 5 wide, for the angle between where a car points and where it moves.
        // Every grounded car adds one sample a frame for 40 s.
        int hist[10] = {};
        for (int f = 0; f < 60 * 40; ++f) {
            frames(1);
            for (const auto& v : RaceCoordinator::GetOrderedCarList())
                if (auto* c = dynamic_cast<CarController*>(v.Get()); c && c->grounded()) {
                    auto* rb = c->GetComponent<engine::Rigidbody>();
                    const engine::Vector3 vel = rb->velocity();
                    // Near standstill the direction of the velocity means little, so slow cars are
                    // left out of this frame's count.
                    if (glm::length(vel) < 3) continue;
                    const float a = std::abs(CommonUtilsBlock::Vector3Math::GetSignedAngle(vel, c->transform().forward(), c->transform().up()));
                    // The sign is already dropped, so left and right slides share bins: -12
                    // becomes 12 and goes in bin 2, printed as 10-15. An angle of 63 would be bin
                    // 12 and is held at 9, so the last row, 45-50, also takes everything above.
                    ++hist[std::min(9, static_cast<int>(a / 5))];
                }
        }
        for (int i = 0; i < 10; ++i) std::printf("%d-%d: %d\n", i * 5, i * 5 + 5, hist[i]);
    } else {
        // Sixty pictures half a second apart, 30 s of driving in all.
        for (int i = 0; i < 60; ++i) {
            frames(30);
            save("skid");
            if (std::getenv("POWERUP_SHOTS_DEBUG"))
                if (auto* marks = engine::FindObjectOfType<SkidMarks>()) {
                    // Summed over every damage model in the scene, not just the player's car.
                    float dents = 0;
                    for (DamageableModel* d : engine::FindObjectsOfType<DamageableModel>())
                        for (float s : d->statuses()) dents += s;
                    std::printf("  marks %d dents %.0f\n", marks->liveSegments(), static_cast<double>(dents));
                }
        }
    }
    // Taken out while both objects are alive, as the window object is destroyed before the world.
    world.RemoveSystem(*presentation);
    return 0;
}
