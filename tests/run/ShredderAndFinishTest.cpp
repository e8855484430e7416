// The world shredder's driving and speed rule, its killing trigger, and the finish celebration's
// timed groups.

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "content/race/RaceTemplates.h"
#include "content/vehicles/VehicleTemplates.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/math/Mathf.h"
#include "platform/render/Effects.h"
#include "run/FinishLineListener.h"
#include "run/RaceCoordinator.h"
#include "run/WorldShredder.h"
#include "support/WorldFixture.h"
#include "vehicles/CarHealth.h"
#include "vehicles/HumanController.h"
#include "vehicles/VehicleController.h"

namespace {

using namespace OrvaneRumblow;

// Opens up the inherited waypoint counter, so a test can put the player at a waypoint without
// driving there.
class PlacedVehicle : public VehicleController {
public:
    void Place(int waypoint) { _currentWaypoint = waypoint; }
};

class ShredderTest : public testing_support::WorldFixture {
protected:
    WorldShredder& Shredder(const std::vector<Track::Waypoint>& waypoints, const engine::Vector3& at = {0, 0, 0}) {
        auto* obj = engine::GameObject::Create("Shredder");
        obj->transform().SetPosition(at);
        auto* s = obj->AddComponent<WorldShredder>();
        s->SetWaypoints(Track::MakeWaypointList(waypoints));
        return *s;
    }
    // Builds a vehicle with a human controller and enters it in the coordinator's static list. The
    // shredder finds the player through that list: once a test clears it, the speed is no longer
    // updated.
    PlacedVehicle& Player(int waypoint) {
        auto* obj = engine::GameObject::Create("Player");
        auto* v = obj->AddComponent<PlacedVehicle>();
        v->SetInputController(obj->AddComponent<HumanController>());
        v->Place(waypoint);
        RaceCoordinator::orderedVehicleList.emplace_back(v);
        return *v;
    }
    // Lays waypoints along +z from the origin. Straight(4) gives z = 0, 10, 20 and 30 with indices
    // 0 to 3.
    static std::vector<Track::Waypoint> Straight(int count, float spacing = 10) {
        std::vector<Track::Waypoint> w;
        for (int i = 0; i < count; ++i)
            w.emplace_back(i, engine::Vector3(0, 0, spacing * static_cast<float>(i)), engine::Vector3(1, 0, 0),
                           engine::Vector3(0, 0, 1));
        return w;
    }
};

// The expected speeds are 10 when the lead is under five waypoints and 14 from five on.
struct SpeedCase {
    int shredderWaypoint;
    int lead;  ///< player's waypoint minus the shredder's
    float speed;
};
void PrintTo(const SpeedCase& c, std::ostream* os) { *os << "player " << c.lead << " waypoints ahead"; }

class ShredderSpeedTest : public ShredderTest, public testing::WithParamInterface<SpeedCase> {};

TEST_P(ShredderSpeedTest, ItCatchesUpOnlyFromFiveWaypointsBehind) {
    const SpeedCase& c = GetParam();
    WorldShredder& s = Shredder(Straight(100));
    s.SetCurrentWaypoint(c.shredderWaypoint);
    Player(c.shredderWaypoint + c.lead);
    // Calls the step directly, so the speed rule is checked for one update without movement or
    // physics frames.
    s.Step(0.02f);
    EXPECT_FLOAT_EQ(s.CurrentSpeed(), c.speed);
}

// Leads 4 and 5 sit on both sides of the threshold. With the shredder at -1, a player at waypoint
// 3 leads by 4 and one at 4 leads by 5, so the difference is taken from -1 as it stands. A player
// behind the shredder, at -3, gives the normal speed.
INSTANTIATE_TEST_SUITE_P(Leads, ShredderSpeedTest,
                         testing::Values(SpeedCase{10, 0, 10}, SpeedCase{10, 4, 10}, SpeedCase{10, 5, 14},
                                         SpeedCase{10, 12, 14}, SpeedCase{-1, 4, 10}, SpeedCase{-1, 5, 14},
                                         SpeedCase{20, -3, 10}));

TEST_F(ShredderTest, WithoutThePlayerItKeepsTheSpeedItHad) {
    WorldShredder& s = Shredder(Straight(100));
    PlacedVehicle& p = Player(8);
    s.Step(0.02f);
    ASSERT_FLOAT_EQ(s.CurrentSpeed(), 14);
    // The vehicle object still exists; dropping it from the list is enough to leave the shredder
    // without a player. Keeping 14 shows that the speed does not fall back to 10.
    RaceCoordinator::orderedVehicleList.clear();
    (void)p;
    s.Step(0.02f);
    EXPECT_FLOAT_EQ(s.CurrentSpeed(), 14);
}

TEST_F(ShredderTest, ItStandsStillUntilItIsSetMoving) {
    WorldShredder& s = Shredder(Straight(20));
    // Two waypoints of lead are under the threshold, hence the 10 m/s expected below.
    Player(2);
    Seconds(1);
    EXPECT_EQ(s.transform().position(), engine::Vector3(0, 0, 0));
    s.SetMoving(true);
    Seconds(1);
    EXPECT_NEAR(s.transform().position().z, 10.0f, 0.3f) << "10 m/s";
}

TEST_F(ShredderTest, ItFollowsTheRoadInItsOwnFlatPlaneOverHillsAndCurves) {
    // A road that climbs 15 m, dips 10 m below the start and turns 90 degrees to the right.
    std::vector<Track::Waypoint> w;
    for (int i = 0; i < 60; ++i) {
        // The heading is 0 up to waypoint 20, 45 degrees at 30 and 90 degrees from 40 on.
        const float a = std::clamp((static_cast<float>(i) - 20) / 20.0f, 0.0f, 1.0f) * glm::half_pi<float>();
        const float h = 15 * std::sin(static_cast<float>(i) * 0.15f) - (i > 30 ? 10.0f : 0.0f);
        const engine::Vector3 tangent(std::sin(a), 0, std::cos(a));
        const engine::Vector3 prev = w.empty() ? engine::Vector3(0, 0, 0) : w.back().position;
        // The previous height is dropped before the step is added, so the waypoints stay 10 m
        // apart on the map however steep the hills are.
        const engine::Vector3 pos = w.empty() ? engine::Vector3(0, 0, 0) : engine::Vector3(prev.x, 0, prev.z) + tangent * 10.0f;
        w.emplace_back(i, engine::Vector3(pos.x, h, pos.z), glm::cross(engine::Vector3(0, 1, 0), tangent), tangent);
    }
    WorldShredder& s = Shredder(w, {0, 2, 0});
    Player(59);
    s.SetMoving(true);
    float lowest = 1e9f, highest = -1e9f, maxTilt = 0, farthestFromRoad = 0;
    const float dt = engine::Time::fixedDeltaTime();
    // The road is 590 m long, about 42 s at 14 m/s, so 90 s leaves ample time and still ends the
    // loop if the shredder gets stuck.
    for (float t = 0; t < 90 && s.HasWaypoints(); t += dt) {
        world->Frame(dt);
        const engine::Vector3 p = s.transform().position();
        lowest = std::min(lowest, p.y);
        highest = std::max(highest, p.y);
        maxTilt = std::max(maxTilt, engine::Vec3::Angle(s.transform().up(), engine::Vector3(0, 1, 0)));
        float nearest = 1e9f;
        // Measured on the map without height, because the shredder stays at its own level while
        // the road rises and dips.
        for (const auto& wp : w) nearest = std::min(nearest, glm::distance(engine::Vector2(p.x, p.z), engine::Vector2(wp.position.x, wp.position.z)));
        farthestFromRoad = std::max(farthestFromRoad, nearest);
    }
    // Lowest and highest must both equal the starting height of 2, so no hill may move the
    // shredder up or down even for one frame.
    EXPECT_FLOAT_EQ(lowest, 2.0f);
    EXPECT_FLOAT_EQ(highest, 2.0f);
    EXPECT_LT(maxTilt, 0.01f);
    EXPECT_FALSE(s.HasWaypoints()) << "it got round the curve to the end";
    EXPECT_EQ(s.CurrentWaypoint(), 58);
    // Halfway between two waypoints the nearest is already 5 m away, so the 8 m limit leaves about
    // 6 m of sideways drift there.
    EXPECT_LT(farthestFromRoad, 8.0f) << "within the road's half width of a waypoint all the way";
}

TEST_F(ShredderTest, PastTheLastWaypointItDrivesStraightOn) {
    WorldShredder& s = Shredder(Straight(4));
    // Far enough ahead that the lead stays above five to the end, which gives the 14 m/s behind
    // the 28 m checked below.
    Player(60);
    s.SetMoving(true);
    const float dt = engine::Time::fixedDeltaTime();
    for (int i = 0; i < 500 && s.HasWaypoints(); ++i) world->Frame(dt);
    ASSERT_FALSE(s.HasWaypoints());
    // The last index is 3, yet the counter stays at 2: when the target list runs out, it is not
    // advanced again.
    EXPECT_EQ(s.CurrentWaypoint(), 2) << "the last waypoint passed before the list ran out";
    const engine::Vector3 before = s.transform().position();
    const engine::Vector3 heading = s.transform().forward();
    Seconds(2);
    const engine::Vector3 moved = s.transform().position() - before;
    EXPECT_NEAR(glm::length(moved), 28.0f, 0.6f) << "2 s at the catch-up speed";
    // A dot product of 1 means that the movement keeps to the heading the shredder had when it ran
    // out of waypoints.
    EXPECT_NEAR(glm::dot(glm::normalize(moved), heading), 1.0f, 1e-4f);
}

TEST_F(ShredderTest, FewerThanTwoWaypointsLeaveItWithoutATargetAndSaySo) {
    // A single waypoint gives no stretch to drive along, so the list is refused with a logged
    // error instead of being used.
    WorldShredder& s = Shredder(Straight(1));
    EXPECT_FALSE(s.HasWaypoints());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "too few"));
    s.SetMoving(true);
    Seconds(0.5f);  // must not crash; with no player it has no speed yet
    EXPECT_EQ(s.transform().position(), engine::Vector3(0, 0, 0));
}

