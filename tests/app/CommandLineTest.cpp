/*
 * Checks how command-line arguments become options or a refusal. A parse that lets the game go on
 * leaves exitCode empty, while help and errors set it and put their text in output. The tests
 * therefore look at whether exitCode is set before they read its value or the options. The
 * autoplay arguments have a table of their own.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "app/CommandLine.h"

using OrvaneRumblow::App::ParseCommandLine;

namespace {

TEST(CommandLine, ReadsEveryOption) {
    auto r = ParseCommandLine({"--headless", "--frames", "600", "--seed", "42", "--data-dir", "/tmp/x"});
    // On failure the parser's own text is printed, which names the argument it refused.
    ASSERT_FALSE(r.exitCode) << r.output;
    EXPECT_TRUE(r.options.headless);
    EXPECT_EQ(r.options.frames, 600);
    EXPECT_EQ(r.options.seed, 42u);
    // Whether a seed was given is kept apart from its value, so a seed can be told from the
    // default whatever its number.
    EXPECT_TRUE(r.options.seedGiven);
    EXPECT_EQ(r.options.dataDir, "/tmp/x");
}

TEST(CommandLine, HelpDocumentsEveryFlagAndExitsZero) {
    auto r = ParseCommandLine({"--help"});
    // Help sets exitCode to 0, so a set code alone doesn't mean an error.
    ASSERT_TRUE(r.exitCode);
    EXPECT_EQ(*r.exitCode, 0);
    for (const char* flag : {"--help", "--version", "--headless", "--frames", "--seed", "--data-dir", "--settings", "--screenshot",
                             "--demo", "--track-preview", "--autoplay", "--runs"})
        EXPECT_NE(r.output.find(flag), std::string::npos) << flag;
}

TEST(CommandLine, BadArgumentsExitNonZeroWithAReason) {
    // The vector type is spelled out because nested braces give the loop no type to deduce.
    for (std::vector<std::string> args : {std::vector<std::string>{"--frames", "-3"},
                                          std::vector<std::string>{"--frames", "many"},
                                          std::vector<std::string>{"--no-such-flag"},
                                          std::vector<std::string>{"--settings", "/does/not/exist.json"}}) {
        auto r = ParseCommandLine(args);
        // The assertion guards the dereference below it; a failure here ends the whole test, so
        // the remaining argument lists aren't tried.
        ASSERT_TRUE(r.exitCode) << args[0];
        EXPECT_NE(*r.exitCode, 0);
        EXPECT_FALSE(r.output.empty());
    }
}

}  // namespace

namespace {

/// One way of asking for autoplay on the command line and what should come of it.
struct AutoplayArgsCase {
    std::vector<std::string> args;
    // Autoplay and runs are compared only when this is true; refused rows just hold false and 0
    // there.
    bool accepted;
    bool autoplay;
    int runs;
};

// The cases have no names, only numbers, so the printed arguments are what identifies a failing
// row.
void PrintTo(const AutoplayArgsCase& c, std::ostream* os) {
    *os << "{";
    for (const auto& a : c.args) *os << ' ' << a;
    *os << " } -> " << (c.accepted ? "accepted" : "refused");
}

class AutoplayArgs : public testing::TestWithParam<AutoplayArgsCase> {};

TEST_P(AutoplayArgs, AreReadOrRefusedWithAReason) {
    const AutoplayArgsCase& c = GetParam();
    auto r = ParseCommandLine(c.args);
    if (!c.accepted) {
        ASSERT_TRUE(r.exitCode);
        EXPECT_NE(*r.exitCode, 0);
        EXPECT_FALSE(r.output.empty());
        return;
    }
    ASSERT_FALSE(r.exitCode) << r.output;
    EXPECT_EQ(r.options.autoplay, c.autoplay);
    EXPECT_EQ(r.options.runs, c.runs);
}

// An empty command line is valid and means one run without the bot. The fourth row puts --runs
// before --autoplay, so whether the two belong together can be judged only once all arguments are
// read. "1.5" must be refused, not cut down to 1, and a trailing --runs without a value is an
// error too.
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
                    // Without the bot nobody plays runs by themselves.
                    AutoplayArgsCase{{"--runs", "2"}, false, false, 0}));

}  // namespace
