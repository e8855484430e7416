// Whole runs played by the executable's autoplay bot, headless: the lines it prints, what the
// statistics and progression saves say afterwards, the chain of screens it went through, a
// replay of the same seed, and that it keeps out of a person's data folder.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/PlayedRun.h"
#include "save/TempDir.h"

namespace {

using testing_support::Played;
using testing_support::RunCommand;
using testing_support::TempDir;

std::string Quote(const std::string& s) {
    return "'" + s + "'";
}

/// Runs the executable to its end; stdout is returned line by line, stderr goes to the test's.
Played Play(const std::string& args, const std::string& environment = {},
            const std::string& mode = "--headless --autoplay") {
    const std::string command = environment + " " + Quote(RUMBLOW_EXECUTABLE) + " " + mode + " " + args;
    return RunCommand(command);
}

struct StageLine {
    int run, stage;
    bool cleared;
    int seconds, kills, coins, hp, maxHp;
};
struct RunLine {
    int run, played, total, cleared, seconds, kills, coins, wallet, skills;
};

struct Report {
    std::vector<StageLine> stages;
    std::vector<RunLine> runs;
    std::vector<std::string> strayLines;
};

Report Parse(const std::vector<std::string>& lines) {
    static const std::regex stage(
        R"(run (\d+) stage (\d+) (cleared|lost) time (\d+)s kills (\d+) coins (\d+) hp (\d+)/(\d+))");
    static const std::regex run(
        R"(run (\d+) summary stages (\d+)/(\d+) cleared (\d+) time (\d+)s kills (\d+) coins (\d+) wallet (\d+) skills (\d+))");
    Report r;
    std::smatch m;
    for (const std::string& line : lines) {
        auto n = [&](int i) { return std::stoi(m[i].str()); };
        if (std::regex_match(line, m, stage)) {
            r.stages.push_back({n(1), n(2), m[3] == "cleared", n(4), n(5), n(6), n(7), n(8)});
        } else if (std::regex_match(line, m, run)) {
            r.runs.push_back({n(1), n(2), n(3), n(4), n(5), n(6), n(7), n(8), n(9)});
        } else {
            r.strayLines.push_back(line);
        }
    }
    return r;
}

/// Coins the first `levels` passive-skill purchases cost at the shipped prices.
int PriceOfLevels(int levels) {
    std::ifstream shipped(std::string(RUMBLOW_ASSETS_DIR) + "/remote/defaults.json");
    const auto costs = nlohmann::json::parse(shipped)["configs"]["meta_passive_skill_costs"]["costs"];
    int spent = 0;
    for (int n = 0; n < levels; ++n) spent += costs[static_cast<std::size_t>(n)].get<int>();
    return spent;
}

/// The screens the bot reported reaching, from the game's log.
std::vector<std::string> Journey(const std::string& log) {
    static const std::regex at(R"(Autoplay: now at (\S+))");
    std::vector<std::string> screens;
    for (std::sregex_iterator it(log.begin(), log.end(), at), end; it != end; ++it)
        screens.push_back((*it)[1].str());
    return screens;
}

struct AutoplayCase {
    unsigned seed;
    int runs;
    bool replay;  ///< play the seed a second time and compare
};
void PrintTo(const AutoplayCase& c, std::ostream* os) {
    *os << "seed " << c.seed << ", " << c.runs << " run(s)" << (c.replay ? ", replayed" : "");
}

class AutoplayRun : public testing::TestWithParam<AutoplayCase> {};

TEST_P(AutoplayRun, PlaysWholeRunsAndLeavesTheirRecord) {
    const AutoplayCase& c = GetParam();
    TempDir data;
    const std::string args = "--seed " + std::to_string(c.seed) + " --runs " + std::to_string(c.runs);
    const Played played = Play(args + " --data-dir " + Quote(data.path()));
    ASSERT_EQ(played.exitCode, 0) << "an error was logged or the bot gave up; log:\n"
                                  << data.Read("rumblow.log");

    // Every printed line is a stage or a run line.
    const Report report = Parse(played.lines);
    EXPECT_TRUE(report.strayLines.empty()) << report.strayLines.front();
    ASSERT_EQ(static_cast<int>(report.runs.size()), c.runs);
    ASSERT_FALSE(report.stages.empty());

    // Stages count up within a run; only the last can be lost; the summary adds them up.
    std::size_t next = 0;
    int topStage = 0;
    for (int r = 1; r <= c.runs; ++r) {
        const RunLine& run = report.runs[static_cast<std::size_t>(r - 1)];
        EXPECT_EQ(run.run, r);
        int played = 0, cleared = 0, seconds = 0, kills = 0, coins = 0;
        for (; next < report.stages.size() && report.stages[next].run == r; ++next) {
            const StageLine& s = report.stages[next];
            EXPECT_EQ(s.stage, ++played) << "run " << r;
            EXPECT_LE(s.hp, s.maxHp);
            EXPECT_GT(s.maxHp, 0);
            if (s.cleared)
                EXPECT_GT(s.hp, 0) << "a cleared stage leaves the car alive";
            else
                EXPECT_EQ(s.hp, 0);
            cleared += s.cleared ? 1 : 0;
            seconds += s.seconds;
            kills += s.kills;
            coins += s.coins;
        }
        ASSERT_GT(played, 0) << "run " << r << " has no stage lines";
        const bool lastLost = !report.stages[next - 1].cleared;
        EXPECT_TRUE(lastLost || played == run.total) << "run " << r << " stopped while stages remained";
        EXPECT_EQ(cleared, played - (lastLost ? 1 : 0)) << "only the last stage of a run can be lost";
        EXPECT_EQ(run.played, played);
        EXPECT_EQ(run.cleared, cleared);
        EXPECT_EQ(run.seconds, seconds);
        EXPECT_EQ(run.kills, kills);
        EXPECT_EQ(run.coins, coins);
        topStage = std::max(topStage, cleared);
    }
    EXPECT_EQ(next, report.stages.size()) << "stage lines after the last summary";

    // The statistics hold one entry per stage, in order, with its time and outcome, under the
    // run it belongs to. The first run, which starts from the tutorial, counts like the others.
    const auto stats = nlohmann::json::parse(data.Read("GameStatisticsData"), nullptr, false);
    ASSERT_FALSE(stats.is_discarded());
    EXPECT_EQ(stats["RunsStarted"], c.runs);
    EXPECT_EQ(stats["RunsInSessions"].size(), static_cast<std::size_t>(c.runs));
    ASSERT_EQ(stats["StageEnded"].size(), report.stages.size());
    for (std::size_t i = 0; i < report.stages.size(); ++i) {
        const StageLine& s = report.stages[i];
        const auto& entry = stats["StageEnded"][i];
        EXPECT_EQ(entry["Item1"], s.run) << i;
        EXPECT_EQ(entry["Item2"]["Item1"], s.stage - 1) << i;
        EXPECT_EQ(entry["Item2"]["Item2"], s.seconds) << i;
        EXPECT_EQ(entry["Item2"]["Item3"], s.cleared ? 2 : 1) << i;
    }
    const auto progress = nlohmann::json::parse(data.Read("ProgressData"), nullptr, false);
    ASSERT_FALSE(progress.is_discarded());
    EXPECT_EQ(progress["TopStage"], topStage);
    // Every coin the runs picked up is in the wallet, credited stage by stage, less what the
    // passive-skill levels bought between runs cost; the last run line says what is left.
    int coins = 0;
    for (const RunLine& run : report.runs) coins += run.coins;
    const auto wallet = nlohmann::json::parse(data.Read("CurrencyData"), nullptr, false);
    ASSERT_FALSE(wallet.is_discarded());
    EXPECT_EQ(wallet["Coins"], coins - PriceOfLevels(report.runs.back().skills));
    EXPECT_EQ(wallet["Coins"], report.runs.back().wallet);

    // Splash, the tutorial, then each stage through the loader, and back to the menu after each
    // run's result screen.
    std::vector<std::string> expected{"Splash", "Tutorial"};
    for (const RunLine& run : report.runs) {
        for (int s = 0; s < run.played; ++s) expected.insert(expected.end(), {"RaceLoader", "Race"});
        expected.insert(expected.end(), {"ResultScreen", "Menu"});
    }
    EXPECT_EQ(Journey(data.Read("rumblow.log")), expected);

    if (c.replay) {
        TempDir again;
        const Played replayed = Play(args + " --data-dir " + Quote(again.path()));
        EXPECT_EQ(replayed.exitCode, 0);
        EXPECT_EQ(replayed.lines, played.lines) << "the same seed must replay the same runs";
    }
}

INSTANTIATE_TEST_SUITE_P(Autoplay, AutoplayRun,
                         testing::Values(AutoplayCase{3, 2, true}, AutoplayCase{11, 1, false}));

struct StartStageCase {
    int stage, runs;
};
void PrintTo(const StartStageCase& c, std::ostream* os) { *os << "stage " << c.stage << " x" << c.runs; }
class AutoplayStartStage : public testing::TestWithParam<StartStageCase> {};

// The bot picks the stage in the menu's picker; each run is that stage alone, as the run's stage
// of that number (its own road), with a car that earned nothing before it.
TEST_P(AutoplayStartStage, EachRunIsThePickedStageAloneWithANewCar) {
    const StartStageCase& c = GetParam();
    TempDir data;
    const Played played = Play("--seed 2 --start-stage " + std::to_string(c.stage) + " --runs " +
                               std::to_string(c.runs) + " --data-dir " + Quote(data.path()));
    const std::string log = data.Read("rumblow.log");
    ASSERT_EQ(played.exitCode, 0) << log;
    const Report report = Parse(played.lines);
    EXPECT_TRUE(report.strayLines.empty()) << report.strayLines.front();
    ASSERT_EQ(static_cast<int>(report.runs.size()), c.runs);
    ASSERT_EQ(static_cast<int>(report.stages.size()), c.runs);
    for (int r = 0; r < c.runs; ++r) {
        const StageLine& s = report.stages[static_cast<std::size_t>(r)];
        EXPECT_EQ(s.run, r + 1);
        EXPECT_EQ(s.stage, c.stage);
        EXPECT_EQ(report.runs[static_cast<std::size_t>(r)].played, 1);
        EXPECT_EQ(report.runs[static_cast<std::size_t>(r)].cleared, s.cleared ? 1 : 0);
    }
    const std::regex road("Track: stage " + std::to_string(c.stage) + " \\(");
    const auto built = std::distance(std::sregex_iterator(log.begin(), log.end(), road), std::sregex_iterator());
    EXPECT_GE(built, c.runs) << "each run is built as that stage of the run";
    EXPECT_EQ(log.find("Autoplay: took"), std::string::npos) << "a fresh car is offered no ability";
    const std::vector<std::string> screens = Journey(log);
    EXPECT_NE(std::find(screens.begin(), screens.end(), "Menu"), screens.end()) << "picked in the menu";
}

INSTANTIATE_TEST_SUITE_P(Autoplay, AutoplayStartStage,
                         testing::Values(StartStageCase{1, 1}, StartStageCase{3, 2}, StartStageCase{6, 1}));

/// The events an analytics sink wrote, one JSON object a line.
std::vector<nlohmann::json> SinkEvents(const TempDir& data, const std::string& sink) {
    std::vector<nlohmann::json> events;
    std::istringstream in(data.Read("analytics/" + sink + ".jsonl"));
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) events.push_back(nlohmann::json::parse(line, nullptr, false));
    return events;
}
/// A parameter's value; null when the event has no such parameter.
nlohmann::json Param(const nlohmann::json& event, const std::string& name) {
    for (const auto& p : event["params"])
        if (p["name"] == name) return p["value"];
    return nullptr;
}

