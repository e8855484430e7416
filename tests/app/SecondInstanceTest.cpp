// Two copies of the executable on one data folder: the second says so in one line and exits
// non-zero, and the first plays on and saves as if it were alone.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "GameProcess.h"
#include "save/TempDir.h"

namespace {

using testing_support::TempDir;
using testing_support::StartGame;
using testing_support::WaitForGame;
using Clock = std::chrono::steady_clock;

constexpr auto kPatience = testing_support::kGamePatience;

int Sessions(const TempDir& data) {
    const auto player = nlohmann::json::parse(data.Read("PlayerData"), nullptr, false);
    return player.is_discarded() ? -1 : player.value("TotalSessions", 0);
}

TEST(SecondInstance, IsRefusedAndTheFirstKeepsItsSaves) {
    TempDir data, firstOut, secondOut;
    data.Write("PlayerData", R"({"TermsAndConditionsOk": true, "ControlTutorialShown": 1})");
    const pid_t first = StartGame({"--headless", "--data-dir", data.path()}, firstOut);
    ASSERT_GT(first, 0) << "could not start " << RUMBLOW_EXECUTABLE;
    // The first game's session is on disk once its first heartbeat has saved it.
    const auto deadline = Clock::now() + kPatience;
    while (Sessions(data) < 1 && Clock::now() < deadline && ::waitpid(first, nullptr, WNOHANG) == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (Sessions(data) < 1) {
        ::kill(first, SIGKILL);
        ::waitpid(first, nullptr, 0);
        FAIL() << "the first game never started its session; log:\n" << data.Read("rumblow.log");
    }
    const std::string firstLog = data.Read("rumblow.log");

    const std::optional<int> second =
        WaitForGame(StartGame({"--headless", "--frames", "120", "--data-dir", data.path()}, secondOut));
    ASSERT_TRUE(second) << "the second game did not end";
    EXPECT_TRUE(WIFEXITED(*second) && WEXITSTATUS(*second) != 0)
        << "the second game played on the same folder";
    const std::string said = secondOut.Read("stderr.txt");
    EXPECT_NE(said.find("another instance"), std::string::npos) << said;
    EXPECT_EQ(said.find('\n'), said.size() - 1) << "one line: " << said;
    // The first game's log is its own still (a second game would have started it afresh).
    EXPECT_EQ(data.Read("rumblow.log").substr(0, firstLog.size()), firstLog);

    ASSERT_EQ(::kill(first, SIGTERM), 0);
    const std::optional<int> status = WaitForGame(first);
    ASSERT_TRUE(status) << "the first game did not end";
    // Stopped by SIGTERM after a clean quit: 128 + 15.
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 143) << firstOut.Read("stderr.txt");
    // One game played on this folder, so one session is counted.
    EXPECT_EQ(Sessions(data), 1) << data.Read("PlayerData");
}

}  // namespace
