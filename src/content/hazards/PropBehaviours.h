#pragma once
// What the track's prop kinds do to the cars that touch them; the prop templates call this after
// building a kind's look and collider.

#include <string_view>

#include "platform/GameObject.h"

namespace OrvaneRumblow::Content {

/// Adds the behaviour of the prop kind `name` to `root` (nothing for pure dressing).
void AddTrackPropBehaviour(std::string_view name, engine::GameObject& root);

}  // namespace OrvaneRumblow::Content
