#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "TrackTestSupport.h"
#include "content/track/TrackPreview.h"
#include "content/track/TrackProps.h"
#include "content/track/TrackTemplate.h"
#include "platform/Application.h"
#include "platform/Json.h"
#include "platform/SceneManager.h"
#include "platform/math/Random.h"
#include "platform/render/Rendering.h"
#include "platform/physics/Physics.h"
#include "save/TempDir.h"
#include "session/EnemySpawnConfigController.h"
#include "support/WorldFixture.h"
#include "track/BastionEffect.h"
#include "track/RandomPropController.h"
#include "track/RandomTrackController.h"
#include "track/RoadMeshTiling.h"
#include "track/TrackTuning.h"

namespace {

using engine::json::Json;
using OrvaneRumblow::Track::PropPassTuning;
using OrvaneRumblow::Track::PropSettings;
using OrvaneRumblow::Track::RandomPropController;
using OrvaneRumblow::Track::RandomTrackController;
using OrvaneRumblow::Track::RoadMeshTiling;
using OrvaneRumblow::Track::TrackTuning;

class TrackContentTest : public testing_support::WorldFixture {};

Json ShippedTrackFile() {
    std::ifstream in(engine::Application::assetsPath() + "/track/track.json");
    std::stringstream text;
    text << in.rdbuf();
    return Json::parse(text.str());
}

// The prop pass's appearance curves under the keys the file's reveal section gives them.
struct PropCurves {
    PropPassTuning& pass;
    template <class V>
    void Reflect(V& v) {
        pass.ReflectCurves(v);
    }
};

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
    EXPECT_GT(tuning.props._bigPropAnimationCurveXZ.length(), 0);
    EXPECT_FLOAT_EQ(tuning.props._bigPropAnimationCurveY.Evaluate(1), 1.0f) << "props end at full size";
}

TEST_F(TrackContentTest, BrokenTuningFileIsReportedAndLeavesTheDefaults) {
    TrackTuning tuning;
    tuning.generator._hillChance = 5;
    EXPECT_FALSE(TrackTuning::Load("/nonexistent/track.json", tuning));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Track tuning not found"));
    EXPECT_FLOAT_EQ(tuning.generator._hillChance, 5);
}

// What a damaged install or a planted name can leave where the tuning belongs: none of it is
// read (nor waited on), and the tuning in hand stays.
TEST_F(TrackContentTest, ATuningFileThatIsNotOneIsRefusedUnread) {
    struct Kind {
        const char* name;
        std::function<void(const std::string& path)> make;
    };
    const Kind kinds[] = {
        {"a pipe", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
        {"a link to /dev/zero", [](const std::string& path) { std::filesystem::create_symlink("/dev/zero", path); }},
        // Well-formed, so only the size can refuse it.
        {"a file over the cap",
         [](const std::string& path) {
             std::ofstream(path) << R"({"generator":{"_hillChance":0.25},"pad":")" << std::string(1u << 20, 'x')
                                 << R"("})";
         }},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        log.Clear();
        testing_support::TempDir dir;
        kind.make(dir.File("track.json"));
        TrackTuning tuning;
        tuning.generator._hillChance = 5;
        EXPECT_FALSE(TrackTuning::Load(dir.File("track.json"), tuning));
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Track tuning cannot be read: " + dir.File("track.json")));
        EXPECT_FLOAT_EQ(tuning.generator._hillChance, 5);
    }
}

