// The shredder's tunables as data: which files are taken and which refused, and what the shipped
// values make of a stage: a player who drives is followed at a steady distance, one who stops
// feels the wall within eight to ten seconds.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "content/race/RaceTemplates.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Template.h"
#include "records/Waypoint.h"
#include "run/RaceCoordinator.h"
#include "run/ShredderTuning.h"
#include "run/WorldShredder.h"
#include "save/TempDir.h"
#include "support/WorldFixture.h"
#include "vehicles/HumanController.h"
#include "vehicles/VehicleController.h"

namespace {

using namespace OrvaneRumblow;

// ---- which files are taken

struct FileCase {
    const char* name;
    const char* json;  // null: no file
    bool taken;
    const char* error;  // part of the logged error when refused
};
void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }
class ShredderTuningFile : public testing_support::WorldFixture, public ::testing::WithParamInterface<FileCase> {};

TEST_P(ShredderTuningFile, TakesWhatMakesSenseAndKeepsTheRest) {
    const FileCase& c = GetParam();
    testing_support::TempDir dir;
    const std::string path = dir.path() + "/shredder.json";
    if (c.json) dir.Write("shredder.json", c.json);
    ShredderTuning t;
    t.normalSpeed = 3;  // what was there before
    engine::LogCapture log;
    EXPECT_EQ(ShredderTuning::Load(path, t), c.taken);
    if (c.taken) {
        EXPECT_FLOAT_EQ(t.normalSpeed, 11);
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    } else {
        EXPECT_FLOAT_EQ(t.normalSpeed, 3) << "a refused file changes nothing";
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.error));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ShredderTuningFile,
    ::testing::Values(
        FileCase{"Good", R"({"normalSpeed":11,"catchUpSpeed":20,"startCatchingUpWhenBehindInWaypoints":6})", true,
                 ""},
        FileCase{"CatchUpSlowerThanNormal", R"({"normalSpeed":11,"catchUpSpeed":9})", false, "catch-up speed"},
        FileCase{"StandingStill", R"({"normalSpeed":0,"catchUpSpeed":9})", false, "normal speed is not positive"},
        FileCase{"NoLead", R"({"normalSpeed":11,"catchUpSpeed":20,"startCatchingUpWhenBehindInWaypoints":0})",
                 false, "below one waypoint"},
        FileCase{"NoTurning", R"({"normalSpeed":11,"catchUpSpeed":20,"turnSpeed":-1})", false, "turn speed"},
        FileCase{"NotJson", "{normalSpeed", false, "Shredder tuning"},
        FileCase{"Missing", nullptr, false, "Shredder tuning not found"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the shipped values on a stage

class MovingPlayer : public VehicleController {
public:
    void Place(int waypoint) { _currentWaypoint = waypoint; }
};

class ShippedShredder : public testing_support::WorldFixture {
protected:
    static constexpr float c_spacing = 10;  // m between the generated track's waypoints
    void SetUp() override {
        WorldFixture::SetUp();
        std::vector<Track::Waypoint> w;
        for (int i = 0; i < 2000; ++i)
            w.emplace_back(i, engine::Vector3(0, 0, c_spacing * static_cast<float>(i)), engine::Vector3(1, 0, 0),
                           engine::Vector3(0, 0, 1));
        shredder = engine::Instantiate(Content::WorldShredderTemplate())->GetComponent<WorldShredder>();
        shredder->SetWaypoints(Track::MakeWaypointList(w));
        auto* obj = engine::GameObject::Create("Player");
        player = obj->AddComponent<MovingPlayer>();
        player->SetInputController(obj->AddComponent<HumanController>());
        RaceCoordinator::orderedVehicleList.emplace_back(player);
    }
    /// The player at `z` metres down the road, as its last passed waypoint says.
    void PlayerAt(float z) { player->Place(static_cast<int>(z / c_spacing)); }
    float ShredderZ() const { return shredder->transform().position().z; }
    WorldShredder* shredder = nullptr;
    MovingPlayer* player = nullptr;
};

TEST_F(ShippedShredder, ADrivingPlayerIsFollowedAndOneWhoStopsIsReachedWithinEightToTenSeconds) {
    const float dt = 0.02f;
    // Released five seconds after the cars, the wall starts 100 m behind a car doing 24 m/s
    // (a stage's mean speed) and must close in and hold on.
    float z = 100;
    shredder->SetMoving(true);
    float worstGap = 0;
    for (float t = 0; t < 60; t += dt) {
        z += 24 * dt;
        PlayerAt(z);
        shredder->Step(dt);
        if (t > 30) worstGap = std::max(worstGap, z - ShredderZ());
    }
    EXPECT_LT(worstGap, 160.0f) << "the wall falls behind a player who drives";
    // The player stops.
    float caught = -1;
    for (float t = 0; t < 30; t += dt) {
        shredder->Step(dt);
        if (ShredderZ() >= z) {
            caught = t;
            break;
        }
    }
    ASSERT_GE(caught, 0.0f) << "a player who stops is never caught";
    EXPECT_GE(caught, 8.0f) << "a player who stops is caught at once";
    EXPECT_LE(caught, 10.0f) << "a player who stops is not caught for too long";
}

}  // namespace
