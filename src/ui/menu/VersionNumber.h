#pragma once
// The settings page's version line, so a player can tell support which build they have.

#include "platform/Component.h"

namespace OrvaneRumblow {

/// Sits on the Text it fills.
class VersionNumber : public engine::Behaviour {
protected:
    void OnEnable() override;
};

}  // namespace OrvaneRumblow
