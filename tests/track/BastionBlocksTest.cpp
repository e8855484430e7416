// How the road reveal splits a piece into blocks, and which blocks each step sets off: checked
// against plain versions that walk every vertex and every block.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/math/Mathf.h"
#include "platform/math/Random.h"
#include "platform/render/Rendering.h"
#include "support/WorldFixture.h"
#include "track/BastionEffect.h"
#include "track/RoadMeshTiling.h"
#include "track/TrackTuning.h"
#include "TrackTestSupport.h"

namespace {

using engine::Color;
using engine::Vector3;
using OrvaneRumblow::Track::BastionEffect;
using State = BastionEffect::AnimationState;
using Blocks = std::vector<std::vector<int>>;
namespace Track = OrvaneRumblow::Track;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

struct MarkedVertices {
    std::vector<Vector3> vertices;
    std::vector<Color> colors;
    void Add(const Vector3& v, int colour) {
        vertices.push_back(v);
        colors.push_back(colour < 0 ? Color{1, 1, 1, 1} : BastionEffect::ReferenceColors()[static_cast<std::size_t>(colour)]);
    }
};

/// The grouping as it was first written: for each colour the lowest vertex left takes every vertex
/// left within the diameter, walking the list from the back and erasing as it goes. A first vertex
/// not within the diameter of itself made that loop endless; here it is a block on its own.
Blocks PlainGrouping(const MarkedVertices& mesh, float maxBlockDiameter) {
    Blocks blocks;
    const float maxDistanceSquared = maxBlockDiameter * maxBlockDiameter;
    for (const Color& reference : BastionEffect::ReferenceColors()) {
        std::vector<int> remaining;
        for (int i = 0; i < static_cast<int>(mesh.vertices.size()); ++i) {
            const Color& c = mesh.colors[static_cast<std::size_t>(i)];
            if (BastionEffect::CloseEnough(c.r, reference.r, 0.01f) && BastionEffect::CloseEnough(c.g, reference.g, 0.01f))
                remaining.push_back(i);
        }
        while (!remaining.empty()) {
            const Vector3 first = mesh.vertices[static_cast<std::size_t>(remaining.front())];
            std::vector<int> block;
            for (int k = static_cast<int>(remaining.size()) - 1; k >= 0; --k) {
                const int index = remaining[static_cast<std::size_t>(k)];
                if (engine::Vec3::SqrMagnitude(mesh.vertices[static_cast<std::size_t>(index)] - first) < maxDistanceSquared) {
                    block.push_back(index);
                    remaining.erase(remaining.begin() + k);
                }
            }
            if (block.empty()) {
                block.push_back(remaining.front());
                remaining.erase(remaining.begin());
            }
            blocks.push_back(std::move(block));
        }
    }
    return blocks;
}

class BastionFixture : public testing_support::WorldFixture {
protected:
    BastionEffect* MakePiece(const MarkedVertices& marked, float maxBlockDiameter) {
        auto mesh = std::make_shared<engine::Mesh>();
        mesh->SetVertices(marked.vertices);
        mesh->SetColors(marked.colors);
        auto* piece = engine::GameObject::Create("RoadPiece");
        piece->AddComponent<engine::MeshRenderer>(std::move(mesh));
        auto* effect = piece->AddComponent<BastionEffect>();
        effect->_maxBlockDiameter = maxBlockDiameter;
        return effect;
    }
};

// --- grouping

MarkedVertices RandomCloud(unsigned seed, int count, float extent, int colours) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> coordinate(-extent, extent);
    std::uniform_int_distribution<int> colour(-1, colours - 1);  // -1: no marker
    MarkedVertices m;
    for (int i = 0; i < count; ++i) m.Add({coordinate(rng), coordinate(rng), coordinate(rng)}, colour(rng));
    return m;
}

