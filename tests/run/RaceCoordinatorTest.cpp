// The race coordinator's rules, each on a small hand-built race: the choice before a stage, the
// ability pick, the enemy waves and their lanes, the finish line, the end of a stage, the vehicle
// order and the rubber band.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <thread>

#include "RaceTestSupport.h"
#include "content/popups/PopupTemplates.h"
#include "content/race/RaceTemplates.h"
#include "content/vehicles/VehicleTemplates.h"
#include "framework/analytics/AnalyticsManager.h"
#include "framework/popups/PopupManager.h"
#include "framework/popups/PopupOpener.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"
#include "platform/analytics/KilnAnalytics.h"
#include "platform/physics/Collider.h"
#include "platform/physics/LayerMask.h"
#include "platform/storage/FileStore.h"
#include "progression/SlotRoller.h"
#include "run/KillCounter.h"
#include "run/RaceCoordinator.h"
#include "run/WorldShredder.h"
#include "save/CurrencyDataObject.h"
#include "session/EnemySpawnConfigController.h"
#include "session/EnemySpawner.h"
#include "session/GlobalObjectPool.h"
#include "vehicles/BuffController.h"
#include "vehicles/CarHealth.h"
#include "vehicles/CopterController.h"
#include "vehicles/HumanController.h"
#include "vehicles/VehicleController.h"

namespace {

using namespace OrvaneRumblow;
using Json = nlohmann::ordered_json;
using EnemyType = EnemySpawnConfig::EnemyType;
using Lane = EnemySpawnConfig::Lane;

/// A vehicle whose progress the test sets by hand.
class TestVehicle : public VehicleController {
public:
    // Writes the progress fields directly, so the race rules read the new place at once and no
    // driving is needed. The waypoint is a zero-based index into the stage's list, and the score
    // is given separately, so two cars can share a waypoint and still differ in progress.
    void Place(int waypoint, float score) {
        _currentWaypoint = waypoint;
        _waypointScore = score;
    }
    // Replaces the base behaviour altogether: the call is counted and the object switched off. The
    // finish tests compare the count with 1, so a car that is handled twice shows up as 2.
    void Vanish() override {
        ++vanished;
        gameObject().SetActive(false);
    }
    int vanished = 0;
};

/// A straight road along +z, one waypoint every 10 m, lateral along +x.
std::vector<Track::Waypoint> StraightWaypoints(int count) {
    // Waypoint i lies at z = 10 * i, so tests can turn an index into a position in their heads: 40
    // waypoints have indices 0 to 39 and reach from z 0 to z 390.
    std::vector<Track::Waypoint> w;
    for (int i = 0; i < count; ++i)
        w.emplace_back(i, engine::Vector3(0, 0, 10.0f * static_cast<float>(i)), engine::Vector3(1, 0, 0), engine::Vector3(0, 0, 1));
    return w;
}

// Each non-empty line is parsed as a JSON document of its own. A file that cannot be opened gives
// an empty list, while a malformed line makes the parser throw and so fails the test.
std::vector<Json> ReadLines(const std::string& path) {
    std::vector<Json> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(Json::parse(line));
    return lines;
}

// Shared helpers for the tests below. Vehicles go into the coordinator's static list, so a test
// can fill in a race before any coordinator exists, and rules that are static can be tested
// without one.
class CoordinatorTest : public race_testing::RaceFixture {
protected:
    /// A coordinator in the test's own scene, which is not "Race": the scene-start routine waits,
    /// so nothing is set up behind the test's back.
    RaceCoordinator& Coordinator() {
        // Made on first use and then reused, so set-up code and the test body work on the same
        // coordinator. A test that destroys it must also reset _race, or the next call would hand
        // out a dangling reference.
        if (!_race) {
            auto* obj = engine::GameObject::Create("RaceCoordinator");
            _race = obj->AddComponent<RaceCoordinator>();
            _race->_resultScreenPopupOpener = Opener("ResultOpener", ResultTemplate());
        }
        return *_race;
    }
    // The opener sits on an object of its own and carries only the template, so what a test later
    // finds in the popup queue can be recognised by that template's name.
    static PopupOpener* Opener(const char* name, const engine::Template& popup) {
        auto* opener = engine::GameObject::Create(name)->AddComponent<PopupOpener>();
        opener->popupTemplate = popup;
        return opener;
    }
    /// A result screen stand-in that is a real popup: the generic window under another name.
    static const engine::Template& ResultTemplate() {
        // The name given here is what the end-of-stage test looks for at the front of the popup
        // queue. Being a function-local static, the template is built once and the returned
        // reference stays valid.
        static const engine::Template t("TestResultScreen",
                                        [](engine::GameObject& root) { Content::GenericPopupTemplate().Build(root); });
        return t;
    }

    // Appends the car at the end of the list in call order and does not sort it. A car counts as
    // human through its HumanController, not through its team, so both are set from the same flag
    // to keep them in agreement.
    TestVehicle* AddVehicle(const char* name, bool human, int waypoint, float score) {
        auto* obj = engine::GameObject::Create(name);
        auto* v = obj->AddComponent<TestVehicle>();
        if (human) v->SetInputController(obj->AddComponent<HumanController>());
        v->Team = human ? c_playerTeam : c_enemyCarTeam;
        v->Place(waypoint, score);
        RaceCoordinator::orderedVehicleList.emplace_back(v);
        return v;
    }

