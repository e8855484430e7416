#pragma once
// The scenes around a run: the splash (the first scene, with the process-wide managers), the
// control tutorial, the menu and the loader before each stage.

#include "platform/Template.h"

namespace OrvaneRumblow::Content {

inline constexpr const char* c_splashScene = "Splash";
inline constexpr const char* c_tutorialScene = "Tutorial";
inline constexpr const char* c_menuScene = "Menu";
inline constexpr const char* c_raceLoaderScene = "RaceLoader";

/// Registers "Splash", "Tutorial", "Menu" and "RaceLoader".
void RegisterFlowScenes();

/// Creates the managers every scene relies on, in the order they must start: the save records
/// first (the others read them), then remote settings, session state, analytics and the scene
/// loader with its cross-fade. Their objects move to the persistent scene as they wake.
void AddProcessManagers();

/// Settings key that shows the developers' stage picker on the menu (development builds show it
/// always).
inline constexpr const char* c_stagePickerSetting = "debug_stage_selector";

/// The notice the play button opens when the player's energy is below what a run costs.
const engine::Template& NotEnoughEnergyPopupTemplate();

}  // namespace OrvaneRumblow::Content
