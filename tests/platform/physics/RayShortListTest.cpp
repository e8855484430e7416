// Rays on layers that hold few objects test those objects directly instead of walking Bullet's
// broadphase. Each case casts once (so the short list for its layers exists), changes the world,
// and then casts again both ways: the list must have followed the change and end at the hit the
// broadphase walk ends at, to the bit.

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "PhysicsTestSupport.h"
#include "platform/physics/PhysicsWorld.h"

using namespace physics_test;

namespace {

int L(const char* name) { return LayerMask::NameToLayer(name); }
// The pointer is dereferenced at once, so the name has to belong to an object the world can find
// at that moment; an inactive one is reached through ChildOf and its active parent.
GameObject& Find(const char* name) { return *World::Current().Find(name); }
/// The first child of the named object; found even while it is inactive itself.
GameObject& ChildOf(const char* name) { return Find(name).transform().GetChild(0)->gameObject(); }

std::shared_ptr<CollisionMesh> Quad(float half) {
    auto mesh = std::make_shared<CollisionMesh>();
    mesh->vertices = {{-half, 0, -half}, {-half, 0, half}, {half, 0, -half}, {half, 0, half}};
    mesh->triangles = {0, 1, 2, 2, 1, 3};  // fronts face up
    return mesh;
}

// The optional parent lets a case switch the cart off and still reach it through ChildOf. The
// cases pass a Dock at the origin, so the cart stands at the same place as a child as it did
// before.
Rigidbody* KinematicCart(const char* name, const Vector3& at, int layer, GameObject* parent = nullptr) {
    GameObject* cart = Make(name, at, layer);
    if (parent) cart->transform().SetParent(&parent->transform());
    cart->AddComponent<BoxCollider>(Vector3(2, 1, 2));
    auto* rb = cart->AddComponent<Rigidbody>();
    rb->SetIsKinematic(true);
    return rb;
}

/// One change to the world and the ray cast after it: straight down 20 m from `origin`.
struct Stage {
    std::function<void()> change;  // empty: cast again as things are
    Vector3 origin{0, 10, 0};
    QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore;
    // With nothing in the way, the ray from y = 10 meets the road after 10 of its 20 m.
    const char* expected = "Road";  // the object of the collider hit
};

struct ShortListCase {
    const char* name;
    std::function<void()> arrange;  // before the first cast
    // Run in order on the same world, each building on what the ones before left behind. There
    // must be at least one, as the first also aims the cast made before any change.
    std::vector<Stage> stages;
};
void PrintTo(const ShortListCase& c, std::ostream* os) { *os << c.name; }

class RayShortLists : public PhysicsFixture, public ::testing::WithParamInterface<ShortListCase> {
protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
        Physics::SetGravity(Vector3(0));
        Make("Road", {0, 0, 0}, L("Ground"))->AddComponent<MeshCollider>(Quad(50));
        // Geometry on other layers that the broadphase walk passes through.
        StaticBox("Wall", {0, 4, 0}, {1, 1, 1}, L("Scenery"));
        // Wall and this trigger span y 3.5 to 4.5 and 5.5 to 6.5, right in the path of a ray from
        // (0, 10, 0). The mask has to keep both out, even when the ray accepts triggers, or the
        // hit would come before the road's.
        StaticBox("Pickup", {0, 6, 0}, {1, 1, 1}, L("Item"))->GetComponent<BoxCollider>()->SetIsTrigger(true);
        Steps(1);
    }

    static std::optional<RaycastHit> Cast(const Stage& s) {
        // Every stage casts on Ground alone, so all of them ask for the same set of layers and
        // thus for the list made by the first cast.
        return Physics::Raycast(s.origin, {0, -1, 0}, 20.0f, LayerMask::GetMask({"Ground"}), s.triggers);
    }

    /// The short list's answer, after checking it against the broadphase walk's.
    static std::optional<RaycastHit> CastBothWays(const Stage& s) {
        const std::optional<RaycastHit> listed = Cast(s);
        PhysicsWorld& physics = PhysicsWorld::Get();
        // The switch belongs to the physics world and holds until it is taken back below; left on,
        // the later stages would compare the walk with itself. No step comes between the two
        // casts, so both see the same world.
        physics.SetAlwaysWalkBroadphase(true);
        const std::optional<RaycastHit> walked = Cast(s);
        physics.SetAlwaysWalkBroadphase(false);
        EXPECT_EQ(listed.has_value(), walked.has_value());
        if (listed && walked) {
            EXPECT_EQ(listed->collider, walked->collider) << listed->collider->gameObject().name() << " instead of "
                                                          << walked->collider->gameObject().name();
            EXPECT_EQ(listed->distance, walked->distance);
            EXPECT_EQ(listed->normal.x, walked->normal.x);
            EXPECT_EQ(listed->normal.y, walked->normal.y);
            EXPECT_EQ(listed->normal.z, walked->normal.z);
            EXPECT_EQ(listed->triangleIndex, walked->triangleIndex);
        }
        return listed;
    }

