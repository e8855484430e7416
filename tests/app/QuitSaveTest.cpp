// The executable, run from the outside and ended the ways a game ends: stopped by a signal, at
// its frame limit, or when the bot has played its runs. Each time it exits cleanly and the player
// file holds the play time up to the end, not only up to the last heartbeat a minute before. A
// signal's stop still tells the caller which signal it was (128 + its number, as a shell does),
// and takes autoplay's scratch data folder away with it.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <regex>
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

/// True once the player file records the session the game has started (its first heartbeat
/// saved it, which needs the splash, the save files and analytics all up).
bool WaitForTheSession(const TempDir& dir, pid_t pid) {
    const auto deadline = Clock::now() + kPatience;
    while (Clock::now() < deadline) {
        const auto player = nlohmann::json::parse(dir.Read("PlayerData"), nullptr, false);
        if (!player.is_discarded() && player.value("TotalSessions", 0) >= 1) return true;
        if (::waitpid(pid, nullptr, WNOHANG) == pid) return false;  // ended by itself
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

struct QuitCase {
    const char* name;
    int signal;  ///< sent once the session has started; 0: the game ends by itself
    std::vector<std::string> args;
};
void PrintTo(const QuitCase& c, std::ostream* os) { *os << c.name; }

class QuitSave : public testing::TestWithParam<QuitCase> {};

TEST_P(QuitSave, TheGameExitsCleanlyAndSavesThePlayTimeToTheEnd) {
    const QuitCase& c = GetParam();
    TempDir data;
    // A player who accepted the terms and saw the tutorial before: the game goes to the menu.
    data.Write("PlayerData", R"({"TermsAndConditionsOk": true, "ControlTutorialShown": 1})");
    std::vector<std::string> args{"--headless", "--data-dir", data.path()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const pid_t pid = StartGame(args, data);
    ASSERT_GT(pid, 0) << "could not start " << RUMBLOW_EXECUTABLE;
    if (c.signal) {
        if (!WaitForTheSession(data, pid)) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            FAIL() << "the game never started its session; log:\n" << data.Read("rumblow.log");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));  // play a little past a heartbeat
        ASSERT_EQ(::kill(pid, c.signal), 0);
    }
    const std::optional<int> status = WaitForGame(pid);
    ASSERT_TRUE(status) << "the game did not end";
    ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << (WIFSIGNALED(*status) ? WTERMSIG(*status) : 0)
                                    << " instead of exiting";
    EXPECT_EQ(WEXITSTATUS(*status), c.signal ? 128 + c.signal : 0) << data.Read("stderr.txt");

    const std::string log = data.Read("rumblow.log");
    if (c.signal) {
        const std::string said = std::string("Stopped by ") + (c.signal == SIGTERM ? "SIGTERM" : "SIGINT");
        EXPECT_NE(log.find(said), std::string::npos) << log;
    }
    std::smatch m;
    ASSERT_TRUE(
        std::regex_search(log, m, std::regex(R"(Quitting after (\d+) frames, ([0-9.]+) s since start)")))
        << log;
    const double played = std::stod(m[2].str());

    const auto player = nlohmann::json::parse(data.Read("PlayerData"), nullptr, false);
    ASSERT_FALSE(player.is_discarded());
    const double saved = player.value("TotalPlayTime", 0.0);
    EXPECT_GT(saved, 0);
    // Each second is counted as it starts, so the total may run up to one second ahead; a save
    // left to the heartbeat would lag by up to a minute.
    EXPECT_LE(saved, played + 1.01);
    EXPECT_GE(saved, played - 2);
    EXPECT_EQ(player.value("TotalSessions", 0), 1);
    EXPECT_EQ(player["DaysRetained"], nlohmann::json::array({0}));
}

INSTANTIATE_TEST_SUITE_P(Ends, QuitSave,
                         testing::Values(QuitCase{"StoppedBySigterm", SIGTERM, {}},
                                         QuitCase{"StoppedBySigint", SIGINT, {}},
                                         // 50 s of play, before the first heartbeat
                                         QuitCase{"AtTheFrameLimit", 0, {"--frames", "3000"}},
                                         QuitCase{"WhenTheBotHasPlayed", 0, {"--autoplay", "--seed", "3"}}),
                         [](const auto& info) { return std::string(info.param.name); });

/// The folders autoplay made for itself under `tmpdir`.
std::vector<std::filesystem::path> AutoplayFolders(const TempDir& tmpdir) {
    std::vector<std::filesystem::path> found;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(tmpdir.path(), ec))
        if (entry.path().filename().string().starts_with("rumblow-autoplay-")) found.push_back(entry.path());
    return found;
}

