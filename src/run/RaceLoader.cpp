/*
 * Picks a stage message from the run's finished-stage count, shows it for a moment and hands over
 * to the race scene, all in one routine launched by Start.
 */
#include "run/RaceLoader.h"

#include <algorithm>
#include <string>

#include "framework/analytics/AnalyticsManager.h"
#include "platform/GameObject.h"
#include "run/SceneLoader.h"
#include "session/EnemySpawnConfigController.h"
#include "session/SessionData.h"

namespace OrvaneRumblow {

void RaceLoader::Start() {
    Orvane::AnalyticsManager::Instance().SetScreen("RaceLoader", "Loader");
    StartRoutine(LoadRace());
}

engine::Routine RaceLoader::LoadRace() {
    if (engine::Text* loading = _loadingText.Get()) loading->gameObject().SetActive(false);

    const RaceData& race = SessionData::Instance().raceData;
    const int finished = race.finishedMiniraces;
    std::string guide;
    // With startStage 3 the threshold is 2: finished 2 is a fresh run and resets the spawn
    // configuration, finished 3 announces stage 4. A startStage below 1 counts as 1.
    if (finished > std::max(1, race.startStage) - 1) {
        guide = "Stage Clear!\n\nLoading stage " + std::to_string(finished + 1);
    } else {
        guide = "Clear all stages\n\nto save the world!";
        EnemySpawnConfigController::Instance().ResetConfigs();
    }
    if (engine::Text* text = _guideText.Get()) text->text = guide;

    co_await engine::WaitRealSeconds(c_showSeconds);

    SceneLoader& loader = SceneLoader::Instance();
    // The routine runs on the loader, not on this behaviour.
    loader.StartRoutine(
        loader.LoadSceneAsync("Race", "RaceLoader", "Race", 0, TransitionType::Crossfade, TransitionType::Crossfade));
}

}  // namespace OrvaneRumblow