// Every value of the file's generator section, with the first stage's own values over it, is the
// one the first stage's track lays out with: a key spelled differently in the reader, or a
// template that forgot to hand the values over, leaves the track on a new component's defaults
// (12 pieces instead of the shipped 22, steeper hills, wider curves).
TEST_F(TrackContentTest, ShippedGeneratorValuesReachTheSpawnedTrack) {
    const Json file = ShippedTrackFile();
    ASSERT_TRUE(file.contains("generator") && !file["generator"].empty());
    Json want = file["generator"];
    if (file.contains("stages") && !file["stages"].empty() && file["stages"][0].contains("generator"))
        for (const auto& [key, value] : file["stages"][0]["generator"].items()) want[key] = value;

    engine::GameObject* root = engine::Instantiate(OrvaneRumblow::Content::TrackTemplate());
    const Json used = engine::json::ToJson(root->GetComponent<RandomTrackController>()->settings);
    for (const auto& [key, value] : want.items()) {
        ASSERT_TRUE(used.contains(key)) << key << " is not a generator setting";
        EXPECT_EQ(used[key], value) << key;
    }
}

// The same for the prop pass: a spacing or chance the template left behind keeps a new
// component's (a waypoint every 5 points of 2 m, fences at 2 in 100 points, arrows one point apart).
TEST_F(TrackContentTest, ShippedPropValuesReachTheSpawnedPropPass) {
    const Json file = ShippedTrackFile();
    ASSERT_TRUE(file.contains("props") && !file["props"].empty());

    engine::GameObject* root = engine::Instantiate(OrvaneRumblow::Content::TrackTemplate());
    const Json used = engine::json::ToJson(root->GetComponent<RandomPropController>()->settings);
    for (const auto& [key, value] : file["props"].items()) {
        ASSERT_TRUE(used.contains(key)) << key << " is not a prop pass setting";
        EXPECT_EQ(used[key], value) << key;
    }
}

// The reveal section is split: the road's part must reach every road piece the road generator
// builds, the appearance curves the prop pass. Left behind, the blocks would drop from 30 m instead
// of 26 along a plain ease and start moving 5 m later, and the props would grow along curves
// without keys, which keep them at no size at all.
TEST_F(TrackContentTest, ShippedRevealValuesReachEveryRoadPieceAndThePropPass) {
    const Json file = ShippedTrackFile();
    ASSERT_TRUE(file.contains("reveal") && !file["reveal"].empty());

    engine::GameObject* root = engine::Instantiate(OrvaneRumblow::Content::TrackTemplate());
    auto* track = root->GetComponent<RandomTrackController>();
    RoadMeshTiling* road = track->_roadMeshTiling.Get();
    ASSERT_NE(road, nullptr);
    track->SpawnRandomTrack();
    road->Rebuild();
    ASSERT_FALSE(road->generatedPieces().empty());

    const Json roadUsed = engine::json::ToJson(road->reveal);
    Json used = roadUsed;
    used.update(engine::json::ToJson(PropCurves{root->GetComponent<RandomPropController>()->settings}));
    for (const auto& [key, value] : file["reveal"].items()) {
        ASSERT_TRUE(used.contains(key)) << key << " is not a reveal setting";
        EXPECT_EQ(used[key], value) << key;
    }
    for (const auto& piece : road->generatedPieces()) {
        const auto* effect = piece.Get()->GetComponent<OrvaneRumblow::Track::BastionEffect>();
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(engine::json::ToJson(effect->settings), roadUsed) << piece.Get()->name();
    }
}

