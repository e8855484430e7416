/*
 * Checks the ray casts and sphere overlaps of Physics in scenes small enough to work the answers
 * out by hand. QueryScene lays out a row of targets before each of its tests, and the two tables
 * take their expected names and distances from its coordinates, so moving a target there means
 * reworking the tables. SettledGeometry builds a scene of its own: a slab rests for 30 steps,
 * something about it or its surroundings changes, and after one more step a ray must find it in
 * its new state.
 */
#include <algorithm>

#include "PhysicsTestSupport.h"
#include "platform/math/Mathf.h"

using namespace physics_test;

namespace {

int L(const char* name) { return LayerMask::NameToLayer(name); }

/// A row of targets along +x from the origin, on different layers, one a trigger, one a body.
class QueryScene : public PhysicsFixture {
protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
        Physics::SetGravity(Vector3(0));
        // Spans x 2.5 to 3.5, so a ray from the origin along +x meets this trigger first, then
        // Near at 5 and Far at 11.
        StaticBox("Gate", {3, 0, 0}, {1, 4, 4}, L("Zone"))->GetComponent<BoxCollider>()->SetIsTrigger(true);
        Make("Near", {6, 0, 0})->AddComponent<SphereCollider>(1.0f);
        StaticBox("Far", {12, 0, 0}, {2, 2, 2}, L("Scenery"));
        StaticBox("Hidden", {9, 0, 0}, {1, 1, 1}, L("Ignore Raycast"));
        // A body whose part sits off its centre, beyond the far box.
        GameObject* cart = Make("Cart", {20, 0, 3}, L("Body"));
        GameObject* part = GameObject::Create("Part", &cart->transform());
        part->SetLayer(L("Body"));
        // Puts the part at (20, 0, 0) in the world while the cart's own origin is at (20, 0, 3),
        // so a query that mistook one for the other would be 3 m out.
        part->transform().SetLocalPosition({0, 0, -3});
        part->AddComponent<BoxCollider>(Vector3(1, 1, 1));
        cart->AddComponent<Rigidbody>()->SetIsKinematic(true);
        // A one-sided floor below everything; its fronts face up.
        auto mesh = std::make_shared<CollisionMesh>();
        mesh->vertices = {{-50, 0, -50}, {-50, 0, 50}, {50, 0, -50}, {50, 0, 50}};
        // (v1 − v0) × (v2 − v0) = (0, 0, 100) × (100, 0, 0) points along +y, so the upper side is
        // the front. The two triangles meet on the diagonal x + z = 0, the second covering the
        // side where x + z is positive.
        mesh->triangles = {0, 1, 2, 2, 1, 3};
        GameObject* floor = Make("Floor", {0, -5, 0}, L("Ground"));
        floor->AddComponent<MeshCollider>(mesh);
        Steps(1);
    }
};

struct RayCase {
    const char* name;
    Vector3 origin, direction;
    float maxDistance;
    LayerMask mask;
    QueryTriggerInteraction triggers;
    const char* expected;  // nullptr: no hit
    float distance;
};
void PrintTo(const RayCase& c, std::ostream* os) { *os << c.name; }

class Raycasts : public QueryScene, public ::testing::WithParamInterface<RayCase> {};

TEST_P(Raycasts, HitOnlyTheMaskedLayersAndReportTheNearest) {
    const RayCase& c = GetParam();
    auto hit = Physics::Raycast(c.origin, c.direction, c.maxDistance, c.mask, c.triggers);
    if (!c.expected) {
        EXPECT_FALSE(hit) << "hit " << hit->collider->gameObject().name();
        return;
    }
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->gameObject().name(), c.expected);
    EXPECT_NEAR(hit->distance, c.distance, 2e-3f);
    // The direction is normalised here because the table has one of length 40, while distances are
    // in world units; the sign test on the normal below works with either length.
    EXPECT_NEAR(glm::length(hit->point - (c.origin + glm::normalize(c.direction) * c.distance)), 0.0f, 2e-3f);
    EXPECT_LT(glm::dot(hit->normal, c.direction), 0.0f) << "the normal faces the ray";
}

constexpr Vector3 kX{1, 0, 0};
const LayerMask kAll = LayerMask::Everything();
constexpr auto kUseGlobal = QueryTriggerInteraction::UseGlobal;
constexpr auto kNoTriggers = QueryTriggerInteraction::Ignore;

