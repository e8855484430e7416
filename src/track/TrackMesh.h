#pragma once
// The physics layer the merged road collider lives on.

#include "platform/physics/LayerMask.h"

namespace OrvaneRumblow::Track {

inline constexpr const char* c_trackLayerName = "Track";
[[nodiscard]] inline int TrackLayer() { return engine::LayerMask::NameToLayer(c_trackLayerName); }

}  // namespace OrvaneRumblow::Track
