// Cost of the frame loop itself: one frame (one fixed step, Update, routines, LateUpdate) over
// N live components whose hooks do almost nothing.

#include <benchmark/benchmark.h>

#include "platform/World.h"

namespace {

class Ticker : public engine::Behaviour {
public:
    int ticks = 0;

protected:
    void FixedUpdate() override { ++ticks; }
    void Update() override { ++ticks; }
    void LateUpdate() override { ++ticks; }
};

// At 0.02 s a frame the routine wakes about once in 25 frames, so a typical frame only pays for
// keeping it waiting.
class Sleeper : public engine::Behaviour {
public:
    engine::Routine Wait() {
        for (;;) co_await engine::WaitSeconds(0.5f);
    }

protected:
    void Start() override { StartRoutine(Wait()); }
};

void BM_FrameWithComponents(benchmark::State& state) {
    engine::World world;
    const auto count = static_cast<int>(state.range(0));
    // Ten components per object, as a car with its parts has.
    for (int i = 0; i < count / 10; ++i) {
        // The division rounds down, so counts should be multiples of ten: 1000 gives 100 objects
        // with 900 Tickers and 100 Sleepers.
        engine::GameObject* obj = engine::GameObject::Create("Obj");
        for (int c = 0; c < 9; ++c) obj->AddComponent<Ticker>();
        obj->AddComponent<Sleeper>();
    }
    // Gets the first-frame work, such as Start and the launch of the routines, out of the timing.
    world.Frame(0.02f);
    for (auto _ : state) world.Frame(0.02f);
    state.counters["components"] = static_cast<double>(world.LiveComponentCount());
    // Inverted rate: time per iteration divided by count, in seconds. A 20 µs frame over 1000
    // components gives 2e-8, which the console shows as 20n.
    state.counters["ns_per_component"] =
        benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate |
                                                           benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithComponents)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_SpawnAndDestroy(benchmark::State& state) {
    engine::World world;
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) {
            engine::GameObject* obj = engine::GameObject::Create("Shot");
            obj->AddComponent<Ticker>();
            engine::Destroy(obj);
        }
        world.Frame(0.02f);
    }
    // One item is one object created and destroyed, with its share of the frame.
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_SpawnAndDestroy)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