// Expected distances run to the near face: 3 − 0.5 = 2.5 for Gate, 6 − 1 = 5 for Near, 12 − 1 = 11
// for Far. A sphere or box that holds the ray's start is passed over, so from the centre of Near
// the next hit on the default mask is Far, 11 − 6 = 5 away. gtest evaluates the table when it
// registers the tests, before any SetUp runs, so masks built here can't depend on layers a fixture
// defines.
INSTANTIATE_TEST_SUITE_P(
    Table, Raycasts,
    ::testing::Values(
        RayCase{"NearestIsTheTrigger", {0, 0, 0}, kX, 100, LayerMask::DefaultRaycastLayers(), kUseGlobal, "Gate", 2.5f},
        RayCase{"TriggersIgnored", {0, 0, 0}, kX, 100, LayerMask::DefaultRaycastLayers(), kNoTriggers, "Near", 5.0f},
        RayCase{"OnlyProps", {0, 0, 0}, kX, 100, TestMask("Scenery"), kUseGlobal, "Far", 11.0f},
        RayCase{"IgnoreRaycastIsSkippedByDefault", {7.5f, 0, 0}, kX, 100, LayerMask::DefaultRaycastLayers(), kUseGlobal,
                "Far", 3.5f},
        RayCase{"IgnoreRaycastHitWhenAsked", {7.5f, 0, 0}, kX, 100, kAll, kUseGlobal, "Hidden", 1.0f},
        RayCase{"TooShort", {0, 0, 0}, kX, 2.0f, kAll, kUseGlobal, nullptr, 0},
        RayCase{"ExactlyLongEnough", {0, 0, 0}, kX, 2.51f, kAll, kUseGlobal, "Gate", 2.5f},
        RayCase{"MaskOfNothing", {0, 0, 0}, kX, 100, LayerMask::Nothing(), kUseGlobal, nullptr, 0},
        RayCase{"StartingInsideASphereMissesIt", {6, 0, 0}, kX, 100, LayerMask::DefaultRaycastLayers(), kUseGlobal, "Far", 5.0f},
        RayCase{"StartingInsideABoxMissesIt", {12, 0, 0}, kX, 100, TestMask("Scenery"), kUseGlobal, nullptr, 0},
        RayCase{"BodyPartFoundByItsOwnPlace", {20, 5, 0}, {0, -1, 0}, 100, TestMask("Body"), kUseGlobal,
                "Part", 4.5f},
        RayCase{"MeshFromTheFront", {30, 10, 30}, {0, -1, 0}, 100, TestMask("Ground"), kUseGlobal, "Floor", 15.0f},
        RayCase{"MeshFromBehind", {30, -10, 30}, {0, 1, 0}, 100, TestMask("Ground"), kUseGlobal, nullptr, 0},
        RayCase{"UnnormalisedDirection", {0, 0, 0}, {40, 0, 0}, 100, TestMask("Scenery"), kUseGlobal, "Far", 11.0f},
        RayCase{"ZeroDirection", {0, 0, 0}, {0, 0, 0}, 100, kAll, kUseGlobal, nullptr, 0}),
    [](const auto& info) { return std::string(info.param.name); });

using Queries = QueryScene;

TEST_F(Queries, ANearlyUprightRayAlwaysFindsALongGroundSlab) {
    // A car's ground ray: 0.6 m above a slab 80 × 700 m, along the car's down, which sways by a
    // fraction of a degree as the car drives.
    StaticBox("Slab", {0, -100.5f, 0}, {80, 1, 700}, L("Scenery"));
    Steps(1);
    // Failures are counted instead of ending the sweep, so the message shows how widespread they
    // are; a hit at the wrong distance counts as a miss too.
    int missed = 0, cast = 0;
    for (float tilt = -0.004f; tilt <= 0.004f; tilt += 0.0005f)
        for (float z = -300; z < 300; z += 1.37f) {
            ++cast;
            // The slab's top is at −100.5 + 0.5 = −100, which leaves 0.6 m below the start. The
            // steepest tilt, 0.004, lengthens that by less than a hundredth of a millimetre, far
            // inside the 2 mm allowed.
            const Vector3 from{tilt * 100, -99.4f, z};
            auto hit = Physics::Raycast(from, glm::normalize(Vector3(tilt, -1, 1e-5f)), 6, TestMask("Scenery"),
                                        QueryTriggerInteraction::Ignore);
            if (!hit || std::abs(hit->distance - 0.6f) > 2e-3f) ++missed;
        }
    EXPECT_EQ(missed, 0) << "of " << cast << " rays";
}

