#pragma once
// The look of the desert stages: sky, haze and ambient light, authored once for every scene and
// tool that shows a track.

#include "platform/math/Types.h"

namespace OrvaneRumblow::Content {

/// The sky behind the haze; cameras clear to it so the horizon melts into the fog.
inline constexpr engine::Color c_desertSky{0.93f, 0.78f, 0.58f, 1};

/// Sets the fog and ambient light of a desert stage.
void ApplyDesertAtmosphere();

}  // namespace OrvaneRumblow::Content
