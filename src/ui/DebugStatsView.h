#pragma once
// The development build's stats overlay: the run's abilities, the passive skills the player has
// raised and the car's top speed and acceleration, as one block of text. Release builds hide it.
//
// Nothing in the race calls the fill operations, so DebugStatsFeeder does: a few times a second
// it reads the player's combined stats, the run's abilities and levels and the passive-skill
// levels, and refreshes the overlay.

#include <string>
#include <vector>

#include "platform/OrderedMap.h"
#include "platform/World.h"
#include "platform/ui/Widgets.h"
#include "records/Ability.h"
#include "records/CarStats.h"
#include "records/PassiveSkill.h"

namespace OrvaneRumblow {

class VehicleController;

class DebugStatsView : public engine::Behaviour {
public:
    engine::Ref<engine::Text> _textMesh;

    /// "Passives: " and a line per skill whose level (same index as the skill) is above 0.
    void SetPassiveSkills(const std::vector<PassiveSkill>& skills, const std::vector<int>& levels);
    /// "Abilities: " and a line per ability with the level given for it (0 when none is given).
    void SetAbilities(const std::vector<Ability>& abilities, const engine::OrderedMap<AbilityId, int>& levels);
    void SetCarStats(const CarStats& stats);
    /// Shows abilities, passives and stats, in that order.
    void SetDataToTextMesh();

    [[nodiscard]] const std::string& passiveSkillsText() const { return _passiveSkills; }
    [[nodiscard]] const std::string& abilitiesText() const { return _abilities; }
    [[nodiscard]] const std::string& carStatsText() const { return _carStats; }

protected:
    void Start() override;

private:
    std::string _passiveSkills;
    std::string _abilities;
    std::string _carStats;
};

/// Feeds a DebugStatsView in development builds (in release builds it does nothing).
class DebugStatsFeeder : public engine::Behaviour {
public:
    engine::Ref<DebugStatsView> _view;
    float _refreshSeconds = 0.5f;  ///< real time between refreshes

    /// Reads everything the overlay shows and writes it (also called by the refresh routine).
    void Refresh();

protected:
    void Start() override;

private:
    engine::Routine RefreshLoop();
    void LoadPassiveSkills();
    [[nodiscard]] VehicleController* PlayerVehicle();

    bool _passivesLoaded = false;
    std::vector<PassiveSkill> _skills;
    std::vector<int> _skillLevels;
    engine::Ref<VehicleController> _player;
};

}  // namespace OrvaneRumblow
