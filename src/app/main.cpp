// rumblow: the game's executable.

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameHost.h"
#include "platform/Log.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const auto parsed = OrvaneRumblow::App::ParseCommandLine(args);
    // A set exit code ends the process before any game starts: with 0 the parser's text goes to
    // stdout, otherwise to stderr, so piped output stays free of error messages.
    if (parsed.exitCode) {
        std::fputs(parsed.output.c_str(), *parsed.exitCode == 0 ? stdout : stderr);
        return *parsed.exitCode;
    }
    try {
        return OrvaneRumblow::App::RunGame(parsed.options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "rumblow: fatal error: %s\n", e.what());
        return 1;
    }
}
