#include <gtest/gtest.h>

#include "app/CommandLine.h"

using OrvaneRumblow::App::ParseCommandLine;

namespace {

TEST(CommandLine, ReadsEveryOption) {
    auto r = ParseCommandLine({"--headless", "--frames", "600", "--seed", "42", "--data-dir", "/tmp/x"});
    ASSERT_FALSE(r.exitCode) << r.output;
    EXPECT_TRUE(r.options.headless);
    EXPECT_EQ(r.options.frames, 600);
    EXPECT_EQ(r.options.seed, 42u);
    EXPECT_TRUE(r.options.seedGiven);
    EXPECT_EQ(r.options.dataDir, "/tmp/x");
}

TEST(CommandLine, HelpDocumentsEveryFlagAndExitsZero) {
    auto r = ParseCommandLine({"--help"});
    ASSERT_TRUE(r.exitCode);
    EXPECT_EQ(*r.exitCode, 0);
    for (const char* flag : {"--help", "--version", "--headless", "--frames", "--seed", "--data-dir", "--settings", "--screenshot",
                             "--demo", "--track-preview"})
        EXPECT_NE(r.output.find(flag), std::string::npos) << flag;
}

TEST(CommandLine, BadArgumentsExitNonZeroWithAReason) {
    for (std::vector<std::string> args : {std::vector<std::string>{"--frames", "-3"},
                                          std::vector<std::string>{"--frames", "many"},
                                          std::vector<std::string>{"--no-such-flag"},
                                          std::vector<std::string>{"--settings", "/does/not/exist.json"}}) {
        auto r = ParseCommandLine(args);
        ASSERT_TRUE(r.exitCode) << args[0];
        EXPECT_NE(*r.exitCode, 0);
        EXPECT_FALSE(r.output.empty());
    }
}

}  // namespace
