// When the autoplay bot fires what the player's car holds: a missile at a car in reach ahead, a
// dynamite stick with a car close behind, and never at what the human-limited bot cannot see.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AutoplayPowerUps.h"
#include "platform/GameObject.h"
#include "support/WorldFixture.h"
#include "vehicles/CarController.h"
#include "vehicles/CopterController.h"

using namespace OrvaneRumblow;

namespace {

struct FireCase {
    const char* name;
    PowerUpId held;
    float otherZ;      ///< m ahead of the player (negative: behind), on its line
    float otherX;      ///< m to its side
    bool copter;       ///< the other is a helicopter, not a car
    bool seen;         ///< the bot may see it
    bool fires;
};
void PrintTo(const FireCase& c, std::ostream* os) { *os << c.name; }
class WhenToFire : public testing_support::WorldFixture, public ::testing::WithParamInterface<FireCase> {};

TEST_P(WhenToFire, OnlyWhenItWouldHit) {
    const FireCase& c = GetParam();
    const PowerUpBotTuning tuning;  // missile 8-70 m ahead, dynamite 16 m behind
    auto* player = engine::GameObject::Create("Player")->AddComponent<CarController>();
    player->Team = 1;
    engine::GameObject* otherObject = engine::GameObject::Create("Other");
    otherObject->transform().SetPosition({c.otherX, 0, c.otherZ});
    VehicleController* other = c.copter ? static_cast<VehicleController*>(otherObject->AddComponent<CopterController>())
                                        : otherObject->AddComponent<CarController>();
    other->Team = c.copter ? 0 : 2;
    // Race order: whoever is ahead leads.
    const bool ahead = c.otherZ > 0;
    player->CurrentPosition = ahead ? 2 : 1;
    other->CurrentPosition = ahead ? 1 : 2;
    const std::vector<VehicleController*> order =
        ahead ? std::vector<VehicleController*>{other, player} : std::vector<VehicleController*>{player, other};
    const App::CanSee canSee = [&c](const engine::Vector3&) { return c.seen; };
    EXPECT_EQ(App::WorthFiring(c.held, *player, order, tuning, canSee), c.fires);
}

INSTANTIATE_TEST_SUITE_P(
    Table, WhenToFire,
    ::testing::Values(FireCase{"MissileAtACarAhead", PowerUpId::SeekingMissile, 40, 2, false, true, true},
                      FireCase{"MissileNotAtACarBeyondReach", PowerUpId::SeekingMissile, 90, 0, false, true, false},
                      FireCase{"MissileNotAtACarAlongside", PowerUpId::SeekingMissile, 4, 2, false, true, false},
                      FireCase{"MissileNotAtACarFarOffToTheSide", PowerUpId::SeekingMissile, 20, 30, false, true, false},
                      FireCase{"MissileNotAtAHelicopter", PowerUpId::SeekingMissile, 40, 0, true, true, false},
                      FireCase{"MissileNotAtWhatItCannotSee", PowerUpId::SeekingMissile, 40, 0, false, false, false},
                      FireCase{"DynamiteWithACarCloseBehind", PowerUpId::Dynamite, -10, 1, false, true, true},
                      FireCase{"DynamiteNotWithACarFarBehind", PowerUpId::Dynamite, -40, 0, false, true, false},
                      FireCase{"DynamiteNotWithACarAhead", PowerUpId::Dynamite, 10, 0, false, true, false},
                      FireCase{"DynamiteNotForAHelicopterBehind", PowerUpId::Dynamite, -8, 0, true, true, false},
                      FireCase{"DynamiteNotForWhatItCannotSee", PowerUpId::Dynamite, -8, 0, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
