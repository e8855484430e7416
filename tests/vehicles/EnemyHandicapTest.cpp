// An enemy car's health follows the difficulty row of the stage it is handed out in: the pool
// gives the same car again in later stages and runs, and each time it must meet that stage.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "framework/RemoteManager.h"
#include "platform/GameObject.h"
#include "session/SessionData.h"
#include "support/WorldFixture.h"
#include "vehicles/AIVehicleStatsProcessor.h"

using namespace OrvaneRumblow;

namespace {

class EnemyHandicap : public testing_support::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        const std::string json = R"([{"vehicleId":"EnemyCar","maxHealth":40,"topSpeed":27,"acceleration":400000}])";
        RemoteManager::dataFetched = true;
        RemoteManager::Instance().remoteObjects = {{AIVehicleStatsProcessor::c_enemyStatsKey, json, json}};
        Difficulty first, second, third;
        first.trackNumber = 1;
        second.trackNumber = 2;
        second.handicap = 0.25f;
        third.trackNumber = 3;
        third.handicap = 1.0f;
        SessionData::Instance().difficulties = std::vector<Difficulty>{first, second, third};
    }
};

TEST_F(EnemyHandicap, ThePooledCarMeetsTheStageItIsHandedOutIn) {
    auto* car = engine::GameObject::Create("Enemy")->AddComponent<AIVehicleStatsProcessor>();
    struct Ask {
        int finishedStages;
        float maxHP;
        float topSpeed;  // the handicap is health and damage, not speed
    };
    const Ask asks[] = {{0, 40, 27}, {1, 50, 27}, {2, 80, 27}, {7, 80, 27}, {0, 40, 27}};
    for (const Ask& a : asks) {
        SessionData::Instance().raceData.finishedMiniraces = a.finishedStages;
        const std::optional<CarStats> stats = car->CalculateCarStats("EnemyCar");
        ASSERT_TRUE(stats.has_value());
        EXPECT_FLOAT_EQ(stats->maxHP, a.maxHP) << "after " << a.finishedStages << " stages";
        EXPECT_FLOAT_EQ(stats->topSpeed, a.topSpeed);
    }
}

}  // namespace
