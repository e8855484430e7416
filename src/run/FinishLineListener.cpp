/*
 * Listens for the first-finish event while enabled and then switches on groups of objects in list
 * order from a routine.
 */
#include "run/FinishLineListener.h"

#include "platform/GameObject.h"
#include "run/RaceCoordinator.h"

namespace OrvaneRumblow {

// The callback captures this, so the token must be kept for OnDisable to remove it.
void FinishLineListener::OnEnable() { _token = RaceCoordinator::firstPlayerFinishedStage.Add([this] { PlayerFinished(); }); }

void FinishLineListener::OnDisable() {
    RaceCoordinator::firstPlayerFinishedStage.Remove(_token);
    _token = 0;
}

void FinishLineListener::PlayerFinished() {
    if (_moveToGoal)
        if (auto* race = engine::FindObjectOfType<RaceCoordinator>()) transform().SetPosition(race->GetGoalPosition());
    StartRoutine(Celebrate());
}

engine::Routine FinishLineListener::Celebrate() {
    // Delays add up: 1 and 2 switch the groups on at 1 s and 3 s.
    for (std::size_t i = 0; i < _timedGroups.size(); ++i) {
        co_await engine::WaitSeconds(_timedGroups[i].delay);
        for (const auto& obj : _timedGroups[i].groupObjects)
            if (engine::GameObject* o = obj.Get()) o->SetActive(true);
    }
}

}  // namespace OrvaneRumblow
