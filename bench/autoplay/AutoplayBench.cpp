// Whole runs played headless by the autoplay bot, the way `rumblow --headless --autoplay` plays
// them, inside this process and pinned to one core.
//
//   bench_autoplay                 Google Benchmark: one whole run per iteration; reports the
//                                  simulated seconds per wall-clock second ("sim_x", goal at
//                                  least 500) and the peak resident memory ("peak_MB", from
//                                  VmHWM, goal at most 200).
//   bench_autoplay --report [N]    balancing report over seeds 1..N (default 20), one run each:
//                                  the clear rate of every stage (goal: stage 1 at least 90 %,
//                                  the whole run 20-40 %) and the cleared stages' times (goal
//                                  60-120 s), the share of enemy cars that stayed on the road
//                                  (goal about 90 %), then the speed and memory of the sweep,
//                                  the heap allocations per warm race frame (every frame from
//                                  10 s into a stage to its end; goal 0) and the worst frame
//                                  (goal at most 4 ms, also at a stage start).
//   bench_autoplay --report [N] --alloc-stacks
//                                  the same, and the call stacks the warm frames allocate from.
//   bench_autoplay --report [N] --human
//                                  the same report for the bot that has only what a person has
//                                  (`--autoplay human`; goal: stage 1 at least 90 %, the whole
//                                  run at least 10 %).

#include <benchmark/benchmark.h>
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "app/CommandLine.h"
#include "app/GameHost.h"
#include "platform/StaticState.h"

namespace {

using Clock = std::chrono::steady_clock;
using OrvaneRumblow::App::GameObserver;
using OrvaneRumblow::App::Options;

constexpr double c_speedGoal = 500;     // simulated seconds per wall-clock second
constexpr double c_memoryGoalMb = 200;  // peak resident set
constexpr double c_worstFrameGoalMs = 4;

/// Peak resident set of this process so far, in MB (VmHWM), or -1 where /proc has none.
double PeakResidentMb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    return -1;
}

/// The game is single-threaded; pinning keeps the measure to one core even on a busy machine.
void PinToOneCore() {
    cpu_set_t set;
    CPU_ZERO(&set);
    const int cpu = sched_getcpu();
    CPU_SET(cpu < 0 ? 0 : cpu, &set);
    if (sched_setaffinity(0, sizeof(set), &set) != 0) std::perror("bench_autoplay: sched_setaffinity");
}

/// Race seconds after which a stage's frames count as warm: the stage is built, the first
/// waves are out and every pool has what it needs.
constexpr float c_warmAfterSeconds = 10;
/// Frames at the very start of the process (the splash screen reading every asset) that belong
/// to no stage.
constexpr std::int64_t c_startUpFrames = 30;

/// What the frames of one game cost, split into warm race frames and the rest.
struct FrameCosts {
    std::int64_t warmFrames = 0;
    std::uint64_t warmAllocations = 0;
    double worstWarmMs = 0;
    double worstStageStartMs = 0;  ///< between stages and in a stage's first seconds
    std::int64_t worstStageStartFrame = -1;
};

struct Played {
    int exitCode = 0;
    double wallSeconds = 0;
    GameObserver observer;
    FrameCosts frames;
};

bool g_traceAllocations = false;

/// One autoplay game of `runs` runs in a scratch data folder, quiet.
Played PlayOnce(std::uint64_t seed, int runs, bool human = false) {
    std::string folder = (std::filesystem::temp_directory_path() / "rumblow-bench-XXXXXX").string();
    if (!::mkdtemp(folder.data())) {
        std::perror("bench_autoplay: mkdtemp");
        std::exit(1);
    }
    Options options;
    options.headless = true;
    options.autoplay = true;
    options.autoplayProfile = human ? OrvaneRumblow::App::AutoplayProfile::Human : OrvaneRumblow::App::AutoplayProfile::Shipped;
    options.seed = seed;
    options.seedGiven = true;
    options.runs = runs;
    options.dataDir = folder;
    Played p;
    p.observer.printLine = [](const std::string&) {};
    // The hook runs between frames: it reads what the frame just ended cost, then decides whether
    // the next one is counted.
    std::int64_t frame = 0;
    std::uint64_t allocationsBefore = 0;
    bool counting = false;
    Clock::time_point frameStart;
    p.observer.frameDone = [&](std::optional<float> stageTimer) {
        const Clock::time_point now = Clock::now();
        const double ms = std::chrono::duration<double, std::milli>(now - frameStart).count();
        if (counting) {
            p.frames.warmAllocations += RumblowBench::CountedAllocations() - allocationsBefore;
            ++p.frames.warmFrames;
            p.frames.worstWarmMs = std::max(p.frames.worstWarmMs, ms);
        } else if (frame >= c_startUpFrames && ms > p.frames.worstStageStartMs) {
            p.frames.worstStageStartMs = ms;
            p.frames.worstStageStartFrame = frame;
        }
        ++frame;
        counting = stageTimer && *stageTimer >= c_warmAfterSeconds;
        RumblowBench::SetAllocationCounting(counting);
        allocationsBefore = RumblowBench::CountedAllocations();
        frameStart = Clock::now();
    };
    engine::ResetStaticState();
    if (g_traceAllocations) RumblowBench::SetAllocationTracing(true);
    const auto t0 = Clock::now();
    frameStart = t0;
    p.exitCode = OrvaneRumblow::App::RunGame(options, &p.observer);
    p.wallSeconds = std::chrono::duration<double>(Clock::now() - t0).count();
    RumblowBench::SetAllocationCounting(false);
    engine::ResetStaticState();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return p;
}

