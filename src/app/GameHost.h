#pragma once
// Sets the process up from the options, runs the frame loop, and tears down.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/Autoplay.h"
#include "app/CommandLine.h"

namespace OrvaneRumblow::App {

/// What a caller inside the process (a benchmark, a balancing tool) learns from a game.
struct GameObserver {
    /// Receives the autoplay report lines in place of stdout.
    std::function<void(const std::string&)> printLine;
    /// Called after every frame with the autoplay stage's race timer (nothing between stages).
    std::function<void(std::optional<float> stageTimer)> frameDone;
    // Filled when the game ends.
    std::int64_t frames = 0;
    double simulatedSeconds = 0;  ///< unscaled game time that passed
    std::vector<AutoplayStage> stages;
    std::vector<AutoplayRun> runs;
    bool autoplayFinished = false;  ///< the bot played every run it was asked for
};

/// The notice a player sees once at start when the data folder cannot be written.
inline constexpr const char* c_readOnlyTitle = "Progress will not be saved";
inline constexpr const char* c_readOnlyMessage =
    "The game cannot write to its data folder ({}). You can play, but nothing you do will be saved.";
inline constexpr const char* c_readOnlyButton = "OK";

/// Returns the process exit code: 0 after a clean run, non-zero when the game could not start
/// or asked to quit with an error. With autoplay, also non-zero when anything logged an error.
/// Ended by SIGINT or SIGTERM (after the same clean quit), 128 + the signal's number: 130 or 143.
int RunGame(const Options& options, GameObserver* observer = nullptr);

}  // namespace OrvaneRumblow::App
