#include "app/GameHost.h"

#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <system_error>

#include "app/Autoplay.h"
#include "content/Scenes.h"
#include "content/scenes/FlowScenes.h"
#include "content/track/TrackPreview.h"
#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/SceneManager.h"
#include "platform/Settings.h"
#include "platform/StopSignals.h"
#include "platform/World.h"
#include "platform/analytics/FacebookSdk.h"
#include "platform/analytics/FirebaseAnalytics.h"
#include "platform/analytics/KilnAnalytics.h"
#include "platform/math/Random.h"
#include "platform/present/Demo.h"
#include "platform/present/Presentation.h"
#include "platform/storage/PrivateFiles.h"
#include "platform/ui/AlertDialog.h"
#include "records/PhysicsLayers.h"

namespace OrvaneRumblow::App {

namespace {
constexpr const char* c_demoScene = "Demo";
/// The race reads this to put the player's car on autopilot.
constexpr const char* c_autopilotSetting = "race.autopilot";
/// The autopilot reads this: "human" gives it only what a person has.
constexpr const char* c_autopilotDriverSetting = "race.autopilot.driver";

/// A fresh folder of its own under the system's temporary folder (made with mkdtemp, so no
/// other process can have it or have planted a link there). Removed again unless kept.
class TemporaryFolder {
public:
    static std::unique_ptr<TemporaryFolder> Make(const std::string& prefix) {
        std::error_code ec;
        const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
        std::string pattern = ((ec ? std::filesystem::path("/tmp") : base) / (prefix + "XXXXXX")).string();
        if (!::mkdtemp(pattern.data())) return nullptr;
        return std::unique_ptr<TemporaryFolder>(new TemporaryFolder(pattern));
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    ~TemporaryFolder() {
        if (_keep) return;
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    [[nodiscard]] const std::string& path() const { return _path; }
    void Keep() { _keep = true; }

private:
    explicit TemporaryFolder(std::string path) : _path(std::move(path)) {}
    std::string _path;
    bool _keep = false;
};

/// Where the game keeps its files for this process: the folder it was given, the platform's
/// per-user folder, or for autoplay without one a scratch folder (made here) so a person's
/// saves stay untouched. Empty when no folder could be had (said on stderr).
std::string ChooseDataFolder(const Options& options, std::unique_ptr<TemporaryFolder>& scratch) {
    using engine::Application;
    if (!options.dataDir.empty()) {
        Application::SetPersistentDataPath(options.dataDir);
    } else if (options.autoplay) {
        scratch = TemporaryFolder::Make("rumblow-autoplay-");
        if (!scratch) {
            std::fprintf(stderr, "rumblow: cannot make a temporary data folder for autoplay\n");
            return {};
        }
        Application::SetPersistentDataPath(scratch->path());
    }
    const std::string& dataDir = Application::persistentDataPath();
    if (!engine::EnsureDirectory(dataDir)) {
        std::fprintf(stderr, "rumblow: cannot create the data folder %s\n", dataDir.c_str());
        return {};
    }
    return dataDir;
}

// The window's graphics API must be known before the window exists, ahead of the settings load
// that the rest of the game waits for (which reports a file it could not read): the shipped and
// the user's settings are read here for this one value.
bool UseGles(const Options& options) {
    using engine::Application;
    using engine::Settings;
    if (options.gles) return true;
    Settings::Load(Application::assetsPath() + "/settings.json", options.settingsFile);
    const std::string api = Settings::GetString("graphics_api", "opengl");
    if (api == "gles") return true;
    if (api != "opengl") engine::Log::Warning("Unknown graphics_api \"{}\" in the settings; drawing with OpenGL", api);
    return false;
}

void ShowReadOnlyNotice(const std::string& dataDir, const std::string& why) {
    engine::Log::Warning(
        "The data folder {} cannot be written ({}); the game plays on, but progress is not saved", dataDir,
        why);
    engine::AlertDialog::Show(c_readOnlyTitle, fmt::format(c_readOnlyMessage, dataDir), {c_readOnlyButton},
                              nullptr);
}

/// Plays the world until it quits (or the frame limit, or the window closes, or a stop signal,
/// which goes into `stopSignal`). Returns the exit code so far.
int Play(engine::World& world, engine::Presentation& presentation, const Options& options,
         GameObserver* observer, int& stopSignal) {
    using namespace engine;
    if (!options.screenshotFile.empty() && presentation.headless()) {
        Log::Error("--screenshot needs a window; there is none in a headless run");
        return 2;
    }

    Content::RegisterScenes();
    SceneManager::RegisterScene(c_demoScene, BuildPresentationDemo);
    // The bot exists before the first scene, so it answers the first dialog and sees every screen.
    Ref<AutoplayBot> bot;
    if (options.autoplay) {
        bot = GameObject::Create("AutoplayBot")->AddComponent<AutoplayBot>();
        bot->runs = options.runs;
        bot->profile = options.autoplayProfile;
        bot->startStage = options.startStage;
        if (observer && observer->printLine) bot->printLine = observer->printLine;
    }
    // The game starts at the splash screen. Viewers start from the managers alone and load beside
    // them, so the managers come up as in a real run but no screen of the game takes over.
    const bool viewer = options.demo || options.trackPreview;
    SceneManager::LoadScene(viewer ? Content::c_bootstrapScene : Content::c_splashScene);
    auto showBeside = [](const char* name) {
        if (Scene* s = SceneManager::LoadScene(name, LoadSceneMode::Additive))
            SceneManager::SetActiveScene(*s);
    };
    if (options.demo) showBeside(c_demoScene);
    if (options.trackPreview) {
        Content::TrackPreviewOptions preview;
        preview.seed = options.seed;
        preview.stage = options.stage;
        Content::RegisterTrackPreviewScene(preview);
        showBeside(Content::c_trackPreviewScene);
    }

    std::int64_t frame = 0;
    while (!Application::quitRequested() && !StopSignals::Received() &&
           (!options.frames || frame < *options.frames) && presentation.PumpEvents()) {
        world.Frame(presentation.NextFrameDelta());
        // Headless time is virtual, so local outside work (a service's start-up check, reading the
        // remote-config cache) counts as done within the frame that started it: its answer then
        // lands on the same frame in every run of a seed instead of whenever the worker thread
        // happens to finish. A network exchange is never waited for here: a silent server would
        // hold the frame loop, and with it the remote settings' fall-back, for its whole time-out.
        if (presentation.headless()) world.workers().JoinLocal();
        ++frame;
        if (observer && observer->frameDone) {
            const AutoplayBot* b = bot.Get();
            observer->frameDone(b ? b->stageTimer() : std::nullopt);
        }
    }
    stopSignal = StopSignals::Received();
    if (stopSignal) Log::Info("Stopped by {}", StopSignals::Name(stopSignal));
    Log::Info("Quitting after {} frames, {:.2f} s since start", frame, world.time().realtimeSinceStartup);
    Application::NotifyQuitting();
    if (AutoplayBot* b = bot.Get(); b && !b->done())
        std::fprintf(stderr,
                     "rumblow: autoplay stopped after %zu of %d runs (frame limit reached, window closed or "
                     "stop signal)\n",
                     b->runResults().size(), options.runs);
    if (observer) {
        observer->frames = frame;
        observer->simulatedSeconds = world.time().unscaledTime;
        if (AutoplayBot* b = bot.Get()) {
            observer->stages = b->stages();
            observer->runs = b->runResults();
            observer->autoplayFinished =
                b->done() && static_cast<int>(b->runResults().size()) >= options.runs;
        }
    }
    int code = Application::exitCode();
    if (!options.screenshotFile.empty() && !presentation.SaveScreenshot(options.screenshotFile)) code = 1;
    // What a shell or a service manager reads as "ended by that signal"; that the quit was clean
    // is in the log.
    if (stopSignal) code = 128 + stopSignal;
    return code;
}

}  // namespace

int RunGame(const Options& requested, GameObserver* observer) {
    using namespace engine;
    Options options = requested;
    // First of all, before any folder exists that a stop would strand: a stop request from outside
    // ends the game like any other quit, so it saves on the way out and autoplay's scratch folder
    // goes, also when the request comes before the frame loop has begun. The window's library
    // leaves handlers that are already there in place.
    const StopSignals stopSignals;
    // Until the data folder is known the log has only the console.
    Log::Configure("");
    Log::ResetErrorCount();
    // Project settings, in force before anything is built.
    RegisterPhysicsLayers();
    // Declared before the world: the world's teardown still writes into the folder.
    std::unique_ptr<TemporaryFolder> scratch;
    // Held until the process ends, past the world's last save: one game per data folder.
    std::unique_ptr<storage::FolderLock> folderLock;
    std::string dataDir;
    int code = 0;
    int stopSignal = 0;
    {
        World world;
        Application::SetTargetFrameRate(60);
        Application::SetDevelopmentBuild(options.debug);
        PresentationConfig config;
        config.headless = options.headless;
        config.targetFrameRate = Application::targetFrameRate();
        // Nobody watches headless autoplay, nor a game that found no display and plays itself.
        config.drawHeadless = options.headless && !options.autoplay;
        config.gles = UseGles(options);
        // The world owns the presentation so it outlives every component that draws or plays sound.
        // Why a window could not be made is said once, below, in the player's terms.
        if (!options.headless) Log::SetConsoleLevel(LogLevel::Warning);
        auto& presentation = static_cast<Presentation&>(world.AdoptSystem(Presentation::Create(config)));
        Log::SetConsoleLevel(LogLevel::Info);
        const bool viewer = options.demo || options.trackPreview || !options.screenshotFile.empty();
        const bool noWindow = !options.headless && presentation.headless();
        if (noWindow && !options.autoplay && !viewer) {
            // With no display nobody can answer the terms or steer: rather than wait for ever,
            // the game plays itself, as --headless --autoplay would.
            std::fprintf(stderr,
                         "rumblow: no window could be opened (%s); playing headless autoplay instead\n",
                         presentation.noWindowReason().c_str());
            options.autoplay = true;
        } else if (noWindow) {
            std::fprintf(stderr, "rumblow: no window could be opened (%s)\n",
                         presentation.noWindowReason().c_str());
        }

        dataDir = ChooseDataFolder(options, scratch);
        if (dataDir.empty()) return 1;
        // Before anything in the folder is touched, the log included: a second game on the same
        // saves would write over the first one's, so it does not start at all.
        std::string lockError;
        folderLock = storage::FolderLock::Take(dataDir, lockError);
        // A folder the game cannot write to still lets it play, without saving: the player is
        // told once, on screen and in the log, rather than finding the progress gone later. There
        // the lock file may not even be made, and no game can spoil another's saves.
        std::string readOnlyWhy;
        const bool writable = storage::FolderWritable(dataDir, readOnlyWhy);
        if (!folderLock && writable) {
            std::fprintf(stderr, "rumblow: %s\n", lockError.c_str());
            return 1;
        }
        const int stale = writable ? storage::ClearStaleTemporaries(dataDir) : 0;
        Log::Configure(dataDir + "/rumblow.log");
        if (!writable) ShowReadOnlyNotice(dataDir, readOnlyWhy);
        if (stale > 0)
            Log::Info("Removed {} temporary file{} left by an interrupted save", stale,
                      stale == 1 ? "" : "s");
        // The report lines are the console's business in autoplay; the whole log is in the file.
        if (options.autoplay) Log::SetConsoleLevel(LogLevel::Warning);
        if (!Settings::Load(Application::assetsPath() + "/settings.json", options.settingsFile)) {
            Log::Warning("Some settings could not be read; defaults are used for them");
        }
        if (options.autoplay) {
            const AutoplayProfile profile = options.autoplayProfile;
            Settings::Set(c_autopilotSetting, UsesAutopilot(profile) ? "true" : "false");
            Settings::Set(c_autopilotDriverSetting, profile == AutoplayProfile::Human ? "human" : "planner");
            // The bot picks its start stage where a developer does, so the menu shows the picker.
            if (options.startStage) Settings::Set(Content::c_stagePickerSetting, "true");
        }
        std::random_device entropy;
        const std::uint64_t seed = GameplaySeed(options, (std::uint64_t{entropy()} << 32) ^ entropy());
        // In the log, so a run a player reports can be replayed with --seed.
        Log::Info("Gameplay seed {}", seed);
        Random::InitState(seed);
        if (noWindow)
            Log::Info("No window could be opened ({}); running headless", presentation.noWindowReason());

        code = Play(world, presentation, options, observer, stopSignal);
    }
    // The analytics files are written by threads of their own; what the world's teardown
    // reported must be on disk before the folder is judged or removed.
    analytics::kiln::KilnAnalytics::Flush();
    analytics::firebase::FirebaseAnalytics::Flush();
    analytics::facebook::FB::Flush();
    if (options.autoplay) {
        const int errors = Log::ErrorCount();
        if (errors > 0) {
            std::fprintf(stderr, "rumblow: %d error%s logged during autoplay (see %s/rumblow.log)\n", errors,
                         errors == 1 ? "" : "s", dataDir.c_str());
            if (code == 0) code = 1;
        }
        // Keep the scratch folder's log when something went wrong, so there is something to read.
        // Being asked to stop is not going wrong: the folder goes unless errors were logged.
        if (scratch && code != 0 && (!stopSignal || errors > 0)) {
            scratch->Keep();
            std::fprintf(stderr, "rumblow: the autoplay data folder is kept: %s\n", scratch->path().c_str());
        }
    }
    return code;
}

}  // namespace OrvaneRumblow::App
