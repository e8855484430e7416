#pragma once
// The balancing report's sums: runs of one bot profile folded into per-stage figures, the
// interval a clear rate is known to, and the time histogram. The text and HTML reports both
// read these, so they show the same numbers.

#include <map>
#include <string>
#include <vector>

#include "RunRecord.h"

namespace RumblowBench {

/// Goals the game's design sets, drawn on the charts and checked in the text.
inline constexpr double c_stageTimeLow = 60;   ///< s, a cleared stage's time band
inline constexpr double c_stageTimeHigh = 120;
inline constexpr double c_onRoadGoal = 0.9;  ///< share of enemy cars that stay on the road

/// Share of whole runs the profile should clear, as a band; low == high == 0 where it has none.
struct Band {
    double low = 0, high = 0;
};
[[nodiscard]] Band WholeRunGoal(const std::string& profile);
/// Share of runs that should clear stage 1 (at least); 0 where the profile has no such goal.
[[nodiscard]] double StageOneGoal(const std::string& profile);

/// A proportion's 95 % interval.
struct Interval {
    double low = 0, high = 1;
};
/// Wilson's score interval for `successes` of `trials` at `z` standard errors (1.96: 95 %);
/// [0, 1] when there are no trials. Unlike the plain ±z·√(p(1−p)/n) it stays inside [0, 1] and
/// does not shrink to nothing at 0 of n or n of n.
[[nodiscard]] Interval Wilson(int successes, int trials, double z = 1.96);

/// Counts of values in bins [from + i·width, from + (i+1)·width).
struct Histogram {
    double from = 0;
    double width = 1;
    std::vector<int> counts;
};
/// Bins `values` from `from` in steps of `width`, enough bins to hold the largest value (and at
/// least up to `atLeast`); values below `from` go into the first bin.
[[nodiscard]] Histogram Bin(const std::vector<int>& values, double from, double width, double atLeast = 0);

struct StageSummary {
    int stage = 0;
    int reached = 0;  ///< runs that played it
    int cleared = 0;
    std::vector<int> clearedSeconds;
    std::map<std::string, int> causes;         ///< lost runs by what ended the car
    std::map<std::string, double> damage;      ///< health taken by source, summed over runs
    std::map<std::string, std::string> kinds;  ///< a source label's kind ("hazard", ...)
    long kills = 0;
    long coins = 0;
    std::vector<double> lostAtShare;  ///< share of the track covered by cars lost here
};

/// One stage played with a new car started there: how often it was played and cleared.
struct FreshStageSummary {
    int stage = 0;
    int played = 0;
    int cleared = 0;
};

struct ProfileSummary {
    std::string profile;
    int runs = 0;  ///< games that ended cleanly
    int failures = 0;
    std::vector<std::uint64_t> failedSeeds;
    int wholeRuns = 0;  ///< runs that cleared every stage
    int totalStages = 0;
    std::vector<StageSummary> stages;  ///< index 0 is stage 1; whole runs only
    /// Games of one stage started with a new car, by that stage (index 0 is stage 1); they are
    /// counted here and in the failures, in none of the whole-run figures.
    int freshRuns = 0;
    std::vector<FreshStageSummary> fresh;
    long enemyCars = 0;
    long enemiesFellOff = 0;
    long shots = 0;
    double simulatedSeconds = 0;
    double wallSeconds = 0;
    std::int64_t warmFrames = 0;
    std::uint64_t warmAllocations = 0;
    double worstWarmMs = 0;
    double worstStageStartMs = 0;

    /// Every cleared stage's time, stage after stage.
    [[nodiscard]] std::vector<int> AllClearedSeconds() const;
};

/// The profiles found in `runs`, in the order shipped, human, nofire, idle, then any other by name.
[[nodiscard]] std::vector<std::string> ProfilesIn(const std::vector<RunRecord>& runs);
/// The runs of `profile` folded together. A seed played twice counts twice.
[[nodiscard]] ProfileSummary Summarise(const std::vector<RunRecord>& runs, const std::string& profile);

}  // namespace RumblowBench
