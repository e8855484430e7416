#pragma once
// Keeps the HUD drawn over the floating health bars and numbers. They join the race canvas
// during the race, after the HUD, and a canvas draws its children in order: without this a far
// car's bar, or a number rising from it, would cover the health or the coin counter.

#include "platform/World.h"

namespace OrvaneRumblow {

class HudOnTop : public engine::Behaviour {
protected:
    void LateUpdate() override;
};

}  // namespace OrvaneRumblow
