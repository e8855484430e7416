/*
 * Keeps the process-wide settings and the quit and pause flags in one AppState that the static
 * methods read and write. Paths are worked out on first read and then cached, so a setter called
 * later does not reach code that has already used the old path. Quit only records a request and an
 * exit code; the quitting event is raised separately by NotifyQuitting.
 */
#include "platform/Application.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "platform/Log.h"
#include "platform/StaticState.h"

#ifndef RUMBLOW_VERSION
#define RUMBLOW_VERSION "0.0.0"
#endif

namespace engine {

namespace {
struct AppState {
    std::string dataPath;
    std::string assetsPath;
    bool development = false;
    int targetFrameRate = -1;
    bool quit = false;
    bool quittingRaised = false;
    bool paused = false;
    int exitCode = 0;
    std::function<bool(const std::string&)> urlOpener;
};
// Built on the first call, so static initialisers in other files can use it in any order.
AppState& State() {
    static AppState s;
    return s;
}
// Paths and the development flag are left out, so they survive a reset.
const StaticReset g_resetApp{[] {
    auto& s = State();
    s.quit = false;
    s.quittingRaised = false;
    s.paused = false;
    s.exitCode = 0;
    s.targetFrameRate = -1;
    s.urlOpener = nullptr;
}};

std::string DefaultDataPath() {
    // A variable that is set but empty counts as unset; otherwise the folder would land at
    // "/rumblow".
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/rumblow";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/rumblow";
    return "rumblow-data";
}
}  // namespace

bool EnsureDirectory(const std::string& path) {
    // Each missing folder is made 0700 whatever the umask: it holds saves and logs, nobody
    // else's business. Folders that already exist keep the mode their owner gave them.
    if (path.empty()) return false;
    // For "/a/b" the parts are "/a" and then "/a/b". Searching from index 1 skips the leading
    // slash, which would give an empty part and make back() undefined.
    for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        const std::string part = path.substr(0, end);
        if (part.back() != '/' && ::mkdir(part.c_str(), 0700) == 0) ::chmod(part.c_str(), 0700);
        if (end == std::string::npos) break;
    }
    // Failures of mkdir are ignored above, since a folder that already exists is one of them; this
    // check alone decides the result. Passing ec makes an error return false instead of throwing.
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

const std::string& Application::persistentDataPath() {
    auto& s = State();
    if (s.dataPath.empty()) s.dataPath = DefaultDataPath();
    return s.dataPath;
}

void Application::SetPersistentDataPath(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    State().dataPath = std::move(path);
}

const std::string& Application::assetsPath() {
    auto& s = State();
    if (s.assetsPath.empty()) {
        if (const char* env = std::getenv("RUMBLOW_ASSETS"); env && *env)
            s.assetsPath = env;
        else
            s.assetsPath = RUMBLOW_ASSETS_DIR;
    }
    return s.assetsPath;
}

void Application::SetAssetsPath(std::string path) { State().assetsPath = std::move(path); }

const std::string& Application::version() {
    static const std::string v = RUMBLOW_VERSION;
    return v;
}

const std::string& Application::identifier() {
    static const std::string id = "com.orvane.rumblow";
    return id;
}

bool Application::isDevelopmentBuild() { return State().development; }
void Application::SetDevelopmentBuild(bool value) { State().development = value; }
int Application::targetFrameRate() { return State().targetFrameRate; }
void Application::SetTargetFrameRate(int fps) { State().targetFrameRate = fps; }

bool Application::OpenURL(const std::string& url) {
    // rfind from position 0 can match only at the start, and the match is case-sensitive.
    const bool web = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
    if (!web) {
        Log::Warning("Application.OpenURL: refusing to open '{}' (only http and https addresses)", url);
        return false;
    }
    if (auto& opener = State().urlOpener) return opener(url);
    Log::Info("Application.OpenURL: {}", url);
    return false;
}

void Application::SetUrlOpener(std::function<bool(const std::string&)> opener) {
    State().urlOpener = std::move(opener);
}

void Application::Quit(int exitCode) {
    State().quit = true;
    State().exitCode = exitCode;
}
bool Application::quitRequested() { return State().quit; }

void Application::NotifyPaused(bool paused) {
    if (State().paused == paused) return;
    // Stored before raising, so handlers that ask paused() see the new value.
    State().paused = paused;
    pauseChanged.Invoke(paused);
}
bool Application::paused() { return State().paused; }
int Application::exitCode() { return State().exitCode; }

void Application::NotifyQuitting() {
    if (State().quittingRaised) return;
    // Set first, so a handler that calls NotifyQuitting again does not raise the event twice.
    State().quittingRaised = true;
    quitting.Invoke();
}

}  // namespace engine
