/*
 * Turns game records into printf-style text on a stream the caller supplies. PrintRunLine works
 * from a single record, while PrintTextReport has the records summed once per profile and hands
 * each sum to PrintProfile. From there control goes to the fresh-car lines, the whole-run table
 * and the costs, each of which only reads the summary. Goals are printed beside the measured
 * values for a person to compare; missing one changes neither the control flow nor a return value.
 */
#include "TextReport.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>

#include "ReportStats.h"

namespace RumblowBench {

namespace {

// These constants only feed the printed text. Changing c_warmAfterSeconds alters the label, not
// which frames were counted as warm.
constexpr double c_speedGoal = 500;  // simulated seconds per wall-clock second
constexpr double c_worstFrameGoalMs = 4;
constexpr double c_warmAfterSeconds = 10;

// A percentage from 0 to 100, so 3 of 4 gives 75. An empty whole gives 0 instead of a division by
// zero, which lets callers pass a stage nobody reached or a profile with no runs.
double Share(long part, long whole) {
    return whole ? 100.0 * static_cast<double>(part) / static_cast<double>(whole) : 0;
}

// The names must match RunRecord::profile exactly; any other profile is still reported, with "?"
// as its driver.
const char* Driver(const std::string& profile) {
    if (profile == "shipped") return "the planning autopilot";
    if (profile == "human") return "human-limited (the road in sight, a stick, 250 ms late)";
    if (profile == "nofire") return "the planning autopilot, never firing";
    if (profile == "idle") return "nobody: the phone put down";
    return "?";
}

// Declared ahead because PrintProfile calls both before their definitions.
void PrintWholeRuns(std::FILE* out, const ProfileSummary& p);
void PrintCosts(std::FILE* out, const ProfileSummary& p, bool allocationsCounted);

/// A line per start stage, and whether the clear rate falls from each stage to the next as the
/// design wants.
void PrintFresh(std::FILE* out, const ProfileSummary& p) {
    // Points at the last stage that had games, so a gap is bridged: with no games at stage 2,
    // stage 3 is compared with stage 1.
    const FreshStageSummary* before = nullptr;
    bool falls = true;
    for (const FreshStageSummary& f : p.fresh) {
        if (f.played == 0) continue;
        // Wilson's bounds are fractions, hence the factor of 100 when they are printed beside
        // Share's percentages.
        const Interval w = Wilson(f.cleared, f.played);
        std::fprintf(out, "fresh car, stage %d: cleared %d of %d (%.0f %%, 95 %% interval %.0f-%.0f %%)\n",
                     f.stage, f.cleared, f.played, Share(f.cleared, f.played), 100 * w.low, 100 * w.high);
        // An equal rate also breaks the fall: 8 of 10 followed by 4 of 5 is 80 % twice and prints
        // "no".
        if (before && Share(f.cleared, f.played) >= Share(before->cleared, before->played)) falls = false;
        before = &f;
    }
    std::fprintf(out, "fresh car's clear rate falls from each stage to the next: %s\n", falls ? "yes" : "no");
}

void PrintProfile(std::FILE* out, const ProfileSummary& p, bool allocationsCounted) {
    std::fprintf(out, "\nprofile %s (driver: %s)\n", p.profile.c_str(), Driver(p.profile));
    if (!p.fresh.empty()) PrintFresh(out, p);
    // The whole-run table is left out only when the profile has fresh-car games and no whole runs.
    // With neither kind it is still printed, with shares of 0.
    if (p.runs > 0 || p.freshRuns == 0) PrintWholeRuns(out, p);
    PrintCosts(out, p, allocationsCounted);
}

void PrintWholeRuns(std::FILE* out, const ProfileSummary& p) {
    std::fprintf(
        out,
        "stage  reached  cleared  of runs  of reached  95 %% interval  cleared time s (min / mean / max)  "
        "lost at (mean share of track)  top cause of loss\n");
    for (const StageSummary& s : p.stages) {
        // The interval belongs to the "of reached" column. With 10 runs, 8 reaching the stage and
        // 6 clearing it, "of runs" is 60 % and "of reached" 75 %.
        const Interval w = Wilson(s.cleared, s.reached);
        std::fprintf(out, "%5d  %7d  %7d  %6.0f %%  %8.0f %%  %5.0f-%3.0f %%", s.stage, s.reached, s.cleared,
                     Share(s.cleared, p.runs), Share(s.cleared, s.reached), 100 * w.low, 100 * w.high);
        const auto& t = s.clearedSeconds;
        std::string times = "-";
        // The minimum and maximum are dereferenced, so a stage nobody cleared must keep the "-"
        // and never enter this block.
        if (!t.empty()) {
            const double mean = std::accumulate(t.begin(), t.end(), 0.0) / static_cast<double>(t.size());
            times = std::to_string(*std::min_element(t.begin(), t.end())) + " / " +
                    std::to_string(static_cast<int>(std::lround(mean))) + " / " +
                    std::to_string(*std::max_element(t.begin(), t.end()));
        }
        std::fprintf(out, "  %-34s", times.c_str());
        // The entries are fractions of the track: losses at 0.25 and 0.5 average 37.5 % and print
        // as 38 %. An empty list would divide by zero, so it prints "-".
        if (s.lostAtShare.empty())
            std::fprintf(out, "  %-30s", "-");
        else
            std::fprintf(out, "  %-30s",
                         (std::to_string(static_cast<int>(std::lround(
                              100 * std::accumulate(s.lostAtShare.begin(), s.lostAtShare.end(), 0.0) /
                              static_cast<double>(s.lostAtShare.size())))) +
                          " %")
                             .c_str());
        // On a tie the first cause in the container's order wins, since max_element moves on only
        // for a strictly larger count.
        const auto top = std::max_element(s.causes.begin(), s.causes.end(),
                                          [](const auto& a, const auto& b) { return a.second < b.second; });
        if (top == s.causes.end())
            std::fprintf(out, "  -\n");
        else
            std::fprintf(out, "  %s (%d of %d)\n", top->first.c_str(), top->second, s.reached - s.cleared);
    }
    const std::vector<int> all = p.AllClearedSeconds();
    const double mean =
        all.empty() ? 0 : std::accumulate(all.begin(), all.end(), 0.0) / static_cast<double>(all.size());
    // Both ends of the band count as inside. The "60-120" in the line printed below is literal
    // text, separate from these constants.
    const long inGoal = std::count_if(all.begin(), all.end(),
                                      [](int s) { return s >= c_stageTimeLow && s <= c_stageTimeHigh; });
    // Takes the first entry of the stage list as stage 1.
    const int stageOne = p.stages.empty() ? 0 : p.stages.front().cleared;
    if (StageOneGoal(p.profile) > 0)
        std::fprintf(out, "stage 1 cleared: %.0f %% of runs (goal >= %.0f %%)\n", Share(stageOne, p.runs),
                     100 * StageOneGoal(p.profile));
    else
        std::fprintf(out, "stage 1 cleared: %.0f %% of runs\n", Share(stageOne, p.runs));
    // The goal is held as fractions. A high of 0 or less prints "none", a high of 1 or more leaves
    // the top open, and a low of 0.25 with a high of 0.5 prints "25-50 %".
    const Band goal = WholeRunGoal(p.profile);
    const std::string goalText = goal.high <= 0 ? "none"
                                 : goal.high >= 1
                                     ? ">= " + std::to_string(static_cast<int>(100 * goal.low)) + " %"
                                     : std::to_string(static_cast<int>(100 * goal.low)) + "-" +
                                           std::to_string(static_cast<int>(100 * goal.high)) + " %";
    std::fprintf(out, "whole run cleared: %.0f %% of runs (goal %s)\n", Share(p.wholeRuns, p.runs),
                 goalText.c_str());
    std::fprintf(out, "cleared stage time: mean %.0f s, %ld of %zu within 60-120 s (goal 60-120 s)\n", mean,
                 inGoal, all.size());
    // Cars that stayed are those met less those that fell: 200 met and 20 fallen gives 90 %.
    std::fprintf(out, "enemy cars that stayed on the road: %.0f %% of %ld (goal about 90 %%)\n",
                 Share(p.enemyCars - p.enemiesFellOff, p.enemyCars), p.enemyCars);
}

void PrintCosts(std::FILE* out, const ProfileSummary& p, bool allocationsCounted) {
    // 1000 simulated seconds in 2 wall-clock seconds is 500; with no wall time recorded the line
    // shows 0.
    std::fprintf(out, "speed: %.0f simulated s per wall-clock s on one core (goal >= %.0f)\n",
                 p.wallSeconds > 0 ? p.simulatedSeconds / p.wallSeconds : 0, c_speedGoal);
    // An uncounted build says so in words, because a printed 0 would read as the goal being met.
    if (allocationsCounted)
        std::fprintf(
            out,
            "allocations per warm race frame (from %.0f s into a stage): %.3f over %lld frames (goal 0)\n",
            c_warmAfterSeconds,
            p.warmFrames ? static_cast<double>(p.warmAllocations) / static_cast<double>(p.warmFrames) : 0.0,
            static_cast<long long>(p.warmFrames));
    else
        std::fprintf(out, "allocations per warm race frame: not counted in this build (AddressSanitizer)\n");
    std::fprintf(out,
                 "worst frame: %.1f ms in a warm race, %.1f ms between stages and at a stage start (goal <= "
                 "%.0f ms)\n",
                 p.worstWarmMs, p.worstStageStartMs, c_worstFrameGoalMs);
    if (p.failures) {
        std::string seeds;
        for (std::uint64_t s : p.failedSeeds) seeds += (seeds.empty() ? "" : ", ") + std::to_string(s);
        // The total adds failures to both kinds of run, so runs and freshRuns are taken as not
        // including failed games.
        std::fprintf(out, "%d of %d games failed (seeds %s)\n", p.failures, p.failures + p.runs + p.freshRuns,
                     seeds.c_str());
    }
}

}  // namespace

void PrintRunLine(std::FILE* out, const RunRecord& run) {
    // A game that exits with 0 but did not finish its run is also a failure, so the line can read
    // "FAILED (exit code 0)". Its stage totals are not printed.
    if (!run.ok()) {
        std::fprintf(out, "%s seed %2llu: FAILED (exit code %d)\n", run.profile.c_str(),
                     static_cast<unsigned long long>(run.seed), run.exitCode);
        return;
    }
    // Time, kills and coins cover every stage played, lost ones included; only the cleared count
    // leaves those out.
    int cleared = 0, seconds = 0, kills = 0, coins = 0;
    for (const StageRecord& s : run.stages) {
        cleared += s.cleared ? 1 : 0;
        seconds += s.seconds;
        kills += s.kills;
        coins += s.coins;
    }
    std::fprintf(
        out,
        "%s seed %2llu: stages %zu/%d cleared %d time %ds kills %d coins %d (%.0f s simulated in %.2f s; "
        "%.2f allocations per warm frame, worst frame %.1f ms warm, %.1f ms at a stage start)\n",
        run.profile.c_str(), static_cast<unsigned long long>(run.seed), run.stages.size(), run.totalStages,
        cleared, seconds, kills, coins, run.simulatedSeconds, run.wallSeconds,
        run.warmFrames ? static_cast<double>(run.warmAllocations) / static_cast<double>(run.warmFrames) : 0.0,
        run.worstWarmMs, run.worstStageStartMs);
}

void PrintTextReport(std::FILE* out, const std::vector<RunRecord>& runs, bool allocationsCounted) {
    // Each profile is summed from the full list, so records of different profiles may come in any
    // order.
    for (const std::string& profile : ProfilesIn(runs))
        PrintProfile(out, Summarise(runs, profile), allocationsCounted);
}

}  // namespace RumblowBench
