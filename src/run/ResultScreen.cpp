/*
 * Fills the result popup's texts once, when it starts, from the session data and the saved
 * statistics, and starts the change to the menu when asked. The two static helpers turn raw counts
 * and seconds into the figures shown. A widget reference that is not set is skipped. The session
 * must still hold the ended run's counts when the texts are filled, because going to the menu
 * clears the finished stages.
 */
#include "run/ResultScreen.h"

#include <fmt/format.h>

#include <algorithm>
#include <string>

#include "framework/popups/Popup.h"
#include "platform/Log.h"
#include "platform/math/Mathf.h"
#include "run/SceneLoader.h"
#include "save/GameStatisticsDataObject.h"
#include "save/SaveGameInfo.h"
#include "save/SaveGameManager.h"
#include "session/SessionData.h"

namespace OrvaneRumblow {

int ResultScreen::BetterThanPercent(int finishedMiniraces, int totalMiniraces) {
    // A run without stages has nothing to compare; dividing by it would be meaningless.
    if (totalMiniraces <= 0) return 10;
    // The cleared share is spread over 85 points and 10 is added after rounding: 2 of 10 stages
    // gives 8.5 * 2 = 17, shown as 27.
    const float share = 85.0f / static_cast<float>(totalMiniraces) * static_cast<float>(finishedMiniraces);
    return engine::Mathf::RoundToInt(share) + 10;
}

std::string ResultScreen::RunTimeText(int seconds) {
    seconds = std::max(seconds, 0);
    // 3725 seconds gives h = 1, m = 62 % 60 = 2, s = 5, so "1:02:05"; 125 seconds has no hour and
    // gives "2:05".
    const int h = seconds / 3600, m = seconds / 60 % 60, s = seconds % 60;
    return h > 0 ? fmt::format("{}:{:02}:{:02}", h, m, s) : fmt::format("{}:{:02}", m, s);
}

void ResultScreen::Start() {
    const RaceData& race = SessionData::Instance().raceData;
    if (engine::Text* percent = _betterThanXPercentText.Get())
        percent->text = std::to_string(BetterThanPercent(race.finishedMiniraces, race.totalMiniraces)) + "%";

    // A lost run ended in the stage after the last cleared one: 3 of 10 finished shows stage 4,
    // while 10 of 10 shows 10.
    const bool lost = race.finishedMiniraces < race.totalMiniraces;
    if (engine::Text* title = _titleText.Get()) title->text = lost ? c_gameOverTitle : c_worldCompletedTitle;
    if (engine::Text* stage = _stageNumberText.Get())
        stage->text = std::to_string(lost ? race.finishedMiniraces + 1 : race.finishedMiniraces);

    if (engine::Text* time = _runTimeText.Get()) {
        // The stage times the run recorded as its stages ended, this one included.
        const auto statistics =
            LocalSaveGameBlock::SaveGameManager::Instance().GetSavefile<GameStatisticsDataObject>(
                SaveGameInfo::c_gameStatisticsDataID);
        time->text =
            RunTimeText(statistics ? statistics->GetTotalRaceTimeForRun(statistics->GetCurrentRun()) : 0);
    }
    if (engine::Text* kills = _killsText.Get())
        kills->text = std::to_string(SessionData::Instance().enemiesKilled);

    if (_lootActive) {
        if (engine::Text* coins = _coinAmountText.Get()) coins->text = std::to_string(SessionData::Instance().pickedUpGold);
    } else if (engine::GameObject* loot = _lootContainer.Get()) {
        loot->SetActive(false);
    }
}

void ResultScreen::GoToMenu() {
    // startStage keeps its value, so a picked stage still holds for the next run, where StartRun
    // works out this count again.
    SessionData::Instance().raceData.finishedMiniraces = 0;
    if (auto* popup = GetComponent<Orvane::Popup>()) popup->Destroy();
    SceneLoader& loader = SceneLoader::Instance();
    loader.StartRoutine(
        loader.LoadSceneAsync("Menu", "Race", "Menu", 0, TransitionType::Crossfade, TransitionType::Crossfade));
}

}  // namespace OrvaneRumblow