// `--autoplay human` reaches the race: the player's car is steered by the driver that has only
// what a person has, and plain `--autoplay` keeps the planning autopilot.
TEST(AutoplayDriver, HumanPutsTheHumanLimitedDriverInThePlayersSeat) {
    for (const bool human : {false, true}) {
        TempDir data;
        const Played played = Play("--seed 5 --data-dir " + Quote(data.path()), {},
                                   human ? "--headless --autoplay human" : "--headless --autoplay");
        ASSERT_EQ(played.exitCode, 0) << data.Read("rumblow.log");
        EXPECT_FALSE(Parse(played.lines).stages.empty());
        const bool said = data.Read("rumblow.log").find("the human-limited driver steers") != std::string::npos;
        EXPECT_EQ(said, human) << (human ? "--autoplay human" : "--autoplay");
    }
}

// The bots that hold their fire play whole runs too: nofire never shoots nor fires a power-up, so
// nothing it meets is its kill; idle (the phone put down) fires no power-up either, while the
// car's turret, which fires by itself, still can.
TEST(AutoplayDriver, TheProfilesThatHoldFirePlayWholeRuns) {
    for (const std::string profile : {"nofire", "idle"}) {
        TempDir data;
        const Played played = Play("--seed 5 --data-dir " + Quote(data.path()), {}, "--headless --autoplay " + profile);
        ASSERT_EQ(played.exitCode, 0) << profile << "\n" << data.Read("rumblow.log");
        const Report report = Parse(played.lines);
        ASSERT_FALSE(report.stages.empty()) << profile;
        ASSERT_EQ(report.runs.size(), 1u) << profile;
        const std::string log = data.Read("rumblow.log");
        EXPECT_EQ(log.find("Autoplay: fired"), std::string::npos) << profile << " fired a power-up";
        if (profile == "nofire") {
            for (const StageLine& s : report.stages) EXPECT_EQ(s.kills, 0) << "stage " << s.stage;
        }
    }
}