/// A flat road of `rows` × `columns` tiles of `size`, four corners each, neighbours sharing corner
/// positions (every corner is there once per tile touching it), colours cycling through all twelve.
MarkedVertices Tiles(int rows, int columns, float size) {
    MarkedVertices m;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            for (Vector3 corner : {Vector3(0, 0, 0), Vector3(0, 0, 1), Vector3(1, 0, 1), Vector3(1, 0, 0)})
                m.Add((Vector3(static_cast<float>(c), 0, static_cast<float>(r)) + corner) * size, (r * columns + c) % 12);
    return m;
}

/// Vertices spaced exactly the diameter apart (not within it) and just under it, along every axis
/// and across cell boundaries, some at negative coordinates.
MarkedVertices AtTheDiameter(float d) {
    MarkedVertices m;
    for (int i = -6; i <= 6; ++i) {
        const float f = static_cast<float>(i);
        m.Add({f * d, 0, 0}, 0);
        m.Add({0, f * d, 0}, 1);
        m.Add({0, 0, f * d}, 2);
        m.Add({f * std::nextafter(d, 0.0f), 0, 0}, 3);
        m.Add({f * d, f * d, 0}, 4);
        m.Add({0.5f * d + f * d, 0, 0}, 5);
    }
    return m;
}

MarkedVertices Duplicates() {
    MarkedVertices m;
    for (int i = 0; i < 30; ++i) m.Add({1, 2, 3}, i % 2);
    for (int i = 0; i < 10; ++i) m.Add({1, 2, 3.0f + 3.19f}, 0);
    for (int i = 0; i < 10; ++i) m.Add({1, 2, 3.0f - 3.21f}, 1);
    return m;
}

MarkedVertices SingleVertex() {
    MarkedVertices m;
    m.Add({4, 5, 6}, 7);
    return m;
}

/// Coordinates far beyond any track: cells past the clamp, differences that overflow a float.
MarkedVertices Huge() {
    MarkedVertices m;
    for (float x : {1e30f, -1e30f, 3e38f, -3e38f, 1.0e7f, 1.0e7f + 1.0f, 1.0e7f + 4.0f, 1e12f, 1e12f + 65536.0f}) {
        m.Add({x, 0, 0}, 0);
        m.Add({x, x, x}, 1);
        m.Add({0, 0, x}, 2);
    }
    m.Add({3e38f, 3e38f, 3e38f}, 0);
    return m;
}

/// NaN and infinite vertices among ordinary ones: near to nothing, not even to themselves.
MarkedVertices NotFinite() {
    MarkedVertices m = Tiles(3, 3, 1.0f);
    for (Vector3 v : {Vector3(kNaN, 0, 0), Vector3(0, kInf, 0), Vector3(-kInf, -kInf, 0), Vector3(kNaN, kNaN, kNaN), Vector3(0.5f, 0, kNaN)}) {
        m.Add(v, 0);
        m.Add(v, 1);
        m.vertices.insert(m.vertices.begin(), v);  // also before the ordinary ones, as a block's first
        m.colors.insert(m.colors.begin(), BastionEffect::ReferenceColors()[2]);
    }
    return m;
}

/// `times` copies of a mesh, one after the other: many vertices of each colour, in the same places.
MarkedVertices Repeated(const MarkedVertices& m, int times) {
    MarkedVertices r;
    for (int i = 0; i < times; ++i) {
        r.vertices.insert(r.vertices.end(), m.vertices.begin(), m.vertices.end());
        r.colors.insert(r.colors.end(), m.colors.begin(), m.colors.end());
    }
    return r;
}

/// The road pieces the game lays on a random track.
MarkedVertices RoadPiece(std::uint64_t seed, std::size_t piece) {
    engine::Random::InitState(seed);
    track_test::TrackParts parts = track_test::MakeTrackObject();
    parts.track->SpawnRandomTrack();
    const auto frames = Track::BuildRoadFrames(*parts.spline, 2);
    auto mesh = Track::BuildRoadPieceMesh(frames[piece % frames.size()], {}).mesh;
    return MarkedVertices{mesh->vertices(), mesh->colors()};
}