class AutoplayStopped : public testing::TestWithParam<int> {};

TEST_P(AutoplayStopped, MidRunTheScratchFolderIsRemovedAndTheSignalReported) {
    const int signal = GetParam();
    TempDir tmpdir;  // the system temporary folder as the game sees it
    TempDir out;
    // More runs than the bot can play before the signal comes.
    const std::vector<std::string> args{"--headless", "--autoplay", "--seed", "3", "--runs", "1000"};
    const pid_t pid = StartGame(args, out, tmpdir.path());
    ASSERT_GT(pid, 0) << "could not start " << RUMBLOW_EXECUTABLE;

    // Signalled once the session has begun in the scratch folder, so there is a save to remove.
    bool started = false;
    const auto deadline = Clock::now() + kPatience;
    while (!started && Clock::now() < deadline && ::waitpid(pid, nullptr, WNOHANG) != pid) {
        for (const auto& folder : AutoplayFolders(tmpdir)) {
            std::ifstream in(folder / "PlayerData");
            const auto player = nlohmann::json::parse(in, nullptr, false);
            started = started || (!player.is_discarded() && player.value("TotalSessions", 0) >= 1);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!started) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        FAIL() << "autoplay never started its session; stderr:\n" << out.Read("stderr.txt");
    }
    ASSERT_EQ(::kill(pid, signal), 0);
    const std::optional<int> status = WaitForGame(pid);
    ASSERT_TRUE(status) << "the game did not end";
    ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << (WIFSIGNALED(*status) ? WTERMSIG(*status) : 0)
                                    << " instead of exiting";
    EXPECT_EQ(WEXITSTATUS(*status), 128 + signal) << out.Read("stderr.txt");
    EXPECT_TRUE(AutoplayFolders(tmpdir).empty()) << out.Read("stderr.txt");
}

INSTANTIATE_TEST_SUITE_P(Signals, AutoplayStopped, testing::Values(SIGTERM, SIGINT), [](const auto& info) {
    return std::string(info.param == SIGTERM ? "Sigterm" : "Sigint");
});

// A stop that comes while the game is still starting, before it has a frame loop to end: the
// scratch folder goes all the same, at whatever moment the signal lands. The moments swept cover
// the start up to the first frame on this machine.
TEST(EarlyStop, AStopDuringTheStartLeavesNoScratchFolder) {
    TempDir tmpdir;
    for (int step = 0; step < 150; ++step) {
        const auto after = std::chrono::microseconds(200 * step);
        TempDir out;
        const pid_t pid = StartGame({"--headless", "--autoplay", "--seed", "1"}, out, tmpdir.path());
        ASSERT_GT(pid, 0) << "could not start " << RUMBLOW_EXECUTABLE;
        std::this_thread::sleep_for(after);
        ASSERT_EQ(::kill(pid, SIGTERM), 0);
        const std::optional<int> status = WaitForGame(pid);
        ASSERT_TRUE(status) << "the game did not end";
        // Before main the signal's default action ends the process, which has made nothing yet.
        const bool beforeMain = WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM;
        EXPECT_TRUE(beforeMain || (WIFEXITED(*status) && WEXITSTATUS(*status) == 128 + SIGTERM))
            << "signalled after " << after.count() << " us: " << out.Read("stderr.txt");
        ASSERT_TRUE(AutoplayFolders(tmpdir).empty()) << "signalled after " << after.count() << " us";
    }
}

}  // namespace
