#pragma once
// Counts the run's kills for the result screen: enemy vehicles destroyed after the player's
// weapons hit them, while the stage is still being raced (a vehicle the shredder takes once the
// player has finished is not the player's). Sits beside the race coordinator; the tally lives
// in SessionData, which carries it through the run's stages.

#include "platform/Event.h"
#include "platform/World.h"

namespace OrvaneRumblow {

class CarHealth;
class RaceCoordinator;

class KillCounter : public engine::Behaviour {
protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Count(const CarHealth& victim);

    engine::Ref<RaceCoordinator> _race;
    engine::EventToken _token = 0;
};

}  // namespace OrvaneRumblow
