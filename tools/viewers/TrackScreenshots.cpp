// Developer tool, run under a virtual X display: draws a generated track in a real window and
// saves two views — behind the car at the start line, and from high above once the whole track
// is revealed.  track_screenshots <seed> <out-dir> [car speed] [shredder lag] [stage]
// The stage (1 first) picks that stage's road and look.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ViewerWindow.h"
#include "common/Simple3dCamera.h"
#include "content/track/TrackPreview.h"
#include "platform/GameObject.h"
#include "platform/SceneManager.h"
#include "platform/World.h"
#include "platform/present/Presentation.h"
#include "platform/render/Rendering.h"
#include "records/PhysicsLayers.h"
#include "track/BastionEffect.h"
#include "track/RandomTrackController.h"

int main(int argc, char** argv) {
    OrvaneRumblow::RegisterPhysicsLayers();
    const std::uint64_t seed = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1;
    const std::string out = argc > 2 ? argv[2] : ".";
    engine::World world;
    auto presentation = viewers::OpenViewerWindow(world, 1280, 720);
    if (!presentation) return 2;
    OrvaneRumblow::Content::TrackPreviewOptions options;
    options.seed = seed;
    options.carSpeed = argc > 3 ? std::strtof(argv[3], nullptr) : 24;
    options.shredderLag = argc > 4 ? std::atoi(argv[4]) : 6;
    options.stage = argc > 5 ? std::max(1, std::atoi(argv[5])) : 1;
    OrvaneRumblow::Content::RegisterTrackPreviewScene(options);
    engine::SceneManager::LoadSceneAsync(OrvaneRumblow::Content::c_trackPreviewScene);
    auto run = [&](int frames) {
        for (int i = 0; i < frames && presentation->PumpEvents(); ++i) world.Frame(1.0f / 60.0f);
    };
    run(60);  // the car waits a second at the start line; near blocks are in place
    presentation->SaveScreenshot(out + "/track_start.png");
    run(90);
    presentation->SaveScreenshot(out + "/track_driving.png");
    run(150);
    presentation->SaveScreenshot(out + "/track_later.png");

    // From above: every block settled, the whole track in view.
    for (auto* effect : engine::FindObjectsOfType<OrvaneRumblow::Track::BastionEffect>())
        effect->FlattenNearPoint({0, 0, 0}, 1e12f);
    engine::GameObject* cam = world.Find("Main Camera");
    if (auto* follow = cam->GetComponent<OrvaneRumblow::Simple3dCamera>()) follow->SetEnabled(false);
    const auto* spline = OrvaneRumblow::Track::RandomTrackController::SplineInstance.Get();
    engine::Vector3 lo(1e9f), hi(-1e9f);
    for (const auto& n : spline->nodes()) lo = glm::min(lo, n.position), hi = glm::max(hi, n.position);
    const engine::Vector3 centre = (lo + hi) * 0.5f;
    const float span = std::max(hi.x - lo.x, hi.z - lo.z);
    cam->GetComponent<engine::Camera>()->farClipPlane = 3000;
    engine::RenderSettings::fog = false;
    cam->transform().SetPosition(centre + engine::Vector3(0, span * 0.62f + 30, span * 0.2f));
    cam->transform().LookAt(centre);
    run(200);  // blocks already on their way in settle too
    presentation->SaveScreenshot(out + "/track_above.png");
    world.RemoveSystem(*presentation);
    return 0;
}
