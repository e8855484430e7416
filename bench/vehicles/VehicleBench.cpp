// Vehicles on a generated track: the cost of one fixed step with the player's car, 30 enemy
// cars and 5 helicopters, as a share of a 60 Hz frame, and the heap allocations of a warm step
// (counted by the global operator new this binary replaces); and the driving sweep over twenty
// seeds with the player's car and an AI car in each lane: completion rate and mean lap time.
// RUMBLOW_ALLOC_TRACE=N prints the call stacks of the first N allocations of the measured steps.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <execinfo.h>
#include <memory>
#include <new>

#include "content/vehicles/DrivingRun.h"
#include "platform/StaticState.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "records/PhysicsLayers.h"

namespace {
std::atomic<long long> g_allocations{0};

// Call stacks of allocations, kept in fixed storage (the tracer itself must not allocate).
constexpr int c_traceDepth = 14;
constexpr int c_maxTraces = 1024;
void* g_traces[c_maxTraces][c_traceDepth];
int g_traceDepths[c_maxTraces];
std::atomic<int> g_traceCount{0};
int g_traceLimit = 0;
bool g_tracing = false;
thread_local bool t_inTrace = false;

void Trace() {
    if (!g_tracing || t_inTrace) return;
    const int i = g_traceCount.load(std::memory_order_relaxed);
    if (i >= g_traceLimit || i >= c_maxTraces) return;
    t_inTrace = true;
    g_traceDepths[i] = backtrace(g_traces[i], c_traceDepth);
    g_traceCount.store(i + 1, std::memory_order_relaxed);
    t_inTrace = false;
}

void PrintTraces() {
    for (int i = 0; i < g_traceCount.load(); ++i) {
        std::fprintf(stderr, "--- allocation %d\n", i);
        std::fflush(stderr);
        backtrace_symbols_fd(g_traces[i] + 1, g_traceDepths[i] - 1, 2);
    }
}
}  // namespace

// These pair malloc with free; g++ cannot see that operator new here is malloc underneath.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    Trace();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    Trace();
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& t) noexcept { return operator new(size, t); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

using Clock = std::chrono::steady_clock;
using OrvaneRumblow::Content::DrivingRun;
using OrvaneRumblow::Content::DrivingRunOptions;

constexpr double c_frameBudgetMs = 1000.0 / 60.0;

/// Counts the allocations made inside the physics step (Bullet, the contact bookkeeping and the
/// contact handlers it calls): one probe runs just before the physics system, one just after.
class PhysicsStepProbe final : public engine::WorldSystem {
public:
    PhysicsStepProbe(long long& total, long long& mark, bool after) : _total(total), _mark(mark), _after(after) {}
    void FixedStep(float) override {
        if (_after)
            _total += g_allocations.load() - _mark;
        else
            _mark = g_allocations.load();
    }
    [[nodiscard]] int Order() const override { return _after ? -99 : -101; }  // the physics system is -100

private:
    long long& _total;
    long long& _mark;
    bool _after;
};

/// Steps the world until the run has started plus `warmSeconds`.
void StartRun(engine::World& world, DrivingRun& run, float warmSeconds) {
    const float dt = engine::Time::fixedDeltaTime();
    for (int i = 0; i < 2000 && !run.Started(); ++i) world.Frame(dt);
    for (float t = 0; t < warmSeconds; t += dt) world.Frame(dt);
}

void BM_VehicleStep(benchmark::State& state) {
    OrvaneRumblow::RegisterPhysicsLayers();
    engine::ResetStaticState();
    auto world = std::make_unique<engine::World>();
    DrivingRunOptions options;
    options.enemyCars = 30;
    options.copters = 5;
    DrivingRun* run = OrvaneRumblow::Content::BuildDrivingRun(3, options);
    StartRun(*world, *run, 0.5f);
    const float dt = engine::Time::fixedDeltaTime();
    long long steps = 0, allocations = 0, physicsAllocations = 0, physicsMark = 0;
    double ms = 0;
    PhysicsStepProbe before(physicsAllocations, physicsMark, false), after(physicsAllocations, physicsMark, true);
    world->AddSystem(before);
    world->AddSystem(after);
    if (const char* trace = std::getenv("RUMBLOW_ALLOC_TRACE")) {
        g_traceLimit = std::atoi(trace);
        void* warm[2];
        backtrace(warm, 2);  // loads the unwinder before the measured steps
        g_tracing = g_traceLimit > 0;
    }
    for (auto _ : state) {
        const long long a0 = g_allocations.load();
        const auto t0 = Clock::now();
        world->Frame(dt);  // one fixed step and one frame's updates
        ms += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        allocations += g_allocations.load() - a0;
        ++steps;
    }
    g_tracing = false;
    world->RemoveSystem(before);
    world->RemoveSystem(after);
    PrintTraces();
    int activeCars = 0;
    for (const auto& c : run->cars())
        if (!c.destroyed && c.finishTime < 0) ++activeCars;
    state.counters["ms_per_step"] = ms / static_cast<double>(steps);
    state.counters["frame_budget_share"] = ms / static_cast<double>(steps) / c_frameBudgetMs;
    state.counters["allocs_per_step"] = static_cast<double>(allocations) / static_cast<double>(steps);
    state.counters["physics_allocs_per_step"] = static_cast<double>(physicsAllocations) / static_cast<double>(steps);
    state.counters["cars_still_driving"] = activeCars;
    world.reset();
}
BENCHMARK(BM_VehicleStep)->Iterations(150)->Unit(benchmark::kMillisecond);

void BM_DrivingSweep(benchmark::State& state) {
    const bool lanes = state.range(0) != 0;
    int runs = 0, completed = 0, cars = 0, carsCompleted = 0;
    double lapSum = 0;
    OrvaneRumblow::RegisterPhysicsLayers();
    for (auto _ : state) {
        for (std::uint64_t seed = 1; seed <= 20; ++seed) {
            engine::ResetStaticState();
            auto world = std::make_unique<engine::World>();
            DrivingRunOptions options;
            options.enemyCars = lanes ? 5 : 0;
            DrivingRun* run = OrvaneRumblow::Content::BuildDrivingRun(seed, options);
            const float dt = engine::Time::fixedDeltaTime();
            for (float t = 0; t < 250 && !run->Done(); t += dt) world->Frame(dt);
            bool all = run->Started();
            for (const auto& c : run->cars()) {
                const bool ok = !c.destroyed && c.finishTime >= 0 && c.longestStandstill <= 2;
                ++cars;
                if (ok) {
                    ++carsCompleted;
                    if (c.human) lapSum += c.finishTime;
                } else {
                    all = false;
                }
                if (c.human && ok) ++completed;
            }
            ++runs;
            (void)all;
            world.reset();
        }
    }
    state.counters["player_completion"] = static_cast<double>(completed) / runs;
    state.counters["player_mean_lap_s"] = completed ? lapSum / completed : 0.0;
    state.counters["all_cars_completion"] = static_cast<double>(carsCompleted) / cars;
}
BENCHMARK(BM_DrivingSweep)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