void BM_AutoplayWholeRun(benchmark::State& state) {
    double simulated = 0, wall = 0;
    std::uint64_t seed = 1;
    int failures = 0;
    for (auto _ : state) {
        const Played p = PlayOnce(seed++, 1);
        simulated += p.observer.simulatedSeconds;
        wall += p.wallSeconds;
        if (p.exitCode != 0 || !p.observer.autoplayFinished) ++failures;
    }
    state.counters["sim_x"] = wall > 0 ? simulated / wall : 0;
    state.counters["sim_s_per_run"] = simulated / static_cast<double>(state.iterations());
    state.counters["peak_MB"] = PeakResidentMb();
    state.counters["failed_runs"] = failures;
}
BENCHMARK(BM_AutoplayWholeRun)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

int Report(int seeds, bool human) {
    std::map<int, int> reached, cleared;        // by stage number
    std::map<int, std::vector<int>> times;      // cleared stages' seconds, by stage number
    std::map<int, std::vector<double>> lostAt;  // share of the track a lost stage's car covered
    int wholeRuns = 0, failures = 0, totalStages = 0;
    int enemyCars = 0, enemiesFellOff = 0;
    double simulated = 0, wall = 0;
    std::int64_t warmFrames = 0;
    std::uint64_t warmAllocations = 0;
    double worstWarmMs = 0, worstStageStartMs = 0;
    for (int seed = 1; seed <= seeds; ++seed) {
        const Played p = PlayOnce(static_cast<std::uint64_t>(seed), 1, human);
        simulated += p.observer.simulatedSeconds;
        wall += p.wallSeconds;
        warmFrames += p.frames.warmFrames;
        warmAllocations += p.frames.warmAllocations;
        worstWarmMs = std::max(worstWarmMs, p.frames.worstWarmMs);
        worstStageStartMs = std::max(worstStageStartMs, p.frames.worstStageStartMs);
        if (p.exitCode != 0 || !p.observer.autoplayFinished || p.observer.runs.empty()) {
            std::printf("seed %2d: FAILED (exit code %d)\n", seed, p.exitCode);
            ++failures;
            continue;
        }
        const auto& run = p.observer.runs.front();
        totalStages = std::max(totalStages, run.totalStages);
        if (run.cleared == run.totalStages) ++wholeRuns;
        for (const auto& s : p.observer.stages) {
            ++reached[s.stage];
            enemyCars += s.enemyCars;
            enemiesFellOff += s.enemiesFellOff;
            if (s.cleared) {
                ++cleared[s.stage];
                times[s.stage].push_back(s.seconds);
            } else if (s.finishWaypoint > 0) {
                lostAt[s.stage].push_back(static_cast<double>(s.reachedWaypoint) / s.finishWaypoint);
            }
        }
        std::printf(
            "seed %2d: stages %d/%d cleared %d time %ds kills %d coins %d (%.0f s simulated in %.2f s; "
            "%.2f allocations per warm frame, worst frame %.1f ms warm, %.1f ms at a stage start)\n",
            seed, run.stagesPlayed, run.totalStages, run.cleared, run.seconds, run.kills, run.coins,
            p.observer.simulatedSeconds, p.wallSeconds,
            p.frames.warmFrames ? static_cast<double>(p.frames.warmAllocations) / p.frames.warmFrames : 0.0,
            p.frames.worstWarmMs, p.frames.worstStageStartMs);
    }
    const int played = seeds - failures;
    std::printf(
        "\nstage  reached  cleared  of runs  of reached  cleared time s (min / mean / max)  lost at (mean "
        "share of track)\n");
    std::vector<int> all;
    for (int stage = 1; stage <= totalStages; ++stage) {
        const int r = reached[stage], c = cleared[stage];
        const auto& t = times[stage];
        all.insert(all.end(), t.begin(), t.end());
        double mean = 0;
        for (int x : t) mean += x;
        if (!t.empty()) mean /= static_cast<double>(t.size());
        std::printf("%5d  %7d  %7d  %6.0f %%  %8.0f %%", stage, r, c, played ? 100.0 * c / played : 0,
                    r ? 100.0 * c / r : 0);
        if (t.empty())
            std::printf("  %-34s", "-");
        else
            std::printf("  %-34s", (std::to_string(*std::min_element(t.begin(), t.end())) + " / " +
                                    std::to_string(static_cast<int>(std::lround(mean))) + " / " +
                                    std::to_string(*std::max_element(t.begin(), t.end())))
                                       .c_str());
        const auto& lost = lostAt[stage];
        double share = 0;
        for (double x : lost) share += x;
        if (lost.empty())
            std::printf("  -\n");
        else
            std::printf("  %.0f %%\n", 100.0 * share / static_cast<double>(lost.size()));
    }
    double mean = 0;
    for (int x : all) mean += x;
    if (!all.empty()) mean /= static_cast<double>(all.size());
    const int inGoal =
        static_cast<int>(std::count_if(all.begin(), all.end(), [](int s) { return s >= 60 && s <= 120; }));
    std::printf("\n%s\n", human ? "driver: human-limited (the road in sight, a stick, 250 ms late)"
                                  : "driver: the planning autopilot");
    std::printf("stage 1 cleared: %.0f %% of runs (goal >= 90 %%)\n", played ? 100.0 * cleared[1] / played : 0);
    std::printf("whole run cleared: %.0f %% of runs (goal %s)\n", played ? 100.0 * wholeRuns / played : 0,
                human ? ">= 10 %" : "20-40 %");
    std::printf("cleared stage time: mean %.0f s, %d of %zu within 60-120 s (goal 60-120 s)\n", mean, inGoal,
                all.size());
    std::printf("enemy cars that stayed on the road: %.0f %% of %d (goal about 90 %%)\n",
                enemyCars ? 100.0 * (enemyCars - enemiesFellOff) / enemyCars : 0, enemyCars);
    std::printf("speed: %.0f simulated s per wall-clock s on one core (goal >= %.0f)\n",
                wall > 0 ? simulated / wall : 0, c_speedGoal);
    if (RumblowBench::AllocationsCounted())
        std::printf("allocations per warm race frame (from %.0f s into a stage): %.3f over %lld frames (goal 0)\n",
                    static_cast<double>(c_warmAfterSeconds),
                    warmFrames ? static_cast<double>(warmAllocations) / static_cast<double>(warmFrames) : 0.0,
                    static_cast<long long>(warmFrames));
    else
        std::printf("allocations per warm race frame: not counted in this build (AddressSanitizer)\n");
    std::printf("worst frame: %.1f ms in a warm race, %.1f ms between stages and at a stage start (goal <= %.0f ms)\n",
                worstWarmMs, worstStageStartMs, c_worstFrameGoalMs);
    std::printf("peak memory: %.0f MB (goal <= %.0f MB)\n", PeakResidentMb(), c_memoryGoalMb);
    if (g_traceAllocations) std::printf("\nwhere warm frames allocate:\n%s", RumblowBench::AllocationStacks(25).c_str());
    if (failures) std::printf("%d of %d games failed\n", failures, seeds);
    return failures ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    PinToOneCore();
    bool human = false;
    int seeds = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--human") == 0) human = true;
        if (std::strcmp(argv[i], "--alloc-stacks") == 0) g_traceAllocations = true;
        if (std::strcmp(argv[i], "--report") == 0) {
            seeds = 20;
            if (i + 1 < argc && argv[i + 1][0] != '-') seeds = std::atoi(argv[++i]);
            if (seeds < 1) {
                std::fprintf(stderr, "bench_autoplay: --report takes a number of seeds of at least 1\n");
                return 2;
            }
        }
    }
    if (seeds > 0) return Report(seeds, human);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
