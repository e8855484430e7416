#pragma once
// The light of a stage: sky, haze, ambient light and the sun, authored in each stage's look and
// shared by every scene and tool that shows a track.

#include "platform/math/Types.h"

namespace engine {
class GameObject;
}
namespace OrvaneRumblow::Track {
struct StageLook;
}

namespace OrvaneRumblow::Content {

/// The sky behind the haze; cameras clear to it so the horizon melts into the fog.
inline constexpr engine::Color c_desertSky{0.93f, 0.78f, 0.58f, 1};

/// Sets the fog and ambient light of a desert stage.
void ApplyDesertAtmosphere();

/// Sets the fog and ambient light of a stage's look.
void ApplyStageAtmosphere(const Track::StageLook& look);
/// The stage's sun (or moon): a directional light coloured and aimed as the look says.
engine::GameObject& CreateStageSun(const Track::StageLook& look);

}  // namespace OrvaneRumblow::Content
