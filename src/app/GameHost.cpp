#include "app/GameHost.h"

#include <cstdio>

#include "content/Scenes.h"
#include "content/track/TrackPreview.h"
#include "platform/present/Demo.h"
#include "platform/present/Presentation.h"
#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/SceneManager.h"
#include "platform/Settings.h"
#include "platform/World.h"
#include "platform/math/Random.h"

namespace OrvaneRumblow::App {

namespace {
constexpr const char* c_demoScene = "Demo";
}

int RunGame(const Options& options) {
    using namespace engine;
    if (!options.dataDir.empty()) Application::SetPersistentDataPath(options.dataDir);
    const std::string& dataDir = Application::persistentDataPath();
    if (!EnsureDirectory(dataDir)) {
        std::fprintf(stderr, "rumblow: cannot create the data folder %s\n", dataDir.c_str());
        return 1;
    }
    Log::Configure(dataDir + "/rumblow.log");
    if (!Settings::Load(Application::assetsPath() + "/settings.json", options.settingsFile)) {
        Log::Warning("Some settings could not be read; defaults are used for them");
    }
    Random::InitState(options.seed);
    Application::SetTargetFrameRate(60);

    World world;
    PresentationConfig config;
    config.headless = options.headless;
    config.targetFrameRate = Application::targetFrameRate();
    // The world owns the presentation so it outlives every component that draws or plays sound.
    auto& presentation =
        static_cast<Presentation&>(world.AdoptSystem(Presentation::Create(config)));
    if (!options.headless && presentation.headless()) {
        Log::Info("No display could be opened; running headless");
    }
    if (!options.screenshotFile.empty() && presentation.headless()) {
        Log::Error("--screenshot needs a window; there is none in a headless run");
        return 2;
    }

    Content::RegisterScenes();
    SceneManager::RegisterScene(c_demoScene, BuildPresentationDemo);
    SceneManager::LoadScene(Content::c_bootstrapScene);
    // Viewers load beside the first scene, so its managers still start up as in a real run.
    auto showBeside = [](const char* name) {
        if (Scene* s = SceneManager::LoadScene(name, LoadSceneMode::Additive)) SceneManager::SetActiveScene(*s);
    };
    if (options.demo) showBeside(c_demoScene);
    if (options.trackPreview) {
        Content::RegisterTrackPreviewScene(options.seed);
        showBeside(Content::c_trackPreviewScene);
    }

    std::int64_t frame = 0;
    while (!Application::quitRequested() && (!options.frames || frame < *options.frames) &&
           presentation.PumpEvents()) {
        world.Frame(presentation.NextFrameDelta());
        ++frame;
    }
    if (!options.screenshotFile.empty() && !presentation.SaveScreenshot(options.screenshotFile)) return 1;
    return Application::exitCode();
}

}  // namespace OrvaneRumblow::App
