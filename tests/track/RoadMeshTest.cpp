#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "platform/Time.h"
#include "platform/math/Mathf.h"
#include "platform/math/Random.h"
#include "support/WorldFixture.h"
#include "track/BastionEffect.h"
#include "track/RoadMeshTiling.h"
#include "platform/render/Rendering.h"
#include "track/TrackMesh.h"
#include "TrackTestSupport.h"

namespace {

using engine::Color;
using engine::Vector3;
using OrvaneRumblow::Track::BastionEffect;
using OrvaneRumblow::Track::RoadGeometrySettings;
using engine::Mesh;
namespace Vec3 = engine::Vec3;
namespace Track = OrvaneRumblow::Track;

/// Vertical ray down onto a mesh's triangles: true when it hits.
bool HitsFromAbove(const Mesh& mesh, const Vector3& point) {
    const auto& t = mesh.triangles();
    const auto& v = mesh.vertices();
    for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
        const Vector3 a = v[t[i]], b = v[t[i + 1]], c = v[t[i + 2]];
        auto side = [&](const Vector3& p, const Vector3& q) {
            return (q.x - p.x) * (point.z - p.z) - (q.z - p.z) * (point.x - p.x);
        };
        const float s1 = side(a, b), s2 = side(b, c), s3 = side(c, a);
        const bool inside = (s1 >= -1e-4f && s2 >= -1e-4f && s3 >= -1e-4f) || (s1 <= 1e-4f && s2 <= 1e-4f && s3 <= 1e-4f);
        const Vector3 n = Vec3::Cross(b - a, c - a);
        if (inside && std::fabs(n.y) > 1e-6f) return true;
    }
    return false;
}

class RoadMeshTest : public testing_support::WorldFixture {
protected:
    Track::Spline& RandomTrack(std::uint64_t seed) {
        engine::Random::InitState(seed);
        parts = track_test::MakeTrackObject();
        parts.track->SpawnRandomTrack();
        return *parts.spline;
    }
    track_test::TrackParts parts;
};

TEST_F(RoadMeshTest, CollisionPiecesMeetExactlyAtEverySeam) {
    for (std::uint64_t seed : {1u, 2u, 3u, 4u}) {
        const Track::Spline& spline = RandomTrack(seed);
        const auto frames = Track::BuildRoadFrames(spline, 2);
        ASSERT_EQ(frames.size(), spline.curves().size());
        for (std::size_t k = 1; k < frames.size(); ++k) {
            const auto prev = Track::BuildColliderPieceMesh(frames[k - 1], {});
            const auto next = Track::BuildColliderPieceMesh(frames[k], {});
            const std::size_t row = Track::ColliderVerticesPerRow({});
            for (std::size_t v = 0; v < row; ++v)
                ASSERT_EQ(prev->vertices()[prev->vertices().size() - row + v], next->vertices()[v]) << "seed " << seed << " seam " << k;
        }
    }
}

TEST_F(RoadMeshTest, MergedColliderCoversTheWholeRoadWidth) {
    const Track::Spline& spline = RandomTrack(9);
    const auto frames = Track::BuildRoadFrames(spline, 2);
    std::vector<engine::CombineInstance> entries;
    for (const auto& f : frames) entries.push_back({Track::BuildColliderPieceMesh(f, {}), engine::Matrix4x4(1.0f)});
    const auto mergedMesh = Mesh::Combine(entries);
    const Mesh& merged = *mergedMesh;
    for (float d = 0.5f; d < spline.Length(); d += 1.7f) {
        const auto s = spline.GetSampleAtDistance(d);
        const Vector3 lateral = Vec3::Normalized(Vec3::Cross(Vec3::up, s.tangent));
        for (float x : {-7.8f, -4.0f, 0.0f, 3.3f, 7.8f})
            ASSERT_TRUE(HitsFromAbove(merged, s.location + lateral * x)) << "distance " << d << " offset " << x;
    }
}