TEST_F(Queries, HitNamesItsBodyAndTriangle) {
    auto part = Physics::Raycast({20, 5, 0}, {0, -1, 0}, 100, LayerMask::GetMask({"Body"}));
    ASSERT_TRUE(part);
    ASSERT_NE(part->rigidbody(), nullptr);
    EXPECT_EQ(part->rigidbody()->gameObject().name(), "Cart");
    EXPECT_NEAR(part->normal.y, 1.0f, 1e-4f);
    auto floor = Physics::Raycast({30, 10, 30}, {0, -1, 0}, 100, LayerMask::GetMask({"Ground"}));
    ASSERT_TRUE(floor);
    // The ray lands at x + z = 60, on the positive side of the floor's diagonal, which is the
    // second triangle.
    EXPECT_EQ(floor->triangleIndex, 1);
    EXPECT_EQ(floor->rigidbody(), nullptr);
}

TEST_F(Queries, GlobalTriggerSettingApplies) {
    // The first ray names no trigger setting, so it follows this one and passes Gate; the second
    // asks for Collide, which must win over it.
    Physics::SetQueriesHitTriggers(false);
    auto hit = Physics::Raycast({0, 0, 0}, kX);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->gameObject().name(), "Near");
    hit = Physics::Raycast({0, 0, 0}, kX, 100, LayerMask::DefaultRaycastLayers(), QueryTriggerInteraction::Collide);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->gameObject().name(), "Gate");
}

TEST_F(Queries, NewCollidersAreSeenAtOnceAndMovedOnesAfterASync) {
    // Its surface begins at x = 0.75, ahead of Gate at 2.5. No step or sync comes before the ray,
    // so adding the collider must be enough for it to be found.
    Make("Late", {1, 0, 0})->AddComponent<SphereCollider>(0.25f);
    auto hit = Physics::Raycast({0, 0, 0}, kX);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->gameObject().name(), "Late");
    world->Find("Late")->transform().SetPosition({1, 50, 0});
    Physics::SyncTransforms();
    hit = Physics::Raycast({0, 0, 0}, kX);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->gameObject().name(), "Gate");
}

TEST_F(Queries, DisabledCollidersAreNotFound) {
    world->Find("Near")->GetComponent<SphereCollider>()->SetEnabled(false);
    // The probe lies wholly within Near's 1 m radius and reaches nothing else, so an empty result
    // can only come from the disabling.
    EXPECT_TRUE(Physics::OverlapSphere({6, 0, 0}, 0.5f).empty());
    auto hit = Physics::Raycast({0, 0, 0}, kX, 100, LayerMask::DefaultRaycastLayers(), kNoTriggers);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->gameObject().name(), "Far");
}

TEST_F(Queries, ResizedColliderIsQueriedAtItsNewSize) {
    world->Find("Near")->GetComponent<SphereCollider>()->SetRadius(2.0f);
    auto hit = Physics::Raycast({0, 0, 0}, kX, 100, LayerMask::DefaultRaycastLayers(), kNoTriggers);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 4.0f, 1e-3f);
}

TEST_F(Queries, UnknownLayerNamesAreLeftOutOfAMask) {
    // The unknown name contributes no bit, so the mask equals that of Ground alone and only the
    // logged warning gives the mistake away.
    const LayerMask m = LayerMask::GetMask({"Ground", "NoSuchLayer"});
    EXPECT_EQ(m, LayerMask::Of(L("Ground")));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "NoSuchLayer"));
    EXPECT_EQ(LayerMask::NameToLayer("NoSuchLayer"), -1);
    EXPECT_TRUE(LayerMask::DefineLayer(20, "Added"));
    EXPECT_EQ(LayerMask::NameToLayer("Added"), 20);
    EXPECT_FALSE(LayerMask::DefineLayer(21, "Ground")) << "names are unique";
    EXPECT_FALSE(LayerMask::DefineLayer(8, "Other")) << "taken indices stay";
}