TEST_F(ShredderTest, TheShredderTemplateKillsTheCarsItReaches) {
    engine::GameObject* shredder = engine::Instantiate(Content::WorldShredderTemplate());
    ASSERT_NE(shredder->GetComponent<WorldShredder>(), nullptr);
    // An enemy car standing just behind the shredder's face, on a road 10 m below its origin.
    engine::GameObject* car = engine::Instantiate(Content::EnemyCarNullTemplate());
    // The car is 10 m below the shredder's origin, so the trigger must reach down that far. The
    // test does not set the shredder moving; the overlap alone has to kill.
    car->transform().SetPosition({3, -10, -2.5f});
    auto* health = car->GetComponent<CarHealth>();
    ASSERT_NE(health, nullptr);
    Frames(3);
    EXPECT_FALSE(health->IsAlive());
}

TEST_F(ShredderTest, APlayersCarMeetingTheShredderDiesOnceForAllItsColliders) {
    engine::GameObject* shredder = engine::Instantiate(Content::WorldShredderTemplate());
    engine::GameObject* car = engine::Instantiate(Content::PlayerCarTemplate());
    auto* health = car->GetComponent<CarHealth>();
    ASSERT_NE(health, nullptr);
    // Marks the car as the player's, since the deaths are counted through the human player's
    // event.
    health->SetPlayerType(true);
    int deaths = 0;
    CarHealth::humanPlayerDied.Add([&deaths] { ++deaths; });
    car->transform().SetPosition({0, 0.5f, 8});
    Frames(2);
    // The car has to be alive at 8 m first, so that the death below can be put down to the
    // shredder's move.
    ASSERT_TRUE(health->IsAlive());
    // The wall drives into the car, body and tyres all at once.
    shredder->transform().SetPosition({0, 0, 11});
    Frames(3);
    EXPECT_FALSE(health->IsAlive());
    // Several colliders enter the trigger together, but the event must be raised once, or whatever
    // listens to it would handle one death several times.
    EXPECT_EQ(deaths, 1);
}

