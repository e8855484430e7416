/*
 * Assembles whole tracks from fixed random seeds and checks the result, from the spline and props
 * to the merged road collider. Build starts SpawnTrack as a task and runs frames until the task
 * completes or a frame limit is reached, so a test has to check the task before it relies on the
 * parts. Some tests interrupt that work, or compare pieces prepared between frames with pieces
 * rebuilt on the spot. The collider tests reuse Build and then probe the finished road with rays
 * and rigid bodies.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "TrackTestSupport.h"
#include "platform/StateHash.h"
#include "platform/Time.h"
#include "platform/math/Mathf.h"
#include "platform/math/Random.h"
#include "platform/physics/Physics.h"
#include "platform/render/Rendering.h"
#include "session/SessionData.h"
#include "support/WorldFixture.h"
#include "track/BastionEffect.h"
#include "track/RandomTrackController.h"
#include "track/RoadMeshTiling.h"
#include "track/TrackMesh.h"
#include "track/TrackNumber.h"

namespace {

using engine::Vector3;
using OrvaneRumblow::Track::BastionEffect;
using OrvaneRumblow::Track::PropSettings;
using OrvaneRumblow::Track::RandomTrackController;
namespace Vec3 = engine::Vec3;
namespace Track = OrvaneRumblow::Track;

class TrackAssemblyTest : public testing_support::WorldFixture {
protected:
    // Seeds the generator before anything is made, so every draw in construction and assembly
    // follows from the seed. It returns after ten counted frames even if the task is still
    // running, which is why callers assert completion first.
    track_test::TrackParts Build(std::uint64_t seed) {
        engine::Random::InitState(seed);
        track_test::TrackParts p = track_test::MakeTrackObject();
        p.props->settings._samplesBetweenWaypoints = 5;
        PropSettings cactus;
        // An empty object will do as the cactus, since the fingerprint reads only where props
        // stand and not what they look like.
        cactus.templateObject = track_test::EmptyTemplate("CactusA");
        cactus.spawnChance = 0.2f;
        cactus.minPercentualDistanceFromCenter = 1.1f;
        cactus.maxPercentualDistanceFromCenter = 2.5f;
        p.props->_propSettings.push_back(cactus);
        p.track->_subLevel1Template = track_test::EmptyTemplate("Backdrop1");
        p.track->_subLevel2Template = track_test::EmptyTemplate("Backdrop2");
        // Everything the assembly uses, the prop rows and both backdrop templates included, is set
        // before this line starts it.
        task = p.track->SpawnTrack();
        // Ten frames of the world; the frames its build work takes between them do not count.
        for (int i = 0; i < 10 && !task.IsCompleted(); ++i) {
            Frames(1);
            while (world->HasWorkBetweenFrames()) Frames(1);
        }
        return p;
    }
    // Reduces a track to one number made from its spline nodes, waypoints and waiting props.
    // Meshes and colours are not part of it, so a difference in those alone would go unnoticed
    // here.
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
        // These six kinds have animators of their own outside the propAnimators() list, so they
        // have to be added by name.
        for (auto* a : {p.props->edgeRockAnimator(), p.props->edgeRockFlatAnimator(), p.props->fenceStrongAnimator(),
                        p.props->fenceWeakAnimator(), p.props->arrowSignLeftAnimator(), p.props->arrowSignRightAnimator()})
            add(a);
        return h.value();
    }
    // Kept in the fixture so that a test can still ask, after Build has returned, whether the
    // assembly completed or faulted.
    engine::Task<> task;
};

TEST_F(TrackAssemblyTest, AssemblyCompletesWithAFinishAPublishedSplineAndOneTrackCollider) {
    const auto p = Build(42);
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_FALSE(task.IsFaulted());
    EXPECT_EQ(RandomTrackController::SplineInstance.Get(), p.spline);
    ASSERT_TRUE(p.track->FinishLineWaypoint().has_value());
    EXPECT_EQ(p.track->FinishLineWaypoint()->waypointIndex, p.props->FinishLineWaypoint()->waypointIndex);
    // Compares addresses: the controller must hand out the props' own list and not a copy.
    EXPECT_EQ(&p.track->GetWaypoints(), &p.props->waypoints);
    EXPECT_GT(p.track->GetWaypoints().size(), 10u);

    ASSERT_EQ(p.extrusionParent->transform().childCount(), 1) << "the pieces merged into the first";
    engine::GameObject& merged = p.extrusionParent->transform().GetChild(0)->gameObject();
    EXPECT_EQ(merged.layer(), engine::LayerMask::NameToLayer("Track"));
    Frames(1);  // the pieces' own colliders go at the end of the frame
    auto* collider = merged.GetComponent<engine::MeshCollider>();
    ASSERT_NE(collider, nullptr);
    EXPECT_EQ(merged.GetComponents<engine::MeshCollider>().size(), 1u);
    // The counts below hold only if the road was extruded with these default settings.
    const Track::RoadGeometrySettings geometry;
    const std::size_t rows = collider->sharedMesh()->vertices.size() / Track::ColliderVerticesPerRow(geometry);
    // Each quad is two triangles. Between two rows there is one quad per column on top and one for
    // each wall, so four columns would give 2 * 4 + 4 = 12 triangles.
    const std::size_t perRow = 2 * static_cast<std::size_t>(geometry.colliderColumns) + 4;  // top strips and two walls
    // A piece with r rows has r - 1 strips between them, so one row per piece is taken off the
    // total. Three pieces of ten rows at 12 triangles a strip would give 12 * (30 - 3) = 324. It
    // counts one piece for each curve of the spline.
    EXPECT_EQ(static_cast<std::size_t>(collider->sharedMesh()->triangleCount()), perRow * (rows - p.spline->curves().size()))
        << "every piece's strip, nothing lost in the merge";
    EXPECT_FALSE(merged.GetComponent<engine::MeshRenderer>()->enabled());
    EXPECT_EQ(merged.transform().childCount(), 0);

    // Backdrops under the track at their heights.
    engine::Transform* backdrop = p.root->transform().Find("Backdrop1(Clone)");
    // Instantiate appends "(Clone)" to the template's name, so the search has to include it.
    ASSERT_NE(backdrop, nullptr);
    EXPECT_FLOAT_EQ(backdrop->position().y, p.track->settings._subLevel1Height);
}

// The road's shape is built between frames from the pieces as they stood two frames before the
// merge; the road must collide exactly as a shape built from the merged mesh at that moment.
TEST_F(TrackAssemblyTest, RoadShapeBuiltBetweenFramesHitsAsOneBuiltAtTheMerge) {
    const auto p = Build(42);
    ASSERT_TRUE(task.IsCompleted());
    Frames(1);
    engine::GameObject& merged = p.extrusionParent->transform().GetChild(0)->gameObject();
    auto* collider = merged.GetComponent<engine::MeshCollider>();
    ASSERT_NE(collider, nullptr);
    const auto track = engine::LayerMask::GetMask({"Track"});
    // Fires two rays, one straight down and one slanted, at nine offsets across the road every 3.7
    // m. Each ray adds six floats, and a miss writes zeros instead of being left out, so the same
    // index means the same ray in both runs.
    auto cast = [&] {
        std::vector<float> out;
        for (float d = 0; d < p.spline->Length(); d += 3.7f) {
            const auto s = p.spline->GetSampleAtDistance(d);
            // The cross product of up and the tangent points sideways and stays level: a tangent
            // of (0, 0, 1) gives (1, 0, 0). Normalising keeps the offsets in metres on slopes,
            // where the product is shorter than 1.
            const Vector3 lateral = Vec3::Normalized(Vec3::Cross(Vec3::up, s.tangent));
            for (float x = -10; x <= 10; x += 2.5f)
                for (const Vector3& dir : {Vec3::down, Vec3::Normalized(Vector3(0.3f, -1, 0.5f))}) {
                    const auto hit = engine::Physics::Raycast(s.location + lateral * x + Vector3(0, 6, 0), dir, 30, track);
                    out.insert(out.end(), {hit ? 1.0f : 0.0f, hit ? hit->point.x : 0, hit ? hit->point.y : 0,
                                           hit ? hit->point.z : 0, hit ? hit->normal.y : 0, hit ? hit->distance : 0});
                }
        }
        return out;
    };
    // These rays must be cast before the mesh is replaced below, because the replacement discards
    // the shape that was built between frames.
    const std::vector<float> ahead = cast();
    // A copy of the same mesh makes the collider build its shape again, here and now.
    collider->SetSharedMesh(std::make_shared<engine::CollisionMesh>(*collider->sharedMesh()));
    const std::vector<float> atOnce = cast();
    ASSERT_EQ(ahead.size(), atOnce.size());
    std::size_t found = 0;
    // Every sixth float is a ray's hit flag. Without this count, two runs that both missed
    // everything would compare as equal.
    for (std::size_t i = 0; i < ahead.size(); i += 6) found += ahead[i] > 0 ? 1 : 0;
    EXPECT_GT(found, ahead.size() / 6 / 2) << "most rays meet the road";
    // A byte comparison allows no rounding difference at all, which is what "exactly as" demands.
    EXPECT_EQ(std::memcmp(ahead.data(), atOnce.data(), ahead.size() * sizeof(float)), 0);
}

// Leaving the stage while its road is being built (the race scene unloaded, the track with it)
// leaves nothing between the frames: the world goes on at once.
TEST_F(TrackAssemblyTest, TrackGoneMidBuildLeavesNoWorkBehind) {
    engine::Random::InitState(5);
    track_test::TrackParts p = track_test::MakeTrackObject();
    task = p.track->SpawnTrack();
    // Build would run the assembly to its end, so the frames are driven by hand and stop as soon
    // as work is queued.
    for (int i = 0; i < 10 && !world->HasWorkBetweenFrames(); ++i) Frames(1);
    ASSERT_TRUE(world->HasWorkBetweenFrames()) << "the road's build was queued between frames";
    Frames(1);  // one slice done, more to come
    ASSERT_TRUE(world->HasWorkBetweenFrames());
    // World time is noted while build work is still pending. If it has moved on after one more
    // frame, that frame was a normal world frame and was not spent on the build.
    const double before = engine::Time::time();
    world->DestroyImmediate(*p.root);
    Frames(1);
    EXPECT_FALSE(world->HasWorkBetweenFrames());
    EXPECT_GT(engine::Time::time(), before) << "the frame after went to the world";
    EXPECT_TRUE(task.IsCompleted()) << "the assembly gave up with its track";
    EXPECT_FALSE(task.IsFaulted());
    // A few more frames give any leftover that still refers to the destroyed track the chance to
    // log an error.
    Frames(5);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

/// Every generated piece's mesh, road pieces, ridges and collision pieces, as bytes.
std::vector<std::string> PieceBytes(const track_test::TrackParts& p) {
    std::vector<std::string> out;
    auto add = [&out](const engine::Mesh& m) {
        // Copies the raw memory of the vertices, colours and indices, so two lists match only if
        // each piece is identical to the last bit and stands in the same order.
        auto bytes = [](const auto& v) { return std::string(reinterpret_cast<const char*>(v.data()), v.size() * sizeof(v[0])); };
        out.push_back(bytes(m.vertices()) + "|" + bytes(m.colors()) + "|" + bytes(m.triangles()));
    };
    for (const auto* list : {&p.tiling->generatedPieces(), &p.tiling->shelfPieces()})
        for (const auto& piece : *list)
            if (piece) add(*piece->GetComponent<engine::MeshRenderer>()->mesh);
    // After a Rebuild the replaced pieces can still be children until the frame ends. Without the
    // check for pending destruction they would be counted beside the new ones.
    for (engine::Transform* child : p.extrusionParent->transform().children())
        if (!child->gameObject().IsDestroyPending()) add(*child->gameObject().GetComponent<engine::MeshRenderer>()->mesh);
    return out;
}

struct AheadCase {
    const char* name;
    std::uint64_t seed;
    bool splineChangesAfter;  ///< a new line is laid after the pieces were prepared for the old one
};
// GoogleTest calls this to print a parameter. Without it a failure would show the struct as raw
// bytes.
void PrintTo(const AheadCase& c, std::ostream* os) { *os << c.name; }

class PiecesMadeAhead : public testing_support::WorldFixture, public ::testing::WithParamInterface<AheadCase> {};

TEST_P(PiecesMadeAhead, AreThePiecesARebuildMakesForTheLineLaid) {
    const AheadCase& c = GetParam();
    engine::Random::InitState(c.seed);
    track_test::TrackParts p = track_test::MakeTrackObject();
    p.track->SpawnRandomTrack();
    p.tiling->PrepareAhead();
    p.extrusion->PrepareAhead();
    // The second line continues the random sequence and so differs from the first. Pieces already
    // prepared for the old line must not turn up in the result.
    if (c.splineChangesAfter) p.track->SpawnRandomTrack();
    ASSERT_TRUE(world->HasWorkBetweenFrames());
    // The limit of 100 frames lets the test fail instead of hanging if the work never drains.
    for (int i = 0; i < 100 && world->HasWorkBetweenFrames(); ++i) Frames(1);
    Frames(1);  // the generators' update places the pieces
    const std::vector<std::string> ahead = PieceBytes(p);
    // Makes sure the comparison below is not between two nearly empty lists.
    ASSERT_GT(ahead.size(), 30u);
    p.tiling->Rebuild();
    p.extrusion->Rebuild();
    // No frame runs between the rebuild and this reading, so the pieces are compared as Rebuild
    // itself leaves them.
    EXPECT_EQ(PieceBytes(p), ahead);
}

// The names become part of the test names, so they have to be unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Table, PiecesMadeAhead,
                         ::testing::Values(AheadCase{"Seed3", 3, false}, AheadCase{"Seed42", 42, false},
                                           AheadCase{"LineLaidAgain", 42, true}),
                         [](const auto& info) { return std::string(info.param.name); });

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
            // The limit is a squared distance, so the radius is sqrt(600), about 24.5 m. A block
            // 24 m away (576) must be finished already, while one 25 m away (625) must still be
            // waiting.
            if (d2 <= 600) {
                EXPECT_EQ(status, BastionEffect::AnimationState::Finished) << "block at " << std::sqrt(d2);
                ++settled;
            } else {
                EXPECT_EQ(status, BastionEffect::AnimationState::Waiting);
                ++waiting;
            }
        }
    }
    // The two counts show that both branches were really taken. A track with no blocks near the
    // start would otherwise pass unnoticed.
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

// The third track guards the first comparison: a fingerprint that ignored the seed would make all
// three equal.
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
    only->AddComponent<engine::MeshCollider>();
    // With one child there is nothing to merge. The child's collider is removed before the count
    // is checked, and the call gives up before moving the piece to the Track layer, so its layer
    // is still 0.
    p.track->CombineColliderGeometry(*p.extrusionParent);
    Frames(1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Cannot combine meshes in children when child count is less than 2 - Track"));
    EXPECT_EQ(only->GetComponent<engine::MeshCollider>(), nullptr) << "its own collider is removed first";
    EXPECT_EQ(only->layer(), 0);
}

TEST_F(TrackAssemblyTest, TrackNumberShowsTheCurrentStage) {
    OrvaneRumblow::SessionData::Instance().raceData.finishedMiniraces = 2;
    std::string shown;
    auto* label = engine::GameObject::Create("Label")->AddComponent<Track::TrackNumber>();
    // The label writes its text through this callback, which has to be set before the first frame
    // runs. The string is captured by reference and so must outlive the label's updates.
    label->_numberTextMesh = [&shown](const std::string& text) { shown = text; };
    Frames(1);
    EXPECT_EQ(shown, "3");
}

// --- the merged collider under physics

class TrackColliderTest : public TrackAssemblyTest {
protected:
    // Each frame lasts exactly one fixed time step, so n frames advance the physics by n steps.
    void Step(int n) {
        for (int i = 0; i < n; ++i) world->Frame(engine::Time::fixedDeltaTime());
    }
    engine::Rigidbody* Body(const Vector3& position, const Vector3& size) {
        auto* o = engine::GameObject::Create("Body");
        o->transform().SetPosition(position);
        o->AddComponent<engine::BoxCollider>(size);
        auto* rb = o->AddComponent<engine::Rigidbody>();
        // The mass follows the volume at 100 kg per cubic metre: 100 kg for the unit box and 798
        // kg for the car-sized one of 1.9 by 1.0 by 4.2 m.
        rb->SetMass(size.x * size.y * size.z * 100);
        return rb;
    }
};

TEST_F(TrackColliderTest, BodyDroppedAnywhereOnTheRoadLandsOnTheTrackCollider) {
    const auto p = Build(21);
    ASSERT_TRUE(task.IsCompleted());
    Frames(1);
    const auto track = engine::LayerMask::GetMask({"Track"});
    std::vector<std::pair<engine::Rigidbody*, Vector3>> drops;
    for (float d = 8; d < p.spline->Length() - 8; d += 23.0f) {
        const auto s = p.spline->GetSampleAtDistance(d);
        const Vector3 lateral = Vec3::Normalized(Vec3::Cross(Vec3::up, s.tangent));
        for (float x : {-6.5f, 0.0f, 6.5f}) {
            const Vector3 ground = s.location + lateral * x;
            // The mask limits the ray to the road, so boxes already dropped cannot be hit in its
            // place. This also confirms that there is road under the spot before a box is placed
            // there.
            const auto hit = engine::Physics::Raycast(ground + Vector3(0, 5, 0), Vec3::down, 20, track);
            ASSERT_TRUE(hit.has_value()) << "no road under " << d << " / " << x;
            EXPECT_NEAR(hit->point.y, ground.y, 0.05f);
            drops.emplace_back(Body(ground + Vector3(0, 3, 0), {1, 1, 1}), ground);
        }
    }
    Step(60);
    for (const auto& [rb, ground] : drops) {
        // On the road, the road right below it. Where the road banks steeply the box may still
        // be rolling, so its centre is between half a side (on a face) and half a face's
        // diagonal (over an edge) from the surface, measured along the surface normal.
        const Vector3 at = rb->transform().position();
        const auto below = engine::Physics::Raycast(at, Vec3::down, 5, track);
        ASSERT_TRUE(below.has_value()) << "fell off or through, dropped at " << ground.x << ", " << ground.z;
        // The normal's y turns the vertical distance into the distance from the surface. On a 45
        // degree slope, 0.707 * 0.707 = 0.5, half the side of the box. Half a face's diagonal is
        // 0.707, so the limits of 0.45 and 0.75 leave about 0.05 on either side.
        const float height = below->distance * below->normal.y;
        EXPECT_GT(height, 0.45f) << "sunk into the road, dropped at " << ground.x << ", " << ground.z;
        EXPECT_LT(height, 0.75f) << "held above the road, dropped at " << ground.x << ", " << ground.z;
        EXPECT_GT(rb->velocity().y, -3.0f) << "not falling";
    }
}

TEST_F(TrackColliderTest, CarSizedBodySlidesOverEverySeamWithoutFallingThrough) {
    const auto p = Build(33);
    ASSERT_TRUE(task.IsCompleted());
    Frames(1);
    // Down the run-up and on along the first pieces: over several piece seams and many triangle edges.
    const auto s0 = p.spline->GetSampleAtDistance(3);
    // The body is 1 m high, so with its centre 0.6 m up it starts 0.1 m clear of the road. The
    // rotation set next turns its 4.2 m length along the track.
    engine::Rigidbody* car = Body(s0.location + Vector3(0, 0.6f, 0), {1.9f, 1.0f, 4.2f});
    car->transform().SetRotation(s0.rotation);
    car->SetVelocity(s0.tangent * 25.0f);
    float lowest = 1e9f;
    for (int i = 0; i < 75; ++i) {
        Step(1);
        const Vector3 pos = car->transform().position();
        float closest = 1e9f, roadY = 0;
        // Looks for the nearest road point by horizontal distance only. Height is left out so that
        // a car which has dropped through is still measured against the road above it, giving a
        // negative clearance.
        for (float d = 0; d < 120; d += 0.5f) {
            const auto s = p.spline->GetSampleAtDistance(d);
            const float dist = Vec3::Distance(Vector3(s.location.x, 0, s.location.z), Vector3(pos.x, 0, pos.z));
            if (dist < closest) closest = dist, roadY = s.location.y;
        }
        // Only positions within 7 m of the centre line count. Past that the car may have left the
        // road sideways, and its height says nothing about the seams.
        if (closest < 7) lowest = std::min(lowest, pos.y - roadY);
    }
    EXPECT_GT(lowest, 0.3f) << "the car's centre stays above the road it is over";
    // A car stuck at its starting point would pass the height check, so it also has to end more
    // than 20 m away.
    EXPECT_GT(Vec3::Distance(car->transform().position(), s0.location), 20.0f) << "it really travelled";
}

}  // namespace