struct GroupingCase {
    const char* name;
    std::function<MarkedVertices()> make;
    float maxBlockDiameter;
};
void PrintTo(const GroupingCase& c, std::ostream* os) { *os << c.name << " (diameter " << c.maxBlockDiameter << ")"; }

class BastionGroupingTest : public BastionFixture, public ::testing::WithParamInterface<GroupingCase> {};

TEST_P(BastionGroupingTest, BlocksAreThoseOfThePlainGrouping) {
    const MarkedVertices marked = GetParam().make();
    const Blocks expected = PlainGrouping(marked, GetParam().maxBlockDiameter);
    BastionEffect* effect = MakePiece(marked, GetParam().maxBlockDiameter);
    effect->Initialize();
    ASSERT_TRUE(effect->initialized());
    ASSERT_EQ(effect->blockCount(), static_cast<int>(expected.size()));
    for (std::size_t b = 0; b < expected.size(); ++b) ASSERT_EQ(effect->blocks()[b], expected[b]) << "block " << b;
}

INSTANTIATE_TEST_SUITE_P(
    Meshes, BastionGroupingTest,
    // Few vertices of a colour and many (a thousand and more) are grouped in different ways.
    ::testing::Values(GroupingCase{"denseCloud", [] { return RandomCloud(1, 8000, 12.0f, 6); }, 3.2f},
                      GroupingCase{"sparseCloud", [] { return RandomCloud(2, 3000, 200.0f, 5); }, 3.2f},
                      GroupingCase{"smallCloud", [] { return RandomCloud(6, 300, 10.0f, 3); }, 3.2f},
                      GroupingCase{"cloudWideBlocks", [] { return RandomCloud(3, 1500, 20.0f, 3); }, 17.5f},
                      GroupingCase{"cloudSmallBlocks", [] { return RandomCloud(4, 1200, 1.0f, 2); }, 0.1f},
                      GroupingCase{"negativeDiameter", [] { return RandomCloud(5, 1000, 10.0f, 4); }, -3.2f},
                      GroupingCase{"tiles", [] { return Tiles(20, 8, 2.0f); }, 3.2f},
                      GroupingCase{"tilesOneColourWide", [] { return Tiles(12, 12, 1.0f); }, 1.5f},
                      GroupingCase{"longRoadOfTiles", [] { return Tiles(200, 8, 2.0f); }, 3.2f},
                      GroupingCase{"exactlyAtTheDiameter", [] { return AtTheDiameter(2.0f); }, 2.0f},
                      GroupingCase{"exactlyAtAnInexactDiameter", [] { return AtTheDiameter(0.1f); }, 0.1f},
                      GroupingCase{"exactlyAtTheDefaultDiameter", [] { return AtTheDiameter(3.2f); }, 3.2f},
                      GroupingCase{"duplicates", Duplicates, 3.2f},
                      GroupingCase{"singleVertex", SingleVertex, 3.2f},
                      GroupingCase{"hugeCoordinates", Huge, 3.2f},
                      GroupingCase{"hugeDiameter", Huge, 1e20f},
                      GroupingCase{"tinyDiameter", [] { return AtTheDiameter(1e-20f); }, 1e-20f},
                      GroupingCase{"notFinite", NotFinite, 3.2f},
                      GroupingCase{"manyAtTheDiameter", [] { return Repeated(AtTheDiameter(3.2f), 25); }, 3.2f},
                      GroupingCase{"manyAtAnInexactDiameter", [] { return Repeated(AtTheDiameter(0.1f), 25); }, 0.1f},
                      GroupingCase{"manyDuplicates", [] { return Repeated(Duplicates(), 25); }, 3.2f},
                      GroupingCase{"manyHugeCoordinates", [] { return Repeated(Huge(), 100); }, 3.2f},
                      GroupingCase{"manyHugeDiameter", [] { return Repeated(Huge(), 100); }, 1e20f},
                      GroupingCase{"manyTinyDiameter", [] { return Repeated(AtTheDiameter(1e-20f), 25); }, 1e-20f},
                      GroupingCase{"manyNegativeDiameter", [] { return RandomCloud(7, 3000, 10.0f, 3); }, -3.2f},
                      GroupingCase{"manyNotFinite", [] { return Repeated(NotFinite(), 30); }, 3.2f},
                      GroupingCase{"roadPieceA", [] { return RoadPiece(11, 0); }, 3.2f},
                      GroupingCase{"roadPieceB", [] { return RoadPiece(12, 3); }, 3.2f},
                      GroupingCase{"roadPieceC", [] { return RoadPiece(13, 5); }, 3.2f}),
    [](const auto& info) { return std::string(info.param.name); });

