/*
 * Checks how enemy stages are chosen and how their spawns are walked, plus the sideways offset of
 * each lane. The stage tests write a list straight into the controller singleton's world 1
 * configurations, then select a stage or let a frame run. The spawner tests call ReloadConfigs
 * after that, so the spawner singleton picks up the chosen stage before its cursor, markers and
 * distance are checked. The lane test touches neither singleton.
 */
#include <gtest/gtest.h>

#include "session/EnemySpawnConfigController.h"
#include "session/EnemySpawner.h"
#include "session/SessionData.h"
#include "support/WorldFixture.h"

namespace {

using OrvaneRumblow::EnemySpawnConfig;
using OrvaneRumblow::EnemySpawnConfigController;
using OrvaneRumblow::EnemySpawner;
using OrvaneRumblow::SessionData;

// Makes one stage with one spawn per distance, in the given order; {4, 0} gives two spawns. No
// enemies are added to them.
EnemySpawnConfig ConfigWith(std::initializer_list<int> distances) {
    EnemySpawnConfig c;
    for (int d : distances) {
        EnemySpawnConfig::EnemySpawn s;
        s.minDistanceFromPreviousIdx = d;
        c._enemySpawns.push_back(s);
    }
    return c;
}

class EnemySpawnerTest : public testing_support::WorldFixture {};

TEST_F(EnemySpawnerTest, OneStagePerNormalConfigurationAndClearingTheLastWraps) {
    auto& controller = EnemySpawnConfigController::Instance();
    controller._spawnConfigsWorld1.EnemySpawnConfigs = {ConfigWith({1}), ConfigWith({2}), ConfigWith({3})};
    Frames(1);
    EXPECT_EQ(SessionData::Instance().raceData.totalMiniraces, 3);
    EXPECT_EQ(controller.GetCurrentSpawnConfig()->EnemySpawns()[0].minDistanceFromPreviousIdx, 1) << "None starts at 0, Normal";
    EXPECT_EQ(controller.currentSpawnType(), EnemySpawnConfigController::EnemySpawnType::Normal);
    // With three stages, two calls go from index 0 to 2, the last one, and the third call returns
    // to 0.
    controller.NextConfig();
    controller.NextConfig();
    EXPECT_EQ(controller.currentSpawnConfigIdx(), 2);
    controller.NextConfig();
    EXPECT_EQ(controller.currentSpawnConfigIdx(), 0);
}

TEST_F(EnemySpawnerTest, ResetKeepsTheIndexOnlyWhenAskedTo) {
    auto& controller = EnemySpawnConfigController::Instance();
    controller._spawnConfigsWorld1.EnemySpawnConfigs = {ConfigWith({1}), ConfigWith({2})};
    controller.SetConfig(EnemySpawnConfigController::EnemySpawnType::Normal, 1, true);
    controller.ResetConfigs();
    EXPECT_EQ(controller.currentSpawnConfigIdx(), 1);
    // Selects the same index again, so the third argument alone explains why the reset now falls
    // back to 0 instead of keeping 1.
    controller.SetConfig(EnemySpawnConfigController::EnemySpawnType::Normal, 1, false);
    controller.ResetConfigs();
    EXPECT_EQ(controller.currentSpawnConfigIdx(), 0);
}

TEST_F(EnemySpawnerTest, CursorEndsOnASentinelThatIsNeverDue) {
    EnemySpawnConfigController::Instance()._spawnConfigsWorld1.EnemySpawnConfigs = {ConfigWith({4, 0})};
    auto& spawner = EnemySpawner::Instance();
    spawner.ReloadConfigs();
    EXPECT_EQ(spawner.GetCurrentSpawn().minDistanceFromPreviousIdx, 4);
    spawner.SetSpawnMarker(2);
    spawner.NextSpawn();
    // Both spawns get marker 2, so looking that marker up later must return two entries, even
    // after the stamp attempted on the sentinel.
    spawner.SetSpawnMarker(2);
    spawner.NextSpawn();
    const auto& sentinel = spawner.GetCurrentSpawn();
    EXPECT_EQ(sentinel.minDistanceFromPreviousIdx, 99999999);
    EXPECT_TRUE(sentinel.FullySpawned());
    EXPECT_TRUE(sentinel._enemies.empty());
    spawner.SetSpawnMarker(9);  // past the end: nothing to stamp
    EXPECT_EQ(spawner.GetSpawnByMarker(2).size(), 2u);
    EXPECT_TRUE(spawner.GetSpawnByMarker(9).empty());
    spawner.Reset();
    EXPECT_EQ(spawner.GetCurrentSpawn().minDistanceFromPreviousIdx, 4);
}

TEST_F(EnemySpawnerTest, UnplacedSpawnsCarryMarkerMinusOneAndReloadDropsMarkers) {
    EnemySpawnConfigController::Instance()._spawnConfigsWorld1.EnemySpawnConfigs = {ConfigWith({1, 2, 3})};
    auto& spawner = EnemySpawner::Instance();
    spawner.ReloadConfigs();
    // Stamps just the first of three spawns, leaving two at -1; 0 is a real marker, distinct from
    // unplaced. After the reload all three count as unplaced again.
    spawner.SetSpawnMarker(0);
    spawner.UpdateDistance(5);
    EXPECT_EQ(spawner.GetSpawnByMarker(-1).size(), 2u);
    spawner.ReloadConfigs();
    EXPECT_EQ(spawner.GetSpawnByMarker(-1).size(), 3u);
    EXPECT_EQ(spawner.LastSpawnedDistance(), 0);
}

TEST_F(EnemySpawnerTest, StageBeyondTheListIsReportedAndRunsWithoutSpawns) {
    auto& controller = EnemySpawnConfigController::Instance();
    controller._spawnConfigsWorld1.EnemySpawnConfigs = {ConfigWith({1})};
    // Index 4 is out of range for a one-stage list. The lookup yields null and logs an error,
    // while the spawner still offers an empty configuration and starts on the sentinel.
    controller.SetConfig(EnemySpawnConfigController::EnemySpawnType::Normal, 4, false);
    EXPECT_EQ(controller.GetCurrentSpawnConfig(), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "No spawn configuration at index 4"));
    auto& spawner = EnemySpawner::Instance();
    spawner.ReloadConfigs();
    EXPECT_TRUE(spawner.ConfigInstance().EnemySpawns().empty());
    EXPECT_EQ(spawner.GetCurrentSpawn().minDistanceFromPreviousIdx, 99999999);
}

struct LaneCase {
    EnemySpawnConfig::Lane lane;
    float offset;
};

TEST(LaneToOffset, LanesSpreadFromLeftToRight) {
    using L = EnemySpawnConfig::Lane;
    // Lanes lie 2.5 apart around Lane3 at 0. None and the undeclared value 9 also map to 0, the
    // centre.
    for (const LaneCase& c : {LaneCase{L::None, 0}, LaneCase{L::Lane1, -5}, LaneCase{L::Lane2, -2.5f}, LaneCase{L::Lane3, 0},
                              LaneCase{L::Lane4, 2.5f}, LaneCase{L::Lane5, 5}, LaneCase{static_cast<L>(9), 0}})
        EXPECT_FLOAT_EQ(EnemySpawnConfig::LaneToOffset(c.lane), c.offset) << static_cast<int>(c.lane);
}

}  // namespace
