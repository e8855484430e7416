/*
 * Starts a run from the menu: loads the save records, checks and charges energy if that is
 * switched on, then starts the run and the scene change. Every refusal returns before the button
 * is disabled, so the player can press again.
 */
#include "run/PlayButton.h"

#include "framework/popups/PopupOpener.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "run/RunStart.h"
#include "run/SceneLoader.h"
#include "save/CurrencyDataObject.h"
#include "save/GameStatisticsDataObject.h"
#include "save/PlayerDataObject.h"
#include "save/SaveGameInfo.h"
#include "save/SaveGameManager.h"

namespace OrvaneRumblow {

using LocalSaveGameBlock::SaveGameManager;

// Fetches only the records still missing, so Start and Play can both call it in either order.
void PlayButton::LoadRecords() {
    SaveGameManager& saves = SaveGameManager::Instance();
    if (!_currencyData) _currencyData = saves.GetSavefile<CurrencyDataObject>(SaveGameInfo::c_currencyDataID);
    if (!_gameStatisticsData)
        _gameStatisticsData = saves.GetSavefile<GameStatisticsDataObject>(SaveGameInfo::c_gameStatisticsDataID);
    if (!_playerData) _playerData = saves.GetSavefile<PlayerDataObject>(SaveGameInfo::c_playerDataID);
}

void PlayButton::Start() {
    if (!_button) _button = GetComponent<engine::Button>();
    LoadRecords();
    if (!_useEnergy) {
        if (engine::Text* cost = _energyCostText.Get()) cost->gameObject().SetActive(false);
        if (engine::Image* icon = _energyIcon.Get()) icon->gameObject().SetActive(false);
    }
}

void PlayButton::Play() {
    // A press can arrive in the menu's first frame, before Start has run.
    LoadRecords();
    if (_useEnergy) {
        if (!_currencyData) {
            engine::Log::Error("PlayButton: the currency record is missing; the run is not started");
            return;
        }
        // With a cost of 0, a balance of 0 passes and only a negative one, such as -1, is refused.
        if (_currencyData->Energy() < c_playCost) {
            if (PopupOpener* opener = _notEnoughEnergyPopupOpener.Get()) opener->OpenPopup();
            else engine::Log::Error("PlayButton: not enough energy, and no popup to say so");
            return;
        }
        // The charge is saved at once, before the run starts.
        _currencyData->SetEnergy(_currencyData->Energy() - c_playCost);
        SaveGameManager::Instance().SaveGame(SaveGameInfo::c_currencyDataID);
    }

    // Disabled before the scene change begins, so a second press cannot start another run.
    if (engine::Button* button = _button.Get()) button->interactable = false;
    StartRun(_gameStatisticsData.get(), _playerData.get());
    SceneLoader& loader = SceneLoader::Instance();
    // The loader runs the routine, so the scene change is not tied to this button.
    loader.StartRoutine(
        loader.LoadSceneAsync("RaceLoader", "Menu", "RaceLoader", 0, TransitionType::Crossfade, TransitionType::Crossfade));
}

}  // namespace OrvaneRumblow