struct LoneVertexCase {
    const char* name;
    float maxBlockDiameter;
};
void PrintTo(const LoneVertexCase& c, std::ostream* os) { *os << c.name; }

class BastionLoneVertexTest : public BastionFixture, public ::testing::WithParamInterface<LoneVertexCase> {};

// No vertex is within a diameter of zero (or NaN), not even of itself: each is its own
// block, in vertex order per colour, and laying the piece ends.
TEST_P(BastionLoneVertexTest, EveryVertexIsABlockOfItsOwn) {
    MarkedVertices marked;
    marked.Add({0, 0, 0}, 1);
    marked.Add({0, 0, 0}, 0);
    marked.Add({0.5f, 0, 0}, 1);
    marked.Add({9, 9, 9}, -1);
    marked.Add({0, 0, 0}, 0);
    BastionEffect* effect = MakePiece(marked, GetParam().maxBlockDiameter);
    effect->Initialize();
    ASSERT_TRUE(effect->initialized());
    EXPECT_EQ(effect->blocks(), (Blocks{{1}, {4}, {0}, {2}}));
}

INSTANTIATE_TEST_SUITE_P(Diameters, BastionLoneVertexTest,
                         ::testing::Values(LoneVertexCase{"zero", 0.0f}, LoneVertexCase{"underflowing", 1e-30f}, LoneVertexCase{"nan", kNaN}),
                         [](const auto& info) { return std::string(info.param.name); });

// Colours past the last vertex mark nothing (and are not read as vertices that are not there).
TEST_F(BastionFixture, ColoursPastTheLastVertexMarkNothing) {
    MarkedVertices marked;
    marked.Add({0, 0, 0}, 0);
    marked.Add({1, 0, 0}, 0);
    marked.Add({50, 0, 0}, 0);
    for (int i = 0; i < 5; ++i) marked.colors.push_back(BastionEffect::ReferenceColors()[0]);
    BastionEffect* effect = MakePiece(marked, 3.2f);
    effect->Initialize();
    EXPECT_EQ(effect->blocks(), (Blocks{{1, 0}, {2}}));
}

// --- which blocks a step sets off

/// Records the time and the car's position of every physics step.
class StepProbe : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> car;
    struct Step {
        float t;
        Vector3 car;
    };
    std::vector<Step> steps;

protected:
    void FixedUpdate() override { steps.push_back({engine::Time::timeSinceLevelLoad(), car.Get()->transform().position()}); }
};

/// The reveal as first written: every block, every step, in block order.
struct PlainReveal {
    std::vector<State> status;
    std::vector<float> start, speed;
    std::vector<Vector3> centres;
    const std::vector<float>* speeds = nullptr;  // the random sequence, in the order drawn
    std::size_t drawn = 0;

