// The shipped stage configurations and how they are read.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/Application.h"
#include "save/TempDir.h"
#include "session/EnemySpawnConfigController.h"
#include "session/SessionData.h"
#include "support/WorldFixture.h"

namespace {

using namespace OrvaneRumblow;
using EnemyType = EnemySpawnConfig::EnemyType;

// Enemy4 counts as a vehicle here although it is also the type counted as a copter, so Count adds
// it to both totals. Obstacles, warning signs and None give false.
bool IsVehicle(EnemyType t) {
    return t == EnemyType::Enemy1 || t == EnemyType::Enemy2 || t == EnemyType::Enemy3 || t == EnemyType::Enemy4 ||
           t == EnemyType::Enemy5;
}

// The zero defaults matter: they are the baseline the first stage is compared with, and what a
// configuration without waves reports.
struct StageCounts {
    int vehicles = 0, copters = 0, hazards = 0, length = 0, first = 0;
};
// Walks the waves once and sums what they would place. A wave 50 steps on with one Enemy4 and an
// obstacle queued with queueLength 3 adds 50 to length, 1 to vehicles, 1 to copters and 4 to
// hazards.
StageCounts Count(const EnemySpawnConfig& config) {
    StageCounts c;
    for (const auto& spawn : config.EnemySpawns()) {
        // Distances are relative to the wave before, so their sum is the sample index of the last
        // wave: 50 and then 30 puts it at 80.
        c.length += spawn.minDistanceFromPreviousIdx;
        for (const auto& e : spawn._enemies) {
            if (IsVehicle(e._type)) ++c.vehicles;
            if (e._type == EnemyType::Enemy4) ++c.copters;
            // A queue counts its leading obstacle plus queueLength more. Without spawnInQueue the
            // length is ignored and the obstacle counts once.
            if (EnemySpawnConfig::IsObstacle(e._type)) c.hazards += 1 + (e.spawnInQueue ? e.queueLength : 0);
        }
    }
    // Calling front() on an empty list is undefined, so a configuration without waves keeps first
    // at 0 and then fails the start-line check below.
    if (!config.EnemySpawns().empty()) c.first = config.EnemySpawns().front().minDistanceFromPreviousIdx;
    return c;
}

// Adds nothing to the world fixture. These tests read the configurations as the controller loaded
// them, while SpawnConfigFileTest overwrites them with its own.
class ShippedSpawnConfigTest : public testing_support::WorldFixture {};

TEST_F(ShippedSpawnConfigTest, TheRunHasSixOrMoreStagesThatGrowHarderAndFitTheTrack) {
    // Must come before the log check: the controller reads its file when it is created, so a
    // failed load would be in the log by the next line.
    auto& controller = EnemySpawnConfigController::Instance();
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    const auto& stages = controller._spawnConfigsWorld1.EnemySpawnConfigs;
    ASSERT_GE(stages.size(), 6u);
    // Compares the run length held by the session with the list itself, so a stage added to the
    // file has to reach the race data too.
    EXPECT_EQ(SessionData::Instance().raceData.totalMiniraces, static_cast<int>(stages.size()))
        << "a run has one stage per configuration from the start";
    EXPECT_FALSE(controller._spawnConfigsTutorial.EnemySpawnConfigs.empty());

    // All zero at first, so stage 1 passes the comparisons below and stage 2 is the first with a
    // real predecessor.
    StageCounts previous;
    for (std::size_t i = 0; i < stages.size(); ++i) {
        const StageCounts c = Count(stages[i]);
        SCOPED_TRACE("stage " + std::to_string(i + 1));
        // Sample points are 2 m apart. The list outlasts the longest stage (about 3 km): when it
        // ends before the finish the rest of the stage is empty, while waves past the finish are
        // simply never placed.
        EXPECT_GE(c.length, 1400) << "the waves last the whole stage";
        // With sample points 2 m apart, 40 steps keep the first 80 m free of waves.
        EXPECT_GE(c.first, 40) << "the first wave leaves the start line clear";
        // Equal counts pass, so neighbouring stages may tie. Real growth is demanded further down,
        // between the first stage and the last. Copters are part of this number as well.
        EXPECT_GE(c.vehicles, previous.vehicles);
        EXPECT_GE(c.copters, previous.copters);
        previous = c;
    }
    EXPECT_EQ(Count(stages.front()).copters, 0) << "the first stage is the gentle one";
    // Helicopters do most of the damage to the player, so they are kept for the run's end.
    EXPECT_GT(Count(stages.back()).copters, 0) << "the last stage has helicopters";
    // Hazards are compared just between the two ends of the run, so a stage in the middle may hold
    // fewer than the one before it.
    EXPECT_GT(Count(stages.back()).hazards, Count(stages.front()).hazards);
    // Strictly more than double: if the first stage has 10 vehicles, the last needs at least 21.
    EXPECT_GT(Count(stages.back()).vehicles, 2 * Count(stages.front()).vehicles);
}

TEST_F(ShippedSpawnConfigTest, EveryKindOfEnemyObstacleAndLaneIsUsedAndQueuesToo) {
    // The sets gather over all stages together, so a type or lane that appears in a single wave of
    // a single stage is enough.
    std::set<EnemyType> types;
    std::set<EnemySpawnConfig::Lane> lanes;
    bool queued = false;
    for (const auto& config : EnemySpawnConfigController::Instance()._spawnConfigsWorld1.EnemySpawnConfigs)
        for (const auto& spawn : config.EnemySpawns())
            for (const auto& e : spawn._enemies) {
                types.insert(e._type);
                lanes.insert(e._lane);
                // The flag alone is no queue: with queueLength 0 nothing would follow the leading
                // obstacle.
                queued |= e.spawnInQueue && e.queueLength > 0;
            }
    // Checked one by one so that a failure prints the number of the missing type. The numbers are
    // those used in the configuration file, where 9 is read as Enemy5.
    for (EnemyType t : {EnemyType::Enemy1, EnemyType::Enemy2, EnemyType::Enemy3, EnemyType::Enemy4, EnemyType::Enemy5,
                        EnemyType::Obstacle1, EnemyType::Obstacle2, EnemyType::ObstacleWarning1, EnemyType::Obstacle3,
                        EnemyType::ObstacleWarningBarrel})
        EXPECT_TRUE(types.contains(t)) << "type " << static_cast<int>(t);
    // Lane numbers start at 1, and the number in the file is the enum value, so 2 is Lane2.
    for (int l = 1; l <= 5; ++l) EXPECT_TRUE(lanes.contains(static_cast<EnemySpawnConfig::Lane>(l))) << "lane " << l;
    EXPECT_TRUE(queued);
}

// What a wave's label names, it holds: words of the label and the types they stand for. A
// hazard's warning sign is part of what its name promises.
struct NamedThreat {
    // Matched as a case-sensitive part of the label: "barrel" is also found in "two barrels", but
    // not in "Barrel".
    const char* word;
    // The wave must hold all of these types, not just one of them.
    std::vector<EnemyType> types;
};
// Entries add up when a label contains several words: "helicopter and barrel" calls for Enemy4,
// Obstacle2 and ObstacleWarningBarrel. Different words may also share a type, as "spiky" and
// "rammer" do.
const std::vector<NamedThreat> c_namedThreats = {
    {"helicopter", {EnemyType::Enemy4}},
    {"back cannon", {EnemyType::Enemy1}},
    {"spiky", {EnemyType::Enemy2}},
    {"rammer", {EnemyType::Enemy2}},
    {"popcorn", {EnemyType::Enemy3}},
    {"sawblade", {EnemyType::Obstacle1, EnemyType::ObstacleWarning1}},
    {"barrel", {EnemyType::Obstacle2, EnemyType::ObstacleWarningBarrel}},
    {"poison river", {EnemyType::Obstacle3, EnemyType::ObstacleWarning1}},
    {"unarmed", {EnemyType::Enemy5}},
};

// False for a wave without enemies, since any_of finds nothing in an empty range.
bool Holds(const EnemySpawnConfig::EnemySpawn& spawn, EnemyType type) {
    return std::any_of(spawn._enemies.begin(), spawn._enemies.end(), [&](const auto& e) { return e._type == type; });
}

// The warning sign each hazard stands behind, in its own lane.
const std::vector<std::pair<EnemyType, EnemyType>> c_hazardSigns = {
    {EnemyType::Obstacle1, EnemyType::ObstacleWarning1},
    {EnemyType::Obstacle3, EnemyType::ObstacleWarning1},
    {EnemyType::Obstacle2, EnemyType::ObstacleWarningBarrel},
};

// The label check runs one way: what the label names must be in the wave, but the wave may hold
// more than its label says. The sign check looks at the enemies themselves and ignores the label.
TEST_F(ShippedSpawnConfigTest, EveryWaveHoldsWhatItsNameSaysAndEveryHazardHasItsSign) {
    const auto& stages = EnemySpawnConfigController::Instance()._spawnConfigsWorld1.EnemySpawnConfigs;
    for (std::size_t i = 0; i < stages.size(); ++i)
        for (const auto& spawn : stages[i].EnemySpawns()) {
            // Puts the stage number and the wave's label into each failure below, which is what
            // locates the wave in the configuration file.
            SCOPED_TRACE("stage " + std::to_string(i + 1) + ": " + spawn._info);
            EXPECT_FALSE(spawn._enemies.empty()) << "no empty waves";
            bool named = false;
            for (const NamedThreat& threat : c_namedThreats) {
                if (spawn._info.find(threat.word) == std::string::npos) continue;
                named = true;
                for (EnemyType t : threat.types) EXPECT_TRUE(Holds(spawn, t)) << threat.word << " needs type " << static_cast<int>(t);
            }
            // A label without any known word fails, so a wave described with a new word needs a
            // new entry in c_namedThreats.
            EXPECT_TRUE(named) << "the label names what the wave holds";
            for (const auto& hazard : spawn._enemies)
                for (const auto& [type, sign] : c_hazardSigns) {
                    if (hazard._type != type) continue;
                    // The lane has to match too: an Obstacle2 in Lane4 is not covered by an
                    // ObstacleWarningBarrel in Lane2. One sign is enough for several hazards of
                    // its kind in the same lane.
                    EXPECT_TRUE(std::any_of(spawn._enemies.begin(), spawn._enemies.end(), [&](const auto& e) {
                        return e._type == sign && e._lane == hazard._lane;
                    })) << "hazard type " << static_cast<int>(type) << " in lane " << static_cast<int>(hazard._lane);
                }
        }
}

// Threats a player meets: a stage's vehicle and hazard kinds, warnings aside.
std::set<EnemyType> ThreatsOf(const EnemySpawnConfig& config) {
    // A set drops repeats, so its size is the number of kinds, and it keeps them sorted, which
    // std::includes relies on in the test below.
    std::set<EnemyType> kinds;
    for (const auto& spawn : config.EnemySpawns())
        for (const auto& e : spawn._enemies)
            if (e._type != EnemyType::None && !EnemySpawnConfig::IsWarning(e._type)) kinds.insert(e._type);
    return kinds;
}

// Compares the set of threats in each stage with that of the stage before: the old kinds must all
// remain, and the stages between the first and the last must bring at least one more.
TEST_F(ShippedSpawnConfigTest, EachStageAddsAThreatKeepsTheOldOnesAndArmsItsEnemies) {
    const auto& stages = EnemySpawnConfigController::Instance()._spawnConfigsWorld1.EnemySpawnConfigs;
    ASSERT_GE(stages.size(), 2u);
    std::set<EnemyType> before;
    for (std::size_t i = 0; i < stages.size(); ++i) {
        SCOPED_TRACE("stage " + std::to_string(i + 1));
        const std::set<EnemyType> now = ThreatsOf(stages[i]);
        // Both ranges must be sorted the same way, which the two sets guarantee. For stage 1 the
        // earlier set is empty, so this holds at once.
        EXPECT_TRUE(std::includes(now.begin(), now.end(), before.begin(), before.end())) << "no threat drops out";
        // The first stage has nothing to be compared with, and the last may repeat the kinds of
        // the stage before it. As no kind may drop out, a larger set means a new kind.
        if (i > 0 && i + 1 < stages.size()) {
            EXPECT_GT(now.size(), before.size()) << "something new";
        }
        int vehicles = 0, unarmed = 0;
        for (const auto& spawn : stages[i].EnemySpawns())
            for (const auto& e : spawn._enemies) {
                vehicles += IsVehicle(e._type);
                unarmed += e._type == EnemyType::Enemy5;
            }
        // Without any vehicle the share check below would compare 0 with 0 and pass, so the test
        // stops here instead.
        ASSERT_GT(vehicles, 0);
        if (i > 0) {
            // Integer arithmetic rounds the 30 percent down: 10 vehicles need 3 armed ones, and so
            // do 11, since 33 / 10 is 3. The first stage is exempt and may be wholly unarmed.
            EXPECT_GE(vehicles - unarmed, vehicles * 3 / 10) << "armed enemies are a real share";
        }
        before = now;
    }
    EXPECT_EQ(ThreatsOf(stages.back()).size(), 8u) << "the last stage has every threat: five enemies, three hazards";
}

// Replaces the loaded configurations with a known state of two world stages and no tutorial
// stages, so that a test can tell by the list sizes whether a load changed them.
class SpawnConfigFileTest : public testing_support::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        auto& c = EnemySpawnConfigController::Instance();
        EnemySpawnConfig one;
        one._enemySpawns.resize(1);
        // Two stages on purpose: a refused file must leave 2, while the good file in these tests
        // holds 1.
        c._spawnConfigsWorld1.EnemySpawnConfigs = {one, one};
        c._spawnConfigsTutorial.EnemySpawnConfigs = {};
        // Comes last so that the log checks see just the messages of the load under test.
        log.Clear();
    }
    testing_support::TempDir dir;
};

