/*
 * Shows the player's amounts by two routes: Start reads the save records once, and static change
 * events push later values through the same Show methods. The subscriptions last from OnEnable to
 * OnDisable, while the level text is written in Start alone.
 */
#include "ui/menu/CurrencyBarController.h"

#include <string>

#include "save/CurrencyDataObject.h"
#include "save/ProgressionDataObject.h"
#include "save/SaveGameInfo.h"
#include "save/SaveGameManager.h"
#include "ui/menu/FillBar.h"

namespace OrvaneRumblow {

void CurrencyBarController::Start() {
    auto& saves = LocalSaveGameBlock::SaveGameManager::Instance();
    _currencyData = saves.GetSavefile<CurrencyDataObject>(SaveGameInfo::c_currencyDataID);
    _progressionData = saves.GetSavefile<ProgressionDataObject>(SaveGameInfo::c_progressionDataID);
    // Each record is checked by itself, so one that could not be had leaves the other's amounts on
    // show.
    if (_progressionData) {
        if (auto* level = _playerLevel.Get()) level->text = std::to_string(_progressionData->PlayerLevel);
        ShowXp(_progressionData->Xp());
    }
    if (_currencyData) {
        ShowCoins(_currencyData->Coins());
        ShowGems(_currencyData->Gems());
    }
}

void CurrencyBarController::OnEnable() {
    _xpToken = ProgressionDataObject::xpAmountChanged.Add([this](int xp) { ShowXp(xp); });
    _gemToken = CurrencyDataObject::gemAmountChanged.Add([this](int gems) { ShowGems(gems); });
    _coinToken = CurrencyDataObject::coinAmountChanged.Add([this](int coins) { ShowCoins(coins); });
}

// The events are static and their handlers capture this, so a handler left behind would be called
// on a destroyed component.
void CurrencyBarController::OnDisable() {
    ProgressionDataObject::xpAmountChanged.Remove(_xpToken);
    CurrencyDataObject::gemAmountChanged.Remove(_gemToken);
    CurrencyDataObject::coinAmountChanged.Remove(_coinToken);
    _xpToken = _gemToken = _coinToken = 0;
}

void CurrencyBarController::ShowCoins(int coins) {
    if (auto* text = _coinAmount.Get()) text->text = std::to_string(coins);
}

void CurrencyBarController::ShowGems(int gems) {
    if (auto* text = _gemAmount.Get()) text->text = std::to_string(gems);
}

void CurrencyBarController::ShowXp(int xp) {
    // With 100 points for a full bar, 40 points slide it to a 0.4 share.
    if (auto* bar = _xpBar.Get()) bar->Fill(static_cast<float>(xp), c_xpForFullBar);
}

}  // namespace OrvaneRumblow