// ---- sphere overlaps

struct OverlapCase {
    const char* name;
    Vector3 center;
    float radius;
    LayerMask mask;
    QueryTriggerInteraction triggers;
    std::vector<std::string> expected;
};
void PrintTo(const OverlapCase& c, std::ostream* os) { *os << c.name; }
class Overlaps : public QueryScene, public ::testing::WithParamInterface<OverlapCase> {};

TEST_P(Overlaps, FindExactlyTheCollidersTouchingTheSphere) {
    const OverlapCase& c = GetParam();
    std::vector<std::string> found;
    for (Collider* col : Physics::OverlapSphere(c.center, c.radius, c.mask, c.triggers))
        found.push_back(col->gameObject().name());
    // The order of the results isn't part of the check, so both lists are sorted; a collider
    // returned twice would still fail it, as the extra name stays in.
    std::sort(found.begin(), found.end());
    std::vector<std::string> expected = c.expected;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);
}

// Near is reached when the centres are less than 1 + 2 = 3 apart, hence 2.9 and 3.1. The corner of
// Far nearest to (13.8, 1.8, 1.8) is (13, 1, 1), 0.8 × √3 ≈ 1.386 away, between the radii 1.3 and
// 1.4; a test against a box grown by the radius would wrongly accept the smaller. The floor at −5
// is 0.9 below −4.1 and 1.1 below −3.9.
INSTANTIATE_TEST_SUITE_P(
    Table, Overlaps,
    ::testing::Values(
        OverlapCase{"Nothing", {0, 30, 0}, 1, kAll, kUseGlobal, {}},
        OverlapCase{"InsideASphere", {6, 0, 0}, 0.1f, kAll, kUseGlobal, {"Near"}},
        OverlapCase{"ReachesTheSphere", {6, 2.9f, 0}, 2.0f, kAll, kUseGlobal, {"Near"}},
        OverlapCase{"JustShortOfTheSphere", {6, 3.1f, 0}, 2.0f, kAll, kUseGlobal, {}},
        OverlapCase{"BoxFaceTouched", {12, 0, 2.5f}, 1.55f, kAll, kUseGlobal, {"Far"}},
        OverlapCase{"BoxCornerMissed", {13.8f, 1.8f, 1.8f}, 1.3f, kAll, kUseGlobal, {}},
        OverlapCase{"BoxCornerReached", {13.8f, 1.8f, 1.8f}, 1.4f, kAll, kUseGlobal, {"Far"}},
        OverlapCase{"SpanningTwo", {4.5f, 0, 0}, 2.0f, kAll, kUseGlobal, {"Gate", "Near"}},
        OverlapCase{"TriggersLeftOut", {4.5f, 0, 0}, 2.0f, kAll, kNoTriggers, {"Near"}},
        OverlapCase{"OnlyHazards", {4.5f, 0, 0}, 2.0f, TestMask("Zone"), kUseGlobal, {"Gate"}},
        OverlapCase{"BodyPartNotItsOrigin", {20, 0, 0}, 0.6f, kAll, kUseGlobal, {"Part"}},
        OverlapCase{"BodyOriginIsEmpty", {20, 0, 3}, 0.6f, kAll, kUseGlobal, {}},
        OverlapCase{"MeshWithinReach", {30, -4.1f, 30}, 1.0f, kAll, kUseGlobal, {"Floor"}},
        OverlapCase{"MeshOutOfReach", {30, -3.9f, 30}, 1.0f, kAll, kUseGlobal, {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// Static geometry that has kept still for a while is no longer looked at every step; it must
// still follow whatever happens to it or to what it hangs from.
enum class Change {
    GrandparentMoved,
    ParentScaled,
    OwnTurn,
    Reparented,
    NewParentMovedOnceSettledAgain,
    LayerChanged,
    SwitchedOffMovedOn,
    BrotherSettles
};
struct SettledCase {
    const char* name;
    Change change;
    Vector3 rayFrom;  // straight down from here
    const char* layer;
};
void PrintTo(const SettledCase& c, std::ostream* os) { *os << c.name; }
class SettledGeometry : public PhysicsFixture, public ::testing::WithParamInterface<SettledCase> {};

TEST_P(SettledGeometry, FollowsEveryChange) {
    const SettledCase& c = GetParam();
    Physics::SetGravity(Vector3(0));
    GameObject* grandparent = Make("Grandparent", {0, 0, 0});
    GameObject* parent = GameObject::Create("Parent", &grandparent->transform());
    GameObject* slab = GameObject::Create("Slab", &parent->transform());
    slab->SetLayer(L("Scenery"));
    // Reaches 2 m either way along x but only 0.5 m along z, which is what lets the scaling and
    // turning cases tell before from after.
    slab->AddComponent<BoxCollider>(Vector3(4, 1, 1));  // long along x
    GameObject* elsewhere = Make("Elsewhere", {0, 0, 30});
    Steps(30);  // long enough to settle
    const auto hits = [&](const Vector3& from, const char* layer) {
        const auto hit = Physics::Raycast(from, {0, -1, 0}, 20, LayerMask::GetMask({layer}));
        return hit && hit->collider->gameObject().name() == "Slab";
    };
    ASSERT_TRUE(hits({0, 10, 0}, "Scenery"));
    ASSERT_FALSE(hits(c.rayFrom, c.layer)) << "the ray must not hit before the change";

    switch (c.change) {
        case Change::GrandparentMoved: grandparent->transform().SetPosition({0, 0, 10}); break;
        case Change::ParentScaled: parent->transform().SetLocalScale({3, 1, 1}); break;
        // The long side swings onto z, so the reach there grows from 0.5 to 2 m and takes in the
        // ray at 1.8.
        case Change::OwnTurn: slab->transform().SetLocalRotation(Quat::Euler({0, 90, 0})); break;
        // With false the slab keeps its local pose and so jumps to the new parent at z = 30;
        // keeping its world pose would leave it at the origin, away from the ray.
        case Change::Reparented: slab->transform().SetParent(&elsewhere->transform(), false); break;
        case Change::NewParentMovedOnceSettledAgain:
            slab->transform().SetParent(&elsewhere->transform(), false);
            // The slab settles again under its new parent, so the move that follows has to reach
            // it through that link and not through the old ancestors.
            Steps(30);
            elsewhere->transform().SetPosition({0, 0, 40});
            break;
        case Change::LayerChanged: slab->SetLayer(L("Zone")); break;
        case Change::SwitchedOffMovedOn:
            slab->SetActive(false);
            Steps(1);
            // Moved while inactive and with no step before it comes back, so the place it held
            // before the switch-off must not be reused.
            slab->transform().SetLocalPosition({0, 0, -10});
            slab->SetActive(true);
            break;
        case Change::BrotherSettles: {
            // Another collider settling, and one being removed, leave this one where it is looked for.
            GameObject* brother = GameObject::Create("Brother", &parent->transform());
            brother->transform().SetLocalPosition({0, 0, 5});
            brother->AddComponent<SphereCollider>(0.5f);
            Steps(30);
            engine::Destroy(brother);
            Steps(30);
            grandparent->transform().SetPosition({0, 0, 20});
            break;
        }
    }
    // A single step, so a change can't go unnoticed until some later round of checking.
    Steps(1);
    EXPECT_TRUE(hits(c.rayFrom, c.layer));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, SettledGeometry,
    ::testing::Values(SettledCase{"GrandparentMoved", Change::GrandparentMoved, {0, 10, 10}, "Scenery"},
                      SettledCase{"ParentScaled", Change::ParentScaled, {5, 10, 0}, "Scenery"},
                      SettledCase{"OwnTurn", Change::OwnTurn, {0, 10, 1.8f}, "Scenery"},
                      SettledCase{"Reparented", Change::Reparented, {0, 10, 30}, "Scenery"},
                      SettledCase{"NewParentMovedOnceSettledAgain", Change::NewParentMovedOnceSettledAgain, {0, 10, 40}, "Scenery"},
                      SettledCase{"LayerChanged", Change::LayerChanged, {0, 10, 0}, "Zone"},
                      SettledCase{"SwitchedOffMovedOn", Change::SwitchedOffMovedOn, {0, 10, -10}, "Scenery"},
                      SettledCase{"BrotherSettles", Change::BrotherSettles, {0, 10, 20}, "Scenery"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