    static void ExpectHit(const std::optional<RaycastHit>& hit, const char* expected) {
        // A failed ASSERT returns from this helper only, so the test goes on to its next stage.
        ASSERT_TRUE(hit) << "expected " << expected;
        EXPECT_EQ(hit->collider->gameObject().name(), expected);
    }
};

TEST_P(RayShortLists, FollowTheWorldAndMatchTheBroadphaseWalk) {
    const ShortListCase& c = GetParam();
    // Some cases have nothing to arrange, and calling an empty std::function would throw.
    if (c.arrange) c.arrange();
    Steps(1);
    // Its result is of no interest. Without it, the first changed stage would build a fresh list
    // and never show whether an existing one is updated.
    Cast(c.stages.front());  // the list for the ray's layers is made here, before any change
    for (std::size_t i = 0; i < c.stages.size(); ++i) {
        SCOPED_TRACE("stage " + std::to_string(i));
        const Stage& s = c.stages[i];
        if (s.change) s.change();
        Steps(1);
        ExpectHit(CastBothWays(s), s.expected);
    }
}

// Named outright and not left to the global setting, so a stage's answer doesn't hang on what that
// happens to be.
constexpr auto kSolids = QueryTriggerInteraction::Ignore;
constexpr auto kHitTriggers = QueryTriggerInteraction::Collide;

/// Cast again after `change`, down onto the crates' spot.
Stage After(std::function<void()> change, const char* expected, QueryTriggerInteraction triggers = kSolids) {
    return {std::move(change), {0, 10, 0}, triggers, expected};
}
/// Cast again as things are, from `origin`.
Stage From(const Vector3& origin, const char* expected, QueryTriggerInteraction triggers = kSolids) {
    return {{}, origin, triggers, expected};
}

// Stands on the road, from y = 0 to 2, so a ray from y = 10 meets its top after 8 m, ahead of the
// road at 10.
GameObject* Crate(const std::string& name = "Crate", const Vector3& at = {0, 1, 0}, const char* layer = "Ground") {
    return StaticBox(name, at, {2, 2, 2}, L(layer));
}
void TriggerZone() { Crate("Zone")->GetComponent<BoxCollider>()->SetIsTrigger(true); }
void AddChildBox(const char* parent, const char* name, const Vector3& local, bool trigger) {
    GameObject* o = GameObject::Create(name, &Find(parent).transform());
    // On the road's layer whatever the parent's is, so a child of a cart on Vehicle is found while
    // the cart itself isn't.
    o->SetLayer(L("Ground"));
    o->transform().SetLocalPosition(local);
    o->AddComponent<BoxCollider>(Vector3(2, 0.5f, 2))->SetIsTrigger(trigger);
}

/// Crates on the road layer in a row along x: with the road, one more than a short list holds.
std::string CrateName(std::size_t i) { return "Crate" + std::to_string(i); }
void RowOfCrates() {
    // Crates 2 m wide every 3 m leave gaps of 1 m, so the ray down at x = 3i can hit only crate i.
    for (std::size_t i = 0; i < PhysicsWorld::kRayShortListLimit; ++i)
        Crate(CrateName(i), {3.0f * static_cast<float>(i), 1, 0});
}
std::vector<Stage> RayOverEachCrate() {
    // Stages keep bare pointers to these names and are built when gtest registers the tests, long
    // before they run; a local vector would leave the pointers dangling.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (std::size_t i = 0; i < PhysicsWorld::kRayShortListLimit; ++i) n.push_back(CrateName(i));
        return n;
    }();
    std::vector<Stage> stages;
    for (std::size_t i = 0; i < names.size(); ++i)
        stages.push_back(From({3.0f * static_cast<float>(i), 10, 0}, names[i].c_str()));
    return stages;
}
/// Two fewer crates than a list holds, away from the ray: the road and two more fill it.
void CratesAside() {
    // For a limit of N this makes N − 2 crates, or N − 1 objects with the road: the Crate added
    // later makes N and Lid N + 1. The test is written as i + 2 < N because an unsigned N − 2
    // would wrap round for an N below 2.
    for (std::size_t i = 0; i + 2 < PhysicsWorld::kRayShortListLimit; ++i)
        Crate("Far" + std::to_string(i), {-10, 1, 3.0f * static_cast<float>(i)});
}