TEST_F(RoadMeshTest, EveryTileOfAStraightIsOneRevealBlock) {
    auto* spline = engine::GameObject::Create("S")->AddComponent<Track::Spline>();
    track_test::MakeStraightSpline(*spline, 20);
    const auto frames = Track::BuildRoadFrames(*spline, 2);
    auto geometry = Track::BuildRoadPieceMesh(frames[0], {});
    auto mesh = geometry.mesh;
    ASSERT_EQ(geometry.displayColors.size(), mesh->vertices().size());
    auto* piece = engine::GameObject::Create("Piece");
    piece->AddComponent<engine::MeshRenderer>(mesh);
    auto* effect = piece->AddComponent<BastionEffect>();
    effect->Initialize();
    ASSERT_TRUE(effect->initialized());
    EXPECT_EQ(effect->blockCount(), 10 * 8);
    // Each block stays within one 2 × 2 tile.
    for (const auto& block : effect->blocks()) {
        const Vector3 first = mesh->vertices()[static_cast<std::size_t>(block.back())];
        for (int i : block) ASSERT_LT(Vec3::Distance(mesh->vertices()[static_cast<std::size_t>(i)], first), 3.2f);
    }
    // Without a car the reveal does not touch the mesh.
    effect->Run();
    for (const Vector3& v : mesh->vertices()) ASSERT_LT(v.y, 1.0f);
}

// A face split across two blocks would stretch between a settled corner and one still waiting
// far above: on bends and hills too, every triangle must move as one.
TEST_F(RoadMeshTest, NoRoadFaceSpansTwoRevealBlocksOnRandomTracks) {
    for (std::uint64_t seed = 11; seed <= 30; ++seed) {
        const Track::Spline& spline = RandomTrack(seed);
        const auto frames = Track::BuildRoadFrames(spline, 2);
        for (std::size_t k = 0; k < frames.size(); ++k) {
            auto mesh = Track::BuildRoadPieceMesh(frames[k], {}).mesh;
            auto* piece = engine::GameObject::Create("Piece");
            piece->AddComponent<engine::MeshRenderer>(mesh);
            auto* effect = piece->AddComponent<BastionEffect>();
            effect->Initialize();
            std::vector<int> blockOf(mesh->vertices().size(), -1);
            for (int b = 0; b < effect->blockCount(); ++b)
                for (int i : effect->blocks()[static_cast<std::size_t>(b)]) blockOf[static_cast<std::size_t>(i)] = b;
            const auto& t = mesh->triangles();
            for (std::size_t i = 0; i < t.size(); i += 3) {
                ASSERT_NE(blockOf[t[i]], -1);
                const bool oneBlock = blockOf[t[i]] == blockOf[t[i + 1]] && blockOf[t[i]] == blockOf[t[i + 2]];
                ASSERT_TRUE(oneBlock) << "seed " << seed << " piece " << k << " triangle " << i / 3 << ": blocks "
                                      << blockOf[t[i]] << ", " << blockOf[t[i + 1]] << ", " << blockOf[t[i + 2]];
            }
        }
    }
}

class BastionTest : public testing_support::WorldFixture {
protected:
    /// Two blocks: a 1 × 1 square centred at z = 50 (first colour) and one at z = 60 (second).
    std::shared_ptr<Mesh> TwoBlocks() {
        auto mesh = std::make_shared<Mesh>();
        std::vector<Vector3> vertices;
        std::vector<Color> colors;
        for (int b = 0; b < 2; ++b) {
            const float z = b == 0 ? 50.0f : 60.0f;
            const Color c = BastionEffect::ReferenceColors()[static_cast<std::size_t>(b)];
            for (Vector3 v : {Vector3(-0.5f, 0, z - 0.5f), Vector3(-0.5f, 0, z + 0.5f), Vector3(0.5f, 0, z + 0.5f), Vector3(0.5f, 0, z - 0.5f)}) {
                vertices.push_back(v);
                colors.push_back(c);
            }
        }
        mesh->SetVertices(vertices);
        mesh->SetColors(colors);
        mesh->SetTriangles({0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7});
        return mesh;
    }
    BastionEffect* MakePiece(std::shared_ptr<Mesh> mesh) {
        auto* piece = engine::GameObject::Create("RoadPiece");
        piece->AddComponent<engine::MeshRenderer>(std::move(mesh));
        auto* effect = piece->AddComponent<BastionEffect>();
        effect->settings._blockOffsetAtStart = {0, 20, 0};
        effect->settings._blockAnimationCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
        return effect;
    }
};

TEST_F(BastionTest, BlockFiftyUnitsAwayMovesInAndOneAtSixtyStaysHidden) {
    track_test::MakeRace({0, 0, 0});
    auto mesh = TwoBlocks();
    BastionEffect* effect = MakePiece(mesh);
    effect->Initialize();
    ASSERT_EQ(effect->blockCount(), 2);
    Frames(3);
    EXPECT_EQ(effect->blockStatus(0), BastionEffect::AnimationState::Animating);
    EXPECT_EQ(effect->blockStatus(1), BastionEffect::AnimationState::Waiting);
    EXPECT_GT(mesh->vertices()[4].y, 9000.0f);
    // Slowest speed 1 × 0.4: in place within 2.5 s.
    Seconds(2.7f);
    EXPECT_EQ(effect->blockStatus(0), BastionEffect::AnimationState::Finished);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(mesh->vertices()[static_cast<std::size_t>(i)].y, 0.0f, 1e-4f);
    EXPECT_GT(mesh->vertices()[4].y, 9000.0f);
}

