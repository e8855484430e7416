#pragma once
// The passive-skill screen: one upgrade button that buys a level of a skill drawn at random, for
// a price and behind a player level that depend only on how many levels the player owns in all.
// The bought levels are what the player's stat processor applies to the car in every race.
//
// Showing the screen (enabling the component) applies the remote records, at once or when they
// arrive; the button's visibility follows the player level only then, not after each purchase.

#include <memory>
#include <optional>
#include <vector>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/Object.h"
#include "platform/ui/Widgets.h"
#include "records/PassiveSkill.h"

namespace Orvane {
class IRemoteSettingsReader;
}

namespace OrvaneRumblow {

class CurrencyDataObject;
class ProgressionDataObject;

class PassiveSkillsController : public engine::Behaviour {
public:
    static constexpr const char* c_passiveSkills = "passive_skills";
    static constexpr const char* c_costsKey = "meta_passive_skill_costs";
    static constexpr const char* c_levelGatesKey = "meta_passive_skill_level_gates";

    // Template data.
    engine::Ref<engine::GameObject> _upgradeButton;  ///< the button's object
    /// Shown instead of the button while the player's level is below the next purchase's gate.
    engine::Ref<engine::GameObject> _reachHigherPlayerLevelText;
    engine::Ref<engine::Text> _upgradedXTimesText;
    engine::Ref<engine::Text> _upgradeCostText;
    /// One per skill, by the skill's index in the remote list.
    std::vector<engine::Ref<engine::Text>> _passiveSkillNameTexts;
    std::vector<engine::Ref<engine::Text>> _passiveSkillLevelTexts;

    /// Raised after each purchase with the index of the skill that rose.
    engine::Event<int> skillRaised;

    /// Bound to the upgrade button.
    void OnClickUpgradePassiveSkill();
    [[nodiscard]] bool IsPlayerLevelHighEnough() const;
    [[nodiscard]] bool HasEnoughCoins() const;
    /// Whether both lists still have an entry for the next purchase.
    [[nodiscard]] bool HasPurchaseLeft() const;
    /// The next purchase's price, while there is one.
    [[nodiscard]] std::optional<int> NextCost() const;
    void ToggleUpgradeButton();
    void UpdateUpgradedXTimesText();
    void UpdatePassiveSkillTexts();
    void UpdateUpgradeCostText();
    /// Reads the three remote records and refreshes the names, levels, button and price.
    void LoadRemoteData();

    [[nodiscard]] const std::vector<PassiveSkill>& passiveSkills() const { return _passiveSkills; }
    [[nodiscard]] const PassiveSkillCosts& passiveSkillCosts() const { return _passiveSkillCosts; }
    [[nodiscard]] const PassiveLevelGates& passiveLevelGates() const { return _passiveLevelGates; }
    [[nodiscard]] bool RemoteListenerAdded() const { return _remoteListenerAdded; }
    /// The saved level of the skill at that index of the list.
    [[nodiscard]] int LevelOf(int index) const;

    /// "Upgraded " + total + " times".
    [[nodiscard]] static std::string UpgradedXTimes(int total);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void FirstShow();
    void UpgradePassiveSkills();
    [[nodiscard]] int TotalLevel() const;
    void StopListening();

    std::vector<PassiveSkill> _passiveSkills;
    PassiveSkillCosts _passiveSkillCosts;
    PassiveLevelGates _passiveLevelGates;
    std::shared_ptr<ProgressionDataObject> _progressionData;
    std::shared_ptr<CurrencyDataObject> _currencyData;
    bool _remoteListenerAdded = false;
    bool _shownBefore = false;
    Orvane::IRemoteSettingsReader* _subscribedTo = nullptr;
    engine::EventToken _remoteToken = 0;
};

}  // namespace OrvaneRumblow
