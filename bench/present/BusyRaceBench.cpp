// A busy stretch of race as a player sees it: the player's car and fourteen enemy cars with two
// helicopters on a generated track, its props, pickups and hazards, behind the race camera, in a
// real window (run it under a display, e.g. xvfb-run). Reports the draw calls (the highest of
// any frame and the mean) and the time a frame takes to draw.
//
//   xvfb-run -a -s "-screen 0 1280x720x24" build/release/bench/present/busy_race_bench

#include <benchmark/benchmark.h>

#include <algorithm>

#include "common/Simple3dCamera.h"
#include "content/race/ChaseCamera.h"
#include "content/track/Atmosphere.h"
#include "content/vehicles/DrivingRun.h"
#include "framework/RemoteManager.h"
#include "platform/Settings.h"
#include "platform/StaticState.h"
#include "platform/World.h"
#include "platform/present/Presentation.h"
#include "records/PhysicsLayers.h"
#include "vehicles/CarController.h"

namespace {

using namespace engine;
namespace Content = OrvaneRumblow::Content;

// state.range(0): 1 with the race's image pass, 0 without (the setting post_process).
void BM_BusyRaceFrame_Window(benchmark::State& state) {
    ResetStaticState();
    Settings::Set("post_process", state.range(0) ? "true" : "false");
    OrvaneRumblow::RegisterPhysicsLayers();
    World world;
    PresentationConfig cfg;
    cfg.vsync = false;
    cfg.targetFrameRate = 0;
    cfg.audio = false;
    auto p = Presentation::Create(cfg);
    if (p->headless()) {
        state.SkipWithError("no OpenGL window (run under a display)");
        return;
    }
    world.AddSystem(*p);
    Content::ApplyDesertAtmosphere();
    auto& remote = OrvaneRumblow::RemoteManager::Instance();
    OrvaneRumblow::RemoteManager::dataFetched = true;
    remote.remoteObjects = OrvaneRumblow::RemoteManager::ShippedRemoteObjects();
    for (auto& o : remote.remoteObjects) o.json = o.defaultValues;
    Content::DrivingRunOptions options;
    options.enemyCars = 14;
    options.copters = 2;
    options.enemyStartWaypoint = 2;
    options.startDelay = 0.2f;
    auto* run = Content::BuildDrivingRun(5, options);
    auto& follow = Content::CreateChaseCamera();
    for (int i = 0; i < 900 && !run->TrackReady(); ++i) world.Frame(1.0f / 60.0f);
    if (!run->player()) {
        state.SkipWithError("the track did not complete");
        return;
    }
    follow.followTarget = &run->player()->gameObject();
    follow.followTargetInfrontOfCar = &run->player()->cameraFollowPoint()->gameObject();
    // Into the pack: the enemies start just ahead.
    for (int i = 0; i < 120; ++i) world.Frame(1.0f / 60.0f);
    int most = 0;
    double sum = 0, renderSum = 0;
    long frames = 0;
    for (auto _ : state) {
        p->PumpEvents();
        world.Frame(1.0f / 60.0f);
        const FrameStats& f = p->lastFrame();
        most = std::max(most, f.drawCalls);
        sum += f.drawCalls;
        renderSum += f.renderSeconds;
        ++frames;
    }
    state.counters["draw_calls_max"] = most;
    state.counters["draw_calls_mean"] = frames ? sum / static_cast<double>(frames) : 0;
    state.counters["render_ms_mean"] = frames ? renderSum * 1000 / static_cast<double>(frames) : 0;
    world.RemoveSystem(*p);
}
BENCHMARK(BM_BusyRaceFrame_Window)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(600);

}  // namespace

BENCHMARK_MAIN();
