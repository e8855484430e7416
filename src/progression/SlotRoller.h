#pragma once
// The ability popup's slot machine: three columns spin and stop on three different abilities
// drawn from those the run can still take, and the player takes one (or heals). The pick joins
// the run's abilities; everything that follows from it listens to `abilityChosen`.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Object.h"
#include "platform/Routine.h"
#include "platform/ui/Widgets.h"
#include "records/Ability.h"

namespace Orvane {
class IRemoteSettingsReader;
}

namespace OrvaneRumblow {

class SessionData;

class SlotRoller : public engine::Behaviour {
public:
    /// One for the whole game (a KilnIntEvent): the chosen AbilityId, or c_healChoice (−1) for heal.
    static inline engine::StaticEvent<int> abilityChosen;

    static constexpr int c_slotCount = 3;
    static constexpr float c_healShare = 0.4f;
    static constexpr float c_spinTargetY = -20;
    static constexpr float c_spinSpeed = 1;
    static constexpr float c_settleSpeed = 5;

    // Template data.
    std::vector<std::string> _abilitySprites;  ///< parallel to _abilityIds
    std::vector<AbilityId> _abilityIds;
    /// The stacked images of each column; image 0 is the one the column stops on.
    std::vector<engine::Ref<engine::Image>> _slot1Images;
    std::vector<engine::Ref<engine::Image>> _slot2Images;
    std::vector<engine::Ref<engine::Image>> _slot3Images;
    std::array<engine::Ref<engine::Text>, c_slotCount> _abilityNames;
    /// What each offer does, shown from the moment the roll is drawn: the player reads while
    /// the columns spin. Empty under a column without an offer.
    std::array<engine::Ref<engine::Text>, c_slotCount> _abilityDescriptions;
    /// The heal offer, where the popup has one: its label says how much it heals, and the text
    /// beside it the health the car would start the stage with otherwise.
    engine::Ref<engine::Button> _healButton;
    engine::Ref<engine::Text> _healthText;
    /// The moving columns, in slot order; rolling moves their widget position's y.
    std::array<engine::Ref<engine::Widget>, c_slotCount> _slotImageContainers;
    engine::Ref<engine::Text> _titleText;

    /// Takes the offer in the slot (0, 1, 2). False, and nothing happens, for a slot without an
    /// offer (fewer than three abilities were left to draw).
    bool ChooseAbility(int index);
    void ChooseHeal();

    /// The offers of this showing, in slot order.
    [[nodiscard]] const std::vector<Ability>& AbilityChoices() const { return _abilityChoices; }
    [[nodiscard]] bool RemoteListenerAdded() const { return _remoteListenerAdded; }

    /// The catalogue records the run can still take, in catalogue order: those not taken yet and
    /// those taken below their maxLevel.
    static std::vector<Ability> EligibleAbilities(const SessionData& session);
    /// Raises playerHealth by the HPBoost bonus at its current level, capped at the boosted base.
    static void ApplyHpBoost(SessionData& session);
    /// playerHealth += 40 % of playerMaxHealth, capped there.
    static void Heal(SessionData& session);
    /// The health Heal would add now (0 at full health).
    [[nodiscard]] static float HealAmount(const SessionData& session);
    /// "HEAL +n" for the heal button.
    [[nodiscard]] static std::string HealLabel(const SessionData& session);
    /// "HP current/max": a car alive on a sliver of health does not read 0.
    [[nodiscard]] static std::string HealthLabel(const SessionData& session);

protected:
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    void OnRemoteDataLoaded();
    void InitializeNewChoices();
    void SetSlotImages(std::vector<engine::Ref<engine::Image>>& images, const std::string& sprite);
    engine::Routine Roll(float targetY, float speed, std::function<void()> callback);
    void ScrollBack();
    void StopListening();

    std::vector<Ability> _abilityChoices;
    bool _remoteListenerAdded = false;
    Orvane::IRemoteSettingsReader* _subscribedTo = nullptr;
    engine::EventToken _remoteToken = 0;
};

}  // namespace OrvaneRumblow
