#pragma once
// App services: where the app may keep its files, who it is, and a few platform actions.
// Values are set once at start-up by the app (from the command line and settings) and read by
// everything else.

#include <functional>
#include <string>

#include "platform/Event.h"

namespace engine {

class Application {
public:
    /// The app's private storage folder (saves, caches, logs), without a trailing slash.
    /// Defaults to $XDG_DATA_HOME/rumblow (or ~/.local/share/rumblow); created on first use.
    static const std::string& persistentDataPath();
    static void SetPersistentDataPath(std::string path);
    /// Folder of the shipped data files (assets/).
    static const std::string& assetsPath();
    static void SetAssetsPath(std::string path);

    static const std::string& version();
    static const std::string& identifier();
    static bool isDevelopmentBuild();
    static void SetDevelopmentBuild(bool value);

    /// Frames per second the windowed loop aims for (0 or less: as fast as vsync allows).
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);

    /// Opens a web page in the user's browser. Only http and https addresses are opened; the
    /// address goes to the platform as one argument, never through a shell.
    static bool OpenURL(const std::string& url);
    /// Replaces how URLs are opened (the window layer uses SDL; tests record the calls).
    static void SetUrlOpener(std::function<bool(const std::string&)> opener);

    /// Asks the app to end after the current frame.
    static void Quit(int exitCode = 0);
    [[nodiscard]] static bool quitRequested();
    [[nodiscard]] static int exitCode();

    /// Raised once when the app is about to end, however it ends (Quit(), the window closed, a
    /// stop signal, a frame limit): after the last frame, while every object still exists. What
    /// must outlive the process is saved here.
    static inline StaticEvent<> quitting;
    /// Raises `quitting` unless it was raised already; the app host calls it when its frame
    /// loop has ended.
    static void NotifyQuitting();

    /// Raised with true when the app goes to the background (a phone's home button, a
    /// minimised window) and with false when it comes back; once per change.
    static inline StaticEvent<bool> pauseChanged;
    /// Raises `pauseChanged` when `paused` differs from the state last raised; the window layer
    /// calls it.
    static void NotifyPaused(bool paused);
    [[nodiscard]] static bool paused();
};

/// Creates the folder (and parents) if missing, each made 0700; false when it cannot be made.
bool EnsureDirectory(const std::string& path);

}  // namespace engine
