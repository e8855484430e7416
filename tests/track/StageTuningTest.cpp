/*
 * Checks how per-stage settings are read, validated and merged over a base, and how they end up in
 * a built road. Most tests feed JSON text to ReadStages, ReadLook or TrackTuning::Load, compare
 * the outcome with a base record, and look in the fixture's log to see which entries were refused.
 * Later tests hand a stage's generator values to a track object, spawn the road and measure its
 * spline with MeasureTrackShape. The last tests load the shipped stages and instantiate the track
 * template. That template depends on the shared SessionData, so the cleared count has to be
 * written there before the template is asked for.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "TrackTestSupport.h"
#include "content/track/TrackProps.h"
#include "content/track/TrackTemplate.h"
#include "content/vehicles/DrivingRun.h"
#include "platform/Application.h"
#include "platform/Json.h"
#include "platform/math/Random.h"
#include "platform/render/Mesh.h"
#include "platform/render/Rendering.h"
#include "save/TempDir.h"
#include "session/RaceData.h"
#include "session/SessionData.h"
#include "support/WorldFixture.h"
#include "track/RandomPropController.h"
#include "track/RandomTrackController.h"
#include "track/RoadMeshTiling.h"
#include "track/StageTuning.h"
#include "track/TrackShape.h"
#include "track/TrackTuning.h"

namespace {

using engine::Color;
using engine::json::Json;
using OrvaneRumblow::RaceData;
using OrvaneRumblow::SessionData;
using namespace OrvaneRumblow::Track;

// Adds nothing to the fixture. The log that the tests clear and query is inherited from it.
class StageTuningTest : public testing_support::WorldFixture {};

// The ranges are picked so that an entry naming one end can clash with the other end kept from
// here. A curveMinAngle of 50 meets the maximum of 35, and a cactus spacing minimum of 20 meets
// the maximum of 14. Changing these numbers changes which cases below are refused.
StageTuning Base() {
    StageTuning base;
    base.generator._trackLengthInSegments = 26;
    base.generator._curveMinAngle = 10;
    base.generator._curveMaxAngle = 35;
    base.generator._hillChance = 22;
    PropSettings cactus;
    cactus.templateName = "CactusA";
    cactus.spawnChance = 0.16f;
    cactus.minSpawnPointsBetweenProps = 2;
    cactus.maxSpawnPointsBetweenProps = 14;
    base.propSettings = {cactus};
    return base;
}

// As JSON, two generator records can be compared whole, and an expected field can be overwritten
// by its key. This relies on ToJson using the same key names as the stage entries. With a
// different name, the overwrite below would add a second key and the comparison would fail.
Json GeneratorJson(const TrackGeneratorTuning& g) {
    return engine::json::ToJson(g);
}

// A stage's generator entry is laid over the base field by field; one that cannot build a road
// (or is not a generator at all) is logged and the stage races the base instead.
TEST_F(StageTuningTest, StageGeneratorOverridesOnlyWhatItNamesAndFallsBackWhenItMakesNoSense) {
    struct Case {
        const char* what;
        const char* entry;  // the stage's "generator"
        bool used;          // false: the base in its place
        const char* error;  // a phrase of the logged error, or nullptr for none
    };
    // The checks have to run on the merged record, not on the entry alone. {"curveMinAngle": 50}
    // is harmless by itself and fails only against the 35 inherited from the base.
    const Case cases[] = {
        {"nothing named", "{}", true, nullptr},
        {"a longer stage", R"({"trackLengthInSegments": 34})", true, nullptr},
        {"twistier and hillier", R"({"curveMaxAngle": 50, "hillChance": 30, "hillMaxHeight": 7})", true,
         nullptr},
        {"a negative length", R"({"straightMinLength": -5})", false, "straightMinLength is negative"},
        {"no pieces", R"({"trackLengthInSegments": -3})", false, "trackLengthInSegments (-3) is outside"},
        {"min above max", R"({"curveMinAngle": 50})", false,
         "curveMinAngle (50) is above curveMaxAngle (35)"},
        {"a chance over 100", R"({"hillChance": 150})", false, "hillChance (150) is outside 0..100"},
        {"a turn past a right angle", R"({"curveMaxAngle": 120})", false, "curveMaxAngle (120) is above 90"},
        {"a zero scale", R"({"trackScaleFactor": 0})", false, "trackScaleFactor (0) is not above 0"},
        {"text for a number", R"({"hillChance": "lots"})", false, "expected a number"},
        {"not an object", "[26]", false, "is not an object"},
    };
    const StageTuning base = Base();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All the rows share one log, so an error left by an earlier row would spoil the count of
        // zero expected from a good one.
        log.Clear();
        // The entry is pasted in as raw text, which lets a row supply something that is not an
        // object, such as [26].
        const std::string stages = std::string(R"([{"generator": )") + c.entry + "}]";
        const std::vector<StageTuning> read = ReadStages(stages, base);
        ASSERT_EQ(read.size(), 1u);
        const Json got = GeneratorJson(read[0].generator);
        Json want = GeneratorJson(base.generator);
        // The expected record starts as the base, and only the keys in the entry replace its
        // values: {"trackLengthInSegments": 34} turns 26 into 34 and leaves the rest. A refused
        // entry skips the overlay, so one bad field must bring back the whole base, not just that
        // field's value.
        const Json entry = Json::parse(c.entry);
        if (c.used)
            for (const auto& [key, value] : entry.items()) want[key] = value;
        EXPECT_EQ(got, want);
        if (c.error) {
            EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.error)) << c.error;
            // The message counts stages from one, so the entry at index 0 is reported as stage 1.
            EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "stage 1")) << "the error names the stage";
        } else {
            EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
        }
    }
}

// Values no file can hold but a merge or a hand-made record can: each is named.
TEST_F(StageTuningTest, GeneratorValuesThatAreNotNumbersAreNamed) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas below capture nothing. Each row
        // can then name the field it spoils.
        void (*set)(TrackGeneratorTuning&, float);
        float value;
        const char* problem;
    };
    // Every ordering comparison with NaN is false, so a check that only asks whether min is above
    // max would let NaN through. These rows make sure it is caught in pairs, chances, scale and
    // height band alike. The NaN curveMaxAngle row looks for curveMinAngle, the name that also
    // opens the message for a reversed pair in the test above.
    const Case cases[] = {
        {"NaN hill height", [](TrackGeneratorTuning& g, float v) { g._hillMinHeight = v; }, nan,
         "hillMinHeight"},
        {"NaN curve angle", [](TrackGeneratorTuning& g, float v) { g._curveMaxAngle = v; }, nan,
         "curveMinAngle"},
        {"endless straight", [](TrackGeneratorTuning& g, float v) { g._straightMaxLength = v; }, inf,
         "straightMaxLength is not a finite number"},
        {"NaN chance", [](TrackGeneratorTuning& g, float v) { g._curveChance = v; }, nan, "curveChance"},
        {"NaN scale", [](TrackGeneratorTuning& g, float v) { g._trackScaleFactor = v; }, nan,
         "trackScaleFactor"},
        {"NaN height band", [](TrackGeneratorTuning& g, float v) { g._maxTrackHeight = v; }, nan,
         "maxTrackHeight"},
    };
    // Each row starts from the defaults and changes one field. If the defaults had problems of
    // their own, a row could pass on one of those instead of on the value it sets.
    EXPECT_TRUE(GeneratorProblems(TrackGeneratorTuning{}).empty()) << "the built-in defaults build a road";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TrackGeneratorTuning g;
        c.set(g, c.value);
        const std::vector<std::string> problems = GeneratorProblems(g);
        bool named = false;
        // Finding the phrase in one problem is enough. A single bad value may break several rules,
        // and the extra messages are not held against it.
        for (const std::string& p : problems) named = named || p.find(c.problem) != std::string::npos;
        EXPECT_TRUE(named) << c.problem;
    }
    // An unbounded height band is how the generator is told there is none.
    TrackGeneratorTuning unbounded;
    // Infinity is accepted for the two height limits although it is refused for a straight's
    // length, so finiteness cannot be demanded of every field alike. NaN stays refused here too,
    // as the height band row above shows.
    unbounded._minTrackHeight = -inf;
    unbounded._maxTrackHeight = inf;
    EXPECT_TRUE(GeneratorProblems(unbounded).empty());
}

// Rows are matched to the base by templateObject. A known name changes the row already there and a
// new name is appended after the base rows, so the cactus stays at index 0 and the rock lands at
// index 1.
TEST_F(StageTuningTest, StagePropRowsChangeTheirKindAddNewKindsAndRefuseBadRows) {
    const StageTuning base = Base();
    // The first stage has two good rows, one whose chance of 1.5 is out of range and one without a
    // name. In the second stage the only row asks for a minimum spacing of 20 while the maximum of
    // 14 is inherited, so it fails only after the merge.
    const std::string stages = R"([{"propSettings": [
        {"templateObject": "CactusA", "spawnChance": 0.02},
        {"templateObject": "LargeRock", "spawnChance": 0.2, "minSpawnPointsBetweenProps": 4},
        {"templateObject": "SmallRockGroup", "spawnChance": 1.5},
        {"spawnChance": 0.1}
    ]}, {"propSettings": [{"templateObject": "CactusA", "minSpawnPointsBetweenProps": 20}]}])";
    const std::vector<StageTuning> read = ReadStages(stages, base);
    ASSERT_EQ(read.size(), 2u);

    // This has to be an ASSERT, because the lines below index the first two rows and would read
    // past the end of a shorter list.
    ASSERT_EQ(read[0].propSettings.size(), 2u) << "the cactus row changed, the rock row added, two refused";
    EXPECT_EQ(read[0].propSettings[0].templateName, "CactusA");
    EXPECT_FLOAT_EQ(read[0].propSettings[0].spawnChance, 0.02f);
    EXPECT_EQ(read[0].propSettings[0].maxSpawnPointsBetweenProps, 14) << "fields not named keep the base";
    EXPECT_EQ(read[0].propSettings[1].templateName, "LargeRock");
    EXPECT_FLOAT_EQ(read[0].propSettings[1].spawnChance, 0.2f);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "spawnChance (1.5) is outside 0..1"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "names no templateObject"));

    // Spacing below its own minimum: the row is refused and the base row stays.
    ASSERT_EQ(read[1].propSettings.size(), 1u);
    // Still the base's 2 and not the 20 asked for: a refused row changes nothing in the row it was
    // aimed at.
    EXPECT_EQ(read[1].propSettings[0].minSpawnPointsBetweenProps, 2);
    // The path uses zero-based indexes for the stage and the row, with the one-based stage number
    // in brackets. The second stage is therefore stages[1] and stage 2 at once.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "stages[1] (stage 2).propSettings[0]"));
}

TEST_F(StageTuningTest, HexColoursParseAndAnythingElseIsRefused) {
    struct Case {
        const char* text;
        bool ok;
        Color want;
    };
    // Each pair of hex digits is divided by 255, so 80 becomes 128 / 255, about 0.502. Six digits
    // give an alpha of 1, while eight take alpha from the last pair. The text must match from end
    // to end: a missing hash, four digits, a letter past f or a trailing space is enough to refuse
    // it.
    const Case cases[] = {
        {"#ff8000", true, {1, 128 / 255.0f, 0, 1}},
        {"#FF8000", true, {1, 128 / 255.0f, 0, 1}},
        {"#00000080", true, {0, 0, 0, 128 / 255.0f}},
        {"#000000", true, {0, 0, 0, 1}},
        {"ff8000", false, {}},
        {"#ff80", false, {}},
        {"#gg0000", false, {}},
        {"#ff8000 ", false, {}},
        {"", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The starting grey equals none of the expected colours, so a parser that returned true
        // without writing would be noticed, and so would one that wrote before refusing.
        Color got{0.5f, 0.5f, 0.5f, 0.5f};
        EXPECT_EQ(ParseHexColor(c.text, got), c.ok);
        if (c.ok) {
            EXPECT_NEAR(got.r, c.want.r, 1e-6f);
            EXPECT_NEAR(got.g, c.want.g, 1e-6f);
            EXPECT_NEAR(got.b, c.want.b, 1e-6f);
            EXPECT_NEAR(got.a, c.want.a, 1e-6f);
        } else {
            EXPECT_EQ(got, Color(0.5f, 0.5f, 0.5f, 0.5f)) << "a refused text leaves the colour";
        }
    }
}

// Bad input has two outcomes here. A value that cannot be read costs only its own field, while
// readable values that make no sense for the scene cost the whole look.
TEST_F(StageTuningTest, LookFieldsMergeOverTheBaseAndBadOnesAreLogged) {
    const StageLook base;
    struct Case {
        const char* what;
        const char* look;
        const char* error;  // nullptr: no error
        bool wholeBase;     // the look is refused whole
    };
    // Sky "blue" and distance "far" belong to the first kind, so the fog colour beside the bad sky
    // is still taken. Fog running from 300 to 100 and a sun at -10 degrees belong to the second.
    // The first three rows are used again by index after the loop, so new rows belong at the end.
    const Case cases[] = {
        {"sky and tints", R"({"name": "night", "sky": "#101a36", "propTints": {"CactusA": "#8898c0"}})",
         nullptr, false},
        {"a bad colour keeps that field", R"({"sky": "blue", "fog": "#16213f"})",
         "sky is \"blue\", not a colour", false},
        {"a road colour", R"({"road": {"asphalt": "#50545e"}})", nullptr, false},
        {"fog ending before it starts", R"({"fogStartDistance": 300, "fogEndDistance": 100})",
         "the fog must start", true},
        {"a sun below the horizon", R"({"sunPitch": -10})", "sunPitch (-10) is outside 5..90", true},
        {"text for a distance", R"({"fogEndDistance": "far"})", "fogEndDistance is \"far\", not a number",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.Clear();
        const StageLook got = ReadLook(c.look, base, "stages[3] (stage 4).look");
        if (c.error) {
            EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.error)) << c.error;
        } else {
            EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
        }
        // Fog start and sun pitch are the fields the two refused rows set, so either one surviving
        // would show here.
        if (c.wholeBase) {
            EXPECT_EQ(got.fogStartDistance, base.fogStartDistance);
            EXPECT_EQ(got.sunPitch, base.sunPitch);
        }
    }
    const StageLook night = ReadLook(cases[0].look, base, "look");
    EXPECT_EQ(night.name, "night");
    Color sky;
    // The expected colour goes through the same parser, so exact equality is fair and no rounding
    // allowance is needed.
    ASSERT_TRUE(ParseHexColor("#101a36", sky));
    EXPECT_EQ(night.sky, sky);
    EXPECT_EQ(night.fog, base.fog) << "a field not named keeps the base";
    ASSERT_TRUE(night.propTints.count("CactusA"));
    EXPECT_EQ(ReadLook(cases[1].look, base, "look").sky, base.sky);
    // This holds only while the default fog differs from #16213f. The asphalt check below depends
    // on the default in the same way.
    EXPECT_NE(ReadLook(cases[1].look, base, "look").fog, base.fog)
        << "the good field beside a bad one is read";
    const StageLook road = ReadLook(cases[2].look, base, "look");
    EXPECT_NE(road.road.asphalt, base.road.asphalt);
    EXPECT_EQ(road.road.kerbRed, base.road.kerbRed);
}

// The stage is the cleared count plus one, and never below 1: a count of -2 still gives stage 1.
// There is no upper limit at this point, since 9 cleared gives stage 10, which is beyond the
// shipped list. Handling that is left to ForStage.
TEST_F(StageTuningTest, TheStageIsTheOneAfterThoseCleared) {
    struct Case {
        int finished;
        int stage;
    };
    for (const Case& c : {Case{0, 1}, Case{1, 2}, Case{5, 6}, Case{9, 10}, Case{-2, 1}}) {
        RaceData race;
        race.finishedMiniraces = c.finished;
        EXPECT_EQ(StageNumber(race), c.stage) << c.finished << " cleared";
    }
}

// The file's stages in order, each merged over the file's own base; stage 0 and those past the
// list race the base.
TEST_F(StageTuningTest, TuningFileGivesEachStageItsEntryAndTheBasePastTheList) {
    testing_support::TempDir dir;
    // Each stage leaves something out on purpose. The first names only its length, so its angle of
    // 30, its look and its cactus come from the file's base. The second names no length and keeps
    // 20.
    dir.Write("track.json", R"({
        "generator": {"trackLengthInSegments": 20, "curveMaxAngle": 30},
        "look": {"name": "desert", "sky": "#edc794"},
        "propSettings": [{"templateObject": "CactusA", "spawnChance": 0.1}],
        "stages": [
            {"generator": {"trackLengthInSegments": 18}},
            {"generator": {"curveMaxAngle": 45}, "look": {"name": "night", "ambient": "#56648c"},
             "propSettings": [{"templateObject": "CactusA", "spawnChance": 0}]}
        ]})");
    TrackTuning tuning;
    ASSERT_TRUE(TrackTuning::Load(dir.File("track.json"), tuning));
    ASSERT_EQ(tuning.stages.size(), 2u);
    struct Case {
        int stage;
        int segments;
        float curveMaxAngle;
        const char* look;
        float cactusChance;
    };
    // Stage 2 sets the cactus chance to 0. The row must stay in the list with that zero, because
    // an explicit 0 is a value to apply and not the same as a field left out.
    for (const Case& c : {Case{1, 18, 30, "desert", 0.1f}, Case{2, 20, 45, "night", 0.0f},
                          Case{3, 20, 30, "desert", 0.1f}, Case{0, 20, 30, "desert", 0.1f}}) {
        SCOPED_TRACE(c.stage);
        const StageTuning s = tuning.ForStage(c.stage);
        EXPECT_EQ(s.generator._trackLengthInSegments, c.segments);
        EXPECT_FLOAT_EQ(s.generator._curveMaxAngle, c.curveMaxAngle);
        EXPECT_EQ(s.look.name, c.look);
        ASSERT_EQ(s.propSettings.size(), 1u);
        EXPECT_FLOAT_EQ(s.propSettings[0].spawnChance, c.cactusChance);
    }
    // Stage 2's look names only a name and an ambient colour, so its sky has to be the one from
    // the file's own look and not the built-in default.
    EXPECT_EQ(tuning.ForStage(2).look.sky, tuning.look.sky)
        << "a stage's look is laid over the file's base look";
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

// Only straights of one length: the road's length is then known within the safe steps between
// the pieces, so a stage that ignored its segment count would land outside its band.
TEST_F(StageTuningTest, TrackBuiltWithAStagesSettingsHasItsLength) {
    StageTuning base;
    base.generator._hillChance = 0;
    base.generator._curveChance = 0;
    // With equal limits the random length draw has one possible result, and with both chances at 0
    // no hill or curve is drawn. The scale of 1 keeps the lengths in the sums below as they are.
    base.generator._straightMinLength = base.generator._straightMaxLength = 30;
    base.generator._trackScaleFactor = 1;
    base.generator._trackLengthInSegments = 10;
    // The third stage raises both limits. A minimum of 50 alone would stand above the inherited
    // maximum of 30, and the entry would be refused.
    const std::vector<StageTuning> stages = ReadStages(
        R"([{}, {"generator": {"trackLengthInSegments": 30}}, {"generator": {"straightMinLength": 50,
                      "straightMaxLength": 50}}])",
        base);
    ASSERT_EQ(stages.size(), 3u);
    struct Case {
        int stage;
        int segments;
        float straight;
    };
    for (const Case& c : {Case{1, 10, 30}, Case{2, 30, 30}, Case{3, 10, 50}}) {
        SCOPED_TRACE(c.stage);
        track_test::TrackParts parts = track_test::MakeTrackObject();
        // Stage numbers start at 1 and the list at 0. The settings must be in place before the
        // spawn, which builds the road from them.
        parts.track->settings = stages[static_cast<std::size_t>(c.stage - 1)].generator;
        parts.track->SpawnRandomTrack();
        const float length = MeasureTrackShape(*parts.spline).lengthMetres;
        // The run-up and run-out are 20 m each; every piece adds at most its safe step too.
        const float pieces = static_cast<float>(c.segments - 2) * c.straight + 40;
        // For ten segments of 30 m the allowance is 10 * (2 * sqrt(60) + 6), about 215 m, so the
        // band ends near 495 m. That is well short of the 880 m where the thirty-segment band
        // begins, so the two cannot be confused.
        const float steps = static_cast<float>(c.segments) * (2 * std::sqrt(2 * c.straight) + 6);
        EXPECT_GE(length, pieces);
        EXPECT_LE(length, pieces + steps);
        EXPECT_NEAR(MeasureTrackShape(*parts.spline).turningDegreesPerKm, 0, 1) << "straights do not turn";
    }
}

// Every shipped stage, over seeds: end to end at the player's top speed it takes 50-100 s (a
// played stage, with its bends and fights, about 1.7 times that: the 60-120 s goal), and the
// stages of a run get longer and hillier on the whole.
TEST_F(StageTuningTest, ShippedStagesLastTheirTimeAndGrowAlongTheRun) {
    const TrackTuning& shipped = TrackTuning::Shipped();
    const float topSpeed = OrvaneRumblow::Content::DrivingRun::ShippedPlayerStats().topSpeed;
    // The speed is a divisor below. A zero would turn the times into infinity and hide the real
    // cause of the failure.
    ASSERT_GT(topSpeed, 0);
    const int seeds = 12;
    std::vector<float> meanLength, meanClimb;
    for (int stage = 1; stage <= 6; ++stage) {
        float length = 0, climb = 0;
        for (int seed = 1; seed <= seeds; ++seed) {
            SCOPED_TRACE(::testing::Message() << "stage " << stage << " seed " << seed);
            track_test::TrackParts parts = track_test::MakeTrackObject();
            parts.track->settings = shipped.ForStage(stage).generator;
            // Seeding comes after the object is made, so the road's random draws start from the
            // same state whatever making the object consumed. The same twelve seeds are used for
            // each stage, which keeps the means comparable.
            engine::Random::InitState(static_cast<std::uint64_t>(seed));
            parts.track->SpawnRandomTrack();
            const TrackShape shape = MeasureTrackShape(*parts.spline);
            // The time limits apply to each seed's road and not to the mean. At a top speed of 40
            // m/s, for example, every road would have to measure between 2000 and 4000 m.
            EXPECT_GE(shape.lengthMetres / topSpeed, 50.0f);
            EXPECT_LE(shape.lengthMetres / topSpeed, 100.0f);
            length += shape.lengthMetres;
            climb += shape.climbMetres;
            engine::Destroy(parts.root);
        }
        meanLength.push_back(length / seeds);
        meanClimb.push_back(climb / seeds);
    }
    EXPECT_LT(meanLength.front(), meanLength.back()) << "the last stage is longer than the first";
    EXPECT_LT(meanClimb.front(), meanClimb.back()) << "and climbs more";
    // Neighbouring stages may shrink by about 2 percent, which leaves room for the spread of
    // twelve random roads. After a mean of 2000 m the next stage may go down to about 1961 m. Only
    // first against last has to grow strictly.
    for (std::size_t i = 1; i < meanLength.size(); ++i)
        EXPECT_LE(meanLength[i - 1], meanLength[i] * 1.02f)
            << "stage " << i + 1 << " is no shorter than the one before";
}

TEST_F(StageTuningTest, ShapeOfARoadIsMeasuredAlongIt) {
    track_test::TrackParts parts = track_test::MakeTrackObject();
    Spline& spline = *parts.spline;
    // 100 m straight, then a quarter turn, then a 10 m rise over 100 m.
    spline.Clear();
    // The second vector is a point 30 m ahead of the node, not an offset. The first two nodes aim
    // along +z and the third, at (100, 0, 200), aims at (130, 0, 200), along +x, which makes the
    // quarter turn.
    spline.AddNode(SplineNode({0, 0, 0}, {0, 0, 30}));
    spline.AddNode(SplineNode({0, 0, 100}, {0, 0, 130}));
    spline.AddNode(SplineNode({100, 0, 200}, {130, 0, 200}));
    spline.AddNode(SplineNode({200, 10, 200}, {230, 10, 200}));
    spline.RefreshCurves();
    const TrackShape shape = MeasureTrackShape(spline, 1.0f);
    EXPECT_NEAR(shape.lengthMetres, spline.Length(), 1e-3f);
    // Multiplying the rate by the length in kilometres gives back the total angle: 225 degrees per
    // km over 0.4 km would be 90. The 3 degrees of slack cover measuring a curve in steps.
    EXPECT_NEAR(shape.turningDegreesPerKm * shape.lengthMetres / 1000.0f, 90, 3) << "a quarter turn in all";
    EXPECT_NEAR(shape.climbMetres, 10, 0.2f);
}

// The shipped stages: each looks like no other, the road stands out from the ground beside it,
// the lengths grow from the first stage, and everything named exists.
TEST_F(StageTuningTest, ShippedStagesDifferAndNameOnlyKindsThatExist) {
    TrackTuning tuning;
    // Loading the file here, instead of using Shipped(), puts any complaint about it into this
    // test's own log, where the next check counts them.
    ASSERT_TRUE(TrackTuning::Load(engine::Application::assetsPath() + "/track/track.json", tuning));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << "the shipped stages make sense";
    const int runStages = 6;
    ASSERT_EQ(static_cast<int>(tuning.stages.size()), runStages);
    std::set<std::string> looks;
    // These are the Rec. 709 weights, which add up to 1 and favour green. Two colours of different
    // hue but equal brightness therefore count as the same. Greys of 0.30 and 0.40 differ by 0.10
    // and pass the 0.08 limit.
    auto luminance = [](const Color& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; };
    // These kinds may be tinted without having a prop template. The exception covers tints only: a
    // propSettings row must name a kind that FindTrackPropTemplate finds.
    const std::set<std::string> builtIn = {"EdgeRock", "EdgeRockFlat", "FenceStrong", "FenceWeak"};
    for (int stage = 1; stage <= runStages; ++stage) {
        SCOPED_TRACE(stage);
        const StageTuning s = tuning.ForStage(stage);
        looks.insert(s.look.name);
        EXPECT_GT(std::fabs(luminance(s.look.road.asphalt) - luminance(s.look.groundNear)), 0.08f)
            << "the road must read against the floor below it";
        EXPECT_GT(std::fabs(luminance(s.look.road.asphalt) - luminance(s.look.road.shoulder)), 0.08f)
            << "the tarmac must read against its shoulders";
        for (const auto& [kind, tint] : s.look.propTints)
            EXPECT_TRUE(builtIn.count(kind) || OrvaneRumblow::Content::FindTrackPropTemplate(kind)) << kind;
        for (const PropSettings& p : s.propSettings)
            EXPECT_NE(OrvaneRumblow::Content::FindTrackPropTemplate(p.templateName), nullptr)
                << p.templateName;
    }
    // The set drops repeated names, so two stages sharing a look would leave fewer than six. It
    // compares the names of the looks, not their colours.
    EXPECT_EQ(static_cast<int>(looks.size()), runStages) << "every stage has a look of its own";
    EXPECT_LT(tuning.ForStage(1).generator._trackLengthInSegments,
              tuning.ForStage(runStages).generator._trackLengthInSegments);
}

// The track template builds the stage the run is on: its road ranges, road colours and backdrop.
TEST_F(StageTuningTest, TrackTemplateBuildsTheStageTheRunIsOn) {
    const TrackTuning& shipped = TrackTuning::Shipped();
    // Stage 7 lies past the six shipped entries, so it checks that the template falls back to the
    // file's base in the same way ForStage does.
    for (int stage : {1, 2, 4, 6, 7}) {
        SCOPED_TRACE(stage);
        // One less than the stage, because the stage is the one after those cleared. It has to be
        // written before TrackTemplate() is called, and the template is asked for anew on each
        // pass.
        SessionData::Instance().raceData.finishedMiniraces = stage - 1;
        const StageTuning want = shipped.ForStage(stage);
        engine::GameObject* root = engine::Instantiate(OrvaneRumblow::Content::TrackTemplate());
        ASSERT_NE(root, nullptr);
        const auto* track = root->GetComponent<RandomTrackController>();
        EXPECT_EQ(engine::json::ToJson(track->settings), engine::json::ToJson(want.generator));
        const auto* road = root->GetComponentInChildren<RoadMeshTiling>();
        ASSERT_NE(road, nullptr);
        EXPECT_EQ(road->_palette.asphalt, want.look.road.asphalt);
        EXPECT_EQ(road->_palette.shoulder, want.look.road.shoulder);
        // The stage's own roadside dressing, in the stage's tints.
        const auto* props = root->GetComponent<RandomPropController>();
        ASSERT_EQ(props->_propSettings.size(), want.propSettings.size());
        for (std::size_t i = 0; i < want.propSettings.size(); ++i) {
            const PropSettings& p = props->_propSettings[i];
            EXPECT_EQ(p.templateName, want.propSettings[i].templateName);
            EXPECT_FLOAT_EQ(p.spawnChance, want.propSettings[i].spawnChance) << p.templateName;
            const auto tint = want.look.propTints.find(p.templateName);
            // A kind the look does not tint has no expected colour, so only its name and chance
            // are compared.
            if (tint == want.look.propTints.end()) continue;
            engine::GameObject* copy = engine::Instantiate(p.templateObject);
            ASSERT_NE(copy, nullptr);
            const auto renderers = copy->GetComponentsInChildren<engine::MeshRenderer>(true);
            EXPECT_FALSE(renderers.empty()) << p.templateName;
            // Every part in the tint's hue: its channels in the tint's proportions.
            for (const engine::MeshRenderer* r : renderers) {
                // front() on an empty colour list would be undefined behaviour, so this must stop
                // the test and not merely record a failure.
                ASSERT_TRUE(r->mesh && !r->mesh->colors().empty()) << p.templateName;
                const Color c = r->mesh->colors().front();
                const Color& t = tint->second;
                // A channel at 1 may have been capped and no longer carry the tint's proportion,
                // so such colours are left out. Cross-multiplying compares the ratios without
                // dividing: colour (0.25, 0.3, 0.4) under tint (0.5, 0.6, 0.8) gives 0.25 * 0.6 =
                // 0.3 * 0.5 = 0.15.
                if (c.r < 1 && c.g < 1 && c.b < 1 && t.g > 0) {
                    EXPECT_NEAR(c.r * t.g, c.g * t.r, 1e-4f) << p.templateName;
                    EXPECT_NEAR(c.b * t.g, c.g * t.b, 1e-4f) << p.templateName;
                }
            }
            engine::Destroy(copy);
        }
        engine::Destroy(root);
    }
}

}  // namespace
