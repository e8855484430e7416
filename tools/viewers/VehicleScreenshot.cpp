// Developer tool, run under a virtual X display: the player's car behind two enemy cars on a
// generated track, seen from the race camera.  vehicle_screenshot <seed> <out.png>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "ViewerWindow.h"
#include "common/Simple3dCamera.h"
#include "content/race/ChaseCamera.h"
#include "content/track/Atmosphere.h"
#include "content/vehicles/DrivingRun.h"
#include "platform/GameObject.h"
#include "platform/World.h"
#include "platform/present/Presentation.h"
#include "platform/render/Rendering.h"
#include "records/PhysicsLayers.h"

// Builds a driving run from a seed, steps the world at a fixed 1/60 step until the player's car
// exists, then places the chase camera and steps on before saving one image. The window joins the
// world as a system before the run is built. Exit code 2 means no window opened, 1 means no player
// car appeared.
int main(int argc, char** argv) {
    OrvaneRumblow::RegisterPhysicsLayers();
    const std::uint64_t seed = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 3;
    const std::string out = argc > 2 ? argv[2] : "vehicles.png";
    // A third argument that is not a number becomes 0, so the image is taken without any further
    // frames.
    const int framesAfterStart = argc > 3 ? std::atoi(argv[3]) : 60;
    engine::World world;
    auto presentation = viewers::OpenViewerWindow(world, 1280, 720);
    if (!presentation) return 2;
    OrvaneRumblow::Content::ApplyDesertAtmosphere();

    OrvaneRumblow::Content::DrivingRunOptions options;
    options.enemyCars = 2;
    options.enemyStartWaypoint = 2;
    options.startDelay = 0.2f;
    auto* run = OrvaneRumblow::Content::BuildDrivingRun(seed, options);

    auto* follow = &OrvaneRumblow::Content::CreateChaseCamera();
    engine::GameObject* camObject = &follow->gameObject();

    const float dt = 1.0f / 60.0f;
    // Gives up after 600 frames, 10 simulated seconds, or once event pumping reports false.
    for (int i = 0; i < 600 && !run->TrackReady() && presentation->PumpEvents(); ++i) world.Frame(dt);
    OrvaneRumblow::CarController* player = run->player();
    if (!player) {
        std::fprintf(stderr, "the track did not complete\n");
        return 1;
    }
    follow->followTarget = &player->gameObject();
    follow->followTargetInfrontOfCar = &player->cameraFollowPoint()->gameObject();
    // Starts the camera 11 units behind the car and 5 above it, so the follow frames begin near
    // the car.
    camObject->transform().SetPosition(player->transform().position() + engine::Vector3(0, 5, 0) - player->transform().forward() * 11.0f);
    camObject->transform().LookAt(player->transform().position());
    for (int i = 0; i < framesAfterStart && presentation->PumpEvents(); ++i) world.Frame(dt);
    presentation->SaveScreenshot(out);
    // The world was given a reference to the presentation, which is destroyed before the world
    // because it was declared later.
    world.RemoveSystem(*presentation);
    return 0;
}
