#pragma once
// The moving looks of the track's props: coins that spin, fuel cans that spin, pause, wobble and
// pulse, the poison river's flowing surface and its bubbles, the ramp's running turbo stripes.

#include <string_view>

#include "platform/GameObject.h"

namespace OrvaneRumblow::Content {

/// Adds the looks of the prop kind `name` to `root` (nothing for kinds that keep still). The
/// pickups' model goes on a child that the effects move, so the prop animator's placing and
/// growing of the root is left alone.
void AddTrackPropEffects(std::string_view name, engine::GameObject& root);

/// The child that carries a pickup's model and spins (the pickup's template creates it).
engine::GameObject& PickupSpinner(engine::GameObject& root);

}  // namespace OrvaneRumblow::Content
