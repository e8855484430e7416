// Props grow in from nothing, and their static colliders are resized in place at every refresh.
// A resized Bullet shape must be, field for field, the one a collider of that size gets when it
// is made; the bodies asleep where it grows must wake, and no others; and what it touches must
// be found afresh, with the trigger and collision callbacks going on as before.

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "PhysicsTestSupport.h"
#include "platform/physics/PhysicsWorld.h"

using namespace physics_test;

namespace {

/// Static geometry is in the broadphase only, so the search goes through that.
btCollisionObject* BulletObjectOf(const void* owner) {
    struct Find final : btBroadphaseAabbCallback {
        const void* owner;
        btCollisionObject* found = nullptr;
        bool process(const btBroadphaseProxy* proxy) override {
            auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
            if (o->getUserPointer() == owner) found = o;
            return true;
        }
    } find;
    find.owner = owner;
    const btScalar far = 1e30f;
    PhysicsWorld::Get().bullet().getBroadphase()->aabbTest(btVector3(-far, -far, -far), btVector3(far, far, far), find);
    return find.found;
}

std::string Show(const btVector3& v) {
    return "(" + std::to_string(v.x()) + ", " + std::to_string(v.y()) + ", " + std::to_string(v.z()) + ")";
}

// Exactly equal, not nearly: a resized shape that rounds differently is a different shape.
void ExpectSameVector(const btVector3& got, const btVector3& fresh, const char* what) {
    EXPECT_TRUE(got.x() == fresh.x() && got.y() == fresh.y() && got.z() == fresh.z())
        << what << ": resized " << Show(got) << ", new " << Show(fresh);
}

void ExpectSameShape(const btCollisionShape& got, const btCollisionShape& fresh) {
    ASSERT_EQ(got.getShapeType(), fresh.getShapeType());
    const auto& g = static_cast<const btConvexInternalShape&>(got);
    const auto& f = static_cast<const btConvexInternalShape&>(fresh);
    ExpectSameVector(g.getImplicitShapeDimensions(), f.getImplicitShapeDimensions(), "implicit dimensions");
    EXPECT_EQ(g.getMargin(), f.getMargin()) << "margin";
    // A sphere's margin reads as its radius; the stored one is what Bullet serializes.
    EXPECT_EQ(g.btConvexInternalShape::getMargin(), f.btConvexInternalShape::getMargin()) << "stored margin";
    ExpectSameVector(g.getLocalScaling(), f.getLocalScaling(), "local scaling");
    if (got.getShapeType() == BOX_SHAPE_PROXYTYPE) {
        const auto& gb = static_cast<const btBoxShape&>(got);
        const auto& fb = static_cast<const btBoxShape&>(fresh);
        ExpectSameVector(gb.getHalfExtentsWithMargin(), fb.getHalfExtentsWithMargin(), "half extents with margin");
        ExpectSameVector(gb.getHalfExtentsWithoutMargin(), fb.getHalfExtentsWithoutMargin(), "half extents");
    } else {
        EXPECT_EQ(static_cast<const btSphereShape&>(got).getRadius(), static_cast<const btSphereShape&>(fresh).getRadius());
    }
    const btTransform turned(btQuaternion(btVector3(0.3f, 1, 0.2f).normalized(), 0.7f), btVector3(1, 2, 3));
    btVector3 gLo, gHi, fLo, fHi;
    got.getAabb(turned, gLo, gHi);
    fresh.getAabb(turned, fLo, fHi);
    ExpectSameVector(gLo, fLo, "box low corner");
    ExpectSameVector(gHi, fHi, "box high corner");
}

// ---- the resized shape is the one a new collider gets

enum class PropShape { Sphere, Box };
struct GrowthCase {
    const char* name;
    PropShape shape;
    Vector3 size;                // a box's size; a sphere's radius is size.x
    std::vector<Vector3> scales;  // one refresh each, from a start at nothing
};
void PrintTo(const GrowthCase& c, std::ostream* os) { *os << c.name; }
class GrowingShape : public PhysicsFixture, public ::testing::WithParamInterface<GrowthCase> {
protected:
    static Collider* AddPropCollider(GameObject& o, const GrowthCase& c) {
        if (c.shape == PropShape::Sphere) return o.AddComponent<SphereCollider>(c.size.x);
        return o.AddComponent<BoxCollider>(c.size);
    }
};

TEST_P(GrowingShape, MatchesANewColliderOfItsSizeAtEveryStep) {
    const GrowthCase& c = GetParam();
    GameObject* prop = Make("Prop", {0, 0, 0});
    prop->transform().SetLocalScale(Vector3(0));
    Collider* growing = AddPropCollider(*prop, c);
    Steps(1);
    GameObject* twin = nullptr;
    for (std::size_t i = 0; i < c.scales.size(); ++i) {
        SCOPED_TRACE("refresh " + std::to_string(i));
        prop->transform().SetLocalScale(c.scales[i]);
        if (twin) twin->SetActive(false);
        twin = Make("Twin" + std::to_string(i), {10.0f * static_cast<float>(i + 1), 0, 50});
        twin->transform().SetLocalScale(c.scales[i]);
        Collider* fresh = AddPropCollider(*twin, c);
        Steps(1);
        const btCollisionObject* got = BulletObjectOf(growing);
        const btCollisionObject* made = BulletObjectOf(fresh);
        ASSERT_TRUE(got && made);
        ExpectSameShape(*got->getCollisionShape(), *made->getCollisionShape());
    }
}

// A box's default margin is 0.04 m; a box under 0.4 m across its thinnest half gets a tenth of
// that half, and one thinner than twice its margin gets half its thinnest half.
INSTANTIATE_TEST_SUITE_P(
    Props, GrowingShape,
    ::testing::Values(
        GrowthCase{"Coin", PropShape::Sphere, {0.5f, 0, 0}, {Vector3(0.05f), Vector3(0.3f), Vector3(0.8f), Vector3(1.15f), Vector3(1)}},
        GrowthCase{"SquashedCoin", PropShape::Sphere, {0.4f, 0, 0}, {{0.2f, 0.6f, 0.2f}, {1.2f, 0.4f, 1.2f}, {0.9f, 1.1f, 0.9f}}},
        GrowthCase{"Crate", PropShape::Box, {1, 1, 1},
                   {Vector3(0.02f), Vector3(0.1f), Vector3(0.16f), Vector3(0.5f), Vector3(0.79f), Vector3(0.8f),
                    Vector3(0.81f), Vector3(1.2f), Vector3(1)}},
        GrowthCase{"TallAndFlatByTurns", PropShape::Box, {2, 1, 2},
                   {{0.1f, 1, 0.1f}, {1, 0.05f, 1}, {0.4f, 0.9f, 0.4f}, {1.1f, 0.3f, 1.1f}, {1, 1, 1}}},
        GrowthCase{"Plank", PropShape::Box, {4, 0.1f, 0.6f}, {Vector3(0.01f), Vector3(0.3f), Vector3(0.7f), Vector3(1)}},
        GrowthCase{"Sheet", PropShape::Box, {3, 0.01f, 3}, {Vector3(0.2f), Vector3(1), Vector3(0.5f), Vector3(2)}},
        GrowthCase{"ShrinkingAway", PropShape::Box, {1.5f, 0.8f, 1.5f}, {Vector3(1), Vector3(0.6f), Vector3(0.2f), Vector3(0)}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- a shape scale keeps the collider at one size while the transform grows

// With a shape scale, the collider is, at every step of its object's growth, the one a new
// collider on an object of that scale gets, in shape and in place (an off-centre box too); once
// the shape scale is cleared it follows the transform again.
struct FixedSizeCase {
    const char* name;
    PropShape shape;
    Vector3 size, center;
    Vector3 shapeScale;
    std::vector<Vector3> scales;  // the transform's, one step each
};
void PrintTo(const FixedSizeCase& c, std::ostream* os) { *os << c.name; }
class FixedSizeShape : public PhysicsFixture, public ::testing::WithParamInterface<FixedSizeCase> {
protected:
    static Collider* AddCollider(GameObject& o, const FixedSizeCase& c) {
        if (c.shape == PropShape::Sphere) return o.AddComponent<SphereCollider>(c.size.x, c.center);
        return o.AddComponent<BoxCollider>(c.size, c.center);
    }
    static void ExpectSamePlace(const btCollisionObject& got, const btCollisionObject& fresh, const Vector3& offset) {
        const btVector3 g = got.getWorldTransform().getOrigin();
        const btVector3 f = fresh.getWorldTransform().getOrigin() - btVector3(offset.x, offset.y, offset.z);
        EXPECT_NEAR(g.x(), f.x(), 1e-5f);
        EXPECT_NEAR(g.y(), f.y(), 1e-5f);
        EXPECT_NEAR(g.z(), f.z(), 1e-5f);
    }
};

TEST_P(FixedSizeShape, StaysTheSizeOfItsShapeScaleWhileTheObjectGrows) {
    const FixedSizeCase& c = GetParam();
    const Quaternion turn = glm::angleAxis(0.6f, glm::normalize(Vector3(0.2f, 1, 0.1f)));
    GameObject* prop = Make("Prop", {0, 0, 0});
    prop->transform().SetRotation(turn);
    prop->transform().SetLocalScale(Vector3(0));
    Collider* held = AddCollider(*prop, c);
    held->SetShapeScale(c.shapeScale);
    const Vector3 twinAt{0, 0, 50};
    GameObject* twin = Make("Twin", twinAt);
    twin->transform().SetRotation(turn);
    twin->transform().SetLocalScale(c.shapeScale);
    Collider* fresh = AddCollider(*twin, c);
    Steps(1);
    for (std::size_t i = 0; i < c.scales.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        prop->transform().SetLocalScale(c.scales[i]);
        Steps(1);
        const btCollisionObject* got = BulletObjectOf(held);
        const btCollisionObject* made = BulletObjectOf(fresh);
        ASSERT_TRUE(got && made);
        ExpectSameShape(*got->getCollisionShape(), *made->getCollisionShape());
        ExpectSamePlace(*got, *made, twinAt);
    }

    held->ClearShapeScale();
    const Vector3 last = c.scales.back();
    twin->transform().SetLocalScale(last);
    Steps(1);
    const btCollisionObject* got = BulletObjectOf(held);
    const btCollisionObject* made = BulletObjectOf(fresh);
    ASSERT_TRUE(got && made);
    ExpectSameShape(*got->getCollisionShape(), *made->getCollisionShape());
    ExpectSamePlace(*got, *made, twinAt);
}

INSTANTIATE_TEST_SUITE_P(
    Props, FixedSizeShape,
    ::testing::Values(
        FixedSizeCase{"Coin", PropShape::Sphere, {0.5f, 0, 0}, {0, 0.3f, 0}, Vector3(1.1f),
                      {Vector3(0.05f), Vector3(0.6f), Vector3(1.15f), Vector3(1.1f)}},
        FixedSizeCase{"OffCentreCrate", PropShape::Box, {1, 2, 1}, {0, 1, 0.5f}, Vector3(0.9f),
                      {Vector3(0.02f), Vector3(0.4f), Vector3(0.95f), Vector3(0.9f)}},
        FixedSizeCase{"SquashedRock", PropShape::Box, {2, 1, 2}, {0, 0.5f, 0}, {1.2f, 0.8f, 1.2f},
                      {{0.1f, 0.3f, 0.1f}, {1.3f, 0.9f, 1.3f}, {1.2f, 0.8f, 1.2f}}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- waking what it grows next to

// Crates rest apart on a floor; props grow in from nothing beside some of them, while a pulsing
// prop far off is resized every step. Exactly the crates a grown prop reaches wake.
enum class Arrival { Together, LateCrateDropped };
struct WakeCase {
    const char* name;
    std::vector<int> propsBeside;  // crate index each prop grows beside; past the last means far away
    std::vector<int> woken;
    Arrival crates = Arrival::Together;
};
void PrintTo(const WakeCase& c, std::ostream* os) { *os << c.name; }
class PropGrowingBeside : public PhysicsFixture, public ::testing::WithParamInterface<WakeCase> {};

TEST_P(PropGrowingBeside, WakesExactlyTheCratesItReaches) {
    const WakeCase& c = GetParam();
    constexpr int kCrates = 4;
    StaticBox("Floor", {0, -0.5f, 0}, {40, 1, 10});
    GameObject* pulse = StaticBox("Pulse", {0, 3, -4}, {0.5f, 0.5f, 0.5f});
    std::vector<Rigidbody*> crates;
    for (int i = 0; i < kCrates; ++i) {
        const bool late = c.crates == Arrival::LateCrateDropped && i == kCrates - 1;
        crates.push_back(DynamicBox("Crate" + std::to_string(i), {-9.0f + 6.0f * static_cast<float>(i), late ? 3.0f : 0.5f, 0},
                                    {1, 1, 1}));
        if (late) crates.back()->SetIsKinematic(true);  // held until the others sleep
    }
    std::vector<GameObject*> props;
    for (std::size_t p = 0; p < c.propsBeside.size(); ++p) {
        const int at = c.propsBeside[p];
        const float x = at < kCrates ? -9.0f + 6.0f * static_cast<float>(at) + 0.8f : 15.0f;
        GameObject* prop = StaticBox("Prop" + std::to_string(p), {x, 0.3f, 0}, {0.5f, 0.6f, 0.5f});
        prop->transform().SetLocalScale(Vector3(0));
        props.push_back(prop);
    }
    auto run = [&](int steps) {
        for (int i = 0; i < steps; ++i) {
            pulse->transform().SetLocalScale(Vector3(1.0f + 0.1f * static_cast<float>(i % 3)));
            Steps(1);
        }
    };
    run(StepsFor(4));
    if (c.crates == Arrival::LateCrateDropped) {
        crates.back()->SetIsKinematic(false);
        run(StepsFor(4));
    }
    for (Rigidbody* crate : crates) ASSERT_TRUE(crate->IsSleeping()) << crate->gameObject().name();

    for (GameObject* prop : props) prop->transform().SetLocalScale(Vector3(1));
    run(1);
    for (int i = 0; i < kCrates; ++i) {
        const bool reached = std::find(c.woken.begin(), c.woken.end(), i) != c.woken.end();
        EXPECT_EQ(crates[static_cast<std::size_t>(i)]->IsSleeping(), !reached) << "crate " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Props, PropGrowingBeside,
                         ::testing::Values(WakeCase{"BesideTheFirst", {0}, {0}}, WakeCase{"BesideTheLast", {3}, {3}},
                                           WakeCase{"BesideTwoInOneStep", {0, 2}, {0, 2}},
                                           WakeCase{"TwoBesideOne", {1, 1}, {1}}, WakeCase{"FarFromAll", {4}, {}},
                                           WakeCase{"BesideOneThatSleptLater", {3}, {3}, Arrival::LateCrateDropped}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- what it touches is found afresh

// A prop grows over or under a body it already touches. After each resize (before the step) its
// pair with the body holds no contacts found against the old size, and the callbacks go on:
// one enter, a stay every step, no exit.
enum class Toucher { CrateOnABox, KinematicInATriggerSphere, BallInATriggerBox, CrateOnAReEnabledBox };
struct TouchCase {
    const char* name;
    Toucher what;
};
void PrintTo(const TouchCase& c, std::ostream* os) { *os << c.name; }
class PropGrowingOnABody : public PhysicsFixture, public ::testing::WithParamInterface<TouchCase> {};

TEST_P(PropGrowingOnABody, ForgetsItsContactsAndKeepsReporting) {
    const Toucher what = GetParam().what;
    const bool trigger = what == Toucher::KinematicInATriggerSphere || what == Toucher::BallInATriggerBox;
    GameObject* prop = nullptr;
    Rigidbody* body = nullptr;
    switch (what) {
        case Toucher::CrateOnABox:
        case Toucher::CrateOnAReEnabledBox:
            prop = StaticBox("Prop", {0, -0.5f, 0}, {4, 1, 4});
            body = DynamicBox("Crate", {0, 0.5f, 0}, {1, 1, 1});
            break;
        case Toucher::KinematicInATriggerSphere:
            prop = Make("Prop", {0, 0, 0});
            prop->AddComponent<SphereCollider>(1.0f)->SetIsTrigger(true);
            body = DynamicSphere("Car", {0.5f, 0, 0}, 0.3f);
            body->SetIsKinematic(true);
            break;
        case Toucher::BallInATriggerBox:
            Physics::SetGravity(Vector3(0));
            prop = StaticBox("Prop", {0, 0, 0}, {2, 2, 2});
            prop->GetComponent<BoxCollider>()->SetIsTrigger(true);
            body = DynamicSphere("Ball", {0.6f, 0, 0}, 0.25f);
            break;
    }
    prop->transform().SetLocalScale(Vector3(0.6f));
    auto* log = body->gameObject().AddComponent<ContactLog>();
    Steps(StepsFor(1));
    if (what == Toucher::CrateOnAReEnabledBox) {  // a pooled prop shown again gets a new Bullet object
        prop->SetActive(false);
        Steps(1);
        prop->SetActive(true);
        Steps(StepsFor(1));
    }
    const std::string stay = trigger ? "TriggerStay" : "CollisionStay";
    const std::string enter = trigger ? "TriggerEnter" : "CollisionEnter";
    const std::string exit = trigger ? "TriggerExit" : "CollisionExit";
    const int entersBefore = log->Count(enter);
    ASSERT_GE(entersBefore, 1);

    btBroadphasePairArray& pairs = PhysicsWorld::Get().broadphase().getOverlappingPairCache()->getOverlappingPairArray();
    auto pairAlgorithm = [&]() -> const btCollisionAlgorithm* {
        const btBroadphaseProxy* a = BulletObjectOf(prop->GetComponent<Collider>())->getBroadphaseHandle();
        const btBroadphaseProxy* b = BulletObjectOf(body)->getBroadphaseHandle();
        for (int i = 0; i < pairs.size(); ++i)
            if ((pairs[i].m_pProxy0 == a && pairs[i].m_pProxy1 == b) || (pairs[i].m_pProxy0 == b && pairs[i].m_pProxy1 == a))
                return pairs[i].m_algorithm;
        return nullptr;
    };
    for (int i = 1; i <= 8; ++i) {
        SCOPED_TRACE("refresh " + std::to_string(i));
        Steps(1);
        ASSERT_NE(pairAlgorithm(), nullptr) << "touching after a step";
        const int stays = log->Count(stay);
        prop->transform().SetLocalScale(Vector3(0.6f + 0.05f * static_cast<float>(i)));
        Physics::SyncTransforms();
        EXPECT_EQ(pairAlgorithm(), nullptr) << "contacts found against the old size are forgotten";
        Steps(1);
        EXPECT_EQ(log->Count(stay), stays + 1);
    }
    EXPECT_EQ(log->Count(enter), entersBefore) << "the same visit";
    EXPECT_EQ(log->Count(exit), what == Toucher::CrateOnAReEnabledBox ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Props, PropGrowingOnABody,
                         ::testing::Values(TouchCase{"CrateOnABox", Toucher::CrateOnABox},
                                           TouchCase{"KinematicInATriggerSphere", Toucher::KinematicInATriggerSphere},
                                           TouchCase{"BallInATriggerBox", Toucher::BallInATriggerBox},
                                           TouchCase{"CrateOnAReEnabledBox", Toucher::CrateOnAReEnabledBox}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
