#include "ui/menu/TopStage.h"

#include "save/ProgressionDataObject.h"
#include "save/SaveGameInfo.h"
#include "save/SaveGameManager.h"
#include "session/EnemySpawnConfigController.h"
#include "session/SessionData.h"

namespace OrvaneRumblow {

std::string TopStage::Label(int best, int total) {
    return "Top stage: " + std::to_string(best) + "/" + std::to_string(total);
}

void TopStage::Start() {
    auto progression = LocalSaveGameBlock::SaveGameManager::Instance().GetSavefile<ProgressionDataObject>(
        SaveGameInfo::c_progressionDataID);
    // A run's length is known once the stage configurations are read, which the first race
    // would otherwise be the first to ask for.
    if (SessionData::Instance().raceData.totalMiniraces == 0) EnemySpawnConfigController::Instance();
    const int total = SessionData::Instance().raceData.totalMiniraces;
    if (auto* text = _topStageText.Get()) text->text = Label(progression ? progression->TopStage : 0, total);
}

}  // namespace OrvaneRumblow