    // The object stays inactive until the pool descriptions are in place, so that the component
    // comes to life with them already filled in. Activating it first would start it with no pools
    // described.
    void MakePools() {
        auto* obj = engine::GameObject::Create("GlobalObjectPool");
        obj->SetActive(false);
        auto* pools = obj->AddComponent<GlobalObjectPool>();
        pools->_poolInfos = Content::RacePoolInfos();
        obj->SetActive(true);
    }
    // Initialisation finishes over several frames, so this polls for up to 500 of them. The
    // one-millisecond sleep gives work outside the frame loop real time to finish, and the loop
    // ends as soon as the manager reports ready.
    void StartAnalytics() {
        Orvane::AnalyticsManager& m = Orvane::AnalyticsManager::Instance();
        m.Init();
        for (int i = 0; i < 500 && !m.Initialized(); ++i) {
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(m.Initialized());
    }
    /// The event's parameters as the Kiln sink recorded them: name, type and value, in order.
    std::vector<Json> KilnEvents(const std::string& name) {
        // Flushes first, so that events recorded up to this point are in the log file before it is
        // read back. The result keeps the log's order, and a test can check both the number of
        // events and their content.
        engine::analytics::kiln::KilnAnalytics::Flush();
        std::vector<Json> out;
        // A line without a name yields the empty default and is passed over. A line that matches
        // must have "params", because the element is read through a const reference, which cannot
        // add a missing key.
        for (const Json& j : ReadLines(engine::analytics::kiln::KilnAnalytics::LogPath()))
            if (j.value("name", "") == name) out.push_back(j["params"]);
        return out;
    }
    // The order of the three keys matters: ordered_json keeps insertion order and compares by it,
    // so an expected parameter must be built in the order the sink writes.
    static Json Int(const char* name, int value) { return Json{{"name", name}, {"type", "int32"}, {"value", value}}; }
    // This is the live record in memory. Tests that want to know what was really saved read the
    // file through OnDisk instead.
    std::shared_ptr<CurrencyDataObject> Wallet() {
        return Saves().GetSavefile<CurrencyDataObject>(SaveGameInfo::c_currencyDataID);
    }

    RaceCoordinator* _race = nullptr;
};

// ---------------------------------------------------------------- the choice before a stage

enum class Opens { SetUpAtOnce, NewAbility, HealOrAbility };

// One row of the table: the number of stages already cleared, which is also the zero-based number
// of the stage about to start, the number of abilities held, and what should open.
struct ChoiceCase {
    int finishedMiniraces;
    int activeAbilities;
    Opens expected;
};
void PrintTo(const ChoiceCase& c, std::ostream* os) {
    *os << "stage " << c.finishedMiniraces << " with " << c.activeAbilities << " abilities";
}

// Pairs the coordinator fixture with a ChoiceCase, so each row of the table runs as a separate
// test.
class StageChoiceTest : public CoordinatorTest, public testing::WithParamInterface<ChoiceCase> {};

// By the table, stages 0, 4, 8, 12, 15 and 20 start at once, stages 3, 7 and 11 offer healing or
// an ability, and 1, 2, 5, 6, 9, 10, 13 and 14 offer an ability only. From 12 abilities held the
// offer is dropped: stage 1 with 11 still opens the pick, stage 1 with 12 goes straight to set-up.
TEST_P(StageChoiceTest, TheStageNumberDecidesWhatOpensBeforeTheStage) {
    const ChoiceCase& c = GetParam();
    Race().finishedMiniraces = c.finishedMiniraces;
    // Default abilities are enough here, as the cases differ only in how many are held.
    SessionData::Instance().activeAbilities.assign(static_cast<std::size_t>(c.activeAbilities), Ability{});
    RaceCoordinator* race = nullptr;
    // The scene has to be called "Race", because the coordinator's scene-start routine waits in
    // any other. The openers and an empty track are assigned while the scene is being built,
    // before the frames that run the routine.
    engine::SceneManager::RegisterScene("Race", [&race](engine::Scene&) {
        race = engine::GameObject::Create("RaceCoordinator")->AddComponent<RaceCoordinator>();
        race->_randomTrackTemplate = engine::Template("NoTrack", [](engine::GameObject&) {});
        race->_chooseNewAbilityPopupOpener = Opener("New", Content::ChooseNewAbilityPopupTemplate());
        race->_healOrNewAbilityPopupOpener = Opener("HealOr", Content::HealOrNewAbilityPopupTemplate());
    });
    engine::SceneManager::LoadScene("Race");
    Frames(3);
    ASSERT_NE(race, nullptr);

    // A missing manager and an empty queue both read as no popup, so a case that expects none
    // passes whichever of the two holds.
    Orvane::PopupManager* popups = Orvane::PopupManager::HasInstance() ? &Orvane::PopupManager::Instance() : nullptr;
    const std::string shown = popups && !popups->PopupQueue.empty() ? popups->PopupQueue.front().name() : "";
    switch (c.expected) {
        // Both halves are checked in each case: set-up started and no popup, or a popup and no
        // set-up yet. Either alone would miss a stage that is set up behind an open choice.
        case Opens::SetUpAtOnce:
            EXPECT_TRUE(race->SetupStarted());
            EXPECT_EQ(shown, "");
            break;
        case Opens::NewAbility:
            EXPECT_FALSE(race->SetupStarted()) << "the stage waits for the pick";
            EXPECT_EQ(shown, "ChooseNewAbilityPopup");
            break;
        case Opens::HealOrAbility:
            EXPECT_FALSE(race->SetupStarted());
            EXPECT_EQ(shown, "HealOrNewAbilityPopup");
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Stages, StageChoiceTest,
    testing::Values(ChoiceCase{0, 0, Opens::SetUpAtOnce}, ChoiceCase{4, 0, Opens::SetUpAtOnce},
                    ChoiceCase{8, 0, Opens::SetUpAtOnce}, ChoiceCase{12, 0, Opens::SetUpAtOnce},
                    ChoiceCase{15, 0, Opens::SetUpAtOnce}, ChoiceCase{20, 0, Opens::SetUpAtOnce},
                    ChoiceCase{1, 0, Opens::NewAbility}, ChoiceCase{2, 0, Opens::NewAbility},
                    ChoiceCase{5, 0, Opens::NewAbility}, ChoiceCase{6, 0, Opens::NewAbility},
                    ChoiceCase{9, 0, Opens::NewAbility}, ChoiceCase{10, 0, Opens::NewAbility},
                    ChoiceCase{13, 0, Opens::NewAbility}, ChoiceCase{14, 0, Opens::NewAbility},
                    ChoiceCase{3, 0, Opens::HealOrAbility}, ChoiceCase{7, 0, Opens::HealOrAbility},
                    ChoiceCase{11, 0, Opens::HealOrAbility}, ChoiceCase{1, 11, Opens::NewAbility},
                    ChoiceCase{1, 12, Opens::SetUpAtOnce}, ChoiceCase{3, 12, Opens::SetUpAtOnce},
                    ChoiceCase{7, 13, Opens::SetUpAtOnce}));

TEST_F(CoordinatorTest, ChoosingToHealIsRecordedAndReportedLikeAnyPickThenTheStageIsSetUp) {
    StartAnalytics();
    Race().finishedMiniraces = 3;
    // The run has to be open before the pick, which is filed under it: the expected entry is run
    // 1, pick -1, stage 3.
    Statistics()->StartNextRun(1);
    RaceCoordinator& race = Coordinator();
    race._randomTrackTemplate = engine::Template("NoTrack", [](engine::GameObject&) {});
    // Gives the coordinator a frame to start listening, as an event raised before that would go
    // unheard.
    Frames(1);

    // The value -1 stands for healing and travels through the same event as an ability id, so it
    // reaches the statistics, the save and the analytics by the same path.
    SlotRoller::abilityChosen.Invoke(-1);

    const auto picks = Statistics()->AbilitesPicked();
    ASSERT_EQ(picks.size(), 1u);
    EXPECT_EQ(picks[0], (GameStatisticsDataObject::AbilityEntry{1, {-1, 3}}));
    auto saved = OnDisk<GameStatisticsDataObject>("GameStatisticsData");
    ASSERT_NE(saved, nullptr);
    // Compares the file with the list in memory, so a pick that is only noted and not yet saved
    // fails here.
    EXPECT_EQ(saved->AbilitesPicked(), picks) << "record 6 is saved at once";
    const auto events = KilnEvents("AbilityChosen");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], (Json::array({Int("RunId", 1), Int("AbilityId", -1), Int("Stage", 3)})));
    EXPECT_TRUE(race.SetupStarted());
}

TEST_F(CoordinatorTest, ADisabledCoordinatorNoLongerListensForPicksOrDeaths) {
    RaceCoordinator& race = Coordinator();
    // The coordinator must have run a frame first. Without it the test could pass merely because
    // listening had never begun.
    Frames(1);
    race.gameObject().SetActive(false);
    // Both events are static and outlive the component, so a handler left registered would still
    // be called here and would start the set-up or end the race.
    SlotRoller::abilityChosen.Invoke(2);
    CarHealth::humanPlayerDied.Invoke();
    EXPECT_FALSE(race.SetupStarted());
    EXPECT_FALSE(race.RaceEnded());
}

// ---------------------------------------------------------------- enemy waves and lanes

class WaveTest : public CoordinatorTest {
protected:
    // Adds what spawning needs on top of the base fixture: the pools the cars come from and a
    // 40-waypoint road, on which waypoint n lies at z = 10 * n.
    void SetUp() override {
        CoordinatorTest::SetUp();
        MakePools();
        Coordinator()._waypoints = Track::MakeWaypointList(StraightWaypoints(40));
    }
    /// Makes the stage's spawns, stamped with their markers as the prop pass would.
    static void Spawns(const std::vector<std::pair<int, std::vector<EnemySpawnConfig::LaneEnemy>>>& spawns) {
        // The spawns go into a single configuration for the first world. It then passes through
        // the controller and on to the spawner, which is the same path the game's own
        // configurations take.
        EnemySpawnConfig config;
        for (const auto& [marker, enemies] : spawns) {
            EnemySpawnConfig::EnemySpawn s;
            s._enemies = enemies;
            s.minDistanceFromPreviousIdx = 10;
            config._enemySpawns.push_back(s);
        }
        // The order matters: the controller is filled and initialised, the spawner reloads from
        // it, and only then are the markers written, because they belong to the instance the
        // spawner holds after the reload.
        auto& controller = EnemySpawnConfigController::Instance();
        controller._spawnConfigsWorld1.EnemySpawnConfigs = {config};
        controller.InitSpawnConfigs();
        EnemySpawner::Instance().ReloadConfigs();
        for (std::size_t i = 0; i < spawns.size(); ++i)
            EnemySpawner::Instance().ConfigInstance().EnemySpawns()[i].waypointMarker = spawns[i].first;
    }
    /// The vehicles the coordinator added to the race, the player's car aside.
    static std::vector<VehicleController*> Spawned() {
        // Skips references whose vehicle is gone as well as human cars, and keeps the order of the
        // race list, which for fresh spawns is the order they were added.
        std::vector<VehicleController*> out;
        for (auto& r : RaceCoordinator::orderedVehicleList)
            if (r && !r->IsHuman()) out.push_back(r.Get());
        return out;
    }
};

TEST_F(WaveTest, AWaveSpawnsOnceWhenThePlayerIsFiveWaypointsBeforeIt) {
    Spawns({{12, {{Lane::Lane3, EnemyType::Enemy5}, {Lane::Lane1, EnemyType::Obstacle1}}},
            {12, {{Lane::Lane2, EnemyType::Enemy1}}},
            {20, {{Lane::Lane3, EnemyType::Enemy2}}}});
    // At waypoint 6 the wave being looked up is 6 + 5 = 11. One step further, at 7, it is 12,
    // where two separate spawns share the marker.
    TestVehicle* player = AddVehicle("Player", true, 6, 7);
    RaceCoordinator& race = Coordinator();

    EXPECT_TRUE(race.SpawnWaves());
    EXPECT_TRUE(Spawned().empty()) << "waypoint 11 carries nothing";
    player->Place(7, 8);
    // The player stays at waypoint 7 for five rounds, so the same wave is due each time. Without
    // the fully-spawned mark the two cars would be added again in every round.
    for (int frame = 0; frame < 5; ++frame) EXPECT_TRUE(race.SpawnWaves());
    const auto spawned = Spawned();
    ASSERT_EQ(spawned.size(), 2u) << "both spawns at 12, each once, the obstacle laid by the prop pass instead";
    EXPECT_TRUE(EnemySpawner::Instance().ConfigInstance().EnemySpawns()[0].FullySpawned());
    EXPECT_TRUE(EnemySpawner::Instance().ConfigInstance().EnemySpawns()[1].FullySpawned());
    // The wave at 20 is not due until the player reaches 15, so its mark must still be clear.
    EXPECT_FALSE(EnemySpawner::Instance().ConfigInstance().EnemySpawns()[2].FullySpawned());
    for (VehicleController* v : spawned) {
        EXPECT_EQ(v->Team, c_enemyCarTeam);
        EXPECT_TRUE(v->AllowControls()) << "enemies drive from their set-up";
        EXPECT_FLOAT_EQ(v->transform().position().z, 120.0f) << "placed at waypoint 12";
    }
}

TEST_F(WaveTest, TheWavesEndWhenThePlayerIsGone) {
    Spawns({{5, {{Lane::Lane3, EnemyType::Enemy5}}}});
    // With no human vehicle in the list there is no place to measure from, and false tells the
    // caller to stop asking. While the player is in the race the result is true even when nothing
    // spawns.
    EXPECT_FALSE(Coordinator().SpawnWaves());
    EXPECT_TRUE(Spawned().empty());
}

// The lane is a plain number rather than the enum, so that the table can also hold values such as
// 0, 6 and -1.
struct LaneCase {
    int lane;
    std::vector<float> offsets;  ///< m along the lateral axis, one per spawned car
};
void PrintTo(const LaneCase& c, std::ostream* os) { *os << "lane value " << c.lane; }

class LaneTest : public WaveTest, public testing::WithParamInterface<LaneCase> {};

// Lanes count as numbers here, not as combinable bits: value n from 1 to 5 gives one car at (n -
// 3) * 2 m, so 1 lies at -4, 3 in the middle and 5 at +4. Value 0 spawns nothing, while 6 and -1
// fill all five lanes.
TEST_P(LaneTest, EachLaneBitSpawnsOneCarAtItsOffset) {
    const LaneCase& c = GetParam();
    RaceCoordinator& race = Coordinator();
    const Track::Waypoint& wp = (*race._waypoints)[9];
    race.AddMoreCars(9, static_cast<Lane>(c.lane), EnemyType::Enemy5);
    // A multiset keeps duplicates, so two cars on the same lane would not pass for one, and the
    // order of spawning does not matter.
    std::multiset<float> offsets;
    for (VehicleController* v : Spawned()) {
        const engine::Vector3 d = v->transform().position() - wp.position;
        // Rounded to a tenth of a metre, so the float set can be compared exactly with the whole
        // numbers in the table.
        offsets.insert(std::round(d.x * 10) / 10);
        EXPECT_FLOAT_EQ(d.y, 1.0f) << "a metre above the road";
        EXPECT_FLOAT_EQ(d.z, 0.0f);
        // For two unit vectors a dot product of 1 means the same direction. A car facing back up
        // the road would give -1.
        EXPECT_NEAR(glm::dot(v->transform().forward(), wp.tangent), 1.0f, 1e-4f) << "facing down the road";
    }
    EXPECT_EQ(offsets, std::multiset<float>(c.offsets.begin(), c.offsets.end()));
}

INSTANTIATE_TEST_SUITE_P(Lanes, LaneTest,
                         testing::Values(LaneCase{0, {}}, LaneCase{1, {-4}}, LaneCase{2, {-2}}, LaneCase{3, {0}},
                                         LaneCase{4, {2}}, LaneCase{5, {4}}, LaneCase{6, {-4, -2, 0, 2, 4}},
                                         LaneCase{-1, {-4, -2, 0, 2, 4}}));

// The ordinary cars of a wave are put on the enemy car team, but a helicopter must keep the team
// of its own. Lane 4 lies (4 - 3) * 2 = 2 m to the side, and waypoint 4 at z = 40.
TEST_F(WaveTest, HelicoptersJoinTheRaceWithoutBeingGivenATeamOrControls) {
    RaceCoordinator& race = Coordinator();
    race.AddMoreCars(4, Lane::Lane4, EnemyType::Enemy4);
    const auto spawned = Spawned();
    ASSERT_EQ(spawned.size(), 1u);
    auto* copter = dynamic_cast<CopterController*>(spawned[0]);
    ASSERT_NE(copter, nullptr);
    EXPECT_EQ(copter->Team, c_helicopterTeam);
    EXPECT_FLOAT_EQ(copter->transform().position().z, 40.0f) << "placed at waypoint 4";
    EXPECT_NEAR(copter->transform().position().x, 2.0f, 1e-4f);
}

// A pooled car outlives the stage that spawned it: the race scene and its coordinator go, the
// car stays in its pool and may still be driving. It must keep its own hold on the stage's list.
TEST_F(WaveTest, ASpawnedCarKeepsDrivingByItsWaypointsAfterTheCoordinatorIsGone) {
    // The car needs ground on the "Track" layer to drive on. The box is 1 m thick and centred at y
    // = -0.5, which puts its top at road height 0, and it runs from z -50 to 450, past both ends
    // of the waypoints.
    auto* road = engine::GameObject::Create("Road");
    road->SetLayer(engine::LayerMask::NameToLayer("Track"));
    road->transform().SetPosition({0, -0.5f, 200});
    road->AddComponent<engine::BoxCollider>(engine::Vector3(60, 1, 500));
    RaceCoordinator& race = Coordinator();
    race.AddMoreCars(2, Lane::Lane3, EnemyType::Enemy5);
    ASSERT_EQ(Spawned().size(), 1u);
    const engine::Ref<VehicleController> car(Spawned()[0]);
    // Held weakly on purpose: a shared pointer in the test would itself keep the list alive, and
    // the check below would then prove nothing about the car.
    const std::weak_ptr<const std::vector<Track::Waypoint>> list = race._waypoints;

    // Destruction takes effect with the next frame, hence the single frame after it. The pointer
    // is cleared so that Coordinator() cannot return the destroyed object, and race must not be
    // used from here on.
    engine::Destroy(&race.gameObject());
    _race = nullptr;
    Frames(1);
    ASSERT_TRUE(list.lock()) << "the car still holds the stage's waypoints";
    const int before = car->CurrentWaypoint();
    // Long enough to pass more than five waypoints, which is over 50 m of road, yet short enough
    // to stay within the 40 the list holds.
    Seconds(6);

    ASSERT_TRUE(car);
    EXPECT_GT(car->CurrentWaypoint(), before + 5) << "it drives on along the list and counts its progress";
    EXPECT_LT(car->CurrentWaypoint(), 40);
    EXPECT_EQ(car->GetRoadDirection(), engine::Vector3(0, 0, 1)) << "read from the list's current waypoint";
    EXPECT_NEAR(car->transform().position().x, 0.0f, 1.5f) << "still on its lane of the list";
}

TEST_F(WaveTest, ObstacleTypesAreNotVehiclesAndSayWhy) {
    // An obstacle type takes the same call as a car but must add nothing to the race, and the log
    // has to give the type by name so that a wrong configuration can be traced.
    Coordinator().AddMoreCars(4, Lane::Lane3, EnemyType::Obstacle3);
    EXPECT_TRUE(Spawned().empty());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Unimplemented enemytype Obstacle3"));
}

// ---------------------------------------------------------------- the finish line

class FinishTest : public CoordinatorTest {
protected:
    // Ten waypoints put the finish at index 9. The shredder follows the same list and is already
    // moving, so a test can tell whether an event stopped it.
    void SetUp() override {
        CoordinatorTest::SetUp();
        RaceCoordinator& race = Coordinator();
        race._waypoints = Track::MakeWaypointList(StraightWaypoints(10));
        auto* shredder = engine::GameObject::Create("Shredder")->AddComponent<WorldShredder>();
        shredder->SetWaypoints(race._waypoints);
        shredder->SetMoving(true);
        race._shredder = shredder;
        // An empty scene under the loader's name is enough to see whether the coordinator loads
        // it, without bringing in the real content.
        engine::SceneManager::RegisterScene("RaceLoader", [](engine::Scene&) {});
        Race().totalMiniraces = 6;
        _finishToken = RaceCoordinator::firstPlayerFinishedStage.Add([this] { ++finishedRaised; });
    }
    // Counts how often the static finish event is raised, so a second raise is noticed as well as
    // a missing one.
    int finishedRaised = 0;
    engine::EventToken _finishToken = 0;
};

TEST_F(FinishTest, AnEnemyAtTheFinishLeavesTheRaceWithoutEndingTheStage) {
    RaceCoordinator& race = Coordinator();
    TestVehicle* player = AddVehicle("Player", true, 5, 6);
    // Waypoint 9 is the last index of the ten, so this enemy has finished while the player at 5
    // has not. Once the enemy is out of the list its position reads -1 and the player moves up to
    // 1.
    TestVehicle* enemy = AddVehicle("Enemy", false, 9, 10);
    race.CheckFinishLine();
    EXPECT_EQ(enemy->vanished, 1);
    EXPECT_EQ(RaceCoordinator::GetCarPositionInRace(enemy), -1);
    EXPECT_EQ(RaceCoordinator::GetCarPositionInRace(player), 1);
    EXPECT_FALSE(race.RaceEnded());
    EXPECT_EQ(finishedRaised, 0);
    EXPECT_TRUE(race.GetWorldShredder()->Moving());
}

TEST_F(FinishTest, ThePlayerAtTheFinishEndsTheStageVanishesAndStopsTheShredder) {
    RaceCoordinator& race = Coordinator();
    // This car is at waypoint 12, past the end of the list, and still has to count as finished:
    // the check must accept an index beyond the last one, not only an exact match.
    TestVehicle* enemy = AddVehicle("Enemy", false, 12, 13);
    TestVehicle* player = AddVehicle("Player", true, 9, 10);
    // Switched on first, so that finding the controls off afterwards shows that the finish took
    // them away.
    player->SetAllowControls(true);
    race.CheckFinishLine();
    EXPECT_EQ(finishedRaised, 1);
    EXPECT_TRUE(race.RaceEnded());
    EXPECT_EQ(SessionData::Instance().winningTeam, c_playerTeam);
    EXPECT_FALSE(player->AllowControls());
    EXPECT_EQ(player->vanished, 1);
    EXPECT_EQ(enemy->vanished, 1) << "every finisher of the frame is handled";
    EXPECT_TRUE(RaceCoordinator::orderedVehicleList.empty());
    EXPECT_FALSE(race.GetWorldShredder()->Moving());
    EXPECT_EQ(Race().finishedMiniraces, 1);
}

TEST_F(FinishTest, DyingInTheFrameTheCarFinishesEndsTheStageOnce) {
    RaceCoordinator& race = Coordinator();
    AddVehicle("Player", true, 9, 10);
    race.CheckFinishLine();
    // The race has already ended when the death arrives. If it were handled as a second ending,
    // there would be two stage entries and the clear would be put in doubt.
    race.HumanPlayerDied();
    EXPECT_EQ(Statistics()->StageEnded().size(), 1u);
    EXPECT_EQ(Race().finishedMiniraces, 1) << "counted as cleared, as it crossed first";
}

TEST_F(FinishTest, TheRunCountsTheEnemiesThePlayerDestroyedWhileTheStageIsOn) {
    RaceCoordinator& race = Coordinator();
    race.gameObject().AddComponent<KillCounter>();
    // The counter adds to the run's total and does not start over with each stage: 4 from before
    // plus the three kills credited below makes 7.
    SessionData::Instance().enemiesKilled = 4;  // the run's earlier stages
    // Builds a target with 10 HP, so 20 damage kills and 3 does not. The hits are marked
    // undodgeable to keep chance out of the count.
    auto enemy = [](const char* name) {
        auto* health = engine::GameObject::Create(name)->AddComponent<CarHealth>();
        CarStats stats;
        stats.maxHP = 10;
        health->SetCarStats(stats);
        return health;
    };
    enemy("Shot")->DealDamage({.damage = 20, .undodgeable = true, .isPlayerDamage = true});
    // One point of damage could not kill a car with 10 HP. The instant-kill flag does, and the
    // kill is credited all the same.
    enemy("Headshot")
        ->DealDamage({.damage = 1, .instaKill = true, .undodgeable = true, .isPlayerDamage = true});
    CarHealth* hitThenFell = enemy("HitThenFell");
    // Three damage leaves 7 of the 10 HP, so this hit kills nobody. The car dies by the separate
    // Kill call that follows, and the player still gets the credit.
    hitThenFell->DealDamage({.damage = 3, .undodgeable = true, .isPlayerDamage = true});
    hitThenFell->Kill(true);
    enemy("Shredded")->Kill(false);  // never hit by the player
    // Here the damage is fatal but not marked as the player's, so the death adds nothing to the
    // total.
    enemy("Mined")->DealDamage({.damage = 20, .undodgeable = true});
    EXPECT_EQ(SessionData::Instance().enemiesKilled, 7);

    AddVehicle("Player", true, 9, 10);
    race.CheckFinishLine();
    ASSERT_TRUE(race.RaceEnded());
    // The same shot as the first one, which did count. The only difference is that the race has
    // ended, so the total stays at 7.
    enemy("AfterTheFinish")->DealDamage({.damage = 20, .undodgeable = true, .isPlayerDamage = true});
    EXPECT_EQ(SessionData::Instance().enemiesKilled, 7) << "the stage is over";
}

// ---------------------------------------------------------------- the end of a stage

struct EndCase {
    const char* name;
    // This is also the zero-based number of the stage being played, which is why the expected
    // records and events use it directly as the stage.
    int finished;        ///< stages cleared before this one
    int total;
    bool died;
    int topStageBefore;
    // expected
    int finishedAfter;
    // The larger of the best before and the stages cleared now: a best of 5 stays 5 when 3 are
    // cleared, and a best of 0 rises to 3 even if the player dies on the stage after.
    int topStageAfter;
    bool resultScreen;   ///< else the loader scene
    bool runCompleted;   ///< every stage of the run cleared
};
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class EndRaceTest : public FinishTest, public testing::WithParamInterface<EndCase> {};

// Takes one stage from release to ending and follows it through the statistics, wallet, analytics,
// progression and session, and finally to what the player sees next.
TEST_P(EndRaceTest, TheStageIsRecordedReportedAndTheRunMovesOn) {
    const EndCase& c = GetParam();
    // Set before the coordinator exists, so the 30 belong to the time before this stage. Only the
    // growth from 30 to 55 may be credited, which takes the wallet from 100 to 125. Crediting the
    // whole total would give 155.
    SessionData::Instance().pickedUpGold = 30;  // the earlier stages' coins, credited then
    StartAnalytics();
    Statistics()->StartNextRun(1);
    // Supplies the first of the two stage entries expected later, and 40 seconds of race time.
    // With the 3 whole seconds of this stage, a failed run reports a total of 43.
    Statistics()->StageCleared(0, 40);  // an earlier stage of this run
    Wallet()->SetCoins(100);
    Progression()->TopStage = c.topStageBefore;
    Race().finishedMiniraces = c.finished;
    Race().totalMiniraces = c.total;
    Race().playerReachedWaypoint = 17;
    SessionData::Instance().activeAbilities.assign(2, Ability{});
    auto& spawns = EnemySpawnConfigController::Instance();
    // One configuration per stage of the run, with the current one set to the stage being played,
    // so the step to the next can be read from the index.
    spawns._spawnConfigsWorld1.EnemySpawnConfigs.assign(static_cast<std::size_t>(c.total), EnemySpawnConfig{});
    spawns.SetConfig(EnemySpawnConfigController::EnemySpawnType::Normal, c.finished, false);

    RaceCoordinator& race = Coordinator();
    // The race clock runs from the release of the cars. After 3.5 seconds the records must hold 3,
    // so the time is cut to whole seconds and not rounded up to 4.
    race.ReleaseCars();
    Seconds(3.5f);
    ASSERT_NEAR(race.RaceTimer(), 3.5f, 0.05f);
    SessionData::Instance().pickedUpGold += 25;  // this stage's coins
    // A death comes in through the event, as in play. A win is set by hand, because EndRace is
    // called directly here without the finish-line check that would name the winning team.
    if (c.died) {
        CarHealth::humanPlayerDied.Invoke();
    } else {
        SessionData::Instance().winningTeam = c_playerTeam;
        race.EndRace();
    }

    const auto saved = OnDisk<GameStatisticsDataObject>("GameStatisticsData");
    ASSERT_NE(saved, nullptr);
    ASSERT_EQ(saved->StageEnded().size(), 2u);
    const auto reason = static_cast<int>(c.died ? RunEndReason::Lost : RunEndReason::Won);
    EXPECT_EQ(saved->StageEnded()[1], (GameStatisticsDataObject::StageEntry{1, {c.finished, 3, reason}}));
    EXPECT_EQ(saved->LastCompletedRun(), c.runCompleted ? 1 : 0) << "saved with the stage's end";
    // The stage's coins are in the wallet, cleared or lost, and saved with the stage credited.
    EXPECT_EQ(Wallet()->Coins(), 125);
    const auto wallet = OnDisk<CurrencyDataObject>("CurrencyData");
    ASSERT_NE(wallet, nullptr);
    EXPECT_EQ(wallet->Coins(), 125);
    // The credit is filed under run and stage together with the coins, which is what lets a
    // repeated ending be recognised as already paid.
    EXPECT_EQ(wallet->LastCreditedStage(), std::make_pair(1, c.finished));
    EXPECT_EQ(SessionData::Instance().pickedUpGold, 55)
        << "the result screen and the HUD go on showing the run's coins";
    if (c.died) {
        const auto events = KilnEvents("StageFailed");
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0], (Json::array({Int("RunId", 1), Int("Stage", c.finished), Int("FinalWaypoint", 17),
                                           Json{{"name", "FailReason"}, {"type", "text"}, {"value", "Death"}},
                                           Int("TotalRaceTime", 43)})));
        EXPECT_EQ(SessionData::Instance().winningTeam, c_playerDiedTeam);
        EXPECT_EQ(spawns.currentSpawnConfigIdx(), c.finished) << "a lost stage keeps its configuration";
    } else {
        const auto events = KilnEvents("StageCleared");
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0], (Json::array({Int("RunId", 1), Int("Stage", c.finished), Int("StageTime", 3)})));
        // The index wraps at the end of the run: after stage 5 of 6 it is (5 + 1) % 6 = 0.
        EXPECT_EQ(spawns.currentSpawnConfigIdx(), (c.finished + 1) % c.total);
    }
    EXPECT_EQ(Race().finishedMiniraces, c.finishedAfter);
    const auto progression = OnDisk<ProgressionDataObject>("ProgressData");
    ASSERT_NE(progression, nullptr);
    EXPECT_EQ(Progression()->TopStage, c.topStageAfter);
    if (c.topStageAfter != c.topStageBefore) {
        EXPECT_EQ(progression->TopStage, c.topStageAfter) << "record 4 saved";
    }
    // Abilities last as long as the run. They are dropped on a death or after the final stage, but
    // kept when the next stage is still to come.
    EXPECT_EQ(SessionData::Instance().activeAbilities.empty(), c.died || c.resultScreen);

    // What follows comes a second later.
    Seconds(0.8f);
    EXPECT_EQ(engine::SceneManager::GetSceneByName("RaceLoader"), nullptr);
    EXPECT_FALSE(Orvane::PopupManager::HasInstance() && Orvane::PopupManager::Instance().ActiveQueuedPopup());
    Seconds(1.0f);
    const bool resultShown = Orvane::PopupManager::HasInstance() && Orvane::PopupManager::Instance().ActiveQueuedPopup() &&
                             Orvane::PopupManager::Instance().PopupQueue.front().name() == "TestResultScreen";
    EXPECT_EQ(resultShown, c.resultScreen);
    // The two outcomes exclude each other, so the loader must be absent whenever the result screen
    // is shown and present whenever it is not.
    EXPECT_EQ(engine::SceneManager::GetSceneByName("RaceLoader") != nullptr, !c.resultScreen);
}

