/*
 * Checks how a list of command-line arguments, given without the program name, becomes game
 * options or an early exit with text to print. The parser's result carries the options, an
 * optional exit code and the output. An exit code that is present means the game should not start,
 * while an absent one means the options can be used. One-off tests cover the general flags, help
 * and bad input, and tables of cases cover seed choice, autoplay, the start stage and the
 * whole-number options. The cases share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/CommandLine.h"

using OrvaneRumblow::App::GameplaySeed;
using OrvaneRumblow::App::Options;
using OrvaneRumblow::App::ParseCommandLine;
using OrvaneRumblow::App::ParseResult;

namespace {

// The exit code is an optional, so the assertion on it asks whether one is present, not whether it
// is zero. A zero code would fail here too, because it would still mean leaving without playing.
TEST(CommandLine, ReadsEveryOption) {
    auto r = ParseCommandLine({"--headless", "--frames", "600", "--seed", "42", "--data-dir", "/tmp/x"});
    ASSERT_FALSE(r.exitCode) << r.output;
    EXPECT_TRUE(r.options.headless);
    EXPECT_EQ(r.options.frames, 600);
    EXPECT_EQ(r.options.seed, 42u);
    // Whether a seed was given is kept apart from its value, because a player may type the very
    // number that is the default.
    EXPECT_TRUE(r.options.seedGiven);
    EXPECT_EQ(r.options.dataDir, "/tmp/x");
    EXPECT_FALSE(r.options.debug) << "developers' extras only when asked for";
    EXPECT_TRUE(ParseCommandLine({"--debug"}).options.debug);
}

// One launch and the seed it should play with. The name becomes part of the test's name, so it
// must be unique in the table and hold only letters, digits and underscores.
struct SeedCase {
    const char* name;
    std::vector<std::string> args;
    std::uint64_t expected;  // with 777 as the fresh seed
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type it prints. Without it a failing case would be shown as raw bytes.
void PrintTo(const SeedCase& c, std::ostream* os) { *os << c.name; }
class SeedChoice : public ::testing::TestWithParam<SeedCase> {};

// A player's launch gets a new seed; anything scripted must replay, so it keeps the default.
TEST_P(SeedChoice, FreshOnlyForAPlayersLaunch) {
    const SeedCase& c = GetParam();
    const ParseResult r = ParseCommandLine(c.args);
    ASSERT_FALSE(r.exitCode) << r.output;
    // The fresh seed is passed in as a fixed 777, so the outcome is repeatable: 777 means the
    // fresh one was taken, 1 that the default was kept, and 42 that the typed one won.
    EXPECT_EQ(GameplaySeed(r.options, 777), c.expected);
}

// GivenSeedOne guards the subtle case. The typed 1 equals the default, so code that compared the
// value with the default instead of asking whether a seed was given would return 777. The debug
// flag alone still counts as a player's launch.
INSTANTIATE_TEST_SUITE_P(
    Table, SeedChoice,
    ::testing::Values(SeedCase{"PlayersLaunch", {}, 777}, SeedCase{"PlayersLaunchWithDebug", {"--debug"}, 777},
                      SeedCase{"GivenSeed", {"--seed", "42"}, 42}, SeedCase{"GivenSeedOne", {"--seed", "1"}, 1},
                      SeedCase{"Autoplay", {"--autoplay"}, 1}, SeedCase{"Headless", {"--headless"}, 1},
                      SeedCase{"FrameLimit", {"--frames", "30"}, 1},
                      SeedCase{"Screenshot", {"--screenshot", "/tmp/x.png"}, 1},
                      SeedCase{"TrackPreview", {"--track-preview"}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Help ends the launch successfully: the exit code is present and zero, which sets it apart both
// from an absent code and from the non-zero codes of bad arguments.
TEST(CommandLine, HelpDocumentsEveryFlagAndExitsZero) {
    auto r = ParseCommandLine({"--help"});
    ASSERT_TRUE(r.exitCode);
    EXPECT_EQ(*r.exitCode, 0);
    for (const char* flag :
         {"--help", "--version", "--headless", "--frames", "--seed", "--data-dir", "--settings",
          "--screenshot", "--demo", "--track-preview", "--autoplay", "--runs", "--debug"})
        EXPECT_NE(r.output.find(flag), std::string::npos) << flag;
}

// Four kinds of bad input: a number out of range, text that is no number, an unknown flag and a
// settings file that does not exist.
TEST(CommandLine, BadArgumentsExitNonZeroWithAReason) {
    for (std::vector<std::string> args : {std::vector<std::string>{"--frames", "-3"},
                                          std::vector<std::string>{"--frames", "many"},
                                          std::vector<std::string>{"--no-such-flag"},
                                          std::vector<std::string>{"--settings", "/does/not/exist.json"}}) {
        auto r = ParseCommandLine(args);
        // This must be an assertion rather than an expectation, since the next line dereferences
        // the optional. A failure ends the whole test, so the remaining argument lists are then
        // not tried.
        ASSERT_TRUE(r.exitCode) << args[0];
        EXPECT_NE(*r.exitCode, 0);
        EXPECT_FALSE(r.output.empty());
    }
}

}  // namespace

namespace {

using Profile = OrvaneRumblow::App::AutoplayProfile;

/// One way of asking for autoplay on the command line and what should come of it.
struct AutoplayArgsCase {
    std::vector<std::string> args;
    bool accepted;
    bool autoplay;
    int runs;
    // Rows that leave the profile out expect the shipped one, which is also what a bare autoplay
    // flag must give.
    Profile profile = Profile::Shipped;
};

void PrintTo(const AutoplayArgsCase& c, std::ostream* os) {
    *os << "{";
    for (const auto& a : c.args) *os << ' ' << a;
    *os << " } -> " << (c.accepted ? "accepted" : "refused");
}

class AutoplayArgs : public testing::TestWithParam<AutoplayArgsCase> {};

TEST_P(AutoplayArgs, AreReadOrRefusedWithAReason) {
    const AutoplayArgsCase& c = GetParam();
    auto r = ParseCommandLine(c.args);
    // A refused row is judged only by its exit code and its message. Its remaining fields are
    // fillers and are not compared with anything.
    if (!c.accepted) {
        ASSERT_TRUE(r.exitCode);
        EXPECT_NE(*r.exitCode, 0);
        EXPECT_FALSE(r.output.empty());
        return;
    }
    ASSERT_FALSE(r.exitCode) << r.output;
    EXPECT_EQ(r.options.autoplay, c.autoplay);
    EXPECT_EQ(r.options.runs, c.runs);
    EXPECT_EQ(r.options.autoplayProfile, c.profile);
}

// The profile word after the autoplay flag is optional: in "--autoplay --runs 3" the next argument
// is read as a flag, not as a profile. Both "bot" and "shipped" select the shipped profile, names
// are case-sensitive, so "Idle" is refused, and the run count may come before or after the flag. A
// run count with no value after it is refused as well.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, AutoplayArgs,
    testing::Values(AutoplayArgsCase{{}, true, false, 1},
                    AutoplayArgsCase{{"--headless", "--autoplay"}, true, true, 1},
                    AutoplayArgsCase{{"--autoplay", "--runs", "3"}, true, true, 3},
                    AutoplayArgsCase{{"--runs", "2", "--autoplay", "--seed", "9"}, true, true, 2},
                    AutoplayArgsCase{{"--autoplay", "--runs", "0"}, false, false, 0},
                    AutoplayArgsCase{{"--autoplay", "--runs", "-1"}, false, false, 0},
                    AutoplayArgsCase{{"--autoplay", "--runs", "two"}, false, false, 0},
                    AutoplayArgsCase{{"--autoplay", "--runs", "1.5"}, false, false, 0},
                    AutoplayArgsCase{{"--autoplay", "--runs"}, false, false, 0},
                    AutoplayArgsCase{{"--autoplay", "human"}, true, true, 1, Profile::Human},
                    AutoplayArgsCase{{"--autoplay", "human", "--runs", "2", "--seed", "4"}, true, true, 2,
                                     Profile::Human},
                    AutoplayArgsCase{{"--seed", "4", "--autoplay", "human"}, true, true, 1, Profile::Human},
                    AutoplayArgsCase{{"--autoplay", "bot", "--headless"}, true, true, 1, Profile::Shipped},
                    AutoplayArgsCase{{"--autoplay", "shipped"}, true, true, 1, Profile::Shipped},
                    AutoplayArgsCase{{"--autoplay", "nofire", "--runs", "3"}, true, true, 3, Profile::NoFire},
                    AutoplayArgsCase{{"--autoplay", "idle"}, true, true, 1, Profile::Idle},
                    AutoplayArgsCase{{"--autoplay", "fast"}, false, false, 0},
                    AutoplayArgsCase{{"--autoplay", "Idle"}, false, false, 0},
                    AutoplayArgsCase{{"--runs", "2", "--autoplay", "human"}, true, true, 2, Profile::Human},
                    // Without the bot nobody plays runs by themselves.
                    AutoplayArgsCase{{"--runs", "2"}, false, false, 0}));

}  // namespace

namespace {

/// A value given to one of the whole-number options: what is read, or the line that refuses it.
struct NumberCase {
    // The expected value is kept as text so that one field serves both the int options and the
    // seed, whose largest value needs 64 unsigned bits.
    std::string flag;
    std::string text;
    std::string read;   ///< the value the option then holds, in decimal; empty when refused
    std::string range;  ///< for a refusal: the range the message states
};

// The quotes make an empty value or a leading space, as in " 5", visible in a failure.
void PrintTo(const NumberCase& c, std::ostream* os) {
    *os << c.flag << " \"" << c.text << '"';
}

// Reads back the option that a flag sets, as decimal text. Any flag other than the frame and seed
// ones falls through to the run count, so a new numeric option needs its own branch here before it
// joins the table.
std::string ValueOf(const std::string& flag, const Options& o) {
    if (flag == "--frames") return o.frames ? std::to_string(*o.frames) : "(none)";
    if (flag == "--seed") return std::to_string(o.seed);
    return std::to_string(o.runs);
}

struct StartStageArgsCase {
    std::vector<std::string> args;
    std::optional<int> stage;  ///< what is read; nothing also where the line is refused
    bool accepted;
};
void PrintTo(const StartStageArgsCase& c, std::ostream* os) {
    for (const auto& a : c.args) *os << a << ' ';
}
class StartStageArgs : public testing::TestWithParam<StartStageArgsCase> {};

// A refusal only has to mention the option by name, so its wording may change freely, unlike that
// of the whole-number options below.
TEST_P(StartStageArgs, AreReadForTheBotOrRefused) {
    const StartStageArgsCase& c = GetParam();
    auto r = ParseCommandLine(c.args);
    if (!c.accepted) {
        ASSERT_TRUE(r.exitCode) << "taken as " << r.options.startStage.value_or(-1);
        EXPECT_NE(*r.exitCode, 0);
        EXPECT_NE(r.output.find("--start-stage"), std::string::npos) << r.output;
        return;
    }
    ASSERT_FALSE(r.exitCode) << r.output;
    // Both sides are optionals, so the row without the option passes only if the stage is left
    // unset, not if it is set to some default number.
    EXPECT_EQ(r.options.startStage, c.stage);
}

// Stage 1 is the lowest one accepted, and 0 is refused. A valid stage is refused too when autoplay
// is not asked for.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, StartStageArgs,
    testing::Values(StartStageArgsCase{{"--autoplay"}, std::nullopt, true},
                    StartStageArgsCase{{"--autoplay", "--start-stage", "3"}, 3, true},
                    StartStageArgsCase{{"--autoplay", "human", "--start-stage", "1", "--runs", "2"}, 1, true},
                    StartStageArgsCase{{"--start-stage", "3"}, std::nullopt, false},
                    StartStageArgsCase{{"--autoplay", "--start-stage", "0"}, std::nullopt, false},
                    StartStageArgsCase{{"--autoplay", "--start-stage", "-2"}, std::nullopt, false},
                    StartStageArgsCase{{"--autoplay", "--start-stage", "two"}, std::nullopt, false},
                    StartStageArgsCase{{"--autoplay", "--start-stage", "2.5"}, std::nullopt, false}));

class NumberArgs : public testing::TestWithParam<NumberCase> {};

TEST_P(NumberArgs, AreReadExactlyOrRefusedInOneLine) {
    const NumberCase& c = GetParam();
    // --runs is only taken with the bot.
    auto r = ParseCommandLine({"--autoplay", c.flag, c.text});
    // An empty expected value marks a refusal. Zero is written "0", so it still counts as a value
    // that was read.
    if (c.read.empty()) {
        ASSERT_TRUE(r.exitCode) << "taken as " << ValueOf(c.flag, r.options);
        EXPECT_NE(*r.exitCode, 0);
        // The whole message is compared, line break included. For "--frames abc" it must be:
        // rumblow: --frames: expected a whole number from 0 to 2147483647, got "abc". Rewording it
        // in the parser means changing this line as well.
        EXPECT_EQ(r.output, "rumblow: " + c.flag + ": expected a whole number " + c.range + ", got \"" +
                                c.text + "\"\n");
        return;
    }
    ASSERT_FALSE(r.exitCode) << r.output;
    EXPECT_EQ(ValueOf(c.flag, r.options), c.read);
}

// These texts are compared with the parser's message character by character. The upper ends are
// the largest 32-bit signed and 64-bit unsigned values, and runs start at 1 where frames and seeds
// start at 0.
const char* const c_frameRange = "from 0 to 2147483647";
const char* const c_seedRange = "from 0 to 18446744073709551615";
const char* const c_runRange = "from 1 to 2147483647";

// Each option is tried at both ends of its range and just past them: 2147483647 frames are read,
// 2147483648 refused. A sign, a leading space, a fraction, an exponent or a hexadecimal prefix is
// refused outright rather than read up to the first odd character.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, NumberArgs,
    testing::Values(
        NumberCase{"--frames", "0", "0", ""}, NumberCase{"--frames", "600", "600", ""},
        NumberCase{"--frames", "2147483647", "2147483647", ""},
        // Decimal, whatever it starts with: 010 is ten frames, not eight.
        NumberCase{"--frames", "010", "10", ""}, NumberCase{"--frames", "abc", "", c_frameRange},
        NumberCase{"--frames", "-5", "", c_frameRange},
        NumberCase{"--frames", "2147483648", "", c_frameRange},
        NumberCase{"--frames", "1.5", "", c_frameRange}, NumberCase{"--frames", "1e3", "", c_frameRange},
        NumberCase{"--frames", "0x10", "", c_frameRange}, NumberCase{"--frames", "+5", "", c_frameRange},
        NumberCase{"--frames", " 5", "", c_frameRange}, NumberCase{"--frames", "", "", c_frameRange},
        NumberCase{"--seed", "0", "0", ""}, NumberCase{"--seed", "42", "42", ""},
        NumberCase{"--seed", "18446744073709551615", "18446744073709551615", ""},
        NumberCase{"--seed", "010", "10", ""},
        // -1 and anything past the top were all read as 2^64-1, one and the same run; 0x10 as 16.
        NumberCase{"--seed", "-1", "", c_seedRange},
        NumberCase{"--seed", "99999999999999999999", "", c_seedRange},
        NumberCase{"--seed", "18446744073709551616", "", c_seedRange},
        NumberCase{"--seed", "0x10", "", c_seedRange}, NumberCase{"--seed", "seven", "", c_seedRange},
        NumberCase{"--runs", "1", "1", ""}, NumberCase{"--runs", "2147483647", "2147483647", ""},
        NumberCase{"--runs", "0", "", c_runRange}, NumberCase{"--runs", "-1", "", c_runRange},
        NumberCase{"--runs", "2147483648", "", c_runRange}, NumberCase{"--runs", "1.5", "", c_runRange}));

}  // namespace