// One unusable file and a part of the error it must cause. The pointers refer to string literals,
// so the cases can be copied freely.
struct BadFile {
    const char* name;
    const char* content;  ///< null: no file at all
    const char* logged;
};
// GoogleTest finds this by argument-dependent lookup and prints the case name in place of the
// struct's raw bytes.
void PrintTo(const BadFile& c, std::ostream* os) { *os << c.name; }

// WithParamInterface supplies GetParam() without a second testing::Test base, which the fixture
// already brings.
class BadSpawnConfigFileTest : public SpawnConfigFileTest, public testing::WithParamInterface<BadFile> {};

TEST_P(BadSpawnConfigFileTest, ABadFileIsReportedAndKeepsTheConfigurationsThereWere) {
    const BadFile& c = GetParam();
    // For the null case nothing is written, yet the same path is loaded below, so the loader meets
    // a file that does not exist.
    if (c.content) dir.Write("spawns.json", c.content);
    auto& controller = EnemySpawnConfigController::Instance();
    EXPECT_FALSE(controller.LoadSpawnConfigs(dir.File("spawns.json")));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.logged)) << "logged: " << testing::PrintToString(log.Messages(engine::LogLevel::Error));
    // The two stages from SetUp must survive, even when the error sits deep inside the file, as
    // the text in place of a number does in "wrong_type".
    EXPECT_EQ(controller._spawnConfigsWorld1.EnemySpawnConfigs.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadSpawnConfigFileTest,
    testing::Values(BadFile{"missing", nullptr, "not readable"}, BadFile{"not_json", "{\"_spawnConfigsWorld1\": [", "do not parse"},
                    BadFile{"wrong_type", R"({"_spawnConfigsWorld1": {"EnemySpawnConfigs": [{"_enemySpawns": [{"minDistanceFromPreviousIdx": "ten"}]}]}})",
                            "do not parse"},
                    BadFile{"no_normal_stage", R"({"_spawnConfigsTutorial": {"EnemySpawnConfigs": [{"_enemySpawns": []}]}})",
                            "no normal stage"}),
    [](const testing::TestParamInfo<BadFile>& info) { return std::string(info.param.name); });

