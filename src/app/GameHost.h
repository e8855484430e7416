#pragma once
// Sets the process up from the options, runs the frame loop, and tears down.

#include "app/CommandLine.h"

namespace OrvaneRumblow::App {

/// Returns the process exit code: 0 after a clean run, non-zero when the game could not start
/// or asked to quit with an error.
int RunGame(const Options& options);

}  // namespace OrvaneRumblow::App
