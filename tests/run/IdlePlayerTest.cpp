// A player who puts the phone down: the race scene as the game loads it, with the player's own
// input and nothing pressed. The car keeps its throttle, the road assistance lets go of it, and
// the world shredder must reach it before the finish.

#include <gtest/gtest.h>

#include <cstdint>

#include "RaceTestSupport.h"
#include "content/popups/PopupTemplates.h"
#include "content/race/RaceScene.h"
#include "platform/SceneManager.h"
#include "platform/Settings.h"
#include "platform/Time.h"
#include "platform/math/Random.h"
#include "run/RaceCoordinator.h"
#include "run/WorldShredder.h"
#include "session/SessionData.h"

namespace {

using namespace OrvaneRumblow;

class IdlePlayer : public race_testing::RaceFixture, public ::testing::WithParamInterface<std::uint64_t> {
protected:
    void SetUp() override {
        RaceFixture::SetUp();
        engine::Settings::Set(Content::c_raceAutopilotSetting, "false");
        Content::RegisterRaceScene();
        Content::RegisterPopupScene();
        engine::SceneManager::RegisterScene("RaceLoader", [](engine::Scene&) {});
    }
};

TEST_P(IdlePlayer, TheShredderCatchesACarNobodyDrives) {
    engine::Random::InitState(GetParam());
    engine::SceneManager::LoadScene(Content::c_raceScene);
    Frames(1);
    engine::Ref<RaceCoordinator> race(engine::FindObjectOfType<RaceCoordinator>());
    ASSERT_TRUE(race);
    const float dt = engine::Time::fixedDeltaTime();
    int shredderAtEnd = -1;
    for (float t = 0; t < 240 && race && !race->RaceEnded(); t += dt) {
        if (WorldShredder* s = race->GetWorldShredder()) shredderAtEnd = s->CurrentWaypoint();
        world->Frame(dt);
    }
    ASSERT_TRUE(race && race->RaceEnded()) << "the stage never ended";
    EXPECT_NE(SessionData::Instance().winningTeam, c_playerTeam) << "an idle car cleared the stage";
    EXPECT_GE(shredderAtEnd, Race().playerReachedWaypoint - 2)
        << "the car was lost at waypoint " << Race().playerReachedWaypoint << " with the shredder far behind, at "
        << shredderAtEnd;
    // Cleared stages take 60-120 s; an idle car is stuck long before the slowest of them ends.
    EXPECT_LT(race->RaceTimer(), 100.0f) << "a car nobody drives must be caught well before a driven one finishes";
}

INSTANTIATE_TEST_SUITE_P(Seeds, IdlePlayer, ::testing::Values(1u, 4u, 9u));

}  // namespace
