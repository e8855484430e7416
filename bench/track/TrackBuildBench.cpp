// The whole track build of one stage as the race runs it: the track template spawned, the centre
// line laid out, road and collision pieces generated, the reveal prepared, the collider merged and
// the prop pass run, frame by frame until the assembly completes. Reports the total and the
// longest single frame of the build, per seed.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "content/track/TrackTemplate.h"
#include "platform/GameObject.h"
#include "platform/StaticState.h"
#include "platform/World.h"
#include "platform/math/Random.h"
#include "records/PhysicsLayers.h"
#include "track/RandomTrackController.h"

namespace {

using Clock = std::chrono::steady_clock;

void BM_TrackBuild(benchmark::State& state) {
    const auto seed = static_cast<std::uint64_t>(state.range(0));
    double worstFrameMs = 0, totalMs = 0;
    int frames = 0, builds = 0;
    OrvaneRumblow::RegisterPhysicsLayers();
    // The meshes of the prop templates are built once per process; do that outside the timing.
    {
        engine::World warm;
        engine::Instantiate(OrvaneRumblow::Content::TrackTemplate());
    }
    for (auto _ : state) {
        state.PauseTiming();
        engine::ResetStaticState();
        auto world = std::make_unique<engine::World>();
        engine::Random::InitState(seed);
        state.ResumeTiming();

        const auto start = Clock::now();
        engine::GameObject* track = engine::Instantiate(OrvaneRumblow::Content::TrackTemplate());
        auto task = track->GetComponent<OrvaneRumblow::Track::RandomTrackController>()->SpawnTrack();
        double firstMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        worstFrameMs = std::max(worstFrameMs, firstMs);
        frames = 0;
        while (!task.IsCompleted() && frames < 20) {
            const auto f0 = Clock::now();
            world->Frame(1.0f / 60.0f);
            worstFrameMs = std::max(worstFrameMs, std::chrono::duration<double, std::milli>(Clock::now() - f0).count());
            ++frames;
        }
        // The physics layer builds the merged collider's shape at its next step: count that too.
        for (int i = 0; i < 2; ++i) {
            const auto f0 = Clock::now();
            world->Frame(1.0f / 60.0f);
            worstFrameMs = std::max(worstFrameMs, std::chrono::duration<double, std::milli>(Clock::now() - f0).count());
        }
        totalMs += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        ++builds;

        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    state.counters["build_ms"] = totalMs / std::max(builds, 1);
    state.counters["worst_frame_ms"] = worstFrameMs;
    state.counters["frames"] = frames;
}

BENCHMARK(BM_TrackBuild)->Arg(1)->Arg(2)->Arg(3)->Arg(42)->Arg(1234)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
