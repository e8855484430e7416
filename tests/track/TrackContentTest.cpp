#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "TrackTestSupport.h"
#include "content/track/TrackPreview.h"
#include "content/track/TrackProps.h"
#include "content/track/TrackTemplate.h"
#include "platform/Application.h"
#include "platform/Json.h"
#include "platform/SceneManager.h"
#include "platform/math/Random.h"
#include "save/TempDir.h"
#include "session/EnemySpawnConfigController.h"
#include "support/WorldFixture.h"
#include "track/RandomPropController.h"
#include "track/RandomTrackController.h"
#include "track/TrackTuning.h"

namespace {

using engine::json::Json;
using OrvaneRumblow::Track::PropSettings;
using OrvaneRumblow::Track::RandomPropController;
using OrvaneRumblow::Track::RandomTrackController;
using OrvaneRumblow::Track::TrackTuning;

class TrackContentTest : public testing_support::WorldFixture {};

TEST_F(TrackContentTest, ShippedTuningParsesAndNamesOnlyKindsThatExist) {
    TrackTuning tuning;
    ASSERT_TRUE(TrackTuning::Load(engine::Application::assetsPath() + "/track/track.json", tuning)) << "assets/track/track.json";
    ASSERT_FALSE(tuning.propSettings.empty());
    std::set<std::string> names;
    for (const PropSettings& s : tuning.propSettings) {
        EXPECT_NE(OrvaneRumblow::Content::FindTrackPropTemplate(s.templateName), nullptr) << s.templateName;
        names.insert(s.templateName);
    }
    // The spawn configurations lay these by name.
    for (const char* obstacle : {"HazardSawblades", "HazardBarrel", "poisonRiver", "obstacleWarningLethal", "obstacleWarningNonLethal"})
        EXPECT_TRUE(names.count(obstacle)) << obstacle;
    EXPECT_FALSE(tuning.reveal.bigPropCurveXZ.empty());
    EXPECT_FLOAT_EQ(OrvaneRumblow::Track::ToCurve(tuning.reveal.bigPropCurveY).Evaluate(1), 1.0f) << "props end at full size";
}

TEST_F(TrackContentTest, BrokenTuningFileIsReportedAndLeavesTheDefaults) {
    TrackTuning tuning;
    tuning.generator._hillChance = 5;
    EXPECT_FALSE(TrackTuning::Load("/nonexistent/track.json", tuning));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Track tuning not found"));
    EXPECT_FLOAT_EQ(tuning.generator._hillChance, 5);
}

// Every value of the file's generator section is the one the spawned track lays out with: a key
// spelled differently in the reader, or a template that forgot to hand the values over, leaves the
// track on a new component's defaults (12 pieces instead of the shipped 26, steeper hills, wider curves).
TEST_F(TrackContentTest, ShippedGeneratorValuesReachTheSpawnedTrack) {
    std::ifstream in(engine::Application::assetsPath() + "/track/track.json");
    std::stringstream text;
    text << in.rdbuf();
    const Json file = Json::parse(text.str());
    ASSERT_TRUE(file.contains("generator") && !file["generator"].empty());

    engine::GameObject* root = engine::Instantiate(OrvaneRumblow::Content::TrackTemplate());
    const Json used = engine::json::ToJson(root->GetComponent<RandomTrackController>()->settings);
    for (const auto& [key, value] : file["generator"].items()) {
        ASSERT_TRUE(used.contains(key)) << key << " is not a generator setting";
        EXPECT_EQ(used[key], value) << key;
    }
}

// A generator value the reader cannot take refuses the whole file and leaves the tuning as it was,
// even the keys read before the bad one; a key the file leaves out keeps its earlier value.
TEST_F(TrackContentTest, GeneratorValuesOutOfRangeOrOfTheWrongKindRefuseTheFile) {
    struct Case {
        const char* what;
        const char* generator;  // the file's generator section
        const char* error;      // nullptr when the file loads
    };
    const Case cases[] = {
        {"a count given as a fraction", R"({"trackLengthInSegments": 12.5})",
         "$.generator.trackLengthInSegments: expected a whole number"},
        {"a count beyond an int", R"({"trackLengthInSegments": 3000000000})",
         "$.generator.trackLengthInSegments: number out of range"},
        {"a chance beyond a float", R"({"hillChance": 1e39})", "$.generator.hillChance: number out of range"},
        {"a switch given as a number", R"({"enableUphills": 1})",
         "$.generator.enableUphills: expected a boolean"},
        {"a length given as text", R"({"curveMaxLength": "40"})",
         "$.generator.curveMaxLength: expected a number"},
        {"a good value before a bad one", R"({"hillChance": 40, "trackScaleFactor": true})",
         "$.generator.trackScaleFactor: expected a number"},
        {"one value given", R"({"hillChance": 40})", nullptr},
        {"a band of heights given", R"({"minTrackHeight": -3, "maxTrackHeight": 8.5})", nullptr},
    };
    TrackTuning before;
    before.generator._hillChance = 5;
    before.generator._trackLengthInSegments = 30;
    const Json old = engine::json::ToJson(before.generator);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.Clear();
        testing_support::TempDir dir;
        dir.Write("track.json", std::string(R"({"generator": )") + c.generator + "}");
        TrackTuning tuning = before;
        EXPECT_EQ(TrackTuning::Load(dir.File("track.json"), tuning), c.error == nullptr);
        if (c.error) {
            EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.error)) << c.error;
        }
        const Json given = Json::parse(c.generator);
        const Json now = engine::json::ToJson(tuning.generator);
        for (const auto& [key, value] : old.items()) {
            const bool read = c.error == nullptr && given.contains(key);
            EXPECT_EQ(now[key], read ? given[key] : value) << key;
        }
    }
}

