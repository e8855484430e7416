/*
 * Adds to the session's kill tally whenever a vehicle is killed, for as long as the component is
 * enabled.
 */
#include "run/KillCounter.h"

#include "run/RaceCoordinator.h"
#include "session/SessionData.h"
#include "vehicles/CarHealth.h"

namespace OrvaneRumblow {

void KillCounter::Awake() {
    _race = GetComponent<RaceCoordinator>();
}

void KillCounter::OnEnable() {
    _token = CarHealth::vehicleKilled.Add([this](CarHealth& victim) { Count(victim); });
}

void KillCounter::OnDisable() {
    CarHealth::vehicleKilled.Remove(_token);
}

void KillCounter::Count(const CarHealth& victim) {
    const RaceCoordinator* race = _race.Get();
    // Kills after the stage has ended, or without a coordinator on this object, are not counted.
    if (!race || race->RaceEnded()) return;
    if (!victim.IsHumanPlayer() && victim.hasTakenDamageFromPlayer()) ++SessionData::Instance().enemiesKilled;
}

}  // namespace OrvaneRumblow
