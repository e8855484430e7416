/*
 * The player's total level is the index into both the price list and the gate list, so one
 * purchase moves both on to their next entry. Enabling the screen loads the save data once, then
 * applies the remote records now or when their load event comes. A click has to pass the purchase,
 * player level, coin and list checks before UpgradePassiveSkills runs. That takes the coins,
 * raises a random skill, refreshes the texts, saves both files and only then tells listeners.
 */
#include "ui/menu/PassiveSkillsController.h"

#include <string>

#include "framework/ReadJsonToObject.h"
#include "framework/RemoteSettingsReader.h"
#include "platform/Log.h"
#include "platform/math/Random.h"
#include "save/CurrencyDataObject.h"
#include "save/ProgressionDataObject.h"
#include "save/SaveGameInfo.h"
#include "save/SaveGameManager.h"

namespace OrvaneRumblow {

namespace {
LocalSaveGameBlock::SaveGameManager& Saves() {
    return LocalSaveGameBlock::SaveGameManager::Instance();
}

template <class T>
std::optional<T> ReadRecord(Orvane::IRemoteSettingsReader& remote, const char* key) {
    return Orvane::ReadJsonToObject<T>(remote.GetRemoteJsonByKey(key));
}

// The entry for total level T, when the list reaches that far.
std::optional<int> At(const std::vector<int>& list, int total) {
    // Levels owned count from zero, so a player with 3 levels is offered list[3], the fourth
    // entry.
    if (total < 0 || static_cast<std::size_t>(total) >= list.size()) return std::nullopt;
    return list[static_cast<std::size_t>(total)];
}
}  // namespace

std::string PassiveSkillsController::UpgradedXTimes(int total) {
    return "Upgraded " + std::to_string(total) + " times";
}

int PassiveSkillsController::TotalLevel() const {
    return _progressionData ? _progressionData->GetTotalPassiveSkillLevel() : 0;
}

int PassiveSkillsController::LevelOf(int index) const {
    if (!_progressionData || index < 0) return 0;
    const auto& levels = _progressionData->PassiveSkillLevels;
    // A skill the save has no entry for yet counts as level 0.
    return static_cast<std::size_t>(index) < levels.size() ? levels[static_cast<std::size_t>(index)] : 0;
}

bool PassiveSkillsController::HasPurchaseLeft() const {
    const int total = TotalLevel();
    // The shorter list decides: with 10 prices and 8 gates, totals 0 to 7 can buy, and at 8 the
    // gate is missing.
    return At(_passiveSkillCosts.costs, total) && At(_passiveLevelGates.levelGates, total);
}

std::optional<int> PassiveSkillsController::NextCost() const {
    if (!HasPurchaseLeft()) return std::nullopt;
    return At(_passiveSkillCosts.costs, TotalLevel());
}

bool PassiveSkillsController::IsPlayerLevelHighEnough() const {
    const auto gate = At(_passiveLevelGates.levelGates, TotalLevel());
    // The gate is inclusive, so a gate of 5 opens at player level 5. Without loaded progress the
    // answer is no.
    return _progressionData && gate && _progressionData->PlayerLevel >= *gate;
}

bool PassiveSkillsController::HasEnoughCoins() const {
    const auto cost = At(_passiveSkillCosts.costs, TotalLevel());
    // A price equal to the whole balance is accepted and leaves 0 coins.
    return _currencyData && cost && _currencyData->Coins() >= *cost;
}

void PassiveSkillsController::OnEnable() {
    // The saves have to be in place before LoadRemoteData, which shows skill levels and compares
    // the player's level with the gate.
    if (!_shownBefore) FirstShow();
    Orvane::IRemoteSettingsReader& remote = Orvane::RemoteSettings();
    if (remote.DataFetched()) {
        LoadRemoteData();
        return;
    }
    // One subscription is enough. It stays on after the records arrive, until the screen is
    // disabled, so a further load event refreshes the screen again.
    if (_remoteListenerAdded) return;
    _subscribedTo = &remote;
    _remoteToken = remote.RemoteDataLoaded().Add([this] { LoadRemoteData(); });
    _remoteListenerAdded = true;
}

void PassiveSkillsController::OnDisable() {
    StopListening();
}

void PassiveSkillsController::StopListening() {
    if (!_remoteListenerAdded) return;
    // The token belongs to this reader's event, so it is removed from the remembered reader rather
    // than from whichever one RemoteSettings() returns now.
    if (_subscribedTo) _subscribedTo->RemoteDataLoaded().Remove(_remoteToken);
    _subscribedTo = nullptr;
    _remoteListenerAdded = false;
}

void PassiveSkillsController::FirstShow() {
    _shownBefore = true;
    _progressionData = Saves().GetSavefile<ProgressionDataObject>(SaveGameInfo::c_progressionDataID);
    _currencyData = Saves().GetSavefile<CurrencyDataObject>(SaveGameInfo::c_currencyDataID);
    // Button and notice both stay hidden until the records are applied, since no price or gate has
    // been read yet.
    if (auto* button = _upgradeButton.Get()) button->SetActive(false);
    if (auto* notice = _reachHigherPlayerLevelText.Get()) notice->SetActive(false);
    UpdateUpgradedXTimesText();
}

void PassiveSkillsController::LoadRemoteData() {
    Orvane::IRemoteSettingsReader& remote = Orvane::RemoteSettings();
    // A record that does not read keeps the one in force before: the screen goes on with the
    // last prices it knew rather than with none.
    if (auto skills = ReadRecord<std::vector<PassiveSkill>>(remote, c_passiveSkills))
        _passiveSkills = std::move(*skills);
    if (auto costs = ReadRecord<PassiveSkillCosts>(remote, c_costsKey))
        _passiveSkillCosts = std::move(*costs);
    if (auto gates = ReadRecord<PassiveLevelGates>(remote, c_levelGatesKey))
        _passiveLevelGates = std::move(*gates);
    if (_passiveSkillCosts.costs.size() != _passiveLevelGates.levelGates.size())
        engine::Log::Warning("Passive skills: {} prices but {} level gates; purchases end after {}",
                             _passiveSkillCosts.costs.size(), _passiveLevelGates.levelGates.size(),
                             std::min(_passiveSkillCosts.costs.size(), _passiveLevelGates.levelGates.size()));
    // The refresh waits until all three records are in, because the button depends on prices and
    // gates together.
    UpdatePassiveSkillTexts();
    ToggleUpgradeButton();
    UpdateUpgradeCostText();
}

void PassiveSkillsController::ToggleUpgradeButton() {
    // With every purchase of the lists made there is nothing to press and no level to reach.
    const bool left = HasPurchaseLeft();
    const bool high = left && IsPlayerLevelHighEnough();
    if (auto* button = _upgradeButton.Get()) button->SetActive(high);
    if (auto* notice = _reachHigherPlayerLevelText.Get()) notice->SetActive(left && !high);
}

void PassiveSkillsController::UpdateUpgradedXTimesText() {
    if (auto* text = _upgradedXTimesText.Get()) text->text = UpgradedXTimes(TotalLevel());
}

void PassiveSkillsController::UpdatePassiveSkillTexts() {
    // Skills beyond the bound texts are skipped, and texts beyond the skill list keep what they
    // showed.
    for (std::size_t i = 0; i < _passiveSkills.size(); ++i) {
        if (i < _passiveSkillNameTexts.size())
            if (auto* name = _passiveSkillNameTexts[i].Get()) name->text = _passiveSkills[i].name;
        if (i < _passiveSkillLevelTexts.size())
            if (auto* level = _passiveSkillLevelTexts[i].Get())
                level->text = std::to_string(LevelOf(static_cast<int>(i)));
    }
}

void PassiveSkillsController::UpdateUpgradeCostText() {
    const auto cost = NextCost();
    if (auto* text = _upgradeCostText.Get()) text->text = cost ? std::to_string(*cost) : std::string();
}

// The button can still be visible after a purchase has moved the player on to a higher gate or the
// end of the lists, so each condition is tested again here.
void PassiveSkillsController::OnClickUpgradePassiveSkill() {
    if (!HasPurchaseLeft()) {
        engine::Log::Info("Passive skills: every level on offer is bought ({} in all)", TotalLevel());
        return;
    }
    if (!IsPlayerLevelHighEnough()) {
        engine::Log::Info("Error: player can't upgrade passive skills, because player level is too low!");
        return;
    }
    if (!HasEnoughCoins()) {
        engine::Log::Info("Error: Not implemented popup called NotEnoughCoins!");
        return;
    }
    if (_passiveSkills.empty()) {
        // Charging for a draw from an empty list would take the coins and give nothing.
        engine::Log::Warning("Passive skills: the skill list is empty; nothing to upgrade");
        return;
    }
    UpgradePassiveSkills();
}

void PassiveSkillsController::UpgradePassiveSkills() {
    const int total = TotalLevel();
    // The caller's checks guarantee both save objects and a price, which is why nothing is tested
    // here. The total is taken before the level rises; afterwards it would point at the next
    // purchase's price.
    _currencyData->SetCoins(_currencyData->Coins() - *At(_passiveSkillCosts.costs, total));

    // Skills are drawn whatever level they already have; nothing here caps a single skill.
    const int index = engine::Random::Range(0, static_cast<int>(_passiveSkills.size()));
    std::vector<int>& levels = _progressionData->PassiveSkillLevels;
    // A save from before the list grew holds fewer entries than there are skills.
    if (static_cast<std::size_t>(index) >= levels.size())
        levels.resize(static_cast<std::size_t>(index) + 1, 0);
    // With two saved entries and index 4, the list has just grown to five, and the new entry goes
    // from 0 to 1.
    const int level = ++levels[static_cast<std::size_t>(index)];
    const PassiveSkill& skill = _passiveSkills[static_cast<std::size_t>(index)];
    engine::Log::Info("New level for passive skill {}. The level is now {}", skill.name, level);

    UpdateUpgradedXTimesText();
    UpdatePassiveSkillTexts();
    // The total has moved on, so this shows the price of the following purchase, or an empty text
    // after the last one.
    UpdateUpgradeCostText();
    Saves().SaveGame(SaveGameInfo::c_currencyDataID);
    Saves().SaveGame(SaveGameInfo::c_progressionDataID);
    // Listeners are called last because they read the new level back through LevelOf.
    skillRaised.Invoke(index);
}

}  // namespace OrvaneRumblow
