/*
 * Works out a car's stats from remote base values plus the bonuses of passive skills, abilities
 * and installed tuning parts. CalculateCarStats gathers the catalogues, saved levels and session
 * abilities, then Combine applies them without touching the members. The result is both stored and
 * returned.
 */
#include "vehicles/HumanVehicleStatsProcessor.h"

#include "framework/ReadJsonToObject.h"
#include "framework/RemoteManager.h"
#include "save/ProgressionDataObject.h"
#include "save/SaveGameInfo.h"
#include "save/SaveGameManager.h"
#include "session/SessionData.h"
#include "vehicles/BonusApplication.h"

namespace OrvaneRumblow {

// Each bonus is given the untouched base as well as the running total, so the base stays available
// unchanged however many bonuses came before.
CarStats HumanVehicleStatsProcessor::Combine(const CarStats& base, const std::vector<PassiveSkill>& skills,
                                             const std::vector<int>& skillLevels,
                                             const std::vector<Ability>& abilities,
                                             const engine::OrderedMap<AbilityId, int>& abilityLevels,
                                             const std::vector<InstalledTuningPart>& parts,
                                             const std::vector<TuningPartData>& partCatalogue) {
    CarStats combined = base;
    // Skills without a saved level count as level 0: the catalogue may list more skills than an
    // old save knows about.
    for (std::size_t k = 0; k < skills.size(); ++k)
        ApplyBonus(skills[k], k < skillLevels.size() ? skillLevels[k] : 0, base, combined);
    for (const Ability& a : abilities) {
        // An ability without a recorded level is applied at level 0, as with skills.
        auto it = abilityLevels.find(a.id);
        ApplyBonus(a, it != abilityLevels.end() ? it->second : 0, base, combined, &a);
    }
    // Parts are matched to the catalogue by id; an installed part with no entry there adds
    // nothing.
    for (const InstalledTuningPart& part : parts)
        for (const TuningPartData& entry : partCatalogue)
            if (entry.id == static_cast<int>(part.tuningPartId)) ApplyBonus(entry, part.UpgradeLevel, base, combined);
    return combined;
}

std::optional<CarStats> HumanVehicleStatsProcessor::CalculateCarStats(const std::string& /*vehicleId*/) {
    auto& remote = RemoteManager::Instance();
    const std::string baseJson = remote.GetRemoteJsonByKey(c_baseStatsKey);
    auto base = Orvane::ReadJsonToObject<CarStats>(baseJson);
    if (!base) return std::nullopt;
    auto skills = Orvane::ReadJsonToObject<std::vector<PassiveSkill>>(remote.GetRemoteJsonByKey(c_passiveSkillsKey));
    if (!skills) return std::nullopt;
    auto parts = Orvane::ReadJsonToObject<std::vector<TuningPartData>>(remote.GetRemoteJsonByKey(c_tuningPartsKey));
    if (!parts) return std::nullopt;
    // Stored only after all three catalogues have been read, so a failed read returns nullopt and
    // leaves the previous stats whole.
    _baseStats = *base;
    _passiveSkills = std::move(*skills);
    _tuningPartsData = std::move(*parts);

    // Stays empty without a progression save, which makes Combine treat every skill as level 0.
    std::vector<int> levels;
    if (auto progression = LocalSaveGameBlock::SaveGameManager::Instance().GetSavefile<ProgressionDataObject>(
            SaveGameInfo::c_progressionDataID))
        levels = progression->PassiveSkillLevels;

    std::vector<InstalledTuningPart> installed;
    // A car without a part controller is combined with no parts.
    if (auto* controller = GetComponent<ITuningPartController>()) installed = controller->GetInstalledTuningParts();

    const SessionData& session = SessionData::Instance();
    _combinedStats = Combine(_baseStats, _passiveSkills, levels, session.activeAbilities, session.abilityLevels,
                             installed, _tuningPartsData);
    return _combinedStats;
}

}  // namespace OrvaneRumblow