// A value the reader cannot take refuses the whole file and leaves the tuning as it was, even the
// keys read before the bad one and the other sections; a key the file leaves out keeps its earlier
// value.
TEST_F(TrackContentTest, TuningValuesOutOfRangeOrOfTheWrongKindRefuseTheFile) {
    struct Case {
        const char* what;
        const char* section;
        const char* values;          // the file's section
        const char* error;           // nullptr when the file loads
        const char* kept = nullptr;  // a key given that leaves the value as it was
    };
    const Case cases[] = {
        {"a count given as a fraction", "generator", R"({"trackLengthInSegments": 12.5})",
         "$.generator.trackLengthInSegments: expected a whole number"},
        {"a count beyond an int", "generator", R"({"trackLengthInSegments": 3000000000})",
         "$.generator.trackLengthInSegments: number out of range"},
        {"a chance beyond a float", "generator", R"({"hillChance": 1e39})",
         "$.generator.hillChance: number out of range"},
        {"a switch given as a number", "generator", R"({"enableUphills": 1})",
         "$.generator.enableUphills: expected a boolean"},
        {"a length given as text", "generator", R"({"curveMaxLength": "40"})",
         "$.generator.curveMaxLength: expected a number"},
        {"a good value before a bad one", "generator", R"({"hillChance": 40, "trackScaleFactor": true})",
         "$.generator.trackScaleFactor: expected a number"},
        {"one value given", "generator", R"({"hillChance": 40})", nullptr},
        {"a band of heights given", "generator", R"({"minTrackHeight": -3, "maxTrackHeight": 8.5})", nullptr},

        {"a spacing given as a fraction", "props", R"({"samplesBetweenWaypoints": 5.5})",
         "$.props.samplesBetweenWaypoints: expected a whole number"},
        {"a fence chance given as text", "props", R"({"fenceSpawnChance": "0.05"})",
         "$.props.fenceSpawnChance: expected a number"},
        {"a good spacing before a length beyond an int", "props",
         R"({"fenceMinLength": 3, "fenceMaxLength": 1e10})", "$.props.fenceMaxLength: number out of range"},
        {"prop values given", "props", R"({"fenceSpawnChance": 0.05, "minimumSpawnpointsBetweenArrows": 3})",
         nullptr},

        {"a drop height given as text", "reveal", R"({"blockDropHeight": "26"})",
         "$.reveal.blockDropHeight: expected a number"},
        {"a drop height beyond a float", "reveal", R"({"blockDropHeight": 1e39})",
         "$.reveal.blockDropHeight: number out of range"},
        {"a curve key given as text", "reveal", R"({"blockCurve": [{"time": 0, "value": "1"}]})",
         "$.reveal.blockCurve[0].value: expected a number"},
        {"a prop curve given as one key", "reveal", R"({"bigPropCurveY": {"time": 0, "value": 1}})",
         "$.reveal.bigPropCurveY: expected an array"},
        {"a good road value before a bad prop curve", "reveal",
         R"({"triggerDistanceSquared": 400, "smallPropCurveXZ": [{"time": true}]})",
         "$.reveal.smallPropCurveXZ[0].time: expected a number"},
        {"road and prop values given", "reveal",
         R"({"blockDropHeight": 12, "triggerDistanceSquared": 400,
             "blockCurve": [{"time": 0, "value": 0, "inTangent": 2, "outTangent": 2},
                            {"time": 1, "value": 1, "inTangent": 0, "outTangent": 0}],
             "smallPropCurveY": [{"time": 0.5, "value": 1.25, "inTangent": 0, "outTangent": 0}]})",
         nullptr},
        // A curve without keys would leave every block up in the air.
        {"an empty block curve", "reveal", R"({"blockCurve": [], "bigPropCurveXZ": []})", nullptr,
         "blockCurve"},
    };
    TrackTuning before;
    before.generator._hillChance = 5;
    before.generator._trackLengthInSegments = 30;
    before.props._fenceMinLength = 4;
    before.props._bigPropAnimationCurveXZ = engine::AnimationCurve::Linear(0, 0.5f, 1, 1);
    before.reveal._triggerDistanceSquared = 900;
    before.reveal._blockAnimationCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    const Json old = engine::json::ToJson(before);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.Clear();
        testing_support::TempDir dir;
        dir.Write("track.json", std::string(R"({")") + c.section + R"(": )" + c.values + "}");
        TrackTuning tuning = before;
        EXPECT_EQ(TrackTuning::Load(dir.File("track.json"), tuning), c.error == nullptr);
        if (c.error) {
            EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.error)) << c.error;
        }
        const Json given = Json::parse(c.values);
        const Json now = engine::json::ToJson(tuning);
        for (const char* section : {"generator", "props", "reveal"}) {
            for (const auto& [key, value] : old[section].items()) {
                const bool read = c.error == nullptr && c.section == std::string(section) &&
                                  given.contains(key) && (c.kept == nullptr || key != c.kept);
                EXPECT_EQ(now[section][key], read ? given[key] : value) << section << "." << key;
            }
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
    // Ten frames of the world; the frames its build work takes between them do not count.
    for (int i = 0; i < 10 && !task.IsCompleted(); ++i) {
        Frames(1);
        while (world->HasWorkBetweenFrames()) Frames(1);
    }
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
    // Measured in a straight line from the origin. Six seconds at 40 cover at most 240 units of
    // road, and waiting at the start or driving through bends brings the car less far out, so half
    // of that is asked for.
    EXPECT_GT(glm::length(car->transform().position()), 120.0f) << "the car drove on";
    auto* props = engine::FindObjectOfType<RandomPropController>();
    ASSERT_NE(props, nullptr);
    // Props move from the waiting list to the animating list as they are revealed, so the two
    // totals tell whether the reveal has begun and has not yet run through the whole track.
    std::size_t shown = 0, waiting = 0;
    for (const auto& animator : props->propAnimators()) {
        shown += animator->animatingList().size();
        waiting += animator->waitingList().size();
    }
    // Edge rocks are kept by an animator of their own and have to be added separately. The
    // distance check at the end uses the same list, and as it ignores direction it also limits how
    // far ahead rocks may appear.
    shown += props->edgeRockAnimator()->animatingList().size();
    EXPECT_GT(shown, 20u);
    EXPECT_GT(waiting, 20u) << "props further on still wait";
    // Behind the shredder nothing stays out: every shown edge rock is near or ahead of the car.
    for (const auto& p : props->edgeRockAnimator()->animatingList())
        EXPECT_LT(glm::distance(p.pos, car->transform().position()), 80.0f);
}

