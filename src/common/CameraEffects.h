#pragma once
// Switches the turbo speed-line overlay on the race camera.

#include "platform/Component.h"
#include "platform/GameObject.h"

namespace OrvaneRumblow {

class CameraEffects : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> _turboSpeedLines;

    void ToggleTurboEffect(bool value) {
        if (engine::GameObject* lines = _turboSpeedLines.Get()) lines->SetActive(value);
    }
};

}  // namespace OrvaneRumblow
