#pragma once
// The race scene: one stage of a run. Its coordinator builds the track and the cars once the
// scene is active; the scene itself holds the camera, the player's input, the race screen's
// canvas, the global pools, the popups it may open and the finish celebration.
//
// With the engine setting "race.autopilot" on (headless autoplay, tests, benchmarks) the
// player's car drives itself.

namespace OrvaneRumblow::Content {

inline constexpr const char* c_raceScene = "Race";
/// Engine setting (bool, default false): the player's car is driven by the autopilot.
inline constexpr const char* c_raceAutopilotSetting = "race.autopilot";

/// Registers the "Race" scene with the current world's scene manager.
void RegisterRaceScene();

}  // namespace OrvaneRumblow::Content