// Fuel cans are laid by the prop pass at the rate their kind's settings give: never closer than
// its minimum spacing, never further apart than its maximum, and on the road where a car drives
// through them, not beside it.
TEST_F(TrackContentTest, ShippedTrackLaysFuelCansOnTheRoadWithinTheirSpacing) {
    for (const unsigned seed : {8u, 21u, 40u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        track_test::MakeRace({0, 0, 0});
        OrvaneRumblow::EnemySpawnConfigController::Instance()._spawnConfigsWorld1.EnemySpawnConfigs = {
            OrvaneRumblow::EnemySpawnConfig{}};
        engine::Random::InitState(seed);
        engine::GameObject* root = engine::Instantiate(OrvaneRumblow::Content::TrackTemplate());
        auto task = root->GetComponent<RandomTrackController>()->SpawnTrack();
        // Ten frames of the world; the frames its build work takes between them do not count.
        for (int i = 0; i < 10 && !task.IsCompleted(); ++i) {
            Frames(1);
            while (world->HasWorkBetweenFrames()) Frames(1);
        }
        ASSERT_TRUE(task.IsCompleted());
        Frames(1);  // the road's collider is in the physics world
        auto* props = root->GetComponent<RandomPropController>();
        const auto& kinds = props->_propSettings;
        const auto kind = std::find_if(kinds.begin(), kinds.end(),
                                       [](const PropSettings& k) { return k.Name() == "FuelCan"; });
        ASSERT_NE(kind, kinds.end()) << "the track has no fuel cans";
        const std::vector<OrvaneRumblow::Track::Prop> cans =
            props->propAnimators()[static_cast<std::size_t>(kind - kinds.begin())]->waitingList();

        // A waypoint every few points, each can stamped with the waypoints laid before it: the
        // spacing in points is known to within a waypoint either way.
        const int perWaypoint = props->settings._samplesBetweenWaypoints;
        const int points = static_cast<int>(props->waypoints.size()) * perWaypoint;
        const int minGap = kind->minSpawnPointsBetweenProps + 1,
                  maxGap = kind->maxSpawnPointsBetweenProps + 1;
        ASSERT_FALSE(cans.empty());
        EXPECT_GE(static_cast<int>(cans.size()), points / maxGap);
        EXPECT_LE(static_cast<int>(cans.size()), points / minGap + 1);
        int previous = 0;
        for (const auto& can : cans) {
            const int gap = (can.previousWaypointIndex - previous) * perWaypoint;
            EXPECT_GE(gap, minGap - perWaypoint) << "at waypoint " << can.previousWaypointIndex;
            EXPECT_LE(gap, maxGap + perWaypoint) << "at waypoint " << can.previousWaypointIndex;
            previous = can.previousWaypointIndex;

            const auto road = engine::Physics::Raycast(can.pos + engine::Vector3(0, 3, 0), {0, -1, 0}, 6,
                                                       engine::LayerMask::GetMask({"Track"}));
            ASSERT_TRUE(road.has_value())
                << "no road under the can at waypoint " << can.previousWaypointIndex;
            EXPECT_NEAR(road->point.y, can.pos.y - kind->heightOffset, 0.3f) << "it stands on the road";
        }
        engine::Destroy(root);
        Frames(1);
    }
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

// The canyon's mesas stand out of the floor far below the road, and the taller ones rise above
// it. One where the road runs swallows the car and the camera behind it: within 20 m of the
// centre line nothing of the backdrop reaches up to the road.
TEST_F(TrackContentTest, NoBackdropMesaStandsWhereTheRoadRuns) {
    for (std::uint64_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        track_test::MakeRace({0, 0, 0});
        OrvaneRumblow::EnemySpawnConfigController::Instance()._spawnConfigsWorld1.EnemySpawnConfigs = {OrvaneRumblow::EnemySpawnConfig{}};
        engine::Random::InitState(seed);
        engine::GameObject* root = engine::Instantiate(OrvaneRumblow::Content::TrackTemplate());
        auto* track = root->GetComponent<RandomTrackController>();
        auto task = track->SpawnTrack();
        // Ten frames of the world; the frames its build work takes between them do not count.
        for (int i = 0; i < 10 && !task.IsCompleted(); ++i) {
            Frames(1);
            while (world->HasWorkBetweenFrames()) Frames(1);
        }
        ASSERT_TRUE(task.IsCompleted());
        const auto* spline = track->_spline.Get();
        ASSERT_NE(spline, nullptr);
        std::vector<engine::Vector3> road;
        for (float d = 0; d < spline->Length(); d += 5) road.push_back(spline->GetSampleAtDistance(d).location);

        int standing = 0;
        for (engine::Transform* layer : root->transform().children()) {
            const std::string& name = layer->gameObject().name();
            if (name.rfind("Backdrop", 0) != 0) continue;
            for (auto* renderer : layer->gameObject().GetComponentsInChildren<engine::MeshRenderer>()) {
                if (!renderer->enabled() || !renderer->mesh) continue;
                const engine::Matrix4x4 m = renderer->transform().localToWorldMatrix();
                const auto& v = renderer->mesh->vertices();
                const auto& tri = renderer->mesh->triangles();
                for (std::size_t i = 0; i + 2 < tri.size(); i += 3) {
                    engine::Vector3 lo(1e30f), hi(-1e30f);
                    for (std::size_t k = 0; k < 3; ++k) {
                        const engine::Vector3 w(m * engine::Vector4(v[tri[i + k]], 1));
                        lo = glm::min(lo, w);
                        hi = glm::max(hi, w);
                    }
                    for (const engine::Vector3& p : road) {
                        if (hi.y < p.y - 1 || lo.y > p.y + 6) continue;
                        const float dx = std::max({lo.x - p.x, 0.0f, p.x - hi.x}), dz = std::max({lo.z - p.z, 0.0f, p.z - hi.z});
                        if (dx * dx + dz * dz < 20 * 20) {
                            ++standing;
                            break;
                        }
                    }
                }
            }
        }
        EXPECT_EQ(standing, 0) << "faces of the backdrop by the road";
        engine::World::Current().DestroyImmediate(*root);
        Frames(1);
    }
}

}  // namespace
