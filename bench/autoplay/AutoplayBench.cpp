// Whole runs played headless by the autoplay bot, the way `rumblow --headless --autoplay` plays
// them, inside this process and pinned to one core.
//
//   bench_autoplay                 Google Benchmark: one whole run per iteration; reports the
//                                  simulated seconds per wall-clock second ("sim_x", goal at
//                                  least 500) and the peak resident memory ("peak_MB", from
//                                  VmHWM, goal at most 200).
//   bench_autoplay --report [N]    balancing report over seeds 1..N (default 20), one run each:
//                                  the clear rate of every stage (goal: stage 1 at least 95 %,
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
//                                  run 15-30 %). `--profile NAME` picks any bot profile:
//                                  shipped, human, nofire (never fires), idle (the phone put down).
//   bench_autoplay --report [N] --html OUT.html
//                                  the same, and the report as a self-contained HTML page.
//   bench_autoplay --json-lines --seeds A-B [--profile NAME]
//                                  plays seeds A..B and prints one JSON line per game (seed,
//                                  profile, speed and frame costs, every stage's measures: cleared
//                                  or lost, time, what ended the car, damage by source, kills,
//                                  coins), for sweeps spread over cores and machines (scripts/sweep).
//                                  `--no-pin` leaves the process unpinned (one game per core).
//                                  `--start-stage K` (also with --report): each game is stage K
//                                  alone, picked in the menu's stage picker and played with a new
//                                  car; its line says "startStage".
//   bench_autoplay --report-from FILE... [--html OUT.html]
//                                  the text report (and the HTML page) of merged JSON lines; a line
//                                  that is not a game record is named and skipped, and the exit
//                                  code says so.

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <sched.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "AllocationCounter.h"
#include "HtmlReport.h"
#include "RunRecord.h"
#include "TextReport.h"
#include "app/AutoplayProfile.h"
#include "app/CommandLine.h"
#include "app/GameHost.h"
#include "platform/StaticState.h"

