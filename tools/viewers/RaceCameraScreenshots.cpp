// Developer tool, run under a virtual X display: a stage as the player sees it, from the loader's
// fade into the race, with the bot driving. Saves one frame every 0.2 s for the first 3 s after
// the race scene takes over, then one a second while the car drives, and prints where the
// camera is and what stands between it and the car.
// With "cactus" after the seconds, a cactus is kept standing half-way between the camera and
// the car for a second after the first three of driving, and frames are saved every 0.1 s.
// With "ability", the stage is the second of the run: its ability choice opens first, and an
// ability is taken a second in (the start sequence then runs on from the choice).
//   race_camera_screenshots <seed> <out-dir> [seconds of driving] [cactus|ability]

#include <cstdio>
#include <cstdlib>
#include <string>

#include "ViewerWindow.h"
#include "common/CameraOcclusionFade.h"
#include "content/Scenes.h"
#include "content/race/RaceScene.h"
#include "content/scenes/FlowScenes.h"
#include "content/track/TrackProps.h"
#include "framework/popups/PopupManager.h"
#include "platform/Application.h"
#include "platform/GameObject.h"
#include "platform/SceneManager.h"
#include "platform/Settings.h"
#include "platform/World.h"
#include "platform/math/Mathf.h"
#include "platform/math/Random.h"
#include "platform/physics/Physics.h"
#include "platform/present/Presentation.h"
#include "platform/render/Rendering.h"
#include "platform/ui/AlertDialog.h"
#include "progression/SlotRoller.h"
#include "records/Ability.h"
#include "records/PhysicsLayers.h"
#include "run/RaceCoordinator.h"
#include "save/TempDir.h"
#include "session/SessionData.h"
#include "vehicles/VehicleController.h"

namespace {

using namespace OrvaneRumblow;

void Describe(int shot, float t) {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) {
        std::printf("%03d t=%.2f no camera\n", shot, static_cast<double>(t));
        return;
    }
    const engine::Vector3 p = cam->transform().position();
    const engine::Vector3 f = cam->transform().forward();
    std::printf("%03d t=%.2f cam (%.1f %.1f %.1f) looks (%.2f %.2f %.2f)", shot, static_cast<double>(t),
                static_cast<double>(p.x), static_cast<double>(p.y), static_cast<double>(p.z),
                static_cast<double>(f.x), static_cast<double>(f.y), static_cast<double>(f.z));
    if (auto* fade = cam->GetComponent<CameraOcclusionFade>(); fade && fade->fadedCount() > 0)
        std::printf(" faded:%d", fade->fadedCount());
    for (engine::Collider* c : engine::Physics::OverlapSphere(p, 0.2f, engine::LayerMask::Everything()))
        std::printf(" inside:%s", c->gameObject().name().c_str());
    if (auto* coordinator = engine::FindObjectOfType<RaceCoordinator>())
        if (VehicleController* car = coordinator->GetHumanVehicle()) {
            const engine::Vector3 c = car->transform().position() + engine::Vector3(0, 1, 0);
            if (auto hit = engine::Physics::Raycast(p, c - p, engine::Vec3::Distance(p, c),
                                                    engine::LayerMask::Everything(),
                                                    engine::QueryTriggerInteraction::Ignore);
                hit && hit->collider->gameObject().layer() != engine::LayerMask::NameToLayer("VehicleBody") &&
                hit->collider->gameObject().layer() != engine::LayerMask::NameToLayer("Car"))
                std::printf(" blocked-by:%s", hit->collider->gameObject().name().c_str());
        }
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    OrvaneRumblow::RegisterPhysicsLayers();
    const std::uint64_t seed = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1;
    const std::string out = argc > 2 ? argv[2] : ".";
    const int drivingSeconds = argc > 3 ? std::atoi(argv[3]) : 20;
    const bool cactus = argc > 4 && std::string(argv[4]) == "cactus";
    const bool ability = argc > 4 && std::string(argv[4]) == "ability";
    testing_support::TempDir data;
    engine::Application::SetPersistentDataPath(data.path());
    engine::Settings::Set(Content::c_raceAutopilotSetting, "true");
    engine::Random::InitState(seed);

    engine::World world;
    auto presentation = viewers::OpenViewerWindow(world, 1280, 720);
    if (!presentation) return 2;
    engine::AlertDialog::SetScriptedAnswer([](const engine::AlertRequest&) { return -1; });
    Content::RegisterScenes();
    engine::SceneManager::LoadScene(Content::c_bootstrapScene);
    auto frames = [&](int n) {
        for (int i = 0; i < n && presentation->PumpEvents(); ++i) world.Frame(1.0f / 60.0f);
    };
    frames(2);
    SessionData::Instance().raceData.finishedMiniraces = ability ? 1 : 0;
    engine::SceneManager::SetActiveScene(
        *engine::SceneManager::LoadScene(Content::c_raceLoaderScene, engine::LoadSceneMode::Additive));

    // Until the race scene is there (the loader waits 2 s, then fades).
    int guard = 0;
    while (!engine::SceneManager::GetSceneByName(Content::c_raceScene) && guard++ < 600) frames(1);
    int shot = 0;
    auto save = [&](float t) {
        char name[64];
        std::snprintf(name, sizeof name, "/shot_%03d.png", shot);
        presentation->SaveScreenshot(out + name);
        Describe(shot, t);
        ++shot;
    };
    if (ability) {
        for (int i = 0; i < 5; ++i) {
            save(-1.0f + 0.2f * static_cast<float>(i));
            frames(12);
        }
        if (Orvane::Popup* popup = Orvane::PopupManager::Instance().GetActivePopup()) popup->Destroy();
        SlotRoller::abilityChosen.Invoke(static_cast<int>(AbilityId::AttackBoost));
    }
    for (int i = 0; i <= 15; ++i) {
        save(0.2f * static_cast<float>(i));
        frames(i == 0 && ability ? 1 : 12);
    }
    if (cactus) {
        frames(180);
        engine::GameObject* prop = engine::Instantiate(*Content::FindTrackPropTemplate("CactusA"));
        for (int i = 0; i <= 10; ++i) {
            for (int f = 0; f < 6; ++f) {
                engine::Camera* cam = engine::Camera::main();
                auto* coordinator = engine::FindObjectOfType<RaceCoordinator>();
                VehicleController* car = coordinator ? coordinator->GetHumanVehicle() : nullptr;
                if (cam && car) {
                    engine::Vector3 mid = (cam->transform().position() + car->transform().position()) * 0.5f;
                    mid.y = car->transform().position().y - 0.4f;
                    prop->transform().SetPosition(mid);
                }
                frames(1);
            }
            save(6.0f + 0.1f * static_cast<float>(i));
        }
        engine::Destroy(prop);
        for (int i = 0; i < 3; ++i) {
            frames(6);
            save(7.1f + 0.1f * static_cast<float>(i));
        }
    }
    for (int s = 0; s < drivingSeconds; ++s) {
        frames(60);
        save(3.0f + static_cast<float>(s + 1));
    }
    world.RemoveSystem(*presentation);
    return 0;
}
