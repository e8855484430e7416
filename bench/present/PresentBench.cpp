// Rendering cost of a race-sized scene: 2,000 props of a dozen kinds, 30 cars, particles and
// trails. The headless case measures the renderer's own work (culling, batching) and its draw
// calls; the windowed case (run it under a display, e.g. xvfb-run) the whole frame with OpenGL.
//
//   xvfb-run -a -s "-screen 0 1280x720x24" build/present/bench/present/present_bench

#include <benchmark/benchmark.h>

#include <cmath>

#include "content/models/Models.h"
#include "platform/GameObject.h"
#include "platform/StaticState.h"
#include "platform/World.h"
#include "platform/present/Presentation.h"
#include "platform/render/Effects.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/Renderer.h"
#include "platform/render/Rendering.h"

namespace {

using namespace engine;
namespace Models = OrvaneRumblow::Content::Models;
using OrvaneRumblow::Content::VehicleLook;

// Objects are created without naming a world, so both cases construct theirs before calling this.
// Sharing the function gives the two the same content to draw.
void BuildRaceScene() {
    GameObject* cam = GameObject::Create("Camera");
    // Props run to z = 999 while the view ends 400 units from the camera, so the far part of the
    // road gives culling something to reject.
    cam->AddComponent<Camera>()->farClipPlane = 400;
    cam->transform().SetPosition({0, 8, -12});
    cam->transform().LookAt(Vector3(0, 0, 30));
    GameObject::Create("Sun")->AddComponent<Light>()->transform().SetEulerAngles({50, 30, 0});
    RenderSettings::fog = true;
    SpawnMesh(MeshBuilder().Plane({0, 0, 0}, 800, 800, 1, 1, Color(0.3f, 0.6f, 0.3f)).Build("Ground"), "Ground");
    // Props of one kind share a single mesh through these pointers instead of building their own.
    const std::shared_ptr<Mesh> kinds[] = {Models::Tree(), Models::Rock(), Models::Barrel(), Models::Crate(),
                                           Models::TrafficCone(), Models::Coin(), Models::FuelCan()};
    // Props line a 1 km road on both sides.
    for (int i = 0; i < 2000; ++i) {
        // Integer division gives each left and right pair the same z: props 4 and 5 both land at z
        // = 2, and the last pair at 999.
        const float z = static_cast<float>(i / 2) * 1.0f;
        // Even props go left and odd ones right, 8 to 14 units out. The sine sway moves them by at
        // most 2, so they stay at least 6 from the centre, clear of the car positions at x = -3, 0
        // and 3.
        const float side = (i % 2 ? 1.0f : -1.0f) * (8.0f + static_cast<float>(i % 7));
        GameObject* p = SpawnMesh(kinds[i % 7], "Prop");
        p->transform().SetPosition({side + std::sin(z) * 2, 0, z});
    }
    for (int i = 0; i < 30; ++i) {
        VehicleLook look;
        look.body = {0.2f + 0.02f * static_cast<float>(i), 0.3f, 0.8f, 1};
        Models::SpawnCar(look, "Car")->transform().SetPosition({static_cast<float>(i % 3) * 3 - 3, 0, static_cast<float>(i) * 6});
    }
    for (int i = 0; i < 8; ++i) {
        GameObject* fx = GameObject::Create("Fx");
        fx->transform().SetPosition({0, 1, 10.0f + 10.0f * static_cast<float>(i)});
        auto* ps = fx->AddComponent<ParticleSystem>();
        ps->main.looping = true;
        ps->main.emissionRate = 100;
        ps->Play();
    }
}

void ReportStats(benchmark::State& state, const RenderStats& s) {
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["instances"] = s.instances;
    state.counters["culled"] = s.culled;
    state.counters["triangles"] = static_cast<double>(s.triangles);
}

void BM_RenderRaceScene_Headless(benchmark::State& state) {
    ResetStaticState();
    World world;
    Screen::SetSize(960, 540);
    BuildRaceScene();
    world.RunFrames(5);
    auto device = CreateNullDevice();
    Renderer renderer;
    RenderStats s;
    // The world is not stepped here, so each iteration draws the same scene state and only the
    // renderer is timed. The counters come from the last pass.
    for (auto _ : state) s = renderer.Render(*device, 960, 540);
    ReportStats(state, s);
}
BENCHMARK(BM_RenderRaceScene_Headless)->Unit(benchmark::kMillisecond);

void BM_RaceSceneFrame_Window(benchmark::State& state) {
    ResetStaticState();
    World world;
    PresentationConfig cfg;
    cfg.vsync = false;
    cfg.targetFrameRate = 0;
    cfg.audio = false;
    auto p = Presentation::Create(cfg);
    // Leaves before the timing loop starts, and before the presentation is registered with the
    // world.
    if (p->headless()) {
        state.SkipWithError("no OpenGL window (run under a display)");
        return;
    }
    world.AddSystem(*p);
    BuildRaceScene();
    // Ten frames run untimed, so first-use work stays out of the measurement.
    for (int i = 0; i < 10; ++i) world.Frame(1.0f / 60.0f);
    for (auto _ : state) {
        p->PumpEvents();
        world.Frame(1.0f / 60.0f);
    }
    const FrameStats& f = p->lastFrame();
    state.counters["draw_calls"] = f.drawCalls;
    state.counters["instances"] = f.instances;
    state.counters["render_ms"] = f.renderSeconds * 1000;
    // The presentation is declared after the world and so destroyed first; unregistering it keeps
    // the world from outliving a system it still refers to.
    world.RemoveSystem(*p);
}
BENCHMARK(BM_RaceSceneFrame_Window)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
