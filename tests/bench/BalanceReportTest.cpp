// The balancing report's own maths and input: the clear rate's interval, the time histogram's
// bins, JSON lines written and read back (and the lines no game writes refused), runs folded
// into per-stage figures, and a page that stays self-contained whatever the lines hold.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <regex>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "HtmlReport.h"
#include "ReportStats.h"
#include "RunRecord.h"
#include "TextReport.h"

using namespace RumblowBench;

namespace {

// --- Wilson's interval

struct WilsonCase {
    // Becomes the end of the test's name through the lambda at the instantiation, so it may hold
    // letters and digits only and must be unique within its suite.
    const char* name;
    // With no trials there is no rate to work from, and the interval must then be the whole of 0
    // to 1 instead of the result of a division by zero.
    int successes, trials;
    double low, high;  ///< published 95 % values
};
// GoogleTest finds this by its name and argument types and calls it when it prints the parameter,
// so a failure shows the case's name and not the raw bytes of the struct. The other case structs
// here do the same.
void PrintTo(const WilsonCase& c, std::ostream* os) {
    *os << c.name;
}
class WilsonInterval : public testing::TestWithParam<WilsonCase> {};

// The expected bounds are rounded to four decimals, so the tolerance is half of the last digit.
// For 0 of 10 the upper bound is z²/(n + z²) = 3.8415/13.8415, which rounds to 0.2775; a plain
// normal interval would give zero width there.
TEST_P(WilsonInterval, MatchesThePublishedBounds) {
    const WilsonCase& c = GetParam();
    const Interval i = Wilson(c.successes, c.trials);
    EXPECT_NEAR(i.low, c.low, 5e-5);
    EXPECT_NEAR(i.high, c.high, 5e-5);
}

INSTANTIATE_TEST_SUITE_P(Report, WilsonInterval,
                         testing::Values(WilsonCase{"NoneOfTenStillLeavesRoomAbove", 0, 10, 0, 0.2775},
                                         WilsonCase{"AllOfTenStillLeavesRoomBelow", 10, 10, 0.7225, 1},
                                         WilsonCase{"HalfOfTen", 5, 10, 0.2366, 0.7634},
                                         WilsonCase{"NinetyPercentOfFifty", 45, 50, 0.7864, 0.9565},
                                         WilsonCase{"OneOfOne", 1, 1, 0.2065, 1},
                                         WilsonCase{"NoTrialsSayNothing", 0, 0, 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// A plain test may share the name of the parameterised fixture because the instantiation's prefix
// turns that suite into Report/WilsonInterval. Without a prefix the two would be one suite with
// two different fixture classes, which GoogleTest rejects.
TEST(WilsonInterval, NarrowsWithMoreRunsAndAlwaysHoldsTheRate) {
    // Starts at the widest an interval of rates can be, so the first sample size has something to
    // beat as well.
    double width = 1;
    // Multiples of ten keep n * 3 / 10 exact in integers (3, 15, 60, 240), so the rate is 0.3 each
    // time and nothing but the number of runs changes the width.
    for (int n : {10, 50, 200, 800}) {
        const Interval i = Wilson(n * 3 / 10, n);
        EXPECT_LE(i.low, 0.3);
        EXPECT_GE(i.high, 0.3);
        EXPECT_LT(i.high - i.low, width) << n << " runs";
        // Kept for the next round: each larger sample must be strictly narrower than the one
        // before it, not just narrower than the first.
        width = i.high - i.low;
    }
}

// --- histogram bins

struct BinCase {
    const char* name;
    std::vector<int> values;
    // The axis must have a bin that holds this value even when no run came near it. With bins of
    // 10 and a value of 30, that is four bins, since 30 opens the fourth.
    double atLeast;
    // The length matters as much as the numbers, since the vectors are compared whole. For 5 and
    // 61 the last index is 61 / 10 = 6, so seven bins are expected, with the empty ones between
    // them kept.
    std::vector<int> counts;
};
void PrintTo(const BinCase& c, std::ostream* os) {
    *os << c.name;
}
class TimeBins : public testing::TestWithParam<BinCase> {};

// Bins start at 0 and are 10 wide, closed below and open above: 9 falls in the first, 10 in the
// second. A value under the start, such as -4, is counted in the first bin and not dropped, so the
// counts still add up to the number of values.
TEST_P(TimeBins, CountEachValueOnceInItsBin) {
    const BinCase& c = GetParam();
    const Histogram h = Bin(c.values, 0, 10, c.atLeast);
    EXPECT_EQ(h.counts, c.counts);
    EXPECT_DOUBLE_EQ(h.width, 10);
}

INSTANTIATE_TEST_SUITE_P(
    Report, TimeBins,
    testing::Values(BinCase{"AnEdgeBelongsToTheBinItOpens", {0, 9, 10, 19, 20}, 0, {2, 2, 1}},
                    BinCase{"TheAxisReachesWhatIsAskedEvenWithNothingThere", {}, 30, {0, 0, 0, 0}},
                    BinCase{"TheLargestValueGetsABin", {5, 61}, 30, {1, 0, 0, 0, 0, 0, 1}},
                    BinCase{"AValueBelowTheStartGoesFirst", {-4, 3}, 0, {2}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- JSON lines

RunRecord SampleRun() {
    // The broken-line cases search this record's JSON for exact pieces of text such as the seed 17
    // or the kill count 9. A value changed here must be changed there too, or those cases stop at
    // their search.
    RunRecord r;
    r.seed = 17;
    r.profile = "human";
    r.totalStages = 6;
    r.finished = true;
    r.simulatedSeconds = 250.5;
    r.wallSeconds = 1.25;
    r.warmFrames = 9000;
    r.warmAllocations = 3;
    r.worstWarmMs = 2.5;
    r.worstStageStartMs = 7.25;
    StageRecord one;
    one.stage = 1;
    one.cleared = true;
    one.seconds = 81;
    one.kills = 9;
    one.coins = 31;
    one.hp = 62;
    one.maxHp = 100;
    one.reachedWaypoint = 184;
    one.finishWaypoint = 184;
    // Twelve cars and one fallen are the limits the broken case plays on: it raises the fallen to
    // 13, one more than there were.
    one.enemyCars = 12;
    one.enemiesFellOff = 1;
    one.shots = 201;
    one.damage = {{"enemy weapon", "AIBasicTurret", 33.5, 3}, {"hazard", "poisonRiver", 5, 1}};
    // A copy, so whatever is not set again below, such as the 81 seconds and the 9 kills, appears
    // in both stages. A search for such a value finds the first stage's.
    StageRecord two = one;
    two.stage = 2;
    two.cleared = false;
    two.hp = 0;
    // A lost stage has to carry a cause to be read back; the broken case that puts null in its
    // place is refused.
    two.causeKind = "hazard";
    two.causeName = "HazardSawblades";
    two.damage = {{"hazard", "HazardSawblades", 62, 2}};
    r.stages = {one, two};
    return r;
}

// Uses values that do not survive a careless round trip: fractions such as 250.5 and 33.5, a list
// of two damage sources whose order is checked, and a lost stage after a cleared one.
TEST(JsonLines, ARunComesBackAsItWasWritten) {
    const RunRecord r = SampleRun();
    const std::string line = ToJsonLine(r);
    // Readers split a file at line ends, so a line break inside a record would tear it into two
    // broken lines.
    EXPECT_EQ(line.find('\n'), std::string::npos) << "one record, one line";
    const ParsedLine back = ParseJsonLine(line);
    // Has to stop the test here, because the record is dereferenced next; the parser's own reason
    // is printed with the failure.
    ASSERT_TRUE(back.record) << back.error;
    const RunRecord& b = *back.record;
    EXPECT_EQ(b.seed, 17u);
    EXPECT_EQ(b.profile, "human");
    EXPECT_TRUE(b.ok());
    EXPECT_DOUBLE_EQ(b.simulatedSeconds, 250.5);
    EXPECT_EQ(b.warmAllocations, 3u);
    ASSERT_EQ(b.stages.size(), 2u);
    EXPECT_EQ(b.stages[0].seconds, 81);
    EXPECT_EQ(b.stages[0].shots, 201);
    EXPECT_EQ(b.stages[0].enemiesFellOff, 1);
    ASSERT_EQ(b.stages[0].damage.size(), 2u);
    EXPECT_EQ(b.stages[0].damage[1].name, "poisonRiver");
    EXPECT_DOUBLE_EQ(b.stages[0].damage[0].amount, 33.5);
    EXPECT_FALSE(b.stages[1].cleared);
    EXPECT_EQ(CauseLabel(b.stages[1]), "HazardSawblades");
}

/// A line no game writes, made by changing one thing in a good one.
struct BrokenCase {
    const char* name;
    // The text must match the writer's output to the letter, key order and lack of spaces
    // included. An empty replacement takes the field out, which is how the missing seed is made.
    std::string from, to;  ///< replaced in the sample's line; empty `from`: the line is `to`
};
void PrintTo(const BrokenCase& c, std::ostream* os) {
    *os << c.name;
}
class BrokenLines : public testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenLines, AreRefusedWithAReason) {
    const BrokenCase& c = GetParam();
    std::string line = ToJsonLine(SampleRun());
    if (c.from.empty()) {
        line = c.to;
    } else {
        // Finds the first occurrence and changes that one alone, so each line has a single thing
        // wrong with it. The check after it names the text that was not found; replacing at npos
        // would throw instead.
        const auto at = line.find(c.from);
        ASSERT_NE(at, std::string::npos) << c.from;
        line.replace(at, c.from.size(), c.to);
    }
    const ParsedLine parsed = ParseJsonLine(line);
    // Both halves are needed: no record, so a bad line cannot reach the sums, and a reason, which
    // the file reader can pass on.
    EXPECT_FALSE(parsed.record);
    EXPECT_FALSE(parsed.error.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Report, BrokenLines,
    testing::Values(
        BrokenCase{"CutOffMidway", "", ToJsonLine(SampleRun()).substr(0, 120)},
        BrokenCase{"NotAnObject", "", "[1, 2, 3]"}, BrokenCase{"NoSeed", "\"seed\":17,", ""},
        BrokenCase{"ANegativeSeed", "\"seed\":17", "\"seed\":-17"},
        BrokenCase{"AFractionalKillCount", "\"kills\":9,", "\"kills\":9.5,"},
        BrokenCase{"ANegativeTime", "\"seconds\":81", "\"seconds\":-81"},
        BrokenCase{"ClearedAsText", "\"cleared\":true", "\"cleared\":\"yes\""},
        BrokenCase{"StagesNotFromOne", "\"stage\":1", "\"stage\":3"},
        BrokenCase{"ALostStageWithoutACause", "\"cause\":{\"kind\":\"hazard\",\"name\":\"HazardSawblades\"}",
                   "\"cause\":null"},
        BrokenCase{"MoreEnemiesFallenThanThereWere", "\"enemies_fell_off\":1", "\"enemies_fell_off\":13"},
        BrokenCase{"NegativeDamage", "\"amount\":33.5", "\"amount\":-33.5"},
        BrokenCase{"MoreStagesThanTheRunHas", "\"total_stages\":6", "\"total_stages\":1"},
        BrokenCase{"AnEmptyProfile", "\"profile\":\"human\"", "\"profile\":\"\""}),
    [](const auto& info) { return std::string(info.param.name); });

/// A game of stage 3 alone, started there with a new car.
RunRecord FreshRun() {
    RunRecord r = SampleRun();
    // Once a start stage is set, the stage list must hold that stage, so the record below is
    // renumbered from 1 to 3 to agree with it.
    r.startStage = 3;
    // Drops the lost second stage and leaves the cleared first one, as a fresh game plays a single
    // stage.
    r.stages.resize(1);
    r.stages[0].stage = 3;
    return r;
}

TEST(JsonLines, AStartStageIsKeptAndALineWithoutOneIsAWholeRun) {
    const ParsedLine fresh = ParseJsonLine(ToJsonLine(FreshRun()));
    ASSERT_TRUE(fresh.record) << fresh.error;
    EXPECT_EQ(fresh.record->startStage, 3);
    ASSERT_EQ(fresh.record->stages.size(), 1u);
    EXPECT_EQ(fresh.record->stages[0].stage, 3);

    const std::string old = ToJsonLine(SampleRun());
    // The key is left out altogether, not written as null or 1, and its absence is what the parser
    // reads as a whole run.
    EXPECT_EQ(old.find("startStage"), std::string::npos) << "a whole run's line is as it always was";
    const ParsedLine whole = ParseJsonLine(old);
    ASSERT_TRUE(whole.record) << whole.error;
    EXPECT_FALSE(whole.record->startStage);
    EXPECT_EQ(whole.record->stages.size(), 2u);
}

/// A fresh-car line no game writes.
struct BrokenFreshCase {
    const char* name;
    std::string from, to;
};
void PrintTo(const BrokenFreshCase& c, std::ostream* os) {
    *os << c.name;
}
class BrokenFreshLines : public testing::TestWithParam<BrokenFreshCase> {};

// The run has six stages, so 0 and 7 lie just outside the range on either side. In the last case
// the opening quote in the searched text keeps it from matching inside the startStage key, so the
// stage record changes while the start stays 3.
TEST_P(BrokenFreshLines, AreRefusedWithAReason) {
    const BrokenFreshCase& c = GetParam();
    std::string line = ToJsonLine(FreshRun());
    const auto at = line.find(c.from);
    ASSERT_NE(at, std::string::npos) << c.from;
    line.replace(at, c.from.size(), c.to);
    const ParsedLine parsed = ParseJsonLine(line);
    EXPECT_FALSE(parsed.record);
    EXPECT_FALSE(parsed.error.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Report, BrokenFreshLines,
    testing::Values(BrokenFreshCase{"StageZero", "\"startStage\":3", "\"startStage\":0"},
                    BrokenFreshCase{"BeyondTheRun", "\"startStage\":3", "\"startStage\":7"},
                    BrokenFreshCase{"AsText", "\"startStage\":3", "\"startStage\":\"3\""},
                    BrokenFreshCase{"AFraction", "\"startStage\":3", "\"startStage\":2.5"},
                    BrokenFreshCase{"AStageOtherThanTheStart", "\"stage\":3", "\"stage\":1"}),
    [](const auto& info) { return std::string(info.param.name); });

// Stages 3 and 4 are both cleared, in order and within the run's six, so the number of stages is
// what is left to refuse.
TEST(JsonLines, AFreshGameHoldsOneStageOnly) {
    RunRecord r = FreshRun();
    r.stages[0].cleared = true;
    StageRecord next = r.stages[0];
    next.stage = 4;
    r.stages.push_back(next);
    EXPECT_FALSE(ParseJsonLine(ToJsonLine(r)).record);
}

// The sample loses stage 2. The added stage 3 is a cleared one with the right next number, so its
// place after a loss is the fault under test.
TEST(JsonLines, AStageAfterALostOneIsRefused) {
    RunRecord r = SampleRun();
    StageRecord three = r.stages[0];
    three.stage = 3;
    r.stages.push_back(three);
    EXPECT_FALSE(ParseJsonLine(ToJsonLine(r)).record);
}

// The input has five lines: a good one, an empty one, one cut off after 40 characters, a second
// good one and one of spaces. Blank lines give neither a run nor an error, yet they are counted,
// which is why the broken line is reported as number 3.
TEST(JsonLines, AMergedFileKeepsTheGoodLinesAndNamesTheBrokenOnes) {
    RunRecord other = SampleRun();
    other.seed = 18;
    const std::string good = ToJsonLine(SampleRun());
    std::istringstream in(good + "\n\n" + good.substr(0, 40) + "\n" + ToJsonLine(other) + "\n   \n");
    std::vector<std::string> errors;
    const auto runs = ReadRunLines(in, "sweep.jsonl", errors);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].seed, 17u);
    EXPECT_EQ(runs[1].seed, 18u);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("sweep.jsonl:3: ", 0), 0u) << errors[0];
}

// --- sums per profile

RunRecord Game(std::uint64_t seed, const std::string& profile, const std::vector<StageRecord>& stages,
               int total = 2) {
    // Records built by this helper and the ones below go straight to the sums and the reports, not
    // through the parser, so they set just the fields those figures need.
    RunRecord r;
    r.seed = seed;
    r.profile = profile;
    r.finished = true;
    r.totalStages = total;
    r.stages = stages;
    return r;
}

StageRecord Cleared(int stage, int seconds, double turretDamage = 0) {
    StageRecord s;
    s.stage = stage;
    s.cleared = true;
    s.seconds = seconds;
    s.kills = 4;
    s.coins = 10;
    // Without turret damage the list stays empty, so the source does not appear at all instead of
    // appearing with a zero.
    if (turretDamage > 0) s.damage = {{"enemy weapon", "AIBasicTurret", turretDamage, 1}};
    return s;
}

// With the default waypoints the car is lost halfway, at 50 of 100. An empty name is meant for
// causes such as a fall, which are then labelled by their kind.
StageRecord Lost(int stage, const std::string& kind, const std::string& name, int reached = 50,
                 int finish = 100) {
    StageRecord s;
    s.stage = stage;
    s.seconds = 30;
    s.causeKind = kind;
    s.causeName = name;
    s.reachedWaypoint = reached;
    s.finishWaypoint = finish;
    s.kills = 2;
    return s;
}

// The failed run's cleared stage must not leak into the figures: stage 1 is reached by seeds 1, 2
// and 3, not four times, and seed 4 is listed as failed instead. Seed 9 belongs to another profile
// and must not be counted either.
TEST(ProfileSums, FoldRunsIntoStagesReachedClearedAndLost) {
    RunRecord failed = Game(4, "shipped", {Cleared(1, 70)});
    failed.exitCode = 1;
    const std::vector<RunRecord> runs{
        Game(1, "shipped", {Cleared(1, 70, 20), Cleared(2, 95, 10)}),
        Game(2, "shipped", {Cleared(1, 130), Lost(2, "hazard", "HazardSawblades", 75)}),
        Game(3, "shipped", {Lost(1, "fall", "", 25)}),
        failed,
        Game(9, "idle", {Lost(1, "shredder", "")}),
    };
    const ProfileSummary p = Summarise(runs, "shipped");
    EXPECT_EQ(p.runs, 3);
    EXPECT_EQ(p.failures, 1);
    EXPECT_EQ(p.failedSeeds, std::vector<std::uint64_t>{4});
    // Seed 1 alone cleared both of its two stages.
    EXPECT_EQ(p.wholeRuns, 1);
    ASSERT_EQ(p.stages.size(), 2u);
    EXPECT_EQ(p.stages[0].reached, 3);
    EXPECT_EQ(p.stages[0].cleared, 2);
    EXPECT_EQ(p.stages[1].reached, 2);
    EXPECT_EQ(p.stages[1].cleared, 1);
    EXPECT_EQ(p.stages[0].causes, (std::map<std::string, int>{{"fall", 1}}));
    EXPECT_EQ(p.stages[1].causes, (std::map<std::string, int>{{"HazardSawblades", 1}}));
    EXPECT_EQ(p.stages[0].clearedSeconds, (std::vector<int>{70, 130}));
    // Goes stage by stage and not run by run: 70 and 130 from stage 1, then 95 from stage 2.
    EXPECT_EQ(p.AllClearedSeconds(), (std::vector<int>{70, 130, 95}));
    EXPECT_DOUBLE_EQ(p.stages[0].damage.at("AIBasicTurret"), 20);
    EXPECT_EQ(p.stages[0].kinds.at("AIBasicTurret"), "enemy weapon");
    EXPECT_EQ(p.stages[0].kills, 4 + 4 + 2);
    // The share of the stage driven when the car was lost: waypoint 75 of 100.
    EXPECT_EQ(p.stages[1].lostAtShare, (std::vector<double>{0.75}));
    EXPECT_EQ(Summarise(runs, "idle").stages[0].causes, (std::map<std::string, int>{{"shredder", 1}}));
}

RunRecord FreshGame(std::uint64_t seed, const std::string& profile, int stage, bool cleared) {
    RunRecord r = Game(seed, profile, {cleared ? Cleared(stage, 80) : Lost(stage, "fall", "")}, 6);
    r.startStage = stage;
    return r;
}

// Stage 1 has two cleared of three played; its fourth game never finished and counts as a failure.
// Stage 2's one game exited with 1, so its row stays at none of none. Stage 3 has one of two, as
// the third game there is another profile's.
TEST(ProfileSums, FreshGamesFoldByStartStageApartFromWholeRuns) {
    RunRecord failed = FreshGame(7, "shipped", 2, true);
    failed.exitCode = 1;
    RunRecord empty = FreshGame(8, "shipped", 1, true);
    empty.finished = false;  // a game that never got to play its stage
    const std::vector<RunRecord> runs{
        FreshGame(1, "shipped", 1, true),
        FreshGame(2, "shipped", 1, true),
        FreshGame(3, "shipped", 1, false),
        FreshGame(1, "shipped", 3, true),
        FreshGame(2, "shipped", 3, false),
        FreshGame(1, "human", 3, true),
        failed,
        empty,
        Game(5, "shipped", {Cleared(1, 70), Lost(2, "fall", "")}),
    };
    const ProfileSummary p = Summarise(runs, "shipped");
    // The rows run up to the highest stage a game was started at, not to the six stages of the
    // run.
    ASSERT_EQ(p.fresh.size(), 3u);
    const std::vector<std::tuple<int, int, int>> want{{1, 2, 3}, {2, 0, 0}, {3, 1, 2}};
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(p.fresh[i].stage, std::get<0>(want[i]));
        EXPECT_EQ(p.fresh[i].cleared, std::get<1>(want[i])) << "stage " << p.fresh[i].stage;
        EXPECT_EQ(p.fresh[i].played, std::get<2>(want[i])) << "stage " << p.fresh[i].stage;
    }
    // Three at stage 1 and two at stage 3; the two failures are left out here and counted on their
    // own.
    EXPECT_EQ(p.freshRuns, 5);
    EXPECT_EQ(p.failures, 2) << "a failed fresh game is named like any other";
    // The whole runs' figures hold the one whole run only.
    EXPECT_EQ(p.runs, 1);
    // The whole run itself has two stages. The six come from the fresh games, so the longest run
    // of the profile sets the number of rows for both kinds.
    ASSERT_EQ(p.stages.size(), 6u);
    EXPECT_EQ(p.stages[0].reached, 1);
    EXPECT_EQ(p.stages[0].cleared, 1);
    EXPECT_EQ(p.stages[2].reached, 0);
    EXPECT_EQ(Summarise(runs, "human").fresh.back().cleared, 1);
}

std::string TextOf(const std::vector<RunRecord>& runs) {
    std::FILE* file = std::tmpfile();
    PrintTextReport(file, runs, true);
    // The report leaves the position at the end of the file, and C requires a repositioning
    // between writing to a stream and reading from it.
    std::rewind(file);
    std::string text;
    // An int, because EOF must stay distinct from each byte value a char can hold.
    for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
    std::fclose(file);
    return text;
}

// Three shapes are tried against a second stage that clears one of two: from 100 % down to 50 % is
// a fall, from 50 % to 50 % is not, since equal rates do not count, and from 0 % up to 50 % is
// not.
TEST(TextReport, SaysEachStartStagesClearRateAndWhetherItFalls) {
    struct Case {
        std::vector<bool> stageOne, stageTwo;
        const char* falls;
    };
    for (const Case& c : {Case{{true, true}, {true, false}, "yes"}, Case{{true, false}, {true, false}, "no"},
                          Case{{false, false}, {true, false}, "no"}}) {
        std::vector<RunRecord> runs;
        std::uint64_t seed = 1;
        for (bool cleared : c.stageOne) runs.push_back(FreshGame(seed++, "shipped", 1, cleared));
        for (bool cleared : c.stageTwo) runs.push_back(FreshGame(seed++, "shipped", 2, cleared));
        const std::string text = TextOf(runs);
        const int one = static_cast<int>(std::count(c.stageOne.begin(), c.stageOne.end(), true));
        EXPECT_NE(text.find("fresh car, stage 1: cleared " + std::to_string(one) + " of 2"),
                  std::string::npos)
            << text;
        // The text stops after the percentage, so the rest of the bracket can change without
        // breaking this test.
        EXPECT_NE(text.find("fresh car, stage 2: cleared 1 of 2 (50 %"), std::string::npos) << text;
        EXPECT_NE(text.find(std::string("falls from each stage to the next: ") + c.falls), std::string::npos)
            << text;
        EXPECT_EQ(text.find("whole run cleared"), std::string::npos) << "no whole runs were played";
    }
}

// The one run ends on stage 1 of 6. The table still needs six rows, so a later stage reads as
// reached by nobody instead of going missing.
TEST(ProfileSums, StagesNobodyReachedStillShowAsNoneOfNone) {
    const ProfileSummary p = Summarise({Game(1, "nofire", {Lost(1, "hazard", "HazardBarrel")}, 6)}, "nofire");
    ASSERT_EQ(p.stages.size(), 6u);
    EXPECT_EQ(p.stages[5].stage, 6);
    EXPECT_EQ(p.stages[5].reached, 0);
}

// The names are given out of order and idle comes twice: the result lists each once, and zeta goes
// last although it was met before shipped and human. Runs without a stage are enough for a profile
// to be listed.
TEST(ProfileSums, ProfilesComeInTheReportsOrder) {
    std::vector<RunRecord> runs;
    for (const char* name : {"idle", "zeta", "shipped", "human", "idle"}) runs.push_back(Game(1, name, {}));
    EXPECT_EQ(ProfilesIn(runs), (std::vector<std::string>{"shipped", "human", "idle", "zeta"}));
}

TEST(ProfileSums, EachBotHasItsOwnWholeRunGoal) {
    EXPECT_DOUBLE_EQ(WholeRunGoal("shipped").low, 0.2);
    EXPECT_DOUBLE_EQ(WholeRunGoal("shipped").high, 0.4);
    EXPECT_DOUBLE_EQ(WholeRunGoal("human").low, 0.15);
    EXPECT_GT(StageOneGoal("shipped"), StageOneGoal("human")) << "the planning bot is held to more";
    EXPECT_DOUBLE_EQ(StageOneGoal("idle"), 0);
    EXPECT_DOUBLE_EQ(WholeRunGoal("idle").high, 0) << "a bot nobody balances for has no goal";
}

// --- the page

struct CeilingCase {
    // Zero and negative values give 1, so an axis has a length even when there is nothing to draw.
    // A value already on a tick stays there: 0.3 must not be tipped up to 0.5 by rounding in the
    // division, while 0.31 must go there.
    double value, expected;
};
class AxisEnds : public testing::TestWithParam<CeilingCase> {};

TEST_P(AxisEnds, OnARoundTickAtOrAboveTheValue) {
    EXPECT_DOUBLE_EQ(NiceCeiling(GetParam().value), GetParam().expected) << GetParam().value;
}

INSTANTIATE_TEST_SUITE_P(Report, AxisEnds,
                         testing::Values(CeilingCase{0, 1}, CeilingCase{-3, 1}, CeilingCase{0.3, 0.3},
                                         CeilingCase{0.31, 0.5}, CeilingCase{1, 1}, CeilingCase{7, 10},
                                         CeilingCase{11, 15}, CeilingCase{21, 25}, CeilingCase{45, 50},
                                         CeilingCase{101, 150}));

// Markup is put in each place where text from outside enters the page: the cause, the damage
// source, the profile name and the name of the input file, which also has a quote that could end
// an attribute.
TEST(HtmlPage, StaysSelfContainedAndShowsWhatTheLinesSayAsText) {
    const std::string hostile = "<script>alert(1)</script>";
    RunRecord r = Game(1, "shipped", {Lost(1, "hazard", hostile)});
    r.stages[0].damage = {{"hazard", "<img src=x onerror=alert(1)>", 12, 1}};
    const std::string html = RenderHtmlReport({r, Game(2, hostile, {Cleared(1, 80)})}, "a\"b<c>.jsonl");
    EXPECT_EQ(html.find("<script"), std::string::npos);
    EXPECT_EQ(html.find("<img"), std::string::npos);
    // Escaped, "<" opens only the page's own tags: none of them loads anything.
    EXPECT_FALSE(std::regex_search(html, std::regex("<[^>]*\\b(src|href)=")));
    EXPECT_EQ(html.find("url("), std::string::npos);
    // The only address on the page is the SVG namespace, which nothing fetches.
    std::size_t at = 0;
    while ((at = html.find("http", at)) != std::string::npos) {
        // 26 is the length of the namespace string, so exactly that much is compared at each place
        // where the search stops.
        EXPECT_EQ(html.compare(at, 26, "http://www.w3.org/2000/svg"), 0) << html.substr(at, 40);
        // Steps past the match just checked; without it the search would find the same place again
        // and never end.
        ++at;
    }
    EXPECT_NE(html.find(EscapeHtml(hostile)), std::string::npos) << "the cause is still named";
}

// The two kinds of run are checked apart, so that a chart without data is absent and not drawn
// empty.
TEST(HtmlPage, ChartsTheFreshCarByStartStageAndNamesTheReachedChartForWhatItShows) {
    const std::vector<RunRecord> fresh{FreshGame(1, "shipped", 1, true), FreshGame(1, "shipped", 2, false)};
    const std::string onlyFresh = RenderHtmlReport(fresh, "fresh.jsonl");
    EXPECT_NE(onlyFresh.find("Fresh car: clear rate of stage K for a new car started there"),
              std::string::npos);
    EXPECT_NE(onlyFresh.find("stage 1: 1 of 1; stage 2: 0 of 1"), std::string::npos);
    // Such a profile has no whole runs, but its fresh games ended cleanly, so the notice for a
    // profile without usable games must not appear.
    EXPECT_EQ(onlyFresh.find("No game of this profile ended cleanly"), std::string::npos);
    EXPECT_EQ(onlyFresh.find("Of the runs that reached each stage"), std::string::npos)
        << "no whole runs, no whole-run charts";

    const std::string whole = RenderHtmlReport({Game(2, "shipped", {Cleared(1, 80)})}, "runs.jsonl");
    EXPECT_NE(whole.find("Of the runs that reached each stage, the share that cleared it"),
              std::string::npos);
    EXPECT_EQ(whole.find("Fresh car"), std::string::npos) << "whole runs say nothing of a fresh car";
}

TEST(HtmlPage, EscapesEverythingThatCouldOpenMarkup) {
    // The ampersand has to be escaped before the other characters or in the same pass. Done
    // afterwards, it would turn the new &lt; into &amp;lt; and the page would show the escape
    // itself.
    EXPECT_EQ(EscapeHtml("a<b>&\"c'"), "a&lt;b&gt;&amp;&quot;c&#39;");
    EXPECT_EQ(SourceName("HazardSawblades"), "sawblades");
    EXPECT_EQ(SourceName("SomethingNew"), "SomethingNew") << "a source the report does not know keeps its id";
}

}  // namespace