// Cases that go there and back, such as off and on again or into the ray and out, catch a list
// that takes up changes in one direction only. TriggerRidingABody puts the zone at y = 1 + 1 = 2
// above the cart, and it must leave and return with the cart's moves though it has no body of its
// own. In RayStartingInsideABox the crate fills y 8 to 12: the ray from 10 starts inside and goes
// on to the road, while the one from 15 hits the top.
INSTANTIATE_TEST_SUITE_P(
    Table, RayShortLists,
    ::testing::Values(
        ShortListCase{"ColliderAddedAfterTheFirstRay", {}, {After([] { Crate(); }, "Crate")}},
        ShortListCase{"ColliderDestroyed",
                      [] { Crate(); },
                      {From({0, 10, 0}, "Crate"), After([] { Destroy(&Find("Crate")); }, "Road")}},
        ShortListCase{"ColliderSwitchedOffAndOn",
                      [] { Crate(); },
                      {After([] { Find("Crate").GetComponent<BoxCollider>()->SetEnabled(false); }, "Road"),
                       After([] { Find("Crate").GetComponent<BoxCollider>()->SetEnabled(true); }, "Crate")}},
        ShortListCase{"ObjectDeactivatedAndBack",
                      [] { Crate()->transform().SetParent(&Make("Shelf", {})->transform()); },
                      {After([] { ChildOf("Shelf").SetActive(false); }, "Road"),
                       After([] { ChildOf("Shelf").SetActive(true); }, "Crate")}},
        ShortListCase{"ColliderMovedIntoTheRayAndOut",
                      [] { Crate("Crate", {10, 1, 0}); },
                      {After([] { Find("Crate").transform().SetPosition({0, 1, 0}); }, "Crate"),
                       After([] { Find("Crate").transform().SetPosition({0, 1, 10}); }, "Road")}},
        ShortListCase{"LayerChangedIntoAndOutOfTheMask",
                      [] { Crate("Crate", {0, 1, 0}, "Scenery"); },
                      {After([] { Find("Crate").SetLayer(L("Ground")); }, "Crate"),
                       After([] { Find("Crate").SetLayer(L("Scenery")); }, "Road")}},
        ShortListCase{"TriggerOnlyWhenRaysHitTriggers",
                      TriggerZone,
                      {From({0, 10, 0}, "Road"), From({0, 10, 0}, "Zone", kHitTriggers), From({0, 10, 0}, "Road")}},
        ShortListCase{"TriggerTurnedSolid",
                      TriggerZone,
                      {After([] { Find("Zone").GetComponent<BoxCollider>()->SetIsTrigger(false); }, "Zone")}},
        ShortListCase{"TriggerRidingABody",
                      [] { KinematicCart("Cart", {0, 1, 0}, L("Vehicle"), Make("Dock", {})); },
                      {After([] { AddChildBox("Cart", "Zone", {0, 1, 0}, true); }, "Zone", kHitTriggers),
                       After([] { Find("Cart").transform().SetPosition({10, 1, 0}); }, "Road", kHitTriggers),
                       After([] { Find("Cart").transform().SetPosition({0, 1, 0}); }, "Zone", kHitTriggers),
                       After([] { ChildOf("Dock").SetActive(false); }, "Road", kHitTriggers)}},
        ShortListCase{"BodyGainsAMemberOnTheLayer",
                      [] { KinematicCart("Cart", {0, 1, 0}, L("Vehicle")); },
                      {After([] { AddChildBox("Cart", "Plate", {0, 1, 0}, false); }, "Plate")}},
        ShortListCase{"BodyMemberChangesLayer",
                      [] { KinematicCart("Cart", {0, 1, 0}, L("Vehicle")); },
                      {After([] { Find("Cart").SetLayer(L("Ground")); }, "Cart"),
                       After([] { Find("Cart").SetLayer(L("Vehicle")); }, "Road")}},
        ShortListCase{"StaticColliderTakenIntoABodyAndLetGo",
                      [] { Crate(); },
                      {From({0, 10, 0}, "Crate"),
                       After([] { Find("Crate").AddComponent<Rigidbody>()->SetIsKinematic(true); }, "Crate"),
                       After([] { Find("Crate").transform().SetPosition({0, 1, 10}); }, "Road"),
                       {[] { Find("Crate").GetComponent<Rigidbody>()->SetEnabled(false); }, {0, 10, 10}, kSolids,
                        "Crate"}}},
        ShortListCase{"BodyLeavesAndComesBack",
                      [] { KinematicCart("Cart", {0, 1, 0}, L("Ground"), Make("Dock", {})); },
                      {After([] { ChildOf("Dock").SetActive(false); }, "Road"),
                       After([] { ChildOf("Dock").SetActive(true); }, "Cart")}},
        ShortListCase{"EmptyMeshGivenTriangles",
                      [] {
                          // A collider with no triangles yet: it is on the ray's layer from the
                          // start but can't be hit until a mesh is set. The patch then lies at y =
                          // 3, above the road.
                          auto empty = std::make_shared<CollisionMesh>();
                          Make("Patch", {0, 3, 0}, L("Ground"))->AddComponent<MeshCollider>(empty);
                      },
                      {From({0, 10, 0}, "Road"),
                       After([] { Find("Patch").GetComponent<MeshCollider>()->SetSharedMesh(Quad(1)); }, "Patch")}},
        ShortListCase{"MoreObjectsThanAListHolds", RowOfCrates, RayOverEachCrate()},
        ShortListCase{"OneTooManyAddedLaterAndGone",
                      CratesAside,
                      {After([] { Crate(); }, "Crate"),
                       After([] { Crate("Lid", {0, 3, 0}); }, "Lid"),
                       After([] { Destroy(&Find("Lid")); }, "Crate")}},
        ShortListCase{"RayStartingInsideABox",
                      [] { StaticBox("Crate", {0, 10, 0}, {4, 4, 4}, L("Ground")); },
                      {From({0, 10, 0}, "Road"), From({0, 15, 0}, "Crate")}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
