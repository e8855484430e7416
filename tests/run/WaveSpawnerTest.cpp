// The wave spawner on its own: every vehicle enemy type comes from its own pool as the right kind
// of vehicle, and what it spawns joins the list it was given, not the race coordinator's.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>

#include "RaceTestSupport.h"
#include "content/race/RaceTemplates.h"
#include "run/RaceCoordinator.h"
#include "run/WaveSpawner.h"
#include "session/GlobalObjectPool.h"
#include "vehicles/CopterController.h"
#include "vehicles/VehicleController.h"

namespace {

using namespace OrvaneRumblow;
using EnemyType = EnemySpawnConfig::EnemyType;
using Lane = EnemySpawnConfig::Lane;

// Ties an enemy type to the template its pool copies and to whether the result is a copter.
struct SourceCase {
    EnemyType type;
    const char* templateName;  ///< what the pool of that type makes copies of
    bool copter;
};
void PrintTo(const SourceCase& c, std::ostream* os) { *os << c.templateName; }

class WaveSpawnerTest : public race_testing::RaceFixture, public testing::WithParamInterface<SourceCase> {
protected:
    void SetUp() override {
        RaceFixture::SetUp();
        auto* obj = engine::GameObject::Create("GlobalObjectPool");
        // Inactive until _poolInfos is set, so that the pool component starts up with its list in
        // place and not with an empty one.
        obj->SetActive(false);
        obj->AddComponent<GlobalObjectPool>()->_poolInfos = Content::RacePoolInfos();
        obj->SetActive(true);
        // A straight road along z with ten waypoints 10 units apart, so waypoint i lies at z = 10
        // * i.
        std::vector<Track::Waypoint> road;
        for (int i = 0; i < 10; ++i)
            road.emplace_back(i, engine::Vector3(0, 0, 10.0f * static_cast<float>(i)),
                              engine::Vector3(1, 0, 0), engine::Vector3(0, 0, 1));
        waypoints = Track::MakeWaypointList(std::move(road));
    }
    Track::WaypointList waypoints;
    // The list handed to the spawner. It belongs to the fixture and so outlives the spawner made
    // in the test.
    std::vector<engine::Ref<VehicleController>> race;
};

// Spawns one vehicle and checks its pool by the object's name, its kind by its class, its place by
// z, and its list by what was filled and what stayed empty.
TEST_P(WaveSpawnerTest, EachVehicleTypeComesFromItsOwnPoolAndJoinsTheGivenList) {
    const SourceCase& c = GetParam();
    WaveSpawner spawner(race);
    spawner.AddMoreCars(waypoints, 6, Lane::Lane3, c.type);

    // Has to stop the test on failure, as race[0] below needs an element.
    ASSERT_EQ(race.size(), 1u);
    VehicleController* v = race[0].Get();
    ASSERT_NE(v, nullptr);
    // rfind with position 0 tests for a prefix, so a copy may carry something after the template's
    // name.
    EXPECT_EQ(v->gameObject().name().rfind(c.templateName, 0), 0u) << v->gameObject().name();
    // The cast gives null for a vehicle that is no copter, so both directions are checked: Enemy4
    // must be one and the others must not.
    EXPECT_EQ(dynamic_cast<CopterController*>(v) != nullptr, c.copter);
    EXPECT_FLOAT_EQ(v->transform().position().z, 60.0f) << "placed at waypoint 6";
    // The spawner must leave the coordinator's shared list alone when it was given another.
    EXPECT_TRUE(RaceCoordinator::orderedVehicleList.empty());
}

INSTANTIATE_TEST_SUITE_P(Types, WaveSpawnerTest,
                         testing::Values(SourceCase{EnemyType::Enemy1, "EnemyCarBackCannon", false},
                                         SourceCase{EnemyType::Enemy2, "EnemyCarSpiky", false},
                                         SourceCase{EnemyType::Enemy3, "EnemyCarPopcorn", false},
                                         SourceCase{EnemyType::Enemy4, "EnemyCopter", true},
                                         SourceCase{EnemyType::Enemy5, "EnemyCarNull", false}),
                         [](const testing::TestParamInfo<SourceCase>& info) {
                             // The template names double as test names, so they must stay unique
                             // and free of spaces or punctuation.
                             return std::string(info.param.templateName);
                         });

}  // namespace
