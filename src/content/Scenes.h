#pragma once
// The game's scenes, registered by name with the builders that make their objects.

namespace OrvaneRumblow::Content {

/// The managers alone, for viewers and tools; the game itself starts in "Splash" (FlowScenes.h),
/// which holds the same managers.
inline constexpr const char* c_bootstrapScene = "Bootstrap";

/// Registers every scene of the game with the current world's scene manager.
void RegisterScenes();

}  // namespace OrvaneRumblow::Content
