// Saves every record in a loop until it is killed. Before each round it prints the round's
// number, so the killer knows which versions may be on disk.
//
// With "credit" after the folder it plays stage ends instead, the way the race ends a stage: the
// stage's coins into the wallet (saved), then the stage into the statistics (saved). The next
// stage is the first the statistics on disk do not hold, so a child started after a kill between
// the two saves ends that stage again, as a game that replayed it would.

#include <unistd.h>

#include <string>

#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "save/CarDataObject.h"
#include "save/CurrencyDataObject.h"
#include "save/GameStatisticsDataObject.h"
#include "save/PlayerDataObject.h"
#include "save/ProgressionDataObject.h"
#include "save/SaveGameInfo.h"
#include "save/SaveGameManager.h"
#include "save/UpgradeDataObject.h"

using namespace OrvaneRumblow;
using LocalSaveGameBlock::SaveGameManager;

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    engine::Log::Configure("", false);  // stdout carries the round numbers
    engine::Application::SetPersistentDataPath(argv[1]);
    engine::World world;
    engine::GameObject::Create("SaveGameInfo")->AddComponent<SaveGameInfo>();
    world.RunFrames(1);

    SaveGameManager& saves = SaveGameManager::Instance();
    auto player = saves.GetSavefile<PlayerDataObject>(1);
    auto car = saves.GetSavefile<CarDataObject>(2);
    auto upgrades = saves.GetSavefile<UpgradeDataObject>(3);
    auto progress = saves.GetSavefile<ProgressionDataObject>(4);
    auto currency = saves.GetSavefile<CurrencyDataObject>(5);
    auto stats = saves.GetSavefile<GameStatisticsDataObject>(6);
    if (!player || !car || !upgrades || !progress || !currency || !stats) return 3;

    if (argc > 2 && std::string(argv[2]) == "credit") {
        for (;;) {
            const int stage = static_cast<int>(stats->StageEnded().size());
            const std::string line = std::to_string(stage) + "\n";
            if (::write(1, line.data(), line.size()) != static_cast<long>(line.size())) return 4;
            // Stage s brings s + 1 coins, so the wallet after stage s holds 1 + 2 + ... + (s + 1).
            if (currency->CreditStageCoins(1, stage, stage + 1) &&
                !saves.SaveGame(SaveGameInfo::c_currencyDataID))
                return 5;
            stats->StageCleared(stage, 0);
            if (!saves.SaveGame(SaveGameInfo::c_gameStatisticsDataID)) return 5;
        }
    }

    for (int round = progress->TopStage + 1;; ++round) {
        const std::string line = std::to_string(round) + "\n";
        if (::write(1, line.data(), line.size()) != static_cast<long>(line.size())) return 4;
        player->TotalSessions = round;
        car->GetCarState("car" + std::to_string(round));
        upgrades->tuningPartUpgradeLevels[TuningPartId::Magnet] = round;
        progress->TopStage = round;
        currency->SetCoins(round);
        stats->StageCleared(0, round);
        for (int id = 1; id <= 6; ++id)
            if (!saves.SaveGame(id)) return 5;
    }
}
