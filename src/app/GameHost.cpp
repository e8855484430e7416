#include "app/GameHost.h"

#include <cstdio>

#include "content/Scenes.h"
#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/SceneManager.h"
#include "platform/Settings.h"
#include "platform/World.h"
#include "platform/math/Random.h"

namespace OrvaneRumblow::App {

namespace {
constexpr float c_headlessFrameSeconds = 1.0f / 60.0f;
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
    Content::RegisterScenes();
    SceneManager::LoadScene(Content::c_bootstrapScene);

    if (!options.headless) {
        Log::Info("No window back end in this build; running headless");
    }
    std::int64_t frame = 0;
    while (!Application::quitRequested() && (!options.frames || frame < *options.frames)) {
        world.Frame(c_headlessFrameSeconds);
        ++frame;
    }
    return Application::exitCode();
}

}  // namespace OrvaneRumblow::App
