#pragma once
// The game's scenes, registered by name with the builders that make their objects.

namespace OrvaneRumblow::Content {

inline constexpr const char* c_bootstrapScene = "Bootstrap";

/// Registers every scene of the game with the current world's scene manager.
void RegisterScenes();

}  // namespace OrvaneRumblow::Content
