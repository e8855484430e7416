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

#include "save/TempDir.h"

extern char** environ;

namespace {

using testing_support::TempDir;
using Clock = std::chrono::steady_clock;

constexpr auto kPatience = std::chrono::seconds(30);

/// Starts the executable on `data`, its stdout and stderr into files of `out`.
pid_t Start(const std::vector<std::string>& args, const TempDir& out) {
    std::vector<std::string> argv{RUMBLOW_EXECUTABLE};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> raw;
    for (std::string& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, out.File("stdout.txt").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, out.File("stderr.txt").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGTERM);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    pid_t pid = -1;
    if (posix_spawn(&pid, raw[0], &files, &attributes, raw.data(), environ) != 0) pid = -1;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&files);
    return pid;
}

/// The wait status once the process has ended; none (and the process killed) past the patience.
std::optional<int> WaitFor(pid_t pid) {
    const auto deadline = Clock::now() + kPatience;
    while (Clock::now() < deadline) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) return status;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return std::nullopt;
}

int Sessions(const TempDir& data) {
    const auto player = nlohmann::json::parse(data.Read("PlayerData"), nullptr, false);
    return player.is_discarded() ? -1 : player.value("TotalSessions", 0);
}

TEST(SecondInstance, IsRefusedAndTheFirstKeepsItsSaves) {
    TempDir data, firstOut, secondOut;
    data.Write("PlayerData", R"({"TermsAndConditionsOk": true, "ControlTutorialShown": 1})");
    const pid_t first = Start({"--headless", "--data-dir", data.path()}, firstOut);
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
        WaitFor(Start({"--headless", "--frames", "120", "--data-dir", data.path()}, secondOut));
    ASSERT_TRUE(second) << "the second game did not end";
    EXPECT_TRUE(WIFEXITED(*second) && WEXITSTATUS(*second) != 0)
        << "the second game played on the same folder";
    const std::string said = secondOut.Read("stderr.txt");
    EXPECT_NE(said.find("another instance"), std::string::npos) << said;
    EXPECT_EQ(said.find('\n'), said.size() - 1) << "one line: " << said;
    // The first game's log is its own still (a second game would have started it afresh).
    EXPECT_EQ(data.Read("rumblow.log").substr(0, firstLog.size()), firstLog);

    ASSERT_EQ(::kill(first, SIGTERM), 0);
    const std::optional<int> status = WaitFor(first);
    ASSERT_TRUE(status) << "the first game did not end";
    // Stopped by SIGTERM after a clean quit: 128 + 15.
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 143) << firstOut.Read("stderr.txt");
    // One game played on this folder, so one session is counted.
    EXPECT_EQ(Sessions(data), 1) << data.Read("PlayerData");
}

}  // namespace