// The next launch looks back on the previous play period: its figures count the first run (which
// began at the tutorial), and a run that was played to its end is not taken for one left early.
TEST(AutoplayData, TheNextLaunchReportsTheFirstSessionsRunAsPlayed) {
    // The case needs a run that clears every stage; which seeds do moves with every retune, so
    // the first of a few that does is taken.
    std::optional<TempDir> data;
    std::string args;
    Report report;
    for (int seed = 1; seed <= 12 && report.runs.empty(); ++seed) {
        data.emplace();
        args = "--seed " + std::to_string(seed) + " --runs 1 --data-dir " + Quote(data->path());
        const Played first = Play(args);
        ASSERT_EQ(first.exitCode, 0) << data->Read("rumblow.log");
        Report played = Parse(first.lines);
        ASSERT_EQ(played.runs.size(), 1u);
        if (played.runs[0].cleared == played.runs[0].total) report = std::move(played);
    }
    ASSERT_EQ(report.runs.size(), 1u) << "none of seeds 1-12 clears every stage";
    const RunLine& run = report.runs[0];
    const Played second = Play(args);
    ASSERT_EQ(second.exitCode, 0) << data->Read("rumblow.log");

    for (const char* sink : {"firebase", "kiln"}) {
        SCOPED_TRACE(sink);
        int sessionsEnded = 0;
        for (const auto& e : SinkEvents(*data, sink)) {
            ASSERT_FALSE(e.is_discarded());
            if (e["name"] == "SessionEnded" && Param(e, "SessionNumber") == 1) {
                ++sessionsEnded;
                EXPECT_EQ(Param(e, "RunsStarted"), 1);
                EXPECT_EQ(Param(e, "MaxStageReached"), run.played - 1) << "the last stage's index";
                EXPECT_EQ(Param(e, "TotalRaceTime"), run.seconds);
            }
            if (e["name"] == "StageFailed") {
                EXPECT_NE(Param(e, "FailReason"), "Quit")
                    << "run " << Param(e, "RunId") << " was played to its end";
            }
        }
        EXPECT_EQ(sessionsEnded, 1);
    }
    const auto stats = nlohmann::json::parse(data->Read("GameStatisticsData"), nullptr, false);
    ASSERT_FALSE(stats.is_discarded());
    EXPECT_EQ(stats["RunsStarted"], 2);
    const Report again = Parse(second.lines);
    ASSERT_EQ(again.runs.size(), 1u);
    const auto wallet = nlohmann::json::parse(data->Read("CurrencyData"), nullptr, false);
    ASSERT_FALSE(wallet.is_discarded());
    EXPECT_EQ(wallet["Coins"], run.coins + again.runs[0].coins - PriceOfLevels(again.runs[0].skills))
        << "the first launch's coins are kept, less the skills the menu between the launches bought";
    EXPECT_EQ(wallet["Coins"], again.runs[0].wallet);
    for (const auto& entry : stats["StageEnded"]) EXPECT_NE(entry["Item2"]["Item3"], 0) << entry.dump();
}