TEST_F(ShredderTest, TheStartingCarIsClearOfTheShreddersTrigger) {
    // The race puts the player's car 3 m ahead of the shredder, a metre up.
    engine::Instantiate(Content::WorldShredderTemplate());
    engine::GameObject* car = engine::Instantiate(Content::PlayerCarTemplate());
    car->transform().SetPosition({0, 1, 3});
    auto* health = car->GetComponent<CarHealth>();
    ASSERT_NE(health, nullptr);
    Frames(5);
    EXPECT_TRUE(health->IsAlive());
}

// ---------------------------------------------------------------- finish celebration

class FinishListenerTest : public testing_support::WorldFixture {};

// The delays add up: 0, 0.5 and 1.0 switch the groups on at 0, 0.5 and 1.5 s.
TEST_F(FinishListenerTest, GroupsSwitchOnEachItsDelayAfterThePrevious) {
    auto* listener = engine::GameObject::Create("Finish")->AddComponent<FinishLineListener>();
    std::vector<engine::GameObject*> objects;
    for (float delay : {0.0f, 0.5f, 1.0f}) {
        FinishLineListener::timedGroup g{delay, {}};
        for (int i = 0; i < 2; ++i) {
            engine::GameObject* o = engine::GameObject::Create("Effect");
            o->SetActive(false);
            g.groupObjects.emplace_back(o);
            objects.push_back(o);
        }
        listener->_timedGroups.push_back(g);
    }
    // Gives the listener frames to start in before the event, and shows that nothing switches on
    // without it.
    Frames(2);
    for (auto* o : objects) EXPECT_FALSE(o->activeSelf());

    RaceCoordinator::firstPlayerFinishedStage.Invoke();
    // -1 marks a group not yet seen active, so the first time is kept. The objects of group g are
    // at 2g and 2g + 1 in the flat list.
    std::vector<float> switchedOn(3, -1);
    const float dt = 1.0f / 100.0f;
    for (float t = 0; t < 2.5f; t += dt) {
        for (std::size_t g = 0; g < 3; ++g)
            if (switchedOn[g] < 0 && objects[2 * g]->activeSelf()) {
                switchedOn[g] = t;
                EXPECT_TRUE(objects[2 * g + 1]->activeSelf()) << "a group switches on together";
            }
        world->Frame(dt);
    }
    // A wait ends on the first frame at or after its time, so each group may come up to a frame
    // late after the one before it.
    EXPECT_NEAR(switchedOn[0], 0.0f, 0.011f);
    EXPECT_NEAR(switchedOn[1], 0.5f, 0.025f);
    // The tolerance grows by about one 0.01 s frame per group, as the lateness of the earlier
    // waits is carried on.
    EXPECT_NEAR(switchedOn[2], 1.5f, 0.035f);
}

