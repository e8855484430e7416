// Developer tool, run under a virtual X display: the player's turret firing at an enemy car on a
// generated track, with its bullet trails and hit effects.  combat_screenshot <seed> <out.png> [frames]

#include <cstdio>
#include <cstdlib>
#include <string>

#include "ViewerWindow.h"
#include "common/Simple3dCamera.h"
#include "content/race/ChaseCamera.h"
#include "content/track/Atmosphere.h"
#include "platform/Application.h"
#include "platform/GameObject.h"
#include "platform/World.h"
#include "platform/present/Presentation.h"
#include "platform/render/Rendering.h"
#include "records/PhysicsLayers.h"
#include "reports/CombatRun.h"
#include "save/TempDir.h"
#include "weapons/GunBase.h"

int main(int argc, char** argv) {
    OrvaneRumblow::RegisterPhysicsLayers();
    const std::uint64_t seed = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 3;
    const std::string out = argc > 2 ? argv[2] : "combat.png";
    const int framesAfterStart = argc > 3 ? std::atoi(argv[3]) : 200;
    engine::World world;
    auto presentation = viewers::OpenViewerWindow(world, 1280, 720);
    if (!presentation) return 2;
    OrvaneRumblow::Content::ApplyDesertAtmosphere();

    const testing_support::TempDir saves;
    engine::Application::SetPersistentDataPath(saves.path());
    combat_run::StartGame(world);
    world.BeginBuild();
    auto* run = combat_run::BuildCombatRun(seed, 2);
    world.EndBuild();

    auto* follow = &OrvaneRumblow::Content::CreateChaseCamera();
    engine::GameObject* camObject = &follow->gameObject();

    const float dt = 1.0f / 60.0f;
    for (int i = 0; i < 600 && !run->Started() && presentation->PumpEvents(); ++i) world.Frame(dt);
    OrvaneRumblow::CarController* player = run->player();
    if (!player) {
        std::fprintf(stderr, "the track did not complete\n");
        return 1;
    }
    // Bring the first enemy car into the gun's range, just ahead of the player in its lane.
    for (const auto& c : run->cars())
        if (!c.human && c.car) {
            c.car->transform().SetPositionAndRotation(player->transform().position() + player->transform().forward() * 16.0f +
                                                          player->transform().right() * 1.5f,
                                                      player->transform().rotation());
            break;
        }
    // The picture is taken a frame after the gun's second hit, while trail and hit effect show.
    int hits = 0;
    for (auto* g : engine::FindObjectsOfType<OrvaneRumblow::GunBase>())
        if (g->GetComponentInParent<OrvaneRumblow::CarController>() == player)
            g->GunHitSomething.Add([&](const engine::RaycastHit&, engine::Vector3) { ++hits; });
    follow->followTarget = &player->gameObject();
    follow->followTargetInfrontOfCar = &player->cameraFollowPoint()->gameObject();
    camObject->transform().SetPosition(player->transform().position() + engine::Vector3(0, 5, 0) - player->transform().forward() * 11.0f);
    camObject->transform().LookAt(player->transform().position());
    int afterHit = -1;
    for (int i = 0; i < framesAfterStart && presentation->PumpEvents(); ++i) {
        world.Frame(dt);
        if (afterHit < 0 && hits >= 2) afterHit = 0;
        if (afterHit >= 0 && ++afterHit > 1) break;
    }
    std::printf("%d hits\n", hits);
    presentation->SaveScreenshot(out);
    world.RemoveSystem(*presentation);
    return 0;
}
