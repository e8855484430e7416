#pragma once

// Runs a command line to its end and keeps what it printed, line by line: how the executable's
// whole-run tests watch the autoplay bot from outside. Stderr goes to the test's own.

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace testing_support {

struct Played {
    int exitCode = -1;
    std::vector<std::string> lines;
};

inline Played RunCommand(const std::string& command) {
    Played p;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return p;
    std::array<char, 512> buffer{};
    std::string out;
    while (std::fgets(buffer.data(), buffer.size(), pipe)) out += buffer.data();
    const int status = ::pclose(pipe);
    p.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) p.lines.push_back(line);
    return p;
}

}  // namespace testing_support
