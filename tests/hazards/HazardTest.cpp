// Every hazard's effect on a car that touches it: the damaging obstacle (kill, fractional
// damage, self-destruction with one explosion), the bear trap (stop, power off, one car only,
// re-armed when disabled), the poison river's floor, the obstacle and river hitting a car that
// always dodges (and what each says dealt the damage), the destroyable prop, the turbo slab, the box pile's tidy-up, mass removal and
// ignored collisions; and the knock effects.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HazardSupport.h"
#include "hazards/Hazards.h"
#include "platform/math/Mathf.h"
#include "platform/math/Random.h"
#include "vehicles/CarHealth.h"
#include "weapons/PowerUp.h"

using namespace OrvaneRumblow;
using hazard_testing::MakeCar;
using hazard_testing::TestCar;

namespace {

class HazardFixture : public testing_support::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        // A fixed seed keeps random draws the same from run to run.
        engine::Random::InitState(4);
    }
    /// A trigger box on the "Hazard" layer at the origin carrying T.
    template <class T>
    T* Prop(engine::Vector3 size = {2, 2, 2}, bool trigger = true) {
        // The collider is in place when T wakes at EndBuild. Fields set on the returned pointer
        // come after that, so a test that needs them earlier builds its own object or switches the
        // prop off and on.
        world->BeginBuild();
        auto* obj = engine::GameObject::Create("Prop");
        obj->SetLayer(engine::LayerMask::NameToLayer("Hazard"));
        obj->AddComponent<engine::BoxCollider>(size)->SetIsTrigger(trigger);
        T* t = obj->AddComponent<T>();
        world->EndBuild();
        return t;
    }
};

struct HazardCase {
    const char* name;
    bool human;
    bool collideWithAI, destroysAI, destroyOnCollision, explode;
    bool expectAlive;
    // Compared only when the car is expected to live, so the 0 in the killed row is never checked.
    float expectedHealth;  ///< of 100
    bool expectHazardActive;
    int expectedExplosions;
};
void PrintTo(const HazardCase& c, std::ostream* os) { *os << c.name; }
class HazardContacts : public HazardFixture, public ::testing::WithParamInterface<HazardCase> {};

TEST_P(HazardContacts, ActOnTheCar) {
    const HazardCase& c = GetParam();
    int explosions = 0;
    engine::Vector3 explosionAt{9, 9, 9};
    world->BeginBuild();
    auto* obj = engine::GameObject::Create("Saw");
    // Half a unit off the car's centre, still well inside its 2 x 1 x 4 body box, so the two
    // overlap from the start.
    obj->transform().SetPosition({0, 0, 0.5f});
    obj->AddComponent<engine::BoxCollider>(engine::Vector3(2, 2, 2))->SetIsTrigger(true);
    auto* hazard = obj->AddComponent<Hazard>();
    hazard->_collideWithAIDrivers = c.collideWithAI;
    hazard->_collisionDestroysAIDriver = c.destroysAI;
    hazard->_destroyOnCollision = c.destroyOnCollision;
    hazard->_explode = c.explode;
    // The builder runs each time the effect is instantiated, so the counter is the number of
    // explosions created.
    hazard->_explosionEffect = engine::Template("Boom", [&](engine::GameObject& root) {
        ++explosions;
        (void)root;
    });
    world->EndBuild();
    Frames(1);
    // MakeCar's default of 100 health makes the 50 in the table half of the maximum.
    TestCar car = MakeCar(*world, {0, 0, 0}, c.human);
    Frames(3);
    EXPECT_EQ(car.health->IsAlive(), c.expectAlive);
    if (c.expectAlive) {
        EXPECT_FLOAT_EQ(car.health->currentHealth(), c.expectedHealth);
    }
    // A hazard that destroys itself is switched off and not deleted, so the object can still be
    // read here.
    EXPECT_EQ(obj->activeSelf(), c.expectHazardActive);
    EXPECT_EQ(explosions, c.expectedExplosions);
    (void)explosionAt;
}