TEST_F(TrackContentTest, ShippedTrackIsDressedOnBothSidesWithArrowsOnItsTurns) {
    track_test::MakeRace({0, 0, 0});
    OrvaneRumblow::EnemySpawnConfigController::Instance()._spawnConfigsWorld1.EnemySpawnConfigs = {OrvaneRumblow::EnemySpawnConfig{}};
    engine::Random::InitState(8);
    engine::GameObject* root = engine::Instantiate(OrvaneRumblow::Content::TrackTemplate());
    auto* track = root->GetComponent<RandomTrackController>();
    auto task = track->SpawnTrack();
    for (int i = 0; i < 10 && !task.IsCompleted(); ++i) Frames(1);
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << (log.Messages(engine::LogLevel::Error).empty() ? "" : log.Messages(engine::LogLevel::Error).front());
    auto* props = root->GetComponent<RandomPropController>();
    ASSERT_TRUE(props->FinishLineWaypoint().has_value());
    int left = 0, right = 0;
    for (const auto& animator : props->propAnimators())
        for (const auto& p : animator->waitingList()) {
            // Which side of the road: against the nearest waypoint's lateral axis.
            const auto* nearest = &props->waypoints.front();
            for (const auto& w : props->waypoints)
                if (glm::distance(w.position, p.pos) < glm::distance(nearest->position, p.pos)) nearest = &w;
            (glm::dot(p.pos - nearest->position, nearest->lateral) > 0 ? right : left)++;
        }
    EXPECT_GT(left, 20);
    EXPECT_GT(right, 20);
    EXPECT_GT(props->arrowSignLeftAnimator()->waitingList().size() + props->arrowSignRightAnimator()->waitingList().size(), 0u);
}

TEST_F(TrackContentTest, PreviewDrivesDownItsTrackShowingPropsAheadAndRecyclingThemBehind) {
    OrvaneRumblow::Content::TrackPreviewOptions options;
    options.seed = 4;
    options.carSpeed = 40;
    options.shredderLag = 2;
    OrvaneRumblow::Content::RegisterTrackPreviewScene(options);
    engine::SceneManager::LoadSceneAsync(OrvaneRumblow::Content::c_trackPreviewScene);
    Seconds(6);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    engine::GameObject* car = world->Find("PreviewCar");
    ASSERT_NE(car, nullptr);
    EXPECT_GT(glm::length(car->transform().position()), 120.0f) << "the car drove on";
    auto* props = engine::FindObjectOfType<RandomPropController>();
    ASSERT_NE(props, nullptr);
    std::size_t shown = 0, waiting = 0;
    for (const auto& animator : props->propAnimators()) {
        shown += animator->animatingList().size();
        waiting += animator->waitingList().size();
    }
    shown += props->edgeRockAnimator()->animatingList().size();
    EXPECT_GT(shown, 20u);
    EXPECT_GT(waiting, 20u) << "props further on still wait";
    // Behind the shredder nothing stays out: every shown edge rock is near or ahead of the car.
    for (const auto& p : props->edgeRockAnimator()->animatingList())
        EXPECT_LT(glm::distance(p.pos, car->transform().position()), 80.0f);
}

}  // namespace
