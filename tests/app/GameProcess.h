#pragma once
// The built executable as a child process: started with its output in files and the stop signals
// at their default action (whatever the test runner has), and waited for with a patience, so a
// game that hangs fails its test instead of holding the suite.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "save/TempDir.h"

extern char** environ;

namespace testing_support {

inline constexpr auto kGamePatience = std::chrono::seconds(30);

/// Starts the executable with `args`, stdout and stderr into files of `out`. `tmpdir`, when
/// given, is the system temporary folder the game sees. −1 when it cannot be started.
inline pid_t StartGame(const std::vector<std::string>& args, const TempDir& out, const std::string& tmpdir = {}) {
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
    sigaddset(&defaults, SIGINT);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e)
        if (tmpdir.empty() || std::strncmp(*e, "TMPDIR=", 7) != 0) environment.emplace_back(*e);
    if (!tmpdir.empty()) environment.push_back("TMPDIR=" + tmpdir);
    std::vector<char*> rawEnvironment;
    for (std::string& e : environment) rawEnvironment.push_back(e.data());
    rawEnvironment.push_back(nullptr);

    pid_t pid = -1;
    if (posix_spawn(&pid, raw[0], &files, &attributes, raw.data(), rawEnvironment.data()) != 0) pid = -1;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&files);
    return pid;
}

/// The wait status once the process has ended; none (and the process killed) past the patience.
inline std::optional<int> WaitForGame(pid_t pid) {
    const auto deadline = std::chrono::steady_clock::now() + kGamePatience;
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) return status;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return std::nullopt;
}

}  // namespace testing_support