// After the name the columns follow the struct: human, the four hazard switches, then the
// expectations. The player rows keep the kill switch on, which shows that it applies to AI cars
// alone. The last two rows differ only in the explode flag, so the explosion count rests on it.
INSTANTIATE_TEST_SUITE_P(
    Table, HazardContacts,
    ::testing::Values(HazardCase{"AnAICarIsKilled", false, true, true, false, false, false, 0, true, 0},
                      HazardCase{"ThePlayerTakesHalfItsHealth", true, true, true, false, false, true, 50, true, 0},
                      HazardCase{"AICarsCanBeLeftAlone", false, false, true, false, false, true, 100, true, 0},
                      HazardCase{"AnAICarCanBeDamagedInstead", false, true, false, false, false, true, 50, true, 0},
                      HazardCase{"ASelfDestroyingHazardExplodesOnce", true, true, true, true, true, true, 50, false, 1},
                      HazardCase{"WithoutTheExplodeFlagItJustGoes", true, true, true, true, false, true, 50, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HazardFixture, AHazardThatMustNotCollideBecomesATriggerWhenEnabled) {
    auto* hazard = Prop<Hazard>({2, 2, 2}, false);
    hazard->_dontCollide = true;
    // The flag was set after the hazard woke, so switching the object off and on is what makes it
    // run its enable step, where the solid collider becomes a trigger.
    hazard->gameObject().SetActive(false);
    hazard->gameObject().SetActive(true);
    EXPECT_TRUE(hazard->GetComponent<engine::Collider>()->isTrigger());
}

TEST_F(HazardFixture, OtherLayersAreIgnored) {
    Prop<Hazard>();
    Frames(1);
    TestCar car = MakeCar(*world, {0, 0, 0}, true);
    // Changed before a frame runs, so the first contact already sees the car on "Default" instead
    // of "VehicleBody".
    car.obj->SetLayer(engine::LayerMask::NameToLayer("Default"));
    Frames(3);
    EXPECT_FLOAT_EQ(car.health->currentHealth(), 100);
}

class BearTrapFixture : public HazardFixture {
protected:
    // Jaws and curves are set before EndBuild, so the trap wakes complete. The jaws are children,
    // and their local rotation shows how far the trap has closed.
    BearTrap* Trap() {
        world->BeginBuild();
        auto* obj = engine::GameObject::Create("Trap");
        obj->AddComponent<engine::BoxCollider>(engine::Vector3(2, 2, 2))->SetIsTrigger(true);
        auto* trap = obj->AddComponent<BearTrap>();
        trap->Jaw1 = engine::GameObject::Create("Jaw1", &obj->transform());
        trap->Jaw2 = engine::GameObject::Create("Jaw2", &obj->transform());
        // Keys are time and value followed by two tangents: the jaws close to 60 degrees in 0.2 s,
        // and the next curve takes them back to 0 in 0.3 s.
        trap->LockingAnimation = engine::AnimationCurve({{0, 0, 0, 0}, {0.2f, 60, 0, 0}});
        trap->UnlockingAnimation = engine::AnimationCurve({{0, 60, 0, 0}, {0.3f, 0, 0, 0}});
        world->EndBuild();
        Frames(1);
        return trap;
    }
};

TEST_F(BearTrapFixture, StopsTheFirstCarDeadAndCutsItsPower) {
    auto* trap = Trap();
    TestCar first = MakeCar(*world, {0, 0, -0.5f}, false);
    // The speed is given before the single frame below, so nearly 0 afterwards is the trap's
    // doing; drag could not take 20 units a second away that fast.
    first.body->SetVelocity({0, 0, 20});
    Frames(1);
    ASSERT_TRUE(trap->triggered());
    EXPECT_NEAR(engine::Vec3::Magnitude(first.body->velocity()), 0.0f, 0.5f);
    const Buff* off = first.buffs->ActiveBuff(BuffId::PowerOff);
    ASSERT_NE(off, nullptr);
    EXPECT_FLOAT_EQ(off->duration, 1);
    // Placed in the same trap once it has been sprung. It keeps over 19 of its 20 units a second
    // and gets no power cut, so one trap holds one car.
    TestCar second = MakeCar(*world, {0, 0, 0.5f}, true);
    second.body->SetVelocity({0, 0, 20});
    Frames(1);
    EXPECT_GT(second.body->velocity().z, 19.0f);
    EXPECT_EQ(second.buffs->ActiveBuff(BuffId::PowerOff), nullptr);
    // Short of the 0.2 s closing time, so the jaw is caught on its way.
    Seconds(0.15f);  // closing
    EXPECT_GT(trap->Jaw2->transform().localEulerAngles().z, 1.0f);
    Seconds(1.0f);  // closed, held and opened
    EXPECT_FALSE(trap->gameObject().activeSelf());
}

TEST_F(BearTrapFixture, ADisabledTrapIsArmedAgainAndForgetsItsOldRoutine) {
    auto* trap = Trap();
    TestCar car = MakeCar(*world, {0, 0, 0}, false);
    Frames(2);
    ASSERT_TRUE(trap->triggered());
    // Moved away before the trap is re-armed; otherwise it would spring the trap again and a new
    // routine would switch it off, hiding whether the old one had survived.
    car.obj->transform().SetPosition({50, 0, 0});
    trap->gameObject().SetActive(false);
    EXPECT_FALSE(trap->triggered());
    trap->gameObject().SetActive(true);
    // Longer than the roughly 1.2 s within which a sprung trap puts itself away in the test above.
    Seconds(2);
    EXPECT_TRUE(trap->gameObject().activeSelf());  // the old routine would have put it away
}

struct PoisonCase {
    const char* name;
    float maxHp;
    // Damage over the poison's whole run, not per tick.
    float expectedTotal;
};
void PrintTo(const PoisonCase& c, std::ostream* os) { *os << c.name; }
class PoisonRiverContacts : public HazardFixture, public ::testing::WithParamInterface<PoisonCase> {};

TEST_P(PoisonRiverContacts, PoisonAShareOfMaxHealthWithAFloor) {
    const PoisonCase& c = GetParam();
    Prop<PoisonRiver>();
    Frames(1);
    TestCar car = MakeCar(*world, {0, 0, 0}, true, c.maxHp);
    Frames(2);
    const Buff* poison = car.buffs->ActiveBuff(BuffId::Poison);
    ASSERT_NE(poison, nullptr);
    EXPECT_FLOAT_EQ(poison->buffAmount, c.expectedTotal);
    // A total of 25 makes 5 a tick and a total of 100 makes 20; multiplying back by five ticks
    // checks that the split loses nothing.
    EXPECT_NEAR(car.health->tickDamage() * 5, c.expectedTotal, 1e-3f);  // 5 s at one tick a second
}

// Ten percent of 100 is 10, below the floor, so the small car gets 25; ten percent of 1000 is 100
// and stands as it is.
INSTANTIATE_TEST_SUITE_P(Table, PoisonRiverContacts,
                         ::testing::Values(PoisonCase{"ASmallCarGetsTheFloor", 100, 25},
                                           PoisonCase{"ABigCarGetsTenPercent", 1000, 100}),
                         [](const auto& info) { return std::string(info.param.name); });

/// Track props hit undodgeably: a car that dodges every shot still takes what they deal.
struct UndodgeableCase {
    const char* name;
    bool poisonRiver;      ///< else a damaging obstacle
    float expectedHealth;  ///< of 100, a second and a half after the contact
    bool expectPoison;
    int expectedHits;  ///< health losses told to observers, each named as this prop's
};
void PrintTo(const UndodgeableCase& c, std::ostream* os) { *os << c.name; }
class UndodgeableProps : public HazardFixture, public ::testing::WithParamInterface<UndodgeableCase> {};

TEST_P(UndodgeableProps, HitACarThatAlwaysDodges) {
    const UndodgeableCase& c = GetParam();
    // The kind is set after the hazard wakes but before any car exists, in time for the first hit;
    // observers are expected to receive exactly this name.
    if (c.poisonRiver)
        Prop<PoisonRiver>();
    else
        Prop<Hazard>()->_kind = "HazardSawblades";
    Frames(1);
    std::vector<std::string> told;
    // Subscribed before the car is made, so the hit on first contact is recorded. A loss from
    // another kind of source is stored under a text that can never match the expected name.
    CarHealth::damageTaken.Add([&](CarHealth&, const DamageTaken& d) {
        told.push_back(d.source.kind == DamageKind::Hazard ? std::string(d.source.name) : "not a hazard");
    });
    TestCar car = MakeCar(*world, {0, 0, 0}, true);
    CarStats dodger;
    // SetCarStats gets a whole new struct, so the maximum health MakeCar gave is repeated beside
    // the dodge chance of 1. This happens before a frame runs, so the first contact already meets
    // the dodging car.
    dodger.maxHP = 100;
    dodger.dodgeChance = 1;
    car.health->SetCarStats(dodger);
    // The poison has ticked at 0 s and 1 s by now and the next tick is due at 2 s, so the health
    // is 100 - 5 - 5 = 90, with half a second to spare either way.
    Seconds(1.5f);
    EXPECT_TRUE(car.health->IsAlive());
    EXPECT_FLOAT_EQ(car.health->currentHealth(), c.expectedHealth);
    EXPECT_EQ(car.buffs->ActiveBuff(BuffId::Poison) != nullptr, c.expectPoison);
    // Comparing with a list of equal names checks the number of hits and the source of each one
    // together.
    EXPECT_EQ(told, std::vector<std::string>(static_cast<std::size_t>(c.expectedHits),
                                             c.poisonRiver ? "poisonRiver" : "HazardSawblades"));
}

INSTANTIATE_TEST_SUITE_P(Table, UndodgeableProps,
                         ::testing::Values(UndodgeableCase{"AnObstacleTakesHalfItsHealth", false, 50, false, 1},
                                           // 25 over 5 s: the first tick at once, the second after a second
                                           UndodgeableCase{"ThePoisonRiverPoisonsItAndTheTicksLand", true, 90,
                                                           true, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HazardFixture, ADestroyablePropExplodesFromABulletOrACarAndResetsWhenEnabled) {
    auto* prop = Prop<DestroyableProp>();
    auto* renderer = prop->gameObject().AddComponent<engine::MeshRenderer>();
    auto* collider = prop->GetComponent<engine::Collider>();
    // Damage goes in through the interface, the way a weapon reaches a target without knowing its
    // type.
    IDamageable& asTarget = *prop;
    // The return value is 0 even though this hit destroys the prop, so a caller cannot read the
    // effect from it.
    EXPECT_FLOAT_EQ(asTarget.DealDamage({.damage = 40, .isPlayerDamage = true}), 0);
    EXPECT_FALSE(prop->IsAlive());
    EXPECT_FALSE(collider->enabled());
    // Enabling is what resets the prop: alive again, with collider and renderer back on, ready for
    // another use of the same object.
    prop->gameObject().SetActive(false);
    prop->gameObject().SetActive(true);
    EXPECT_TRUE(prop->IsAlive());
    EXPECT_TRUE(collider->enabled());
    EXPECT_TRUE(renderer->enabled());
    Frames(1);
    // Built on top of the restored prop, so the second explosion comes from contact. It also
    // proves that the collider really works again and is not just flagged as enabled.
    MakeCar(*world, {0, 0, 0}, false);
    Frames(2);
    EXPECT_FALSE(prop->IsAlive());
}

TEST_F(HazardFixture, ATurboSlabBoostsEveryCar) {
    Prop<TurboSlab>();
    Frames(1);
    // An AI car, to show that the boost is not kept for the player.
    TestCar car = MakeCar(*world, {0, 0, 0}, false);
    Frames(2);
    const Buff* turbo = car.buffs->ActiveBuff(BuffId::TurboSlab);
    ASSERT_NE(turbo, nullptr);
    EXPECT_FLOAT_EQ(turbo->buffAmount, 1.5f);
}

TEST_F(HazardFixture, AReusedBoxPileIsBackInItsLayout) {
    world->BeginBuild();
    auto* pile = engine::GameObject::Create("Boxes");
    auto* a = engine::GameObject::Create("A", &pile->transform());
    // Placed before EndBuild, so these are the positions the pile finds when it wakes and later
    // returns to.
    a->transform().SetLocalPosition({1, 0, 0});
    auto* b = engine::GameObject::Create("B", &pile->transform());
    b->transform().SetLocalPosition({0, 1, 2});
    pile->AddComponent<CardboardBoxPile>();
    world->EndBuild();
    // Moves the boxes by hand, as a car driving through would; without this the restored layout
    // could not be told from an untouched one.
    a->transform().SetLocalPosition({7, 7, 7});
    b->transform().SetLocalPosition({-3, 0, 9});
    pile->SetActive(false);
    pile->SetActive(true);
    // Exact equality holds because the stored positions are put back, not approached.
    EXPECT_EQ(a->transform().localPosition(), engine::Vector3(1, 0, 0));
    EXPECT_EQ(b->transform().localPosition(), engine::Vector3(0, 1, 2));
}

struct MassCase {
    const char* name;
    bool onlySpecific;
    const char* hitterLayer;
    // Either 2, the mass after a counted contact, or the starting 50 when the contact is ignored.
    float expectedMass;
};
void PrintTo(const MassCase& c, std::ostream* os) { *os << c.name; }
class MassRemoval : public HazardFixture, public ::testing::WithParamInterface<MassCase> {};

TEST_P(MassRemoval, ChangesTheMassOnTheRightContacts) {
    const MassCase& c = GetParam();
    world->BeginBuild();
    auto* box = engine::GameObject::Create("Box");
    box->AddComponent<engine::BoxCollider>(engine::Vector3(1, 1, 1));
    auto* body = box->AddComponent<engine::Rigidbody>();
    body->SetUseGravity(false);
    body->SetMass(50);
    auto* remover = box->AddComponent<RemoveMassAfterCollision>();
    // Set before EndBuild, so the rule is complete before a contact can happen.
    remover->_onlyApplyToSpecificLayers = c.onlySpecific;
    remover->_massAfterCollision = 2;
    remover->_applicableLayerNames = {"VehicleBody"};
    auto* hitter = engine::GameObject::Create("Hitter");
    hitter->SetLayer(engine::LayerMask::NameToLayer(c.hitterLayer));
    // The faces of the two unit boxes are 2 units apart, which at 20 units a second takes 0.1 s;
    // the 0.3 s run below leaves time for the contact to be handled.
    hitter->transform().SetPosition({0, 0, -3});
    hitter->AddComponent<engine::BoxCollider>(engine::Vector3(1, 1, 1));
    auto* hb = hitter->AddComponent<engine::Rigidbody>();
    hb->SetUseGravity(false);
    world->EndBuild();
    hb->SetVelocity({0, 0, 20});
    Seconds(0.3f);
    EXPECT_FLOAT_EQ(body->mass(), c.expectedMass);
}

// The unrestricted row uses "Default", which is not in the list, so it passes only if the list is
// ignored while the restriction is off. The last row repeats that layer with the restriction on
// and keeps the mass.
INSTANTIATE_TEST_SUITE_P(Table, MassRemoval,
                         ::testing::Values(MassCase{"AnyContactWhenUnrestricted", false, "Default", 2},
                                           MassCase{"AListedLayer", true, "VehicleBody", 2},
                                           MassCase{"AnUnlistedLayerLeavesIt", true, "Default", 50}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HazardFixture, IgnoringOwnCollidersCoversEveryPairOnce) {
    world->BeginBuild();
    auto* obj = engine::GameObject::Create("Prop");
    auto* a = obj->AddComponent<engine::BoxCollider>(engine::Vector3(1, 1, 1));
    auto* b = obj->AddComponent<engine::SphereCollider>(0.5f);
    auto* ignore = obj->AddComponent<IgnoreCollisions>();
    ignore->ignoreBetweenOwnColliders = true;
    world->EndBuild();
    // Two colliders give 3 unordered pairs when each is also paired with itself: a-a, a-b and b-b.
    // A loop over ordered pairs would make 4 calls.
    EXPECT_EQ(ignore->ignoreCalls(), 3);
    EXPECT_TRUE(engine::Physics::GetIgnoreCollision(*a, *b));
}

TEST_F(HazardFixture, AnIgnoreCollisionsThatDoesNothingSaysSo) {
    // Created outside a build with no option set, so the component wakes at once and writes its
    // message to the captured log. The check uses the component's own constant, so rewording the
    // message does not break it.
    engine::GameObject::Create("Prop")->AddComponent<IgnoreCollisions>();
    EXPECT_TRUE(log.Contains(IgnoreCollisions::c_doesNothing));
}

struct KnockCase {
    const char* name;
    // Exactly one of the three ifs in the test matches; any other number would leave the body as
    // it was.
    int effect;  ///< 0 stop, 1 spin, 2 tumble
    engine::Vector3 bodyAt;
    engine::Vector3 expectedVelocity;
};
void PrintTo(const KnockCase& c, std::ostream* os) { *os << c.name; }
class KnockEffects : public HazardFixture, public ::testing::WithParamInterface<KnockCase> {};

TEST_P(KnockEffects, SetTheVelocity) {
    const KnockCase& c = GetParam();
    auto* obj = engine::GameObject::Create("Car");
    obj->transform().SetPosition(c.bodyAt);
    obj->AddComponent<engine::BoxCollider>(engine::Vector3(1, 1, 1));
    auto* body = obj->AddComponent<engine::Rigidbody>();
    body->SetUseGravity(false);
    // Sideways and forward speed plus a spin on all three axes, so an effect that merely added to
    // the motion would fail: the old velocity must be replaced and the spin cleared.
    body->SetVelocity({5, 0, 30});
    body->SetAngularVelocity({1, 2, 3});
    if (c.effect == 0) PowerUp::StopEffect(*body);
    if (c.effect == 1) PowerUp::SpinEffect(*body);
    // The origin is the point the body is thrown away from; where the body stands decides the
    // direction.
    if (c.effect == 2) PowerUp::TumbleEffect({0, 0, 0}, *body);
    Frames(3);  // the pending change lands in the next physics step
    EXPECT_NEAR(body->velocity().x, c.expectedVelocity.x, 0.05f);
    EXPECT_NEAR(body->velocity().y, c.expectedVelocity.y, 0.3f);  // one step of drag at most
    EXPECT_NEAR(body->velocity().z, c.expectedVelocity.z, 0.05f);
    EXPECT_NEAR(engine::Vec3::Magnitude(body->angularVelocity()), 0.0f, 1e-3f);
}

// The tumble's direction is the way from the point to the body with up added, scaled to a speed of
// 15. At (5, 0, 0) that is (1, 0, 0) + (0, 1, 0), which normalizes to 0.7071 on each axis, or
// about 10.6 units a second sideways and up. A body exactly on the point has no way out to add, so
// the full 15 goes up.
INSTANTIATE_TEST_SUITE_P(Table, KnockEffects,
                         ::testing::Values(KnockCase{"StopStopsDead", 0, {0, 0, 0}, {0, 0, 0}},
                                           KnockCase{"SpinThrowsStraightUp", 1, {0, 0, 0}, {0, 8, 0}},
                                           KnockCase{"TumbleFromAboveIsUp", 2, {0, 0, 0}, {0, 15, 0}},
                                           KnockCase{"TumbleAwayFromThePointBelow", 2, {5, 0, 0},
                                                     {15 * 0.70710678f, 15 * 0.70710678f, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