TEST(AutoplayData, WithoutADataFolderNothingIsWrittenToThePlayersOrLeftBehind) {
    TempDir home, tmp;
    const Played played =
        Play("--seed 5", "HOME=" + Quote(home.path()) + " XDG_DATA_HOME=" + Quote(home.path() + "/share") +
                             " TMPDIR=" + Quote(tmp.path()));
    ASSERT_EQ(played.exitCode, 0);
    EXPECT_EQ(Parse(played.lines).runs.size(), 1u);
    EXPECT_TRUE(std::filesystem::is_empty(home.path())) << "the player's data folder was touched";
    EXPECT_TRUE(std::filesystem::is_empty(tmp.path())) << "the scratch data folder was left behind";
}

// Nobody can answer the terms or steer without a display: the game plays itself rather than
// waiting for ever, and like any autoplay keeps out of the player's folder.
TEST(AutoplayData, WithoutADisplayTheGamePlaysItself) {
    TempDir home, tmp;
    // The frame cap only ends a game that waits for a person instead (the run needs far fewer).
    const Played played = Play("--seed 5 --frames 200000",
                               "SDL_VIDEODRIVER=dummy HOME=" + Quote(home.path()) +
                                   " XDG_DATA_HOME=" + Quote(home.path() + "/share") +
                                   " TMPDIR=" + Quote(tmp.path()) + " 2>/dev/null",
                               "");
    ASSERT_EQ(played.exitCode, 0);
    EXPECT_EQ(Parse(played.lines).runs.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(home.path() + "/share/rumblow"))
        << "the player's data folder was used";
    EXPECT_TRUE(std::filesystem::is_empty(tmp.path())) << "the scratch data folder was left behind";
}

TEST(AutoplayData, AnErrorMakesTheExitCodeNonZeroAndKeepsTheScratchFolderForItsLog) {
    const char* assets = std::getenv("RUMBLOW_ASSETS");
    ASSERT_TRUE(assets) << "the test runs with RUMBLOW_ASSETS set";
    TempDir broken, tmp;
    std::filesystem::copy(assets, broken.path(), std::filesystem::copy_options::recursive);
    broken.Write("remote/defaults.json", "{");  // the shipped tuning no longer parses
    const Played played = Play("--seed 5", "RUMBLOW_ASSETS=" + Quote(broken.path()) +
                                               " TMPDIR=" + Quote(tmp.path()) + " 2>/dev/null");
    EXPECT_NE(played.exitCode, 0);
    std::vector<std::filesystem::path> kept(std::filesystem::directory_iterator(tmp.path()), {});
    ASSERT_EQ(kept.size(), 1u) << "the scratch folder is kept when something went wrong";
    std::ifstream log(kept[0] / "rumblow.log");
    const std::string text{std::istreambuf_iterator<char>(log), {}};
    EXPECT_NE(text.find("[error]"), std::string::npos);
}

}  // namespace
