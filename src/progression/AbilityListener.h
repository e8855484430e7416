#pragma once
// The race-screen text that confirms an ability choice: the name and description grow in, stay
// a few seconds and shrink away.

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Routine.h"
#include "platform/ui/Widgets.h"

namespace OrvaneRumblow {

class AbilityListener : public engine::Behaviour {
public:
    static constexpr float c_nameHeight = 100;
    static constexpr float c_descriptionHeight = 56;
    static constexpr float c_scaleSpeed = 5;
    static constexpr float c_showSeconds = 5;
    static constexpr const char* c_healName = "Heal";
    static constexpr const char* c_healDescription = "Hit points restored";

    engine::Ref<engine::Text> _abilityName;
    engine::Ref<engine::Text> _abilityDescription;

    /// Listener of SlotRoller::abilityChosen: an AbilityId, or −1 for heal.
    void ShowAbilityInfoText(int abilityId);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine ScaleIn(engine::Ref<engine::Text> text, float targetHeight, float speed);
    engine::Routine ScaleOut(engine::Ref<engine::Text> text, float targetHeight, float speed, float waitTime);
};

}  // namespace OrvaneRumblow
