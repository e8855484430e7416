#pragma once
// The player's stats: the remote base record raised by passive skills, the run's abilities and
// the installed tuning parts, in that order.

#include <vector>

#include "platform/OrderedMap.h"
#include "platform/World.h"
#include "records/Ability.h"
#include "records/ITuningPartController.h"
#include "records/PassiveSkill.h"
#include "records/TuningPartData.h"
#include "vehicles/IVehicleStatsProcessor.h"

namespace OrvaneRumblow {

class HumanVehicleStatsProcessor : public engine::Behaviour, public IVehicleStatsProcessor {
public:
    static constexpr const char* c_baseStatsKey = "base_car_stats";
    static constexpr const char* c_passiveSkillsKey = "passive_skills";
    static constexpr const char* c_tuningPartsKey = "tuning_parts";

    /// The vehicle id is not used: every car of the player starts from the same base record.
    std::optional<CarStats> CalculateCarStats(const std::string& vehicleId) override;

    /// The folding itself, from records already read.
    static CarStats Combine(const CarStats& base, const std::vector<PassiveSkill>& skills,
                            const std::vector<int>& skillLevels, const std::vector<Ability>& abilities,
                            const engine::OrderedMap<AbilityId, int>& abilityLevels,
                            const std::vector<InstalledTuningPart>& parts,
                            const std::vector<TuningPartData>& partCatalogue);

    [[nodiscard]] const CarStats& baseStats() const { return _baseStats; }
    /// The tuning-part catalogue read by the last calculation.
    [[nodiscard]] const std::vector<TuningPartData>& tuningPartsData() const { return _tuningPartsData; }

private:
    CarStats _baseStats;
    CarStats _combinedStats;
    std::vector<PassiveSkill> _passiveSkills;
    std::vector<TuningPartData> _tuningPartsData;
};

}  // namespace OrvaneRumblow