namespace {

using Clock = std::chrono::steady_clock;
using OrvaneRumblow::App::AutoplayProfile;
using OrvaneRumblow::App::GameObserver;
using OrvaneRumblow::App::Options;

constexpr double c_memoryGoalMb = 200;  // peak resident set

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
/// `--start-stage K`: each game is stage K alone, played with a new car.
std::optional<int> g_startStage;

/// One autoplay game of `runs` runs in a scratch data folder, quiet.
Played PlayOnce(std::uint64_t seed, int runs, AutoplayProfile profile = AutoplayProfile::Shipped) {
    std::string folder = (std::filesystem::temp_directory_path() / "rumblow-bench-XXXXXX").string();
    if (!::mkdtemp(folder.data())) {
        std::perror("bench_autoplay: mkdtemp");
        std::exit(1);
    }
    Options options;
    options.headless = true;
    options.autoplay = true;
    options.autoplayProfile = profile;
    options.seed = seed;
    options.seedGiven = true;
    options.runs = runs;
    options.startStage = g_startStage;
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

/// What one game left, as the report keeps it.
RumblowBench::RunRecord Record(std::uint64_t seed, AutoplayProfile profile, const Played& p) {
    using namespace RumblowBench;
    RunRecord r;
    r.seed = seed;
    r.profile = std::string(ProfileName(profile));
    r.exitCode = p.exitCode;
    r.finished = p.observer.autoplayFinished && !p.observer.runs.empty();
    r.totalStages = p.observer.runs.empty() ? 0 : p.observer.runs.front().totalStages;
    r.startStage = g_startStage;
    r.simulatedSeconds = p.observer.simulatedSeconds;
    r.wallSeconds = p.wallSeconds;
    r.warmFrames = p.frames.warmFrames;
    r.warmAllocations = p.frames.warmAllocations;
    r.worstWarmMs = p.frames.worstWarmMs;
    r.worstStageStartMs = p.frames.worstStageStartMs;
    for (const OrvaneRumblow::App::AutoplayStage& s : p.observer.stages) {
        StageRecord st;
        st.stage = s.stage;
        st.cleared = s.cleared;
        st.seconds = s.seconds;
        st.kills = s.kills;
        st.coins = s.coins;
        st.hp = s.hp;
        st.maxHp = s.maxHp;
        st.reachedWaypoint = s.reachedWaypoint;
        st.finishWaypoint = s.finishWaypoint;
        st.enemyCars = s.enemyCars;
        st.enemiesFellOff = s.enemiesFellOff;
        st.shots = s.shots;
        if (!s.cleared) {
            st.causeKind = std::string(OrvaneRumblow::DamageKindName(s.causeKind));
            st.causeName = s.causeName;
        }
        for (const OrvaneRumblow::App::DamageTally& d : s.damage)
            st.damage.push_back({std::string(OrvaneRumblow::DamageKindName(d.kind)), d.name, d.amount, d.hits});
        r.stages.push_back(std::move(st));
    }
    return r;
}

/// Plays seeds `first`..`last` with `profile`; each game's record goes to `done` as it ends.
std::vector<RumblowBench::RunRecord> PlaySeeds(std::uint64_t first, std::uint64_t last, AutoplayProfile profile,
                                               const std::function<void(const RumblowBench::RunRecord&)>& done) {
    std::vector<RumblowBench::RunRecord> records;
    for (std::uint64_t seed = first; seed <= last; ++seed) {
        records.push_back(Record(seed, profile, PlayOnce(seed, 1, profile)));
        done(records.back());
    }
    return records;
}

bool WriteHtml(const std::string& path, const std::vector<RumblowBench::RunRecord>& runs, const std::string& sources) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << RumblowBench::RenderHtmlReport(runs, sources);
    out.close();
    if (!out) {
        std::fprintf(stderr, "bench_autoplay: cannot write %s\n", path.c_str());
        return false;
    }
    std::fprintf(stderr, "bench_autoplay: wrote %s (%zu games)\n", path.c_str(), runs.size());
    return true;
}

int Failures(const std::vector<RumblowBench::RunRecord>& runs) {
    return static_cast<int>(std::count_if(runs.begin(), runs.end(), [](const auto& r) { return !r.ok(); }));
}

/// The text report (and the HTML page when asked) of games played here.
int Report(std::uint64_t first, std::uint64_t last, AutoplayProfile profile, const std::string& html) {
    const auto runs = PlaySeeds(first, last, profile, [](const RumblowBench::RunRecord& r) {
        RumblowBench::PrintRunLine(stdout, r);
        std::fflush(stdout);
    });
    RumblowBench::PrintTextReport(stdout, runs, RumblowBench::AllocationsCounted());
    std::printf("peak memory: %.0f MB (goal <= %.0f MB)\n", PeakResidentMb(), c_memoryGoalMb);
    if (g_traceAllocations) std::printf("\nwhere warm frames allocate:\n%s", RumblowBench::AllocationStacks(25).c_str());
    const bool written = html.empty() || WriteHtml(html, runs, fmt::format("seeds {}-{} played in one process", first, last));
    return Failures(runs) || !written ? 1 : 0;
}

/// The reports of JSON lines merged from other processes or machines.
int ReportFrom(const std::vector<std::string>& files, const std::string& html) {
    std::vector<RumblowBench::RunRecord> runs;
    std::vector<std::string> errors;
    for (const std::string& file : files) {
        std::ifstream in(file);
        if (!in) {
            errors.push_back(file + ": cannot be read");
            continue;
        }
        auto some = RumblowBench::ReadRunLines(in, file, errors);
        runs.insert(runs.end(), std::make_move_iterator(some.begin()), std::make_move_iterator(some.end()));
    }
    for (const std::string& e : errors) std::fprintf(stderr, "bench_autoplay: skipped %s\n", e.c_str());
    if (runs.empty()) {
        std::fprintf(stderr, "bench_autoplay: no game records in %zu file(s)\n", files.size());
        return 1;
    }
    for (const auto& r : runs)
        if (!r.ok()) RumblowBench::PrintRunLine(stdout, r);
    RumblowBench::PrintTextReport(stdout, runs, RumblowBench::AllocationsCounted());
    std::string sources;
    for (const std::string& f : files) sources += (sources.empty() ? "" : ", ") + std::filesystem::path(f).filename().string();
    const bool written = html.empty() || WriteHtml(html, runs, sources);
    if (!errors.empty())
        std::fprintf(stderr, "bench_autoplay: %zu line(s) could not be read and are not in the report\n", errors.size());
    return Failures(runs) || !errors.empty() || !written ? 1 : 0;
}

/// "A-B" or "N" (1-N) into the first and last seed; false for anything else.
bool ParseSeeds(const std::string& text, std::uint64_t& first, std::uint64_t& last) {
    const auto dash = text.find('-');
    auto whole = [](const std::string& t, std::uint64_t& v) {
        if (t.empty() || t.size() > 18 || t.find_first_not_of("0123456789") != std::string::npos) return false;
        v = std::stoull(t);
        return true;
    };
    if (dash == std::string::npos) {
        first = 1;
        return whole(text, last) && last >= 1;
    }
    return whole(text.substr(0, dash), first) && whole(text.substr(dash + 1), last) && first >= 1 && first <= last;
}

int Usage(const char* why) {
    std::fprintf(stderr,
                 "bench_autoplay: %s\n"
                 "usage: bench_autoplay [benchmark options]\n"
                 "       bench_autoplay --report [N] [--seeds A-B] [--profile NAME] [--start-stage K] [--html OUT.html] [--alloc-stacks]\n"
                 "       bench_autoplay --json-lines --seeds A-B [--profile NAME] [--start-stage K] [--no-pin]\n"
                 "       bench_autoplay --report-from FILE... [--html OUT.html]\n"
                 "profiles: shipped (default), human (also --human), nofire, idle\n",
                 why);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // A sweep runs a game per core: there each must stay free to go where the kernel puts it.
    bool pin = true;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--no-pin") == 0) pin = false;
    if (pin) PinToOneCore();
    AutoplayProfile profile = AutoplayProfile::Shipped;
    bool report = false, jsonLines = false;
    std::uint64_t first = 1, last = 0;
    std::string html;
    std::vector<std::string> from;
    bool readingFiles = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc && argv[i + 1][0] != '-';
        if (readingFiles && arg[0] != '-') {
            from.push_back(arg);
            continue;
        }
        readingFiles = false;
        if (arg == "--no-pin") {
            continue;
        } else if (arg == "--human") {
            profile = AutoplayProfile::Human;
        } else if (arg == "--profile") {
            const auto named = hasValue ? OrvaneRumblow::App::ParseProfile(argv[++i]) : std::nullopt;
            if (!named) return Usage("--profile takes shipped, human, nofire or idle");
            profile = *named;
        } else if (arg == "--alloc-stacks") {
            g_traceAllocations = true;
        } else if (arg == "--report") {
            report = true;
            if (hasValue && !ParseSeeds(argv[++i], first, last))
                return Usage("--report takes a number of seeds of at least 1");
        } else if (arg == "--seeds") {
            if (!hasValue || !ParseSeeds(argv[++i], first, last))
                return Usage("--seeds takes A-B (1 <= A <= B) or a number N for 1-N");
        } else if (arg == "--start-stage") {
            int stage = 0;
            const std::string value = hasValue ? argv[++i] : "";
            const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), stage);
            if (value.empty() || error != std::errc() || end != value.data() + value.size() || stage < 1 || stage > 99)
                return Usage("--start-stage takes a stage number from 1");
            g_startStage = stage;
        } else if (arg == "--json-lines") {
            jsonLines = true;
        } else if (arg == "--html") {
            if (!hasValue) return Usage("--html takes the file to write");
            html = argv[++i];
        } else if (arg == "--report-from") {
            readingFiles = true;
            if (!hasValue) return Usage("--report-from takes one or more files of JSON lines");
        } else if (report || jsonLines || !from.empty()) {
            return Usage(("unknown option " + arg).c_str());
        }
    }
    if (!from.empty()) return ReportFrom(from, html);
    if (jsonLines) {
        if (last == 0) return Usage("--json-lines needs --seeds A-B");
        const auto runs = PlaySeeds(first, last, profile, [](const RumblowBench::RunRecord& r) {
            std::fputs((RumblowBench::ToJsonLine(r) + "\n").c_str(), stdout);
            std::fflush(stdout);
        });
        return Failures(runs) ? 1 : 0;
    }
    if (report) return Report(first, last == 0 ? 20 : last, profile, html);
    if (last != 0 || !html.empty()) return Usage("--seeds and --html go with --report or --json-lines");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
