// A box against mesh triangles: the pairs the quick bound clears must be pairs Bullet would have
// given no contact, so the contacts with it registered are Bullet's own, bit for bit.

#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <ostream>
#include <vector>

#include "PhysicsTestSupport.h"
#include "RoadScene.h"
#include "platform/math/Mathf.h"
#include "platform/physics/BoxTriangle.h"

namespace {

using engine::BoxCorners;
using engine::BoxTriangleCreateFunc;
using engine::BoxTriangleGapBound;
using engine::LowCornersOverTriangle;

// ---- the bound itself

struct GapCase {
    const char* name;
    btTransform box;
    btVector3 half;
    btVector3 a, b, c;
    btScalar expected;  // the bound's value (the true gap where one axis separates them)
};
void PrintTo(const GapCase& c, std::ostream* os) {
    *os << c.name;
}

btTransform At(const btVector3& p, const btQuaternion& q = btQuaternion::getIdentity()) {
    return btTransform(q, p);
}

class GapBound : public ::testing::TestWithParam<GapCase> {};

TEST_P(GapBound, MeasuresTheSeparatingAxis) {
    const GapCase& c = GetParam();
    EXPECT_NEAR(BoxTriangleGapBound(c.box, c.half, c.a, c.b, c.c), c.expected, 1e-5f);
}

const btVector3 kFloorA{-5, 0, -5}, kFloorB{-5, 0, 5}, kFloorC{5, 0, -5};

INSTANTIATE_TEST_SUITE_P(
    Table, GapBound,
    ::testing::Values(
        GapCase{"HoveringAboveTheFloor", At({0, 0.8f, 0}), {1, 0.5f, 2}, kFloorA, kFloorB, kFloorC, 0.3f},
        GapCase{"RestingOnTheFloor", At({0, 0.5f, 0}), {1, 0.5f, 2}, kFloorA, kFloorB, kFloorC, 0.0f},
        GapCase{"SunkIntoTheFloor", At({0, 0.3f, 0}), {1, 0.5f, 2}, kFloorA, kFloorB, kFloorC, -0.2f},
        GapCase{
            "BelowTheFloorCountsAsWell", At({0, -0.9f, 0}), {1, 0.5f, 2}, kFloorA, kFloorB, kFloorC, 0.4f},
        // Rolled 90 degrees about z: the 1 m half extent now stands up.
        GapCase{"RolledOntoItsSide",
                At({0, 1.5f, 0}, btQuaternion(btVector3(0, 0, 1), SIMD_HALF_PI)),
                {1, 0.5f, 2},
                kFloorA,
                kFloorB,
                kFloorC,
                0.5f},
        // Level with a wall but beside it: the box's own x axis separates them.
        GapCase{"BesideAWall", At({0, 1, 0}), {1, 0.5f, 2}, {3, 0, -5}, {3, 0, 5}, {3, 4, 0}, 2.0f},
        // In the floor's plane, past its corner: only a box axis can tell.
        GapCase{"PastTheTriangle", At({9, 0, 0}), {1, 0.5f, 2}, kFloorA, kFloorB, kFloorC, 3.0f},
        GapCase{"DegenerateTriangleUsesTheBoxAxes",
                At({0, 2, 0}),
                {1, 0.5f, 2},
                {-1, 0, 0},
                {0, 0, 0},
                {1, 0, 0},
                1.5f}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- corners resting on a face

struct CornerCase {
    const char* name;
    btTransform box;
    bool handled;      // the corners answer for the pair (no GJK)
    int corners;       // contacts when handled
    btScalar normalY;  // the contact normal's y when handled
};
void PrintTo(const CornerCase& c, std::ostream* os) {
    *os << c.name;
}

class CornersOnAFace : public ::testing::TestWithParam<CornerCase> {};

// A floor triangle 10 m across and a 0.8 m box; contacts count from 4 cm above the plane.
TEST_P(CornersOnAFace, FindTheCornersThatTouch) {
    const CornerCase& c = GetParam();
    BoxCorners out;
    const bool handled =
        LowCornersOverTriangle(c.box, {0.4f, 0.4f, 0.4f}, kFloorA, kFloorB, kFloorC, 0.04f, out);
    ASSERT_EQ(handled, c.handled);
    if (!handled) return;
    EXPECT_EQ(out.count, c.corners);
    if (out.count == 0) return;
    EXPECT_NEAR(out.normal.y(), c.normalY, 1e-6f);
    for (int i = 0; i < out.count; ++i) {
        EXPECT_NEAR(out.height[i], out.normal.dot(out.at[i] - kFloorA), 1e-5f) << "corner " << i;
        EXPECT_LT(out.height[i], 0.04f) << "corner " << i;
    }
}

const btQuaternion kTilt10(btVector3(1, 0, 0), btRadians(10));

INSTANTIATE_TEST_SUITE_P(
    Table, CornersOnAFace,
    ::testing::Values(
        CornerCase{"RestingFlat", At({-2, 0.39f, -2}), true, 4, 1},
        CornerCase{"TurnedOnTheSpotStillFlat", At({-2, 0.4f, -2}, btQuaternion(btVector3(0, 1, 0), 0.7f)),
                   true, 4, 1},
        // Tilted 10°: only the two corners of the low edge reach the floor.
        CornerCase{"TiltedOntoAnEdge", At({-2, 0.46f, -2}, kTilt10), true, 2, 1},
        CornerCase{"HoveringAboveIsClear", At({-2, 0.5f, -2}), true, 0, 0},
        CornerCase{"UnderneathTouchesFromBelow", At({-2, -0.41f, -2}), true, 4, -1},
        // Tilted past 20°: a corner landing is GJK's.
        CornerCase{"TooSteepForAFace", At({-2, 0.6f, -2}, btQuaternion(btVector3(1, 0, 0), btRadians(30))),
                   false, 0, 0},
        // Beside the triangle's long edge with its low corners past it: an edge may cross it.
        CornerCase{"LowCornersBesideTheTriangle", At({0.3f, 0.38f, 0.3f}, kTilt10), false, 0, 0},
        CornerCase{"SunkThroughIsGjks", At({-2, -0.1f, -2}), false, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- against Bullet's own algorithm

/// A bumpy 12 × 12 m patch of ground, two triangles per metre square, with a crest and a step.
struct Ground {
    std::vector<btVector3> vertices;
    std::vector<int> indices;
    btTriangleIndexVertexArray arrays;
    std::unique_ptr<btBvhTriangleMeshShape> shape;

    Ground() {
        constexpr int n = 12;
        for (int z = 0; z <= n; ++z)
            for (int x = 0; x <= n; ++x) {
                const float fx = static_cast<float>(x) - 6, fz = static_cast<float>(z) - 6;
                const float crest = 0.6f * std::exp(-0.2f * fx * fx);
                const float step = fz > 2 ? 0.25f : 0.0f;
                vertices.emplace_back(fx, crest + step, fz);
            }
        for (int z = 0; z < n; ++z)
            for (int x = 0; x < n; ++x) {
                const int i = z * (n + 1) + x;
                indices.insert(indices.end(), {i, i + n + 1, i + 1, i + 1, i + n + 1, i + n + 2});
            }
        btIndexedMesh part;
        part.m_numTriangles = static_cast<int>(indices.size() / 3);
        part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(indices.data());
        part.m_triangleIndexStride = 3 * sizeof(int);
        part.m_numVertices = static_cast<int>(vertices.size());
        part.m_vertexBase = reinterpret_cast<const unsigned char*>(vertices.data());
        part.m_vertexStride = sizeof(btVector3);
        arrays.addIndexedMesh(part, PHY_INTEGER);
        shape = std::make_unique<btBvhTriangleMeshShape>(&arrays, true, true);
    }
};

/// Counts the exact algorithms made, to see that the bound spares some.
struct CountingCreateFunc final : btCollisionAlgorithmCreateFunc {
    explicit CountingCreateFunc(btCollisionAlgorithmCreateFunc& inner) : inner(inner) {}
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                   const btCollisionObjectWrapper* b0,
                                                   const btCollisionObjectWrapper* b1) override {
        ++made;
        return inner.CreateCollisionAlgorithm(ci, b0, b1);
    }
    btCollisionAlgorithmCreateFunc& inner;
    int made = 0;
};

struct Contact {
    btVector3 onA, onB, normal;
    btScalar distance;
    int triangle;
};

/// One collision world with the ground and a box body; with `quick`, the box-triangle pairs go
/// through the bound first.
class BoxOnGround {
public:
    BoxOnGround(const Ground& ground, bool quick)
        : _dispatcher(&_config),
          _world(&_dispatcher, &_broadphase, &_config),
          _box(btVector3(0.9f, 0.35f, 1.9f)),
          _counting(*_config.getCollisionAlgorithmCreateFunc(BOX_SHAPE_PROXYTYPE, TRIANGLE_SHAPE_PROXYTYPE)),
          _quick(_counting) {
        if (quick)
            _dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, TRIANGLE_SHAPE_PROXYTYPE, &_quick);
        else
            _dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, TRIANGLE_SHAPE_PROXYTYPE,
                                                    &_counting);
        _groundObject.setCollisionShape(ground.shape.get());
        _world.addCollisionObject(&_groundObject, btBroadphaseProxy::StaticFilter,
                                  btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        // As the game's cars have it: the box is a child of the body's compound.
        _compound.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.2f, 0)), &_box);
        _boxObject.setCollisionShape(&_compound);
        _world.addCollisionObject(&_boxObject);
    }
    ~BoxOnGround() {
        _world.removeCollisionObject(&_boxObject);
        _world.removeCollisionObject(&_groundObject);
    }
    BoxOnGround(const BoxOnGround&) = delete;
    BoxOnGround& operator=(const BoxOnGround&) = delete;

    /// Places the box and runs one collision pass; the contacts it keeps, in manifold order.
    std::vector<Contact> ContactsAt(const btTransform& pose) {
        _boxObject.setWorldTransform(pose);
        _world.updateAabbs();
        _world.performDiscreteCollisionDetection();
        std::vector<Contact> out;
        for (int m = 0; m < _dispatcher.getNumManifolds(); ++m) {
            const btPersistentManifold* manifold = _dispatcher.getManifoldByIndexInternal(m);
            for (int p = 0; p < manifold->getNumContacts(); ++p) {
                const btManifoldPoint& pt = manifold->getContactPoint(p);
                out.push_back({pt.m_positionWorldOnA, pt.m_positionWorldOnB, pt.m_normalWorldOnB,
                               pt.getDistance(), pt.m_index1});
            }
        }
        return out;
    }
    [[nodiscard]] int exactMade() const { return _counting.made; }

private:
    btDefaultCollisionConfiguration _config;
    btCollisionDispatcher _dispatcher;
    btDbvtBroadphase _broadphase;
    btCollisionWorld _world;
    btBoxShape _box;
    btCompoundShape _compound;
    btCollisionObject _groundObject, _boxObject;
    CountingCreateFunc _counting;
    BoxTriangleCreateFunc _quick;
};

bool SameBits(const btVector3& a, const btVector3& b) {
    return std::memcmp(&a[0], &b[0], 3 * sizeof(btScalar)) == 0;
}

struct PoseCase {
    const char* name;
    btVector3 position;
    btQuaternion rotation;
};
void PrintTo(const PoseCase& c, std::ostream* os) {
    *os << c.name;
}

class BoxOnBumpyGround : public ::testing::TestWithParam<PoseCase> {};

// The same box is swept through small steps around each pose (up and down through the
// contact threshold, and turning), so a bound a shade too eager would drop a contact somewhere.
TEST_P(BoxOnBumpyGround, GivesBulletsContactsExactly) {
    const PoseCase& c = GetParam();
    const Ground ground;
    BoxOnGround bullet(ground, false);
    BoxOnGround quick(ground, true);
    int contacts = 0;
    for (int i = 0; i < 60; ++i) {
        const float t = static_cast<float>(i);
        const btVector3 wobble(0.05f * std::sin(t * 0.7f), 0.002f * (t - 30), 0.07f * std::cos(t * 0.3f));
        const btQuaternion turn(btVector3(0.3f, 1, 0.2f).normalized(), 0.005f * t);
        const btTransform pose(c.rotation * turn, c.position + wobble);
        const std::vector<Contact> expected = bullet.ContactsAt(pose);
        const std::vector<Contact> got = quick.ContactsAt(pose);
        ASSERT_EQ(got.size(), expected.size()) << "at step " << i;
        for (std::size_t k = 0; k < got.size(); ++k) {
            EXPECT_TRUE(SameBits(got[k].onA, expected[k].onA)) << "step " << i << " point " << k;
            EXPECT_TRUE(SameBits(got[k].onB, expected[k].onB)) << "step " << i << " point " << k;
            EXPECT_TRUE(SameBits(got[k].normal, expected[k].normal)) << "step " << i << " point " << k;
            EXPECT_EQ(got[k].distance, expected[k].distance) << "step " << i << " point " << k;
            EXPECT_EQ(got[k].triangle, expected[k].triangle) << "step " << i << " point " << k;
        }
        contacts += static_cast<int>(got.size());
    }
    EXPECT_GT(contacts, 0) << "the box touched somewhere in the sweep";
    EXPECT_LT(quick.exactMade(), bullet.exactMade()) << "the bound cleared some pairs";
}

INSTANTIATE_TEST_SUITE_P(
    Poses, BoxOnBumpyGround,
    ::testing::Values(
        PoseCase{"LevelOverFlatGround", {-4, 0.35f, -4}, btQuaternion::getIdentity()},
        PoseCase{"AcrossTheCrest", {0, 0.76f, -3}, btQuaternion(btVector3(0, 1, 0), 0.8f)},
        PoseCase{"TiltedOverTheStep", {2, 0.55f, 2}, btQuaternion(btVector3(1, 0, 1).normalized(), 0.35f)},
        PoseCase{"OnItsSide", {-3, 1.0f, 3}, btQuaternion(btVector3(0, 0, 1), SIMD_HALF_PI)}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// ---- boxes on the test road, through the engine

namespace road_boxes {

using namespace physics_test;

struct DropCase {
    const char* name;
    int stacked;      // boxes one on another
    float yaw, tilt;  // degrees
    float drop;       // m above resting height
};
void PrintTo(const DropCase& c, std::ostream* os) {
    *os << c.name;
}

class BoxesOnTheRoad : public PhysicsFixture, public ::testing::WithParamInterface<DropCase> {};

// Cardboard boxes stand about the road in piles: dropped or stacked, each must settle flat at
// its own height, stay stacked and fall asleep, neither sinking into the road nor rocking.
TEST_P(BoxesOnTheRoad, SettleFlatStackedAndAsleep) {
    const DropCase& c = GetParam();
    const Road road = MakeRoad();
    SpawnRoad(road);
    const Vector3 ground = road.centre[300];
    constexpr float kSize = 0.7f;
    std::vector<Rigidbody*> boxes;
    for (int i = 0; i < c.stacked; ++i) {
        const float restY = kSize * (static_cast<float>(i) + 0.5f);
        Rigidbody* rb = DynamicBox("Box", ground + Vector3(0, restY + c.drop, 0), Vector3(kSize), 10.0f,
                                   LayerMask::NameToLayer("Body"));
        rb->transform().SetRotation(Quat::Euler(c.tilt, c.yaw + 7.0f * static_cast<float>(i), 0));
        boxes.push_back(rb);
    }
    Steps(StepsFor(4));
    static const LayerMask groundMask = LayerMask::GetMask({"Ground"});
    for (int i = 0; i < c.stacked; ++i) {
        Rigidbody* rb = boxes[static_cast<std::size_t>(i)];
        const Vector3 at = rb->transform().position();
        const auto hit = Physics::Raycast(at, Vec3::down, 10.0f, groundMask);
        ASSERT_TRUE(hit) << "box " << i << " is above the road";
        EXPECT_NEAR(hit->distance, kSize * (static_cast<float>(i) + 0.5f), 0.04f)
            << "box " << i << " rests at its height";
        EXPECT_LT(glm::length(Vector3(at.x, 0, at.z) - Vector3(ground.x, 0, ground.z)), 0.5f)
            << "box " << i << " stayed on its pile";
        // Flat on a face: one of its axes stands along the road's normal.
        const Vector3 axes[] = {rb->transform().right(), rb->transform().up(), rb->transform().forward()};
        float upright = 0;
        for (const Vector3& axis : axes) upright = std::max(upright, std::abs(glm::dot(axis, hit->normal)));
        EXPECT_GT(upright, 0.99f) << "box " << i << " lies flat";
        EXPECT_TRUE(rb->IsSleeping()) << "box " << i << " came to rest";
    }
}

INSTANTIATE_TEST_SUITE_P(Table, BoxesOnTheRoad,
                         ::testing::Values(DropCase{"DroppedFlat", 1, 0, 0, 0.3f},
                                           DropCase{"DroppedTurned", 1, 35, 0, 0.3f},
                                           DropCase{"DroppedTiltedLandsOnAnEdge", 1, 20, 15, 0.4f},
                                           DropCase{"StandingOnTheRoad", 1, 0, 0, 0.0f},
                                           DropCase{"PileOfThree", 3, 10, 0, 0.01f}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace road_boxes