// SetUp left 2 world and 0 tutorial stages and the file holds 1 and 2, so both sizes show a
// replacement and not an addition.
TEST_F(SpawnConfigFileTest, AGoodFileReplacesBothListsWithWhatItHolds) {
    dir.Write("spawns.json", R"({"_spawnConfigsWorld1": {"EnemySpawnConfigs": [
        {"_enemySpawns": [{"_info": "pair", "minDistanceFromPreviousIdx": 50,
                           "_enemies": [{"_lane": 2, "_type": 9}, {"_lane": 4, "_type": 3, "spawnInQueue": true, "queueLength": 3}]}]}]},
        "_spawnConfigsTutorial": {"EnemySpawnConfigs": [{"_enemySpawns": []}, {"_enemySpawns": []}]}})");
    auto& controller = EnemySpawnConfigController::Instance();
    ASSERT_TRUE(controller.LoadSpawnConfigs(dir.File("spawns.json")));
    ASSERT_EQ(controller._spawnConfigsWorld1.EnemySpawnConfigs.size(), 1u);
    EXPECT_EQ(controller._spawnConfigsTutorial.EnemySpawnConfigs.size(), 2u);
    const auto& spawn = controller._spawnConfigsWorld1.EnemySpawnConfigs[0].EnemySpawns().at(0);
    EXPECT_EQ(spawn._info, "pair");
    EXPECT_EQ(spawn.minDistanceFromPreviousIdx, 50);
    EXPECT_EQ(spawn.waypointMarker, -1) << "not placed yet";
    ASSERT_EQ(spawn._enemies.size(), 2u);
    EXPECT_EQ(spawn._enemies[0]._lane, EnemySpawnConfig::Lane::Lane2);
    EXPECT_EQ(spawn._enemies[0]._type, EnemyType::Enemy5);
    // The first enemy in the file has no spawnInQueue key, so this checks the default for a key
    // left out.
    EXPECT_FALSE(spawn._enemies[0].spawnInQueue);
    EXPECT_EQ(spawn._enemies[1]._type, EnemyType::Obstacle2);
    EXPECT_TRUE(spawn._enemies[1].spawnInQueue);
    EXPECT_EQ(spawn._enemies[1].queueLength, 3);
}

TEST_F(SpawnConfigFileTest, WithoutItsFileTheGameStillStartsAndSaysWhy) {
    // A fresh start of the game, with an assets folder that lacks the file.
    world.reset();
    // Drops the controller that SetUp filled; otherwise Instance() would return it with its two
    // stages and read no file.
    engine::ResetStaticState();
    world = std::make_unique<engine::World>();
    const std::string shipped = engine::Application::assetsPath();
    // The path has to change before the next Instance() call, because creating the controller is
    // what reads the file. It is put back right after, so later tests find the shipped assets
    // again.
    engine::Application::SetAssetsPath(dir.path());
    auto& controller = EnemySpawnConfigController::Instance();
    engine::Application::SetAssetsPath(shipped);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Spawn configurations not readable"));
    EXPECT_TRUE(controller._spawnConfigsWorld1.EnemySpawnConfigs.empty());
    // Without stages there is no configuration to point to, so callers of GetCurrentSpawnConfig()
    // have to handle null.
    EXPECT_EQ(controller.GetCurrentSpawnConfig(), nullptr);
}

}  // namespace
