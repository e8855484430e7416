#include <gtest/gtest.h>

#include "platform/StateHash.h"
#include "platform/math/Mathf.h"
#include "platform/math/Random.h"
#include "support/WorldFixture.h"
#include "track/BastionEffect.h"
#include "track/RandomTrackController.h"
#include "platform/render/Rendering.h"
#include "track/TrackMesh.h"
#include "TrackTestSupport.h"

namespace {

using engine::Vector3;
using OrvaneRumblow::Track::BastionEffect;
using OrvaneRumblow::Track::PropSettings;
using OrvaneRumblow::Track::RandomTrackController;
using OrvaneRumblow::Track::TrackMeshCollider;
namespace Vec3 = engine::Vec3;
namespace Track = OrvaneRumblow::Track;

class TrackAssemblyTest : public testing_support::WorldFixture {
protected:
    track_test::TrackParts Build(std::uint64_t seed) {
        engine::Random::InitState(seed);
        track_test::TrackParts p = track_test::MakeTrackObject();
        p.props->_samplesBetweenWaypoints = 5;
        PropSettings cactus;
        cactus.templateObject = track_test::EmptyTemplate("CactusA");
        cactus.spawnChance = 0.2f;
        cactus.minPercentualDistanceFromCenter = 1.1f;
        cactus.maxPercentualDistanceFromCenter = 2.5f;
        p.props->_propSettings.push_back(cactus);
        p.track->_subLevel1Template = track_test::EmptyTemplate("Backdrop1");
        p.track->_subLevel2Template = track_test::EmptyTemplate("Backdrop2");
        task = p.track->SpawnTrack();
        for (int i = 0; i < 10 && !task.IsCompleted(); ++i) Frames(1);
        return p;
    }
    static std::uint64_t Fingerprint(const track_test::TrackParts& p) {
        engine::StateHasher h;
        for (const auto& n : p.spline->nodes()) h.Add(n.position);
        for (const auto& w : p.props->waypoints) {
            h.Add(w.position);
            h.Add(static_cast<std::uint64_t>(w.waypointIndex));
        }
        auto add = [&](const Track::PropAnimator* a) {
            for (const auto& prop : a->waitingList()) h.Add(prop.pos);
        };
        for (const auto& a : p.props->propAnimators()) add(a.get());
        for (auto* a : {p.props->edgeRockAnimator(), p.props->edgeRockFlatAnimator(), p.props->fenceStrongAnimator(),
                        p.props->fenceWeakAnimator(), p.props->arrowSignLeftAnimator(), p.props->arrowSignRightAnimator()})
            add(a);
        return h.value();
    }
    engine::Task<> task;
};

TEST_F(TrackAssemblyTest, AssemblyCompletesWithAFinishAPublishedSplineAndOneTrackCollider) {
    const auto p = Build(42);
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_FALSE(task.IsFaulted());
    EXPECT_EQ(RandomTrackController::SplineInstance.Get(), p.spline);
    ASSERT_TRUE(p.track->FinishLineWaypoint().has_value());
    EXPECT_EQ(p.track->FinishLineWaypoint()->waypointIndex, p.props->FinishLineWaypoint()->waypointIndex);
    EXPECT_EQ(&p.track->GetWaypoints(), &p.props->waypoints);
    EXPECT_GT(p.track->GetWaypoints().size(), 10u);

    ASSERT_EQ(p.extrusionParent->transform().childCount(), 1) << "the pieces merged into the first";
    engine::GameObject& merged = p.extrusionParent->transform().GetChild(0)->gameObject();
    EXPECT_EQ(merged.layer(), Track::c_trackLayer);
    auto* collider = merged.GetComponent<TrackMeshCollider>();
    ASSERT_NE(collider, nullptr);
    EXPECT_EQ(merged.GetComponents<TrackMeshCollider>().size(), 1u);
    EXPECT_EQ(static_cast<std::size_t>(collider->sharedMesh->triangleCount()),
              6 * (collider->sharedMesh->vertices().size() / 4 - p.spline->curves().size()))
        << "every piece's strip, nothing lost in the merge";
    EXPECT_FALSE(merged.GetComponent<engine::MeshRenderer>()->enabled());
    EXPECT_EQ(merged.transform().childCount(), 0);

    // Backdrops under the track at their heights.
    engine::Transform* backdrop = p.root->transform().Find("Backdrop1(Clone)");
    ASSERT_NE(backdrop, nullptr);
    EXPECT_FLOAT_EQ(backdrop->position().y, p.track->_subLevel1Height);
}

TEST_F(TrackAssemblyTest, BlocksNearTheStartAreInPlaceFromTheFirstFrame) {
    const auto p = Build(7);
    ASSERT_TRUE(task.IsCompleted());
    int settled = 0, waiting = 0;
    for (const auto& pieceRef : p.tiling->generatedPieces()) {
        auto* effect = pieceRef.Get()->GetComponent<BastionEffect>();
        ASSERT_TRUE(effect->initialized());
        for (int b = 0; b < effect->blockCount(); ++b) {
            const float d2 = Vec3::SqrMagnitude(effect->blockWorldCenter(b) - p.track->_trackStartPoint);
            const auto status = effect->blockStatus(b);
            if (d2 <= 600) {
                EXPECT_EQ(status, BastionEffect::AnimationState::Finished) << "block at " << std::sqrt(d2);
                ++settled;
            } else {
                EXPECT_EQ(status, BastionEffect::AnimationState::Waiting);
                ++waiting;
            }
        }
    }
    EXPECT_GT(settled, 20);
    EXPECT_GT(waiting, 500);
    // Once the reveal has read its markers the pieces are drawn in their own colours.
    Frames(1);
    for (const auto& pieceRef : p.tiling->generatedPieces()) {
        auto* renderer = pieceRef.Get()->GetComponent<engine::MeshRenderer>();
        ASSERT_TRUE(renderer->enabled());
        EXPECT_NE(renderer->mesh->colors().front(), BastionEffect::ReferenceColors()[0]);
    }
}

TEST_F(TrackAssemblyTest, SameSeedSameTrackPropsAndWaypointsOtherSeedOther) {
    const auto a = Fingerprint(Build(100));
    const auto b = Fingerprint(Build(100));
    const auto c = Fingerprint(Build(101));
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST_F(TrackAssemblyTest, FewerThanTwoCollisionPiecesIsReportedAndLeavesThePieceAlone) {
    track_test::TrackParts p = track_test::MakeTrackObject();
    engine::GameObject* only = engine::GameObject::Create("Only", &p.extrusionParent->transform());
    only->AddComponent<TrackMeshCollider>();
    p.track->CombineColliderGeometry(*p.extrusionParent);
    Frames(1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Cannot combine meshes in children when child count is less than 2 - Track"));
    EXPECT_EQ(only->GetComponent<TrackMeshCollider>(), nullptr) << "its own collider is removed first";
    EXPECT_EQ(only->layer(), 0);
}

}  // namespace
