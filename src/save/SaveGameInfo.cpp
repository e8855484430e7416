/*
 * Registers each record under a fixed id and file name, runs the installed player-state
 * initializer, then gives the player's car its starter machine gun. The order matters: the later
 * steps look records up by id, which works only after registration. Registration can fail, so the
 * starter steps test each record for null before using it.
 */
#include "save/SaveGameInfo.h"

#include <memory>

#include "save/CarDataObject.h"
#include "save/CurrencyDataObject.h"
#include "save/GameStatisticsDataObject.h"
#include "save/PlayerDataObject.h"
#include "save/ProgressionDataObject.h"
#include "save/SaveGameManager.h"
#include "save/UpgradeDataObject.h"

namespace OrvaneRumblow {

using LocalSaveGameBlock::SaveFile;
using LocalSaveGameBlock::SaveGameManager;

void SaveGameInfo::SetPlayerStateInitializer(std::function<void()> init) { _playerStateInit = std::move(init); }

void SaveGameInfo::Start() {
    SaveGameManager& saves = SaveGameManager::Instance();
    // Of the SaveFile passed here the manager uses only the name; it puts a loaded or newly made
    // record in place of the object.
    saves.InitializeSaveFile<PlayerDataObject>(c_playerDataID,
                                               SaveFile("PlayerData", std::make_shared<PlayerDataObject>()));
    saves.InitializeSaveFile<CarDataObject>(c_carDataID, SaveFile("CarData", std::make_shared<CarDataObject>()));
    saves.InitializeSaveFile<UpgradeDataObject>(c_upgradeDataID,
                                                SaveFile("UpgradeData", std::make_shared<UpgradeDataObject>()));
    saves.InitializeSaveFile<ProgressionDataObject>(
        c_progressionDataID, SaveFile("ProgressData", std::make_shared<ProgressionDataObject>()));
    saves.InitializeSaveFile<CurrencyDataObject>(c_currencyDataID,
                                                 SaveFile("CurrencyData", std::make_shared<CurrencyDataObject>()));
    saves.InitializeSaveFile<GameStatisticsDataObject>(
        c_gameStatisticsDataID, SaveFile("GameStatisticsData", std::make_shared<GameStatisticsDataObject>()));

    if (_playerStateInit) _playerStateInit();

    if (auto car = saves.GetSavefile<CarDataObject>(c_carDataID)) {
        car->AddTuningPartToCar(CarDataObject::c_playerCarId, TuningPartId::MachineGun, TuningPartSlotId::Roof);
        // Records are written only on request, so the fitted part needs this save. The level set
        // below is not written here; while the file lacks it, the next start sets it again.
        saves.SaveGame(c_carDataID);
    }
    // The garage writes record 3 once the player fits a part, so the starter gun may be at its
    // level already; raising it again would only be refused.
    if (auto upgrades = saves.GetSavefile<UpgradeDataObject>(c_upgradeDataID))
        if (upgrades->GetTuningPartLevel(TuningPartId::MachineGun) < 1)
            upgrades->SetTuningPartLevel(TuningPartId::MachineGun, 1);
}

}  // namespace OrvaneRumblow
