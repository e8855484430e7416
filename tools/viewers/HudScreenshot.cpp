// Developer tool, run under a virtual X display: the race screen's HUD over a driving run (the
// player's car among enemy cars and helicopters, seen from the race camera), with an ability
// just chosen and the development overlay on.
//   hud_screenshot <seed> <out.png> [frames after the start] [width height] [joystick]

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ViewerWindow.h"
#include "common/Simple3dCamera.h"
#include "content/race/ChaseCamera.h"
#include "content/track/Atmosphere.h"
#include "content/ui/RaceHud.h"
#include "content/vehicles/DrivingRun.h"
#include "platform/Application.h"
#include "platform/GameObject.h"
#include "platform/World.h"
#include "platform/present/Presentation.h"
#include "platform/render/Rendering.h"
#include "progression/SlotRoller.h"
#include "records/IRaceVehicleList.h"
#include "records/PhysicsLayers.h"
#include "session/SessionData.h"

namespace {

using namespace OrvaneRumblow;

// Stands in for the coordinator's ordering of the field, which the strip reads.
class FieldOrder : public engine::Behaviour, public IRaceVehicleList {
public:
    // Weak handles rather than plain pointers: a vehicle can go between one rebuild of the list
    // and the next read of it.
    std::vector<engine::Ref<VehicleController>> list;
    // Looks up each handle again at the time of the call and leaves out any that no longer
    // resolve, so a reader gets no null entries, though the result may be shorter than the list.
    [[nodiscard]] std::vector<VehicleController*> GetOrderedVehicles() const override {
        std::vector<VehicleController*> out;
        for (const auto& ref : list)
            if (VehicleController* v = ref.Get()) out.push_back(v);
        return out;
    }
};

// Rebuilds the field from the run's present cars and copters. It has to be called again for each
// frame, as neither the scores nor the wrecks are followed between calls.
void OrderVehicles(const Content::DrivingRun& run) {
    static engine::Ref<FieldOrder> order;
    // Made on the first call and kept in a static handle, so later calls refill the same component
    // instead of adding another to the world.
    if (!order) order = engine::GameObject::Create("FieldOrder")->AddComponent<FieldOrder>();
    auto& list = order->list;
    list.clear();
    for (const auto& c : run.cars())
        if (c.car && !c.destroyed) list.emplace_back(c.car.Get());
    for (const auto& c : run.copters())
        if (c) list.emplace_back(c.Get());
    // Highest waypoint score first. The sort is stable, so vehicles level on score keep the order
    // they were added in, cars ahead of copters, and do not swap places from frame to frame.
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a->WaypointScore() > b->WaypointScore(); });
}

}  // namespace

int main(int argc, char** argv) {
    OrvaneRumblow::RegisterPhysicsLayers();
    const std::uint64_t seed = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 3;
    const std::string out = argc > 2 ? argv[2] : "hud.png";
    const int framesAfterStart = argc > 3 ? std::atoi(argv[3]) : 240;
    // The size counts only when both numbers are given; a width alone leaves 1280 by 720.
    const int width = argc > 5 ? std::atoi(argv[4]) : 1280;
    const int height = argc > 5 ? std::atoi(argv[5]) : 720;
    engine::World world;
    auto presentation = viewers::OpenViewerWindow(world, width, height);
    if (!presentation) return 2;
    engine::Application::SetDevelopmentBuild(true);
    Content::ApplyDesertAtmosphere();

    SessionData& session = SessionData::Instance();
    session.pickedUpGold = 128;

    Content::DrivingRunOptions options;
    options.enemyCars = 4;
    options.copters = 1;
    options.enemyStartWaypoint = 2;
    options.startDelay = 0.2f;
    auto* run = Content::BuildDrivingRun(seed, options);


    auto* follow = &Content::CreateChaseCamera();
    engine::GameObject* camObject = &follow->gameObject();

    const bool joystick = argc > 6 && std::string(argv[6]) == "joystick";
    const float dt = 1.0f / 60.0f;
    // At most 600 steps of 1/60 s, 10 s of game time, for the track to finish. Closing the window
    // ends the wait too, and the player check below then decides whether to go on.
    for (int i = 0; i < 600 && !run->TrackReady() && presentation->PumpEvents(); ++i) world.Frame(dt);
    CarController* player = run->player();
    if (!player) {
        std::fprintf(stderr, "the track did not complete\n");
        return 1;
    }
    // A list the session already holds is kept; the single entry is made only when there is none.
    if (!session.abilities) {
        Ability crit;
        crit.id = AbilityId::CritMaster;
        crit.name = "Crit Master";
        crit.description = "Critical hits land more often";
        session.abilities = std::vector<Ability>{crit};
    }
    session.AddActiveAbility(AbilityId::CritMaster);
    // A run on its second of five stages (set once the run has sized the run from its spawn list).
    session.raceData.totalMiniraces = 5;
    session.raceData.finishedMiniraces = 1;
    engine::GameObject* canvas = engine::GameObject::Create("Canvas");
    Content::BuildRaceHud(*canvas);
    follow->followTarget = &player->gameObject();
    follow->followTargetInfrontOfCar = &player->cameraFollowPoint()->gameObject();
    // Starts the camera behind and above the car: with the car at the origin and forward (0, 0,
    // 1), it stands at (0, 5, -11).
    camObject->transform().SetPosition(player->transform().position() + engine::Vector3(0, 5, 0) - player->transform().forward() * 11.0f);
    camObject->transform().LookAt(player->transform().position());
    for (int i = 0; i < framesAfterStart && presentation->PumpEvents(); ++i) {
        // Sorted before the world steps, so whatever reads the order during this frame sees
        // current places.
        OrderVehicles(*run);
        // On the second pass, once the new canvas has been through one frame.
        if (i == 1 && joystick)
            if (auto* scheme = canvas->GetComponentInChildren<Content::ControlSchemeSwitch>()) scheme->Switch();
        // With the default 240 this fires at i = 200, leaving 40 frames, about 0.67 s, before the
        // picture. A count under 40 never reaches it.
        if (i == framesAfterStart - 40) SlotRoller::abilityChosen.Invoke(static_cast<int>(AbilityId::CritMaster));
        world.Frame(dt);
    }
    presentation->SaveScreenshot(out);
    // The window object is declared after the world and so is destroyed first; it is taken out of
    // the world while both still exist.
    world.RemoveSystem(*presentation);
    return 0;
}