    void Reset(const BastionEffect& effect) {
        const auto n = static_cast<std::size_t>(effect.blockCount());
        status.assign(n, State::Waiting);
        start.assign(n, 0);
        speed.assign(n, 0);
        centres.clear();
        for (int b = 0; b < effect.blockCount(); ++b) centres.push_back(effect.blockWorldCenter(b));
    }
    void Step(const StepProbe::Step& s, float triggerDistanceSquared) {
        for (std::size_t b = 0; b < status.size(); ++b) {
            if (status[b] == State::Animating) {
                if (Progress(b, s.t) >= 1.0f) status[b] = State::Finished;
            } else if (status[b] == State::Waiting && engine::Vec3::SqrMagnitude(s.car - centres[b]) < triggerDistanceSquared) {
                status[b] = State::Animating;
                start[b] = s.t;
                speed[b] = (*speeds)[drawn++];
            }
        }
    }
    void Recentre(const BastionEffect& effect) {
        for (int b = 0; b < effect.blockCount(); ++b) centres[static_cast<std::size_t>(b)] = effect.blockWorldCenter(b);
    }
    void Flatten(const Vector3& point, float radiusSquared) {
        for (std::size_t b = 0; b < status.size(); ++b)
            if (status[b] == State::Waiting && !(engine::Vec3::SqrMagnitude(centres[b] - point) > radiusSquared)) status[b] = State::Finished;
    }
    [[nodiscard]] float Progress(std::size_t b, float t) const {
        return engine::Mathf::Clamp((t - start[b]) * speed[b] * 0.4f, 0.0f, 1.0f);
    }
};

struct RevealCase {
    const char* name;
    bool drawn;  // whether frames are drawn while the car drives
};
void PrintTo(const RevealCase& c, std::ostream* os) { *os << c.name; }

class BastionRevealTest : public BastionFixture, public ::testing::WithParamInterface<RevealCase> {};

// A car drives along a row of blocks whose numbering jumps about along the road; it is taken far
// away for a while, part of the road ahead is flattened, and the piece is laid again midway. Then
// the car waits ahead of the piece while the piece slides up to it, and at last the trigger
// distance grows. After every step each block must be where the plain reveal has it, and the
// random sequence must have been drawn in the same order.
TEST_P(BastionRevealTest, StepsMatchThePlainReveal) {
    constexpr std::uint64_t kSeed = 77;
    engine::Random::InitState(kSeed);
    std::vector<float> speeds(400);
    for (float& s : speeds) s = engine::Random::Range(1.0f, 3.0f);
    engine::Random::InitState(kSeed);

    auto* race = track_test::MakeRace({0, 0, -30});
    auto* probe = engine::GameObject::Create("Probe")->AddComponent<StepProbe>();
    probe->car = race->car;
    BastionEffect* effect = MakePiece(Tiles(30, 2, 1.5f), 3.2f);
    effect->settings._blockOffsetAtStart = {0, 20, 0};
    effect->settings._blockAnimationCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    effect->settings._triggerDistanceSquared = 64;
    effect->Initialize();
    ASSERT_GT(effect->blockCount(), 12);
    engine::Drawing::SetEnabled(GetParam().drawn);
    const auto& mesh = *effect->GetComponent<engine::MeshRenderer>()->mesh;

    PlainReveal plain;
    plain.speeds = &speeds;
    plain.Reset(*effect);
    std::size_t stepsSeen = 0;
    std::vector<bool> movedThisStep;
    auto check = [&](int frame) {
        for (; stepsSeen < probe->steps.size(); ++stepsSeen)
            plain.Step(probe->steps[stepsSeen], effect->settings._triggerDistanceSquared);
        for (int b = 0; b < effect->blockCount(); ++b) {
            const auto bi = static_cast<std::size_t>(b);
            ASSERT_EQ(effect->blockStatus(b), plain.status[bi]) << "frame " << frame << " block " << b;
        }
        // Where blocks are drawn is checked while the piece lies where it was laid.
        if (!GetParam().drawn || frame >= 260) return;
        const float t = probe->steps.empty() ? 0.0f : probe->steps.back().t;
        for (int b = 0; b < effect->blockCount(); ++b) {
            const auto bi = static_cast<std::size_t>(b);
            const float y = mesh.vertices()[static_cast<std::size_t>(effect->blocks()[bi].front())].y;
            switch (plain.status[bi]) {
                case State::Waiting: ASSERT_GT(y, 9000.0f) << "frame " << frame << " block " << b; break;
                case State::Finished: ASSERT_NEAR(y, 0.0f, 1e-3f) << "frame " << frame << " block " << b; break;
                case State::Animating:
                    if (plain.start[bi] == t) {  // set off this step: moves from the next
                        ASSERT_GT(y, 9000.0f) << "frame " << frame << " block " << b;
                    } else {
                        ASSERT_NEAR(y, 20.0f - 20.0f * plain.Progress(bi, t), 1e-3f) << "frame " << frame << " block " << b;
                    }
                    break;
            }
        }
    };

    const float dt = engine::Time::fixedDeltaTime();
    for (int frame = 0; frame < 345; ++frame) {
        Vector3 car{0.5f, 0, -30.0f + 0.4f * static_cast<float>(frame)};
        if (frame >= 60 && frame < 110) car = {0, 0, 5000};  // far away: only what slides in goes on
        if (frame >= 260) car = {0.5f, 0, -20};              // parked ahead of what is still waiting
        race->car->transform().SetPosition(car);
        if (frame >= 270 && frame < 310) {  // the piece comes to the car, not the car to it
            effect->transform().SetPosition(effect->transform().position() + Vector3(0, 0, -0.5f));
            plain.Recentre(*effect);
        }
        if (frame == 320) effect->settings._triggerDistanceSquared = 400;
        if (frame >= 330) {  // parked a hair beyond a waiting block's reach: looked at, not set off
            for (int b = 0; b < effect->blockCount(); ++b)
                if (effect->blockStatus(b) == State::Waiting) {
                    car = effect->blockWorldCenter(b) +
                          Vector3(std::sqrt(effect->settings._triggerDistanceSquared) + 0.02f, 0, 0);
                    break;
                }
            race->car->transform().SetPosition(car);
        }
        if (frame == 130) {
            effect->FlattenNearPoint({1.5f, 0, 30}, 36);
            plain.Flatten({1.5f, 0, 30}, 36);
        }
        if (frame == 180) {  // laid again while blocks slide in
            effect->Initialize();
            plain.Reset(*effect);
        }
        Frames(1, dt);
        check(frame);
        if (HasFatalFailure()) return;
    }
    EXPECT_GT(plain.drawn, 40u) << "the car set off blocks all along the road, twice over";
    EXPECT_EQ(engine::Random::Range(1.0f, 3.0f), speeds[plain.drawn]) << "the random sequence was drawn as often";
}