// Block centres are worked out once per position of the piece; a piece that moves (or whose
// parent does) is looked at where it is now.
TEST_F(BastionTest, APieceMovedTowardsTheCarRevealsTheBlockNowInReach) {
    track_test::MakeRace({0, 0, 0});
    auto mesh = TwoBlocks();
    BastionEffect* effect = MakePiece(mesh);
    auto* holder = engine::GameObject::Create("Holder");
    effect->transform().SetParent(&holder->transform());
    holder->transform().SetPosition({0, 0, 100});  // both blocks out of reach (150 and 160 away)
    effect->Initialize();
    Frames(3);
    ASSERT_EQ(effect->blockStatus(0), BastionEffect::AnimationState::Waiting);
    ASSERT_EQ(effect->blockStatus(1), BastionEffect::AnimationState::Waiting);
    holder->transform().SetPosition({0, 0, -10});  // block 1 now 50 away, block 0 at 40
    Frames(3);
    EXPECT_EQ(effect->blockStatus(0), BastionEffect::AnimationState::Animating);
    EXPECT_EQ(effect->blockStatus(1), BastionEffect::AnimationState::Animating);
}

// A block that started to slide in finishes even when the car has left the piece far behind.
TEST_F(BastionTest, ABlockSlidingInFinishesAfterTheCarHasGoneFarAway) {
    auto* race = track_test::MakeRace({0, 0, 0});
    auto mesh = TwoBlocks();
    BastionEffect* effect = MakePiece(mesh);
    effect->Initialize();
    Frames(3);
    ASSERT_EQ(effect->blockStatus(0), BastionEffect::AnimationState::Animating);
    race->car->transform().SetPosition({0, 0, 5000});
    Seconds(2.7f);
    EXPECT_EQ(effect->blockStatus(0), BastionEffect::AnimationState::Finished);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(mesh->vertices()[static_cast<std::size_t>(i)].y, 0.0f, 1e-4f);
    EXPECT_EQ(effect->blockStatus(1), BastionEffect::AnimationState::Waiting);
}

TEST_F(BastionTest, BlockSlidesInFromItsStartOffset) {
    track_test::MakeRace({0, 0, 45});
    auto mesh = TwoBlocks();
    BastionEffect* effect = MakePiece(mesh);
    effect->Initialize();
    Frames(4);
    ASSERT_EQ(effect->blockStatus(0), BastionEffect::AnimationState::Animating);
    const float y = mesh->vertices()[0].y;
    EXPECT_GT(y, 0.0f);
    EXPECT_LE(y, 20.0f);
}

TEST_F(BastionTest, FlattenSettlesOnlyBlocksWithinTheRadius) {
    auto mesh = TwoBlocks();
    BastionEffect* effect = MakePiece(mesh);
    effect->Initialize();
    effect->FlattenNearPoint({0, 0, 50 + std::sqrt(599.0f)}, 600);  // block 0 at √599, block 1 at ~14.5
    EXPECT_EQ(effect->blockStatus(0), BastionEffect::AnimationState::Finished);
    EXPECT_EQ(effect->blockStatus(1), BastionEffect::AnimationState::Finished);
    BastionEffect* other = MakePiece(TwoBlocks());
    other->Initialize();
    other->FlattenNearPoint({0, 0, 50 - std::sqrt(601.0f)}, 600);
    EXPECT_EQ(other->blockStatus(0), BastionEffect::AnimationState::Waiting);
    EXPECT_EQ(other->blockStatus(1), BastionEffect::AnimationState::Waiting);
}

