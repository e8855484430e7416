/*
 * Builds the stats overlay in two halves. The view's setters only format and store their own block
 * of text, and nothing new reaches the screen until SetDataToTextMesh joins the blocks. In
 * development builds the feeder runs a routine that gathers session, save and vehicle data, calls
 * the setters and then the join, so the join has to stay last in Refresh.
 */
#include "ui/DebugStatsView.h"

#include <fmt/format.h>

#include "framework/ReadJsonToObject.h"
#include "framework/RemoteManager.h"
#include "platform/Application.h"
#include "platform/GameObject.h"
#include "save/ProgressionDataObject.h"
#include "save/SaveGameInfo.h"
#include "save/SaveGameManager.h"
#include "session/SessionData.h"
#include "vehicles/HumanVehicleStatsProcessor.h"
#include "vehicles/VehicleController.h"

namespace OrvaneRumblow {

void DebugStatsView::Start() {
    if (engine::Text* text = _textMesh.Get()) text->gameObject().SetActive(engine::Application::isDevelopmentBuild());
}

void DebugStatsView::SetPassiveSkills(const std::vector<PassiveSkill>& skills, const std::vector<int>& levels) {
    _passiveSkills = "Passives: \n";
    for (std::size_t i = 0; i < skills.size(); ++i) {
        // The levels may be shorter than the catalogue, for instance when no save was found;
        // skills past their end count as level 0 and get no line.
        const int level = i < levels.size() ? levels[i] : 0;
        if (level > 0) _passiveSkills += fmt::format("{} {}\n", skills[i].name, level);
    }
}

void DebugStatsView::SetAbilities(const std::vector<Ability>& abilities, const engine::OrderedMap<AbilityId, int>& levels) {
    _abilities = "Abilities: \n";
    for (const Ability& a : abilities) {
        const auto it = levels.find(a.id);
        _abilities += fmt::format("{} {}\n", a.name, it != levels.end() ? it->second : 0);
    }
}

void DebugStatsView::SetCarStats(const CarStats& stats) {
    _carStats = fmt::format("\nTopSpeed: {} Acceleration: {}", stats.topSpeed, stats.acceleration);
}

void DebugStatsView::SetDataToTextMesh() {
    if (engine::Text* text = _textMesh.Get()) text->text = _abilities + _passiveSkills + _carStats;
}

// ---- feeder

void DebugStatsFeeder::Start() {
    if (!engine::Application::isDevelopmentBuild()) return;
    StartRoutine(RefreshLoop());
}

engine::Routine DebugStatsFeeder::RefreshLoop() {
    for (;;) {
        Refresh();
        co_await engine::WaitRealSeconds(_refreshSeconds);
    }
}

void DebugStatsFeeder::LoadPassiveSkills() {
    // The catalogue and the saved levels do not change during a race: read them once, as soon
    // as remote data is there, so a missing record is reported once and not every refresh.
    if (_passivesLoaded || !RemoteManager::dataFetched) return;
    // Set before the reads, so a record that fails to load is not tried again; its list then stays
    // empty and no passive is listed.
    _passivesLoaded = true;
    const std::string json = RemoteManager::Instance().GetRemoteJsonByKey(HumanVehicleStatsProcessor::c_passiveSkillsKey);
    if (auto skills = Orvane::ReadJsonToObject<std::vector<PassiveSkill>>(json)) _skills = std::move(*skills);
    if (auto progression = LocalSaveGameBlock::SaveGameManager::Instance().GetSavefile<ProgressionDataObject>(
            SaveGameInfo::c_progressionDataID))
        _skillLevels = progression->PassiveSkillLevels;
}

VehicleController* DebugStatsFeeder::PlayerVehicle() {
    // The car found earlier is kept only while it exists and is active; otherwise the search below
    // runs again.
    if (VehicleController* v = _player.Get(); v && v->gameObject().activeInHierarchy()) return v;
    _player.Reset();
    // A car steered by the player, or (an autopiloted preview) the car of the player's team.
    for (VehicleController* v : engine::FindObjectsOfType<VehicleController>())
        if (v->IsHuman() || v->Team == c_playerTeam) {
            // The first match wins, whether it matched by its driver or by its team.
            _player = v;
            break;
        }
    return _player.Get();
}

void DebugStatsFeeder::Refresh() {
    DebugStatsView* view = _view.Get();
    if (!view) return;
    LoadPassiveSkills();
    const SessionData& session = SessionData::Instance();
    view->SetAbilities(session.activeAbilities, session.abilityLevels);
    view->SetPassiveSkills(_skills, _skillLevels);
    // Without combined stats the setter is skipped, and the overlay keeps the stats text it had.
    if (VehicleController* player = PlayerVehicle(); player && player->HasCombinedStats())
        view->SetCarStats(player->combinedStats());
    view->SetDataToTextMesh();
}

}  // namespace OrvaneRumblow