INSTANTIATE_TEST_SUITE_P(Drawing, BastionRevealTest,
                         ::testing::Values(RevealCase{"drawn", true}, RevealCase{"notDrawn", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The shipped slide overshoots its end a little, for a landing with some weight. The sand ridge
// lies 5 cm under the road: a tile carried below its place by the overshoot sinks out of sight,
// and the sand shows through the asphalt in its shape until it comes back up.
TEST_F(BastionFixture, ABlockSlidingInNeverPassesItsPlace) {
    const Track::TrackTuning& tuning = Track::TrackTuning::Shipped();
    ASSERT_GT(tuning.reveal._blockAnimationCurve.Evaluate(0.8f), 1.0f) << "the shipped slide no longer overshoots";
    track_test::MakeRace({0, 0, 0});  // the car on the piece: every block slides in at once
    BastionEffect* effect = MakePiece(Tiles(4, 3, 1.5f), 3.2f);
    effect->settings = tuning.reveal;
    effect->Initialize();
    const auto& mesh = *effect->GetComponent<engine::MeshRenderer>()->mesh;
    bool allDown = false;
    for (int frame = 0; frame < 300 && !allDown; ++frame) {
        Frames(1, engine::Time::fixedDeltaTime());
        float lowest = kInf;
        for (const Vector3& v : mesh.vertices()) lowest = std::min(lowest, v.y);
        ASSERT_GE(lowest, -1e-4f) << "frame " << frame;
        allDown = true;
        for (int b = 0; b < effect->blockCount(); ++b) allDown = allDown && effect->blockStatus(b) == State::Finished;
    }
    ASSERT_TRUE(allDown);
    for (const Vector3& v : mesh.vertices()) EXPECT_NEAR(v.y, 0.0f, 1e-4f);
}

}  // namespace