// The effect writes only the blocks that moved and builds the bounds from the blocks' boxes; both
// must always be what a full rewrite and a pass over every vertex would give.
TEST_F(BastionTest, MeshAndBoundsMatchAFullRewriteAtEveryStep) {
    auto* race = track_test::MakeRace({0, 0, 0});
    auto mesh = TwoBlocks();
    {  // a third block beside the others and a vertex in no block, far out to the side
        auto v = mesh->vertices();
        auto c = mesh->colors();
        for (Vector3 p : {Vector3(3, 1, 48), Vector3(4, 2, 49), Vector3(3.5f, -1, 48.5f)}) {
            v.push_back(p);
            c.push_back(BastionEffect::ReferenceColors()[6]);
        }
        v.push_back({-40, 5, 70});
        c.push_back({1, 1, 1, 1});
        mesh->SetVertices(v);
        mesh->SetColors(c);
    }
    BastionEffect* effect = MakePiece(mesh);
    effect->Initialize();
    ASSERT_EQ(effect->blockCount(), 3);
    auto expectFullBounds = [&](const char* when) {
        auto copy = mesh->Clone();
        copy->RecalculateBounds();
        EXPECT_EQ(mesh->bounds().min(), copy->bounds().min()) << when;
        EXPECT_EQ(mesh->bounds().max(), copy->bounds().max()) << when;
    };
    for (int step = 0; step < 150; ++step) {
        Frames(1);
        expectFullBounds("while blocks slide in");
        if (step == 20) {
            // Someone else rewrites the mesh: the next write puts the whole piece back, not
            // just the blocks that move in that step.
            mesh->SetVertices(std::vector<Vector3>(mesh->vertices().size(), Vector3(7, 7, 7)));
        }
    }
    EXPECT_GT(mesh->vertices()[4].y, 9000.0f) << "the block still waiting is hidden again after the rewrite";
    EXPECT_GT(mesh->vertices()[11].y, 9000.0f) << "so is the vertex in no block";
    race->car->transform().SetPosition({0, 0, 12});  // block 1 in reach now
    effect->FlattenNearPoint({0, 0, 60}, 1);
    Frames(2);  // the mesh is written by the next physics step
    for (std::size_t i = 4; i < 8; ++i) EXPECT_EQ(mesh->vertices()[i].y, 0.0f) << "flattened at once";
    expectFullBounds("after flattening");
}

// While no frame is drawn the reveal keeps only where each block is; when drawing resumes the
// mesh must be exactly what it would have been had every step been written: the block that
// slid in and settled meanwhile in place, the one still waiting out of sight.
TEST_F(BastionTest, WithNothingDrawnTheMeshWaitsAndThenCatchesUpExactly) {
    struct Shot {
        std::vector<Vector3> vertices;
        Vector3 min, max;
    };
    auto play = [&](bool drawnThroughout) {
        TearDown();
        SetUp();
        engine::Random::InitState(5);
        track_test::MakeRace({0, 0, 0});
        auto mesh = TwoBlocks();
        const auto original = mesh->vertices();
        BastionEffect* effect = MakePiece(mesh);
        effect->Initialize();
        engine::Drawing::SetEnabled(drawnThroughout);
        Seconds(3.0f);  // block 0 slides in and settles; block 1 stays out of reach
        if (!drawnThroughout) {
            EXPECT_EQ(mesh->vertices(), original) << "nothing written while nothing is drawn";
        }
        engine::Drawing::SetEnabled(true);
        Frames(1, engine::Time::fixedDeltaTime());  // one physics step writes the mesh
        EXPECT_EQ(effect->blockStatus(0), BastionEffect::AnimationState::Finished);
        EXPECT_EQ(effect->blockStatus(1), BastionEffect::AnimationState::Waiting);
        return Shot{mesh->vertices(), mesh->bounds().min(), mesh->bounds().max()};
    };
    const Shot drawn = play(true);
    const Shot caughtUp = play(false);
    EXPECT_EQ(caughtUp.vertices, drawn.vertices);
    EXPECT_EQ(caughtUp.min, drawn.min);
    EXPECT_EQ(caughtUp.max, drawn.max);
}

struct BadMeshCase {
    const char* name;
    bool vertices, colors;
    const char* message;
};
void PrintTo(const BadMeshCase& c, std::ostream* os) { *os << c.name; }

class BadMeshTest : public BastionTest, public ::testing::WithParamInterface<BadMeshCase> {};

TEST_P(BadMeshTest, MeshWithoutMarkersSwitchesTheEffectOff) {
    auto mesh = TwoBlocks();
    if (!GetParam().vertices) mesh->Clear();
    if (!GetParam().colors) mesh->SetColors({});
    const auto before = mesh->vertices();
    BastionEffect* effect = MakePiece(mesh);
    effect->Initialize();
    EXPECT_FALSE(effect->enabled());
    EXPECT_FALSE(effect->initialized());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, std::string(GetParam().message) + "RoadPiece"));
    EXPECT_EQ(mesh->vertices(), before) << "left as it was";
}

INSTANTIATE_TEST_SUITE_P(Meshes, BadMeshTest,
                         ::testing::Values(BadMeshCase{"noVertices", false, true, "Mesh.vertices is 0, disabling bastion effect "},
                                           BadMeshCase{"noColours", true, false, "Mesh.colors is 0, disabling bastion effect "}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
