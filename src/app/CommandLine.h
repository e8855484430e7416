#pragma once
// The executable's options. Parsing never exits the process itself: main decides.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/AutoplayProfile.h"

namespace OrvaneRumblow::App {

struct Options {
    bool headless = false;
    std::optional<std::int64_t> frames;  ///< stop after this many frames
    std::uint64_t seed = 1;
    bool seedGiven = false;
    std::string dataDir;       ///< empty: the platform's per-user data folder
    std::string settingsFile;  ///< user settings layered over assets/settings.json
    std::string screenshotFile;  ///< save the last frame as PNG (needs a window)
    bool demo = false;           ///< show the presentation demo scene
    bool gles = false;           ///< draw through an OpenGL ES 3.0 context
    bool trackPreview = false;   ///< fly the race camera down a generated track (--seed picks it)
    int stage = 1;               ///< the stage of a run the track preview builds (--stage)
    /// A bot plays whole runs: it answers dialogs, taps through the tutorial, presses play,
    /// lets the autopilot drive, picks abilities and prints one line per stage and per run.
    bool autoplay = false;
    /// `--autoplay NAME`: who plays the race (AutoplayProfile); plain `--autoplay` is the shipped
    /// planning autopilot.
    AutoplayProfile autoplayProfile = AutoplayProfile::Shipped;
    int runs = 1;  ///< runs the autoplay bot plays before it quits (at least 1)
    /// `--start-stage K`: the bot picks stage K in the menu's stage picker, as a developer would,
    /// and each run is that one stage played with a new car.
    std::optional<int> startStage;
    /// Developers' extras a player never sees: the menu's stage picker, the stats overlay.
    bool debug = false;
};

/// The seed a game starts from. A person who just starts the game gets a fresh one each launch
/// (`fresh`), or every launch would race the same tracks; whatever is scripted (a given seed,
/// autoplay, headless, a frame limit, a screenshot) keeps the default so it replays.
[[nodiscard]] std::uint64_t GameplaySeed(const Options& options, std::uint64_t fresh);

struct ParseResult {
    Options options;
    /// Set when the process should end now with this code (help, version, bad arguments),
    /// after printing `output`.
    std::optional<int> exitCode;
    std::string output;
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);

}  // namespace OrvaneRumblow::App