TEST_F(FinishListenerTest, ADisabledListenerDoesNotCelebrate) {
    auto* listener = engine::GameObject::Create("Finish")->AddComponent<FinishLineListener>();
    engine::GameObject* o = engine::GameObject::Create("Effect");
    o->SetActive(false);
    listener->_timedGroups.push_back({0, {engine::Ref<engine::GameObject>(o)}});
    // The listener runs for a frame while active and is switched off afterwards, so the test
    // covers one that had already started. With a delay of 0, three frames would be enough to show
    // a celebration.
    Frames(1);
    listener->gameObject().SetActive(false);
    RaceCoordinator::firstPlayerFinishedStage.Invoke();
    Frames(3);
    EXPECT_FALSE(o->activeSelf());
}

TEST_F(FinishListenerTest, TheCelebrationTemplateMovesToTheGoalAndPlaysItsBursts) {
    auto* race = engine::GameObject::Create("Race")->AddComponent<RaceCoordinator>();
    // The listener is not handed this list; it has to reach the coordinator itself and take the
    // last waypoint, (5, 2, 300), as the goal.
    race->_waypoints = Track::MakeWaypointList(
        {Track::Waypoint(0, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}),
         Track::Waypoint(1, {5, 2, 300}, {1, 0, 0}, {0, 0, 1})});
    engine::GameObject* celebration = engine::Instantiate(Content::FinishCelebrationTemplate());
    auto* listener = celebration->GetComponent<FinishLineListener>();
    ASSERT_NE(listener, nullptr);
    ASSERT_EQ(listener->_timedGroups.size(), 3u);
    Frames(1);
    RaceCoordinator::firstPlayerFinishedStage.Invoke();
    // Two seconds must cover the delays of all three groups in the template, while the bursts must
    // still be alive at the end.
    Seconds(2);
    EXPECT_EQ(celebration->transform().position(), engine::Vector3(5, 2, 300));
    for (const auto& g : listener->_timedGroups)
        for (const auto& o : g.groupObjects) {
            // Checked before use, because a group may hold an empty reference and the next lines
            // dereference it.
            ASSERT_TRUE(o);
            EXPECT_TRUE(o->activeSelf()) << o->name();
            auto* ps = o->GetComponent<engine::ParticleSystem>();
            ASSERT_NE(ps, nullptr);
            EXPECT_TRUE(ps->IsAlive()) << o->name() << " plays its burst";
        }
    (void)race;
}

}  // namespace
