#pragma once
// Game clocks, read from the current world. All seconds.
//  - time / deltaTime: scaled game time (timeScale applies); inside FixedUpdate they are the
//    fixed clock (fixedTime / fixedDeltaTime).
//  - unscaledTime / unscaledDeltaTime: the same frames without timeScale.
//  - realtimeSinceStartup: wall time in a window; in headless mode it advances with the loop
//    like every other clock, so runs are repeatable and fast.
//  - Pause() holds the game: timeScale 0 (no fixed steps, no scaled waits), and the real-time
//    waits of routines owned by the loaded scenes' components hold too (those of the persistent
//    scene's services go on); Resume() gives back the time scale from before the pause.

#include <cstdint>

namespace engine {

struct TimeState {
    float timeScale = 1.0f;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;  ///< a longer frame is simulated as this long
    int maxFixedStepsPerFrame = 8;         ///< catch-up cap; surplus time is dropped

    double time = 0;
    double fixedTime = 0;
    double unscaledTime = 0;
    double realtimeSinceStartup = 0;
    double levelLoadTime = 0;  ///< `time` when the last single scene load finished
    /// Real time that stands still while the game is paused (what scenes' real-time waits use).
    double gameRealtime = 0;
    bool paused = false;
    float timeScaleBeforePause = 1.0f;
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    std::uint64_t frameCount = 0;
    bool inFixedStep = false;
    double fixedAccumulator = 0;
    int fixedStepsThisFrame = 0;
};

class Time {
public:
    static float deltaTime();
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    static float time();
    static float fixedTime();
    static float unscaledTime();
    static float unscaledDeltaTime();
    static float timeScale();
    static void SetTimeScale(float scale);
    /// Holds the game (see above); pausing a paused game changes nothing.
    static void Pause();
    /// Ends the pause with the time scale the game had when it was paused.
    static void Resume();
    [[nodiscard]] static bool paused();
    static float timeSinceLevelLoad();
    static float realtimeSinceStartup();
    static std::uint64_t frameCount();
    static bool inFixedTimeStep();
    /// Fixed steps taken in the current frame (for the frame-time overlay).
    static int fixedStepsThisFrame();
};

}  // namespace engine