INSTANTIATE_TEST_SUITE_P(
    Endings, EndRaceTest,
    testing::Values(EndCase{"cleared_mid_run", 2, 6, false, 1, 3, 3, false, false},
                    EndCase{"cleared_mid_run_below_best", 2, 6, false, 5, 3, 5, false, false},
                    EndCase{"cleared_last_stage", 5, 6, false, 5, 6, 6, true, true},
                    EndCase{"died_on_stage_k_plus_1", 3, 6, true, 0, 3, 3, true, false},
                    EndCase{"died_below_best", 3, 6, true, 4, 3, 4, true, false},
                    EndCase{"died_on_last_stage", 5, 6, true, 5, 5, 5, true, false},
                    EndCase{"died_on_first_stage", 0, 6, true, 0, 0, 0, true, false}),
    [](const testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- a crash at the end of a stage

struct Crash {};

/// Stops the game dead, as a killed process, when it starts to save the named record.
class StopAtSave : public engine::storage::FileOps {
public:
    // Matches the temporary file a save opens for the record. The leading slash ties the match to
    // the start of the file name, so a record whose name merely ends the same way does not trigger
    // it.
    explicit StopAtSave(std::string file) : _tmp("/" + std::move(file) + ".tmp.") {}
    int Open(const char* path, int flags, int mode) override {
        const std::string_view p(path);
        // Thrown before the file is opened, so nothing of this save reaches the disk and the
        // record's previous file stays as it was. Other paths go on to the real operations, which
        // lets the earlier saves succeed.
        if (p.find(_tmp) != std::string_view::npos) throw Crash{};
        return FileOps::Open(path, flags, mode);
    }

private:
    std::string _tmp;
};

struct CrashCase {
    const char* name;
    const char* stopAt;  ///< the record whose save the game dies in; nullptr: it does not
    bool credited;       ///< the stage's coins reached the wallet's file
};
void PrintTo(const CrashCase& c, std::ostream* os) { *os << c.name; }

class StageEndCrashTest : public FinishTest, public testing::WithParamInterface<CrashCase> {
protected:
    // Removes the replacement even when a test leaves early through a failed assertion. The
    // StopAtSave object is a local of the test body, so by now the storage layer would be left
    // pointing at a dead object.
    void TearDown() override {
        engine::storage::SetFileOps(nullptr);
        FinishTest::TearDown();
    }
};

// The stage end saves the wallet, then the statistics, then the top stage. Whichever save the
// game dies in, the next launch finds the stage's coins in the wallet's file once or not at all,
// never a coin that was credited gone; and a stage end that comes round again on what was left
// on disk brings the wallet to exactly one credit.
TEST_P(StageEndCrashTest, NeitherDoublesNorLosesTheStagesCoins) {
    const CrashCase& c = GetParam();
    Statistics()->StartNextRun(1);
    Wallet()->SetCoins(100);
    // Puts a known state on disk before the stage: 100 coins and a run without stage entries. A
    // crash in the very first save then leaves a file to compare with.
    ASSERT_TRUE(Saves().SaveGame(SaveGameInfo::c_currencyDataID));
    ASSERT_TRUE(Saves().SaveGame(SaveGameInfo::c_gameStatisticsDataID));
    Race().finishedMiniraces = 2;
    Progression()->TopStage = 0;
    RaceCoordinator& race = Coordinator();
    // The coordinator must be running before the coins are added, so that the 25 count as picked
    // up in this stage.
    Frames(2);
    SessionData::Instance().pickedUpGold += 25;
    SessionData::Instance().winningTeam = c_playerTeam;

    StopAtSave stop(c.stopAt ? c.stopAt : "");
    // Installed only when the case names a record, and only after the starting state has been
    // saved, as those saves would otherwise stop the test too.
    if (c.stopAt) engine::storage::SetFileOps(&stop);
    bool died = false;
    // The exception leaves EndRace at the moment of the save, and nothing after that point runs,
    // so the disk holds just what a killed process would have left.
    try {
        race.EndRace();
    } catch (const Crash&) {
        died = true;
    }
    // The normal operations are put back before anything is read, so that the checks look at the
    // files without the stop in place.
    engine::storage::SetFileOps(nullptr);
    ASSERT_EQ(died, c.stopAt != nullptr);

    auto wallet = OnDisk<CurrencyDataObject>("CurrencyData");
    ASSERT_NE(wallet, nullptr);
    EXPECT_EQ(wallet->Coins(), c.credited ? 125 : 100);
    // A wallet that has never been credited reads run 0, stage -1, which cannot match a real
    // stage. After the credit it reads run 1, stage 2.
    EXPECT_EQ(wallet->LastCreditedStage(), c.credited ? std::make_pair(1, 2) : std::make_pair(0, -1));
    const auto stats = OnDisk<GameStatisticsDataObject>("GameStatisticsData");
    ASSERT_NE(stats, nullptr);
    // The statistics are saved second, so the stage entry is missing if the game dies in the
    // wallet's save or in their own, and present if it dies in the top stage's save or not at all.
    EXPECT_EQ(stats->StageEnded().size(), c.stopAt && std::string(c.stopAt) != "ProgressData" ? 0u : 1u);

    // Repeats the credit on what the disk held. A wallet at 100 with no credit goes to 125, while
    // one at 125 that already names run 1, stage 2 must refuse the second payment and stay there.
    wallet->CreditStageCoins(1, 2, 25);
    EXPECT_EQ(wallet->Coins(), 125);
}

INSTANTIATE_TEST_SUITE_P(
    Moments, StageEndCrashTest,
    testing::Values(CrashCase{"in_the_wallets_save", "CurrencyData", false},
                    CrashCase{"in_the_statistics_save", "GameStatisticsData", true},
                    CrashCase{"in_the_top_stages_save", "ProgressData", true},
                    CrashCase{"not_at_all", nullptr, true}),
    [](const testing::TestParamInfo<CrashCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- order and rubber band

TEST_F(CoordinatorTest, VehiclesAreOrderedByProgressAndToldTheirPlace) {
    // Added out of order on purpose. The player and B share waypoint 5, so only their scores
    // separate them: 5.95 before 5.9, then 3.5 and 1.2. Places count from 1.
    TestVehicle* a = AddVehicle("A", false, 3, 3.5f);
    TestVehicle* player = AddVehicle("Player", true, 5, 5.9f);
    TestVehicle* b = AddVehicle("B", false, 5, 5.95f);
    TestVehicle* c = AddVehicle("C", false, 1, 1.2f);
    RaceCoordinator::OrderVehicles();
    EXPECT_EQ(RaceCoordinator::orderedVehicleList[0].Get(), b);
    EXPECT_EQ(b->CurrentPosition, 1);
    EXPECT_EQ(player->CurrentPosition, 2);
    EXPECT_EQ(a->CurrentPosition, 3);
    EXPECT_EQ(c->CurrentPosition, 4);
    EXPECT_EQ(RaceCoordinator::GetHumanPlayerPositionInRace(), 2);
    EXPECT_EQ(RaceCoordinator::GetFirstHumanVehicle(), player);
    EXPECT_EQ(RaceCoordinator::GetCarPositionInRace(c), 4);

    // The list refers to vehicles without owning them. After the frame that completes the
    // destruction, the next ordering must drop the dead entry and close the gap, which moves C
    // from 4 to 3.
    engine::Destroy(&a->gameObject());
    Frames(1);
    RaceCoordinator::OrderVehicles();
    EXPECT_EQ(RaceCoordinator::orderedVehicleList.size(), 3u) << "a vehicle destroyed under us drops out";
    EXPECT_EQ(c->CurrentPosition, 3);
}

TEST_F(CoordinatorTest, WithoutAHumanVehicleTheLookupsSayNone) {
    // One enemy is in the list, so these answers mean that no human was found, not that the list
    // was empty. Positions use -1 for none and vehicles use null, and asking for the position of
    // null is allowed.
    AddVehicle("A", false, 3, 3.5f);
    EXPECT_EQ(RaceCoordinator::GetHumanPlayerPositionInRace(), -1);
    EXPECT_EQ(RaceCoordinator::GetFirstHumanVehicle(), nullptr);
    EXPECT_EQ(RaceCoordinator::GetLastHumanVehicle(), nullptr);
    EXPECT_EQ(Coordinator().GetHumanVehicle(), nullptr);
    EXPECT_EQ(RaceCoordinator::GetCarPositionInRace(nullptr), -1);
}

// Uses the game's own car templates, because the effect is a buff and so needs the BuffController
// that TestVehicle objects are not given. The list is filled front to back, so the order of the
// calls is the order in the race.
TEST_F(CoordinatorTest, TheRubberBandHoldsBackTheCarsAheadAndPushesThoseBehind) {
    auto car = [](const engine::Template& t, bool human) {
        engine::GameObject* obj = engine::Instantiate(t);
        auto* v = obj->GetComponent<VehicleController>();
        // The player's template alone does not make a car human. Without this step it is treated
        // like any other, which the last part of the test relies on.
        if (human) v->SetInputController(obj->GetComponent<HumanController>());
        RaceCoordinator::orderedVehicleList.emplace_back(v);
        return v;
    };
    VehicleController* ahead = car(Content::EnemyCarNullTemplate(), false);
    // A helicopter ahead of the player makes the round deal with a vehicle of another kind between
    // the cars. Its own buff is not checked.
    car(Content::EnemyCopterTemplate(), false);
    VehicleController* player = car(Content::PlayerCarTemplate(), true);
    VehicleController* behind = car(Content::EnemyCarSpikyTemplate(), false);
    Coordinator().RubberBandRound();
    // Returns 0 both when the car has no BuffController and when no rubber band is active, so the
    // player's 0 below means no push and no hold.
    auto band = [](VehicleController* v) -> float {
        auto* buffs = v->GetComponent<BuffController>();
        const Buff* b = buffs ? buffs->ActiveBuff(BuffId::RubberBand) : nullptr;
        return b ? b->buffAmount : 0.0f;
    };
    // A car ahead of the player is slowed to 0.85 and one behind is raised to 1.15, which draws
    // the field together around the player.
    EXPECT_FLOAT_EQ(band(ahead), 0.85f);
    EXPECT_FLOAT_EQ(band(behind), 1.15f);
    EXPECT_FLOAT_EQ(band(player), 0.0f);

    // With no human vehicle in the race every car is pushed.
    RaceCoordinator::orderedVehicleList.clear();
    VehicleController* first = car(Content::EnemyCarNullTemplate(), false);
    VehicleController* unplayed = car(Content::PlayerCarTemplate(), false);
    Coordinator().RubberBandRound();
    EXPECT_FLOAT_EQ(band(first), 1.15f);
    EXPECT_FLOAT_EQ(band(unplayed), 1.15f);
}

TEST_F(FinishTest, TheShredderStopsOnlyWhenNoHumanVehicleIsLeft) {
    RaceCoordinator& race = Coordinator();
    TestVehicle* enemy = AddVehicle("Enemy", false, 3, 3.5f);
    TestVehicle* player = AddVehicle("Player", true, 2, 2.5f);
    // An enemy's destruction takes it out of the list but must leave the shredder moving, since
    // the player is still on the road ahead of it.
    race.VehicleDestroyed(*enemy);
    EXPECT_EQ(RaceCoordinator::GetCarPositionInRace(enemy), -1);
    EXPECT_TRUE(race.GetWorldShredder()->Moving());
    race.VehicleDestroyed(*player);
    EXPECT_TRUE(RaceCoordinator::orderedVehicleList.empty());
    EXPECT_FALSE(race.GetWorldShredder()->Moving());
}

// ---------------------------------------------------------------- cars by id

TEST_F(CoordinatorTest, CarIdsMapToTheirTemplatesAndUnknownOnesAreReported) {
    RaceCoordinator& race = Coordinator();
    race._car1Reference = Content::PlayerCarTemplate();
    race._car2Reference = Content::EnemyCarNullTemplate();
    // The result points at the coordinator's own member rather than a copy, so the addresses are
    // compared. Ids are matched by exact case: "hotrod" is known, while "Hotrod" gives null and an
    // error naming the id.
    EXPECT_EQ(race.MapCarIdToReference(CarID("placeholder_id")), &race._car1Reference);
    EXPECT_EQ(race.MapCarIdToReference(CarID("hotrod")), &race._car2Reference);
    EXPECT_EQ(race.MapCarIdToReference(CarID("Hotrod")), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "No car reference found with ID Hotrod"));
}

TEST_F(CoordinatorTest, ACarIsLoadedFromItsTemplateOrNotAtAll) {
    RaceCoordinator& race = Coordinator();
    engine::Task<engine::Ref<engine::GameObject>> good = race.LoadCarFromReference(Content::PlayerCarTemplate());
    // A default-constructed template has nothing to build from. The task must still complete, with
    // an empty reference and a logged error, so a caller waiting for it is not left hanging.
    engine::Task<engine::Ref<engine::GameObject>> bad = race.LoadCarFromReference(engine::Template());
    // Loading runs across frames, so the results may be read only after both tasks report
    // completion.
    Frames(3);
    ASSERT_TRUE(good.IsCompleted());
    ASSERT_TRUE(bad.IsCompleted());
    ASSERT_TRUE(good.Result());
    EXPECT_NE(good.Result()->GetComponent<VehicleController>(), nullptr);
    EXPECT_FALSE(bad.Result());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Failed to instantiate car from resource"));
}

TEST_F(CoordinatorTest, MissingRunDataIsFilledOnlyWhereItIsMissing) {
    // The first call starts from empty run data and fills in the car "hotrod" and 4 stages. The
    // second finds both already set to other values and must leave them alone.
    RaceCoordinator::DebugFillMissingData();
    ASSERT_TRUE(Race().playerCar.has_value());
    EXPECT_EQ(Race().playerCar->Value, "hotrod");
    EXPECT_EQ(Race().totalMiniraces, 4);
    Race().playerCar = CarID("placeholder_id");
    Race().totalMiniraces = 6;
    RaceCoordinator::DebugFillMissingData();
    EXPECT_EQ(Race().playerCar->Value, "placeholder_id");
    EXPECT_EQ(Race().totalMiniraces, 6);
}

}  // namespace
