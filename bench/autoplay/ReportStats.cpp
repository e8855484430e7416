/*
 * Turns run records into the figures the reports show. ProfilesIn lists the profile names, and
 * Summarise takes one of them, skips the runs of other profiles and sorts the rest into failed
 * games, single-stage games and whole runs, each adding to different fields of one ProfileSummary.
 * Wilson and Bin know nothing of runs: they work on plain counts and seconds such as a summary
 * holds. Nothing is kept between calls.
 */
#include "ReportStats.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace RumblowBench {

Band WholeRunGoal(const std::string& profile) {
    if (profile == "shipped") return {0.2, 0.4};
    if (profile == "human") return {0.15, 0.3};
    return {};
}

double StageOneGoal(const std::string& profile) {
    // A person-like driver may fail the first stage a little more often than the planning bot.
    if (profile == "shipped") return 0.95;
    if (profile == "human") return 0.9;
    return 0;
}

// For 0 of 10 at z = 1.96, centre and half both come to about 0.139, so the interval is 0 to about
// 0.28 and still has a width.
Interval Wilson(int successes, int trials, double z) {
    if (trials <= 0) return {0, 1};
    const double n = trials;
    const double p = std::clamp(successes / n, 0.0, 1.0);
    const double z2 = z * z;
    const double centre = (p + z2 / (2 * n)) / (1 + z2 / n);
    const double half = z / (1 + z2 / n) * std::sqrt(p * (1 - p) / n + z2 / (4 * n * n));
    return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

Histogram Bin(const std::vector<int>& values, double from, double width, double atLeast) {
    Histogram h;
    h.from = from;
    // A width of zero or less would break the divisions below, so it becomes 1.
    h.width = width > 0 ? width : 1;
    double top = atLeast;
    for (int v : values) top = std::max(top, static_cast<double>(v));
    // The extra bin is for a value exactly on an edge: from 0 in steps of 10, a top of 120 gives
    // 12 + 1 = 13 bins and lands in the last. With a top below `from` there is still one bin.
    const auto bins = static_cast<std::size_t>(std::max(1.0, std::floor((top - from) / h.width) + 1));
    h.counts.assign(bins, 0);
    for (int v : values) {
        const double i = std::floor((v - from) / h.width);
        ++h.counts[static_cast<std::size_t>(std::clamp(i, 0.0, static_cast<double>(bins - 1)))];
    }
    return h;
}

std::vector<int> ProfileSummary::AllClearedSeconds() const {
    std::vector<int> all;
    for (const StageSummary& s : stages)
        all.insert(all.end(), s.clearedSeconds.begin(), s.clearedSeconds.end());
    return all;
}

std::vector<std::string> ProfilesIn(const std::vector<RunRecord>& runs) {
    static constexpr std::array<const char*, 4> known{"shipped", "human", "nofire", "idle"};
    std::vector<std::string> names;
    for (const RunRecord& r : runs)
        if (std::find(names.begin(), names.end(), r.profile) == names.end()) names.push_back(r.profile);
    // A name not in the list finds the end and ranks 4, behind the known ones; such names tie and
    // are then ordered by name.
    auto rank = [](const std::string& name) {
        const auto it = std::find(known.begin(), known.end(), name);
        return static_cast<int>(it - known.begin());
    };
    std::sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
        return rank(a) != rank(b) ? rank(a) < rank(b) : a < b;
    });
    return names;
}

ProfileSummary Summarise(const std::vector<RunRecord>& runs, const std::string& profile) {
    ProfileSummary p;
    p.profile = profile;
    // Grows the list up to `number`, so asking for stage 3 first also creates 1 and 2 with zero
    // counts. Numbers start at 1. The reference holds only until the next call that grows the
    // list.
    auto stage = [&p](int number) -> StageSummary& {
        while (static_cast<int>(p.stages.size()) < number) {
            p.stages.emplace_back();
            p.stages.back().stage = static_cast<int>(p.stages.size());
        }
        return p.stages[static_cast<std::size_t>(number - 1)];
    };
    for (const RunRecord& r : runs) {
        if (r.profile != profile) continue;
        p.simulatedSeconds += r.simulatedSeconds;
        p.wallSeconds += r.wallSeconds;
        p.warmFrames += r.warmFrames;
        p.warmAllocations += r.warmAllocations;
        p.worstWarmMs = std::max(p.worstWarmMs, r.worstWarmMs);
        p.worstStageStartMs = std::max(p.worstStageStartMs, r.worstStageStartMs);
        // The time, frame and allocation totals above include failed games; from here on a failure
        // adds only its count and seed.
        if (!r.ok()) {
            ++p.failures;
            p.failedSeeds.push_back(r.seed);
            continue;
        }
        p.totalStages = std::max(p.totalStages, r.totalStages);
        if (r.startStage) {
            ++p.freshRuns;
            while (static_cast<int>(p.fresh.size()) < *r.startStage) {
                p.fresh.emplace_back();
                p.fresh.back().stage = static_cast<int>(p.fresh.size());
            }
            FreshStageSummary& f = p.fresh[static_cast<std::size_t>(*r.startStage - 1)];
            // A game that ended cleanly played its stage; one without a stage has nothing to count.
            if (!r.stages.empty()) {
                ++f.played;
                f.cleared += r.stages.front().cleared ? 1 : 0;
            }
            continue;
        }
        ++p.runs;
        int cleared = 0;
        for (const StageRecord& s : r.stages) {
            StageSummary& sum = stage(s.stage);
            ++sum.reached;
            sum.kills += s.kills;
            sum.coins += s.coins;
            p.enemyCars += s.enemyCars;
            p.enemiesFellOff += s.enemiesFellOff;
            p.shots += s.shots;
            for (const DamageRecord& d : s.damage) {
                sum.damage[SourceLabel(d)] += d.amount;
                // The latest kind seen for a label wins here, while the emplace for causes below
                // keeps a kind already stored.
                sum.kinds[SourceLabel(d)] = d.kind;
            }
            if (s.cleared) {
                ++cleared;
                ++sum.cleared;
                sum.clearedSeconds.push_back(s.seconds);
            } else {
                ++sum.causes[CauseLabel(s)];
                if (!s.causeKind.empty()) sum.kinds.emplace(CauseLabel(s), s.causeKind);
                // Guards the division; a car lost at waypoint 40 of 160 gives 0.25.
                if (s.finishWaypoint > 0)
                    sum.lostAtShare.push_back(static_cast<double>(s.reachedWaypoint) / s.finishWaypoint);
            }
        }
        // Compared with this run's own total, not the profile's largest. Without the test for
        // zero, a run with no stages and a total of 0 would count as cleared.
        if (r.totalStages > 0 && cleared == r.totalStages) ++p.wholeRuns;
    }
    if (p.runs > 0 && p.totalStages > 0) stage(p.totalStages);  // stages nobody reached still show, as 0 of 0
    return p;
}

}  // namespace RumblowBench
