/*
 * Static accessors over the current world's TimeState. The world is looked up on every call, so
 * nothing is cached here when the current world changes. Clocks are kept as doubles and narrowed
 * to float on return.
 */
#include "platform/Time.h"

#include "platform/World.h"

namespace engine {

namespace {
TimeState& T() { return World::Current().time(); }
}  // namespace

float Time::deltaTime() { return T().inFixedStep ? T().fixedDeltaTime : T().deltaTime; }
float Time::fixedDeltaTime() { return T().fixedDeltaTime; }
void Time::SetFixedDeltaTime(float seconds) {
    // Zero, negative and NaN steps are ignored, keeping the old value.
    if (seconds > 0.0f) T().fixedDeltaTime = seconds;
}
float Time::time() { return static_cast<float>(T().inFixedStep ? T().fixedTime : T().time); }
float Time::fixedTime() { return static_cast<float>(T().fixedTime); }
float Time::unscaledTime() { return static_cast<float>(T().unscaledTime); }
float Time::unscaledDeltaTime() { return T().unscaledDeltaTime; }
float Time::timeScale() { return T().timeScale; }
void Time::SetTimeScale(float scale) { T().timeScale = scale < 0.0f ? 0.0f : scale; }
void Time::Pause() {
    TimeState& t = T();
    // Without this check, a second Pause at scale 0.5 would save 0, and Resume would leave the
    // game stopped.
    if (t.paused) return;
    t.paused = true;
    t.timeScaleBeforePause = t.timeScale;
    t.timeScale = 0.0f;
}
void Time::Resume() {
    TimeState& t = T();
    if (!t.paused) return;
    t.paused = false;
    // Replaces any scale set during the pause.
    t.timeScale = t.timeScaleBeforePause;
}
bool Time::paused() { return T().paused; }
// Subtracting as doubles keeps small differences exact late in a long run.
float Time::timeSinceLevelLoad() { return static_cast<float>(T().time - T().levelLoadTime); }
float Time::realtimeSinceStartup() { return static_cast<float>(T().realtimeSinceStartup); }
std::uint64_t Time::frameCount() { return T().frameCount; }
bool Time::inFixedTimeStep() { return T().inFixedStep; }
int Time::fixedStepsThisFrame() { return T().fixedStepsThisFrame; }

}  // namespace engine
