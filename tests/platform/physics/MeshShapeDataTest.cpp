// A mesh collider's shape is handed its bounds instead of finding them itself; it must end up
// exactly as if it had found them: the same bounds to the bit, so the same tree.

#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "RoadScene.h"
#include "platform/physics/MeshShapeData.h"

namespace {

using engine::CollisionMesh;
using engine::Vector3;

/// Triangles given as corner positions, each corner its own vertex.
CollisionMesh FromCorners(const std::vector<Vector3>& corners) {
    CollisionMesh m;
    for (const Vector3& p : corners) {
        m.triangles.push_back(static_cast<std::uint32_t>(m.vertices.size()));
        m.vertices.push_back(p);
    }
    return m;
}

/// Coordinates from 0 to 3 times `side`, so that every bound on one side is zero, met first as
/// `first` and later as the other zero: Bullet keeps the first one met on the low side and makes
/// the high side's +0.
CollisionMesh ZerosAtTheBounds(float first, float side) {
    const float later = -first, a = side, b = 2 * side, c = 3 * side;
    return FromCorners({{first, a, b}, {a, first, c}, {b, b, first},
                        {later, b, a}, {c, later, a}, {a, c, later},
                        {a, a, later}, {later, a, b}, {b, later, a}});
}

/// Ordinary triangles and one so far out (beyond Bullet's search box) that its own search
/// leaves it out of the bounds.
CollisionMesh WithAFarTriangle() {
    return FromCorners({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {3e18f, 0, 0}, {3.1e18f, 0, 0}, {3e18f, 0, 1}});
}

struct BoundsCase {
    const char* name;
    std::function<CollisionMesh()> make;
    Vector3 scale{1.0f};
};
void PrintTo(const BoundsCase& c, std::ostream* os) {
    *os << c.name;
}

bool SameBits(const btVector3& a, const btVector3& b) {
    return std::memcmp(&a[0], &b[0], 3 * sizeof(btScalar)) == 0;
}
std::string Show(const btVector3& v) {
    return std::to_string(v.x()) + (std::signbit(v.x()) ? "(-)" : "") + ", " + std::to_string(v.y()) +
           (std::signbit(v.y()) ? "(-)" : "") + ", " + std::to_string(v.z()) + (std::signbit(v.z()) ? "(-)" : "");
}

class MeshShapeBounds : public ::testing::TestWithParam<BoundsCase> {};

TEST_P(MeshShapeBounds, AreTheOnesBulletFindsAndGiveItsTree) {
    const BoundsCase& c = GetParam();
    auto mesh = std::make_shared<CollisionMesh>(c.make());
    auto data = engine::MeshShapeData::Build(mesh, c.scale, "Test");
    ASSERT_NE(data, nullptr);
    const std::unique_ptr<btCollisionShape> taken = data->TakeShape();
    auto& shape = static_cast<btBvhTriangleMeshShape&>(*taken);

    // The same arrays, with nothing said about their bounds.
    std::vector<Vector3> vertices = data->scaledVertices.empty() ? mesh->vertices : data->scaledVertices;
    btTriangleIndexVertexArray arrays(mesh->triangleCount(), reinterpret_cast<int*>(mesh->triangles.data()),
                                      3 * static_cast<int>(sizeof(std::uint32_t)), static_cast<int>(vertices.size()),
                                      &vertices[0].x, static_cast<int>(sizeof(Vector3)));
    ASSERT_FALSE(arrays.hasPremadeAabb());
    btBvhTriangleMeshShape reference(&arrays, true, true);

    EXPECT_TRUE(SameBits(reference.getLocalAabbMin(), shape.getLocalAabbMin()))
        << Show(reference.getLocalAabbMin()) << " vs " << Show(shape.getLocalAabbMin());
    EXPECT_TRUE(SameBits(reference.getLocalAabbMax(), shape.getLocalAabbMax()))
        << Show(reference.getLocalAabbMax()) << " vs " << Show(shape.getLocalAabbMax());

    btOptimizedBvh& want = *reference.getOptimizedBvh();
    btOptimizedBvh& got = *shape.getOptimizedBvh();
    const unsigned short corners[2][3] = {{0, 0, 0}, {0xffff, 0xffff, 0xffff}};
    for (const auto& q : corners) EXPECT_TRUE(SameBits(want.unQuantize(q), got.unQuantize(q)));
    const auto& wantNodes = want.getQuantizedNodeArray();
    const auto& gotNodes = got.getQuantizedNodeArray();
    ASSERT_EQ(wantNodes.size(), gotNodes.size());
    for (int n = 0; n < wantNodes.size(); ++n)
        EXPECT_EQ(std::memcmp(&wantNodes[n], &gotNodes[n], sizeof(btQuantizedBvhNode)), 0) << "node " << n;
}

INSTANTIATE_TEST_SUITE_P(
    Meshes, MeshShapeBounds,
    ::testing::Values(BoundsCase{"Road", [] { return *physics_test::MakeRoad(150, 8, 5).mesh; }},
                      BoundsCase{"ScaledRoad", [] { return *physics_test::MakeRoad(150, 8, 5).mesh; },
                                 Vector3(1.0f, 1.5f, 0.5f)},
                      BoundsCase{"NegativeZerosFirstBelow", [] { return ZerosAtTheBounds(-0.0f, 1); }},
                      BoundsCase{"PositiveZerosFirstBelow", [] { return ZerosAtTheBounds(0.0f, 1); }},
                      BoundsCase{"NegativeZerosFirstAbove", [] { return ZerosAtTheBounds(-0.0f, -1); }},
                      BoundsCase{"PositiveZerosFirstAbove", [] { return ZerosAtTheBounds(0.0f, -1); }},
                      BoundsCase{"ZerosMirroredByTheScale", [] { return ZerosAtTheBounds(0.0f, 1); },
                                 Vector3(-1.0f, 2.0f, -0.5f)},
                      BoundsCase{"FarTriangle", WithAFarTriangle}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
