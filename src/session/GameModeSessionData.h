#pragma once

#include "platform/Component.h"

namespace OrvaneRumblow {

/// Game-mode flags of the menu's play-mode toggle.
class GameModeSessionData : public engine::Behaviour {
public:
    bool singlePlayer = true;
};

}  // namespace OrvaneRumblow
