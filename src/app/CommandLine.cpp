/*
 * Turns the argument list into an Options value and, when the process should end instead, an exit
 * code with the text to print. Each option is bound to a field of the result being built, so
 * parsing fills it in place, while whole numbers first pass through a validator that rewrites them
 * in plain form. What depends on an option's mere presence is set after a successful parse.
 * GameplaySeed works on finished Options and picks between the parsed seed and a fresh one.
 */
#include "app/CommandLine.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cstdint>
#include <limits>
#include <sstream>

#include "platform/Application.h"

namespace OrvaneRumblow::App {

namespace {

/// Takes a whole number in [low, high] written in plain decimal digits ('-' only where the range
/// allows negatives) and rewrites it in canonical form. CLI11 would otherwise read "-1" as the
/// largest unsigned value, "010" as octal and an overflowing number as the largest value, each a
/// different run than the one asked for, without a word.
template <typename T>
CLI::Validator WholeNumber(T low, T high) {
    // Captured by value below, because the validator runs long after this call has returned.
    const std::string range = "from " + std::to_string(low) + " to " + std::to_string(high);
    return CLI::Validator(
        [low, high, range](std::string& text) -> std::string {
            T value{};
            const char* end = text.data() + text.size();
            // from_chars skips no blanks, takes no '+' and stops at the first character that does
            // not fit, so "12x" leaves stop short of end. A '-' fails for unsigned types, and a
            // number too big for T comes back as an error rather than clamped.
            const auto [stop, error] = std::from_chars(text.data(), end, value);
            if (text.empty() || error != std::errc{} || stop != end || value < low || value > high)
                return "expected a whole number " + range + ", got \"" + text + "\"";
            // "010" parses as 10 and goes on as "10". This reaches CLI11's own conversion only
            // because the options attach the validator with transform(), which may change the
            // text; check() may not.
            text = std::to_string(value);
            return {};
        },
        "[" + std::to_string(low) + " - " + std::to_string(high) + "]");
}

}  // namespace

// Expects the arguments without the program's name. When exitCode is set, the options may be only
// partly filled and should not be used.
ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    ParseResult result;
    Options& o = result.options;
    CLI::App cli{"Rumblow: car-combat runs on randomly generated tracks.", "rumblow"};
    cli.set_version_flag("--version", "rumblow " + engine::Application::version());
    cli.add_flag("--headless", o.headless,
                 "Run without a window, audio or real-time pacing: the clock advances a fixed 1/60 s per frame");
    // The field is optional, so leaving the option out means no limit, while 0 is a real limit
    // that ends the frame loop before its first frame.
    cli.add_option("--frames", o.frames, "Stop after N frames")
        ->transform(WholeNumber<std::int64_t>(0, std::numeric_limits<std::int32_t>::max()));
    cli.add_option("--seed", o.seed, "Seed of all gameplay randomness (the same seed replays a run; without it a player gets a new one each launch, logged, and scripted runs use 1)")
        ->transform(WholeNumber<std::uint64_t>(0, std::numeric_limits<std::uint64_t>::max()));
    cli.add_option("--data-dir", o.dataDir,
                   "Folder for save files, caches and logs (default: $XDG_DATA_HOME/rumblow)");
    cli.add_option("--settings", o.settingsFile, "Settings file layered over the shipped assets/settings.json")
        ->check(CLI::ExistingFile);
    cli.add_option("--screenshot", o.screenshotFile, "Save the last rendered frame as PNG (in a window)");
    cli.add_flag("--debug", o.debug,
                 "Developers' extras: the menu's stage picker and the race's stats overlay");
    cli.add_flag("--demo", o.demo, "Show the rendering and interface demo scene");
    cli.add_flag("--gles", o.gles,
                 "Draw through an OpenGL ES 3.0 context, as a phone does (also the setting graphics_api: \"gles\")");
    cli.add_flag("--track-preview", o.trackPreview,
                 "Developers' viewer: the race camera flies down a generated track (use --seed to pick it)");
    cli.add_option("--stage", o.stage,
                   "The stage of a run (1 first) whose road and look the track preview builds (default 1)")
        ->transform(WholeNumber<int>(1, 99))
        ->needs("--track-preview");
    // Taken as text first and turned into an AutoplayProfile after the parse.
    std::string driver;
    // The name may be left out, as expected(0, 1) allows. The pointer is kept so that --runs and
    // --start-stage can be refused without this option.
    CLI::Option* autoplay =
        cli.add_option("--autoplay", driver,
                       "A bot plays whole runs by itself and prints one line per stage and per run; the exit code "
                       "is non-zero if anything logged an error. Saves go to a fresh temporary folder unless "
                       "--data-dir is given. \"--autoplay human\" gives the bot only what a person has: the "
                       "road the camera shows, the player's steering stick and a reaction time; \"nofire\" "
                       "drives as the bot does but never shoots nor fires a power-up; \"idle\" leaves the "
                       "phone alone in the race (the menus and popups are still answered)")
            ->expected(0, 1)
            ->check(CLI::IsMember({"bot", "shipped", "human", "nofire", "idle"}));
    cli.add_option("--runs", o.runs, "Runs the autoplay bot plays before it quits (default 1)")
        ->transform(WholeNumber<int>(1, std::numeric_limits<int>::max()))
        // Only the bot plays runs by itself; a person ignoring --runs would be puzzled.
        ->needs(autoplay);
    cli.add_option("--start-stage", o.startStage,
                   "The autoplay bot picks stage K in the menu's stage picker and each run is that one stage, "
                   "played with a new car (1 is the first stage)")
        ->transform(WholeNumber<int>(1, 99))
        ->needs(autoplay);

    // Every refusal is one line that names the option at fault and what was wrong with it.
    cli.failure_message(
        [](const CLI::App*, const CLI::Error& e) { return "rumblow: " + std::string(e.what()) + "\n"; });

    // CLI11's vector overload takes the arguments last first: {"--seed", "7"} must be handed over
    // as {"7", "--seed"}.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        cli.parse(reversed);
        // The value cannot tell whether the option was given, since "--seed 1" equals the default,
        // so the occurrences are counted.
        result.options.seedGiven = cli.count("--seed") > 0;
        result.options.autoplay = cli.count("--autoplay") > 0;
        result.options.autoplayProfile = ParseProfile(driver).value_or(AutoplayProfile::Shipped);
    } catch (const CLI::ParseError& e) {
        // Help and version requests arrive here too, as exceptions with exit code 0. Despite its
        // name, exit() only writes the text to the given streams and returns the code.
        std::ostringstream out, err;
        result.exitCode = cli.exit(e, out, err);
        result.output = out.str() + err.str();
    }
    return result;
}

// RunGame calls this after it may have switched autoplay on for want of a window, so such a game
// also counts as scripted.
std::uint64_t GameplaySeed(const Options& options, std::uint64_t fresh) {
    const bool scripted = options.seedGiven || options.autoplay || options.headless || options.frames ||
                          !options.screenshotFile.empty() || options.trackPreview || options.demo;
    // With --headless alone the seed is 1; with --gles alone it is the fresh one. A frame limit
    // counts by being present, so "--frames 0" is scripted too.
    return scripted ? options.seed : fresh;
}

}  // namespace OrvaneRumblow::App
