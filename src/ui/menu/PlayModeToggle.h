#pragma once
// Single player or co-op, written into the session so the race lays its screen out for it.

#include <string>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/ui/Widgets.h"

namespace OrvaneRumblow {

class PlayModeToggle : public engine::Behaviour {
public:
    engine::Ref<engine::Text> _buttonText;
    engine::Ref<engine::Button> _button;
    std::string _singlePlayerButtonUp, _singlePlayerButtonDown, _coopButtonUp, _coopButtonDown;
    bool singlePlayerOn = true;

    /// Bound to the button.
    void TogglePlayMode();
};

}  // namespace OrvaneRumblow
