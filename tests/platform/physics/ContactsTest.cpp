/*
 * Runs small scenes of boxes and spheres through fixed physics steps and checks friction, bounce,
 * trigger and collision hooks, ignored pairs and handlers that remove objects. The tests build
 * their objects through the fixture's helpers, advance them with Steps, and read the outcome from
 * positions and velocities or from a ContactLog, a component that records the hooks its object
 * receives. Many let a contact settle first, then change a material, layer or object and step
 * again, so that order is part of what they prove. Lengths are in metres, and expected frame
 * counts rest on steps of 0.02 s.
 */
#include <algorithm>
#include <cmath>
#include <numbers>

#include "PhysicsTestSupport.h"
#include "platform/math/Mathf.h"

using namespace physics_test;

namespace {

// Each call makes a new material, so two colliders given the same numbers still share nothing.
// Fields other than these two keep their defaults.
std::shared_ptr<PhysicMaterial> Material(float friction, float bounce = 0.0f) {
    auto m = std::make_shared<PhysicMaterial>();
    m->dynamicFriction = friction;
    m->bounciness = bounce;
    return m;
}

// ---- friction on a slope

struct SlopeCase {
    const char* name;
    float degrees;
    float friction;  // both surfaces
    // The expected outcome, written out by hand and checked against the friction formula before
    // anything is simulated.
    bool slides;
};
void PrintTo(const SlopeCase& c, std::ostream* os) { *os << c.name; }

class SlopeFriction : public PhysicsFixture, public ::testing::WithParamInterface<SlopeCase> {
protected:
    /// A crate resting on a slope tilted about z; returns how far it went down the slope in 2 s.
    float SlideDistance(float degrees, float friction, float changeTo = -1.0f) {
        // A negative changeTo means the friction stays as it is. Zero or more is applied to both
        // surfaces after the settling time, so zero itself is a valid new friction.
        const Quaternion tilt = Quat::Euler({0, 0, degrees});
        GameObject* slope = StaticBox("Slope", {0, 0, 0}, {40, 1, 10});
        slope->transform().SetRotation(tilt);
        slope->GetComponent<BoxCollider>()->SetSharedMaterial(Material(friction));
        // The slope's own upward normal. Half the slab's thickness plus half the crate is 0.5 +
        // 0.5 = 1, so a crate placed 1 m along it starts with its face just on the surface.
        const Vector3 up = tilt * Vec3::up;
        Rigidbody* crate = DynamicBox("Crate", up * 1.0f, {1, 1, 1});
        crate->transform().SetRotation(tilt);
        auto* box = crate->GetComponent<BoxCollider>();
        box->SetSharedMaterial(Material(friction));
        // Measured from the place of creation, so any creep during the settling half second counts
        // towards the distance too.
        const Vector3 start = up * 1.0f;
        Steps(StepsFor(0.5f));  // settle
        if (changeTo >= 0) {
            // Edits the friction in place on each collider's own material while the two are
            // touching. Both sides have to change, as the pair goes by the lower friction and
            // raising only one would have no effect.
            box->material().dynamicFriction = changeTo;
            slope->GetComponent<BoxCollider>()->material().dynamicFriction = changeTo;
        }
        Steps(StepsFor(2.0f));
        return glm::length(crate->transform().position() - start);
    }
};

TEST_P(SlopeFriction, DecidesWhetherABoxSlides) {
    const SlopeCase& c = GetParam();
    // Coulomb: it slides when tan(angle) exceeds the friction coefficient.
    ASSERT_EQ(c.slides, std::tan(c.degrees * std::numbers::pi_v<float> / 180) > c.friction) << "case is consistent";
    // The slowest sliding case is 25 degrees at 0.35: 9.81 * (sin 25 - 0.35 * cos 25) is about
    // 1.03 m/s², or roughly 2 m in 2 s. That leaves room above the 1 m limit, while a crate that
    // holds may creep 5 cm at most.
    const float d = SlideDistance(c.degrees, c.friction);
    if (c.slides)
        EXPECT_GT(d, 1.0f);
    else
        EXPECT_LT(d, 0.05f);
}

// The tangents to compare with are about 0.27 at 15 degrees, 0.47 at 25 and 0.70 at 35. The last
// two cases lie on either side of 0.47, near enough to show a friction that is applied too
// strongly or too weakly.
INSTANTIATE_TEST_SUITE_P(Table, SlopeFriction,
                         ::testing::Values(SlopeCase{"Gentle_Grippy", 15, 0.6f, false},
                                           SlopeCase{"Gentle_Slippery", 15, 0.1f, true},
                                           SlopeCase{"Steep_Grippy", 35, 1.0f, false},
                                           SlopeCase{"Steep_Medium", 35, 0.5f, true},
                                           SlopeCase{"JustAboveGrip", 25, 0.55f, false},
                                           SlopeCase{"JustBelowGrip", 25, 0.35f, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SlopeFriction, ChangingFrictionAtRunTimeTakesHoldOnAnExistingContact) {
    // Holds at 0.8 while settling, then both surfaces turn slippery under the same contact.
    EXPECT_GT(SlideDistance(20, 0.8f, 0.05f), 1.0f);
}

// The simulation does not move a sleeping body, so new friction alone would change nothing: giving
// a collider another material has to wake what rests on it. Unlike the test before, this one swaps
// whole materials instead of editing a field.
TEST_F(SlopeFriction, ACrateAsleepOnASlopeSlidesOnceItsSurfaceTurnsSlippery) {
    const Quaternion tilt = Quat::Euler({0, 0, 20});
    GameObject* slope = StaticBox("Slope", {0, 0, 0}, {40, 1, 10});
    slope->transform().SetRotation(tilt);
    auto* surface = slope->GetComponent<BoxCollider>();
    surface->SetSharedMaterial(Material(0.8f));
    Rigidbody* crate = DynamicBox("Crate", tilt * Vec3::up * 1.0f, {1, 1, 1});
    crate->transform().SetRotation(tilt);
    crate->GetComponent<BoxCollider>()->SetSharedMaterial(Material(0.8f));
    Steps(StepsFor(2.0f));
    ASSERT_TRUE(crate->IsSleeping()) << "the case is a sleeping contact";
    // Taken after the crate fell asleep, so only movement caused by the new surface counts.
    const Vector3 rest = crate->transform().position();
    // Both surfaces: the pair takes the lower friction.
    surface->SetSharedMaterial(Material(0.05f));
    crate->GetComponent<BoxCollider>()->SetSharedMaterial(Material(0.05f));
    Steps(StepsFor(2.0f));
    EXPECT_GT(glm::length(crate->transform().position() - rest), 1.0f);
}

TEST_F(SlopeFriction, OwnMaterialChangesNoOtherCollider) {
    auto shared = Material(0.7f);
    auto* a = StaticBox("A", {0, 0, 0}, {1, 1, 1})->GetComponent<BoxCollider>();
    auto* b = StaticBox("B", {5, 0, 0}, {1, 1, 1})->GetComponent<BoxCollider>();
    a->SetSharedMaterial(shared);
    b->SetSharedMaterial(shared);
    // Asking for material() gives the collider a copy of its own, and the write lands there. The
    // shared object and the other collider that uses it keep 0.7, while effectiveMaterial()
    // reports what is in force for each.
    a->material().dynamicFriction = 0.1f;
    EXPECT_FLOAT_EQ(b->effectiveMaterial().dynamicFriction, 0.7f);
    EXPECT_FLOAT_EQ(shared->dynamicFriction, 0.7f);
    EXPECT_FLOAT_EQ(a->effectiveMaterial().dynamicFriction, 0.1f);
}

// ---- bounciness

struct BounceCase {
    const char* name;
    float bounciness;
    float minRebound, maxRebound;  // fraction of the drop height
};
void PrintTo(const BounceCase& c, std::ostream* os) { *os << c.name; }
class Bounciness : public PhysicsFixture, public ::testing::WithParamInterface<BounceCase> {};

TEST_P(Bounciness, SetsTheRebound) {
    const BounceCase& c = GetParam();
    // Ball and floor get the same bounciness, so the case's value is meant to hold for the pair.
    // The floor's top lies at y = 0.
    StaticBox("Floor", {0, -0.5f, 0}, {10, 1, 10})->GetComponent<BoxCollider>()->SetSharedMaterial(Material(0.5f, c.bounciness));
    // The centre starts at 5.5 with a radius of 0.5, so the ball's underside falls exactly 5 m.
    // That is the 5.0 the rebound is divided by.
    Rigidbody* ball = DynamicSphere("Ball", {0, 5.5f, 0}, 0.5f);
    ball->GetComponent<SphereCollider>()->SetSharedMaterial(Material(0.5f, c.bounciness));
    // The 100 lies above any height the ball reaches, so the first reading replaces it. The
    // rebound stays 0 if the ball never rises, which is a valid result for the dead case.
    float lowest = 100, rebound = 0;
    bool bounced = false;
    for (int i = 0; i < StepsFor(3); ++i) {
        Steps(1);
        const float y = ball->transform().position().y - 0.5f;
        // Splits the run into the fall and what follows. The 0.1 m/s threshold keeps tiny upward
        // corrections at rest from counting as a bounce. Without the split, the height at the
        // start would be taken as the rebound.
        if (!bounced && ball->velocity().y > 0.1f) bounced = true;
        if (!bounced) lowest = std::min(lowest, y);
        // The maximum over the rest of the run is the first bounce, as later ones are lower. Even
        // the lively ball peaks in time: about 1 s down and 0.9 s up, within the 3 s.
        if (bounced) rebound = std::max(rebound, y);
    }
    EXPECT_LT(lowest, 0.05f);
    EXPECT_GE(rebound / 5.0f, c.minRebound);
    EXPECT_LE(rebound / 5.0f, c.maxRebound);
}

// A bounciness e keeps e² of the height.
INSTANTIATE_TEST_SUITE_P(Table, Bounciness,
                         ::testing::Values(BounceCase{"Dead", 0.0f, 0.0f, 0.02f}, BounceCase{"Half", 0.5f, 0.15f, 0.35f},
                                           BounceCase{"Lively", 0.9f, 0.65f, 0.95f}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- triggers

using Triggers = PhysicsFixture;

TEST_F(Triggers, EnterOnceStayWhileInsideExitOnce) {
    // Without gravity the ball keeps to a straight line at 5 m/s, which makes the frame numbers
    // predictable.
    Physics::SetGravity(Vector3(0));
    GameObject* zone = StaticBox("Zone", {5, 0, 0}, {2, 2, 2});
    zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
    auto* zoneLog = zone->AddComponent<ContactLog>();
    Rigidbody* ball = DynamicSphere("Ball", {0, 0, 0}, 0.25f);
    auto* ballLog = ball->gameObject().AddComponent<ContactLog>();
    ball->SetVelocity({5, 0, 0});
    Steps(StepsFor(2));

    for (ContactLog* log : {zoneLog, ballLog}) {
        // The counts are asserted first because First() is dereferenced right below.
        ASSERT_EQ(log->Count("TriggerEnter"), 1);
        ASSERT_EQ(log->Count("TriggerExit"), 1);
        const auto enter = log->First("TriggerEnter")->frame;
        const auto exit = log->First("TriggerExit")->frame;
        // Enter and exit each take a step of their own, and the steps between them give one stay
        // each. An enter in frame 38 and an exit in frame 63 leave 24 stays.
        EXPECT_EQ(log->Count("TriggerStay"), static_cast<int>(exit - enter) - 1) << "a stay every step in between";
        // Through 2 m of zone plus the ball's 0.5 m and 2 cm of contact margin, at 0.1 m a step.
        EXPECT_NEAR(static_cast<float>(exit - enter), 25.0f, 2.0f);
    }
    EXPECT_EQ(zoneLog->First("TriggerEnter")->other, "Ball");
    EXPECT_EQ(ballLog->First("TriggerEnter")->other, "Zone");
    EXPECT_EQ(zoneLog->Count("CollisionEnter"), 0);
    EXPECT_NEAR(ball->velocity().x, 5.0f, 1e-5f) << "triggers do not push";
}

TEST_F(Triggers, StaticTriggerAndStaticColliderDoNotReport) {
    GameObject* zone = StaticBox("Zone", {0, 0, 0}, {2, 2, 2});
    zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
    auto* log = zone->AddComponent<ContactLog>();
    // The wall stands inside the zone from the start, so an empty log cannot be put down to the
    // two never meeting.
    StaticBox("Wall", {0, 0, 0}, {1, 1, 1});
    Steps(5);
    EXPECT_TRUE(log->entries.empty()) << "one side needs a body";
}

TEST_F(Triggers, DeactivatingTheVisitorEndsThePairOnce) {
    GameObject* zone = StaticBox("Zone", {0, 0, 0}, {4, 4, 4});
    zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
    auto* zoneLog = zone->AddComponent<ContactLog>();
    Rigidbody* ball = DynamicSphere("Ball", {0, 0, 0}, 0.5f);
    // Keeps the ball at the zone's centre, so that only the calls below can end the pair.
    ball->SetUseGravity(false);
    auto* ballLog = ball->gameObject().AddComponent<ContactLog>();
    Steps(3);
    ASSERT_EQ(zoneLog->Count("TriggerEnter"), 1);
    ball->gameObject().SetActive(false);
    // No step lies between the deactivation and this check: the exit has to be delivered inside
    // SetActive. The steps after it make sure the same exit is not sent again.
    EXPECT_EQ(zoneLog->Count("TriggerExit"), 1) << "at once, while the ball can still be named";
    Steps(3);
    EXPECT_EQ(zoneLog->Count("TriggerExit"), 1);
    EXPECT_EQ(ballLog->Count("TriggerExit"), 0) << "an inactive object hears nothing";
    // Coming back counts as a new pair, so both sides get a second enter even though the ball
    // never moved.
    ball->gameObject().SetActive(true);
    Steps(3);
    EXPECT_EQ(zoneLog->Count("TriggerEnter"), 2);
    EXPECT_EQ(ballLog->Count("TriggerEnter"), 2);
}

TEST_F(Triggers, ManyVisitorsLeavingInMixedOrderEachEndOnceAndComeBackAsNew) {
    // More pairs at once than the pair index starts with, ended in an order that leaves holes
    // all over it, then made again from the pairs that ended.
    constexpr int kBalls = 90;
    GameObject* zone = StaticBox("Zone", {0, 0, 0}, {40, 4, 40});
    zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
    auto* zoneLog = zone->AddComponent<ContactLog>();
    std::vector<Rigidbody*> balls;
    for (int i = 0; i < kBalls; ++i) {
        // The balls run from x = -18 to 17.6, 0.4 m apart with a diameter of 0.3, so they lie
        // inside the zone and never touch each other. Each ball therefore forms one pair, with the
        // zone.
        Rigidbody* ball = DynamicSphere("Ball" + std::to_string(i), {-18.0f + 0.4f * static_cast<float>(i), 0, (i % 7) * 2.0f - 6}, 0.15f);
        ball->SetUseGravity(false);
        balls.push_back(ball);
    }
    Steps(2);
    ASSERT_EQ(zoneLog->Count("TriggerEnter"), kBalls);
    auto exitsOf = [&](int i) {
        int n = 0;
        // Compares the whole name, so Ball1 does not pick up the exits of Ball10.
        for (const auto& e : zoneLog->entries) n += e.what == "TriggerExit" && e.other == "Ball" + std::to_string(i);
        return n;
    };
    // The first pass takes every third ball from 1 on (1, 4, 7 up to 88), the second adds those
    // not yet listed (0, 2, 3, 5 and so on). Each of the 90 appears once.
    std::vector<int> order;
    for (int stride : {3, 1})
        for (int i = stride == 3 ? 1 : 0; i < kBalls; i += stride)
            if (std::find(order.begin(), order.end(), i) == order.end()) order.push_back(i);
    for (std::size_t k = 0; k < order.size(); ++k) {
        balls[static_cast<std::size_t>(order[k])]->gameObject().SetActive(false);
        // Steps after the 10th, 20th and each further tenth ball, the 90th included. Exits are
        // thus mixed with steps in which the remaining pairs are still looked up and updated.
        if (k % 10 == 9) Steps(1);  // some leave between steps, the stayers keep their stays
    }
    for (int i = 0; i < kBalls; ++i) EXPECT_EQ(exitsOf(i), 1) << "ball " << i;
    // Taken when all balls are inactive, so a single further stay would mean that a pair was left
    // behind in the index.
    const int staysBefore = zoneLog->Count("TriggerStay");
    Steps(2);
    EXPECT_EQ(zoneLog->Count("TriggerStay"), staysBefore) << "no pair outlives its visitor";

    for (Rigidbody* ball : balls) ball->gameObject().SetActive(true);
    Steps(2);
    EXPECT_EQ(zoneLog->Count("TriggerEnter"), 2 * kBalls) << "each comes back with a fresh enter";
    EXPECT_EQ(zoneLog->Count("TriggerExit"), kBalls);
    // Counted over exactly one step, so a pair stored twice or lost after the reuse would show as
    // more or fewer than 90.
    const int stays = zoneLog->Count("TriggerStay");
    Steps(1);
    EXPECT_EQ(zoneLog->Count("TriggerStay") - stays, kBalls) << "one stay per pair per step";
}

TEST_F(Triggers, DisablingTheTriggerColliderEndsItsPairs) {
    GameObject* zone = StaticBox("Zone", {0, 0, 0}, {4, 4, 4});
    auto* box = zone->GetComponent<BoxCollider>();
    box->SetIsTrigger(true);
    Rigidbody* ball = DynamicSphere("Ball", {0, 0, 0}, 0.5f);
    ball->SetUseGravity(false);
    auto* ballLog = ball->gameObject().AddComponent<ContactLog>();
    Steps(2);
    // Switching off the collider ends its pairs at once, with the zone's object still active. The
    // check on the next line runs before any step.
    box->SetEnabled(false);
    EXPECT_EQ(ballLog->Count("TriggerExit"), 1);
    Steps(2);
    EXPECT_EQ(ballLog->Count("TriggerEnter"), 1);
    // A disabled collider must also vanish from queries, although the query point lies right in
    // the middle of the box.
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 0.1f).size(), 1u) << "only the ball is left there";
}

TEST_F(Triggers, TriggerOnABodyRidesWithItAndReportsToTheBody) {
    Physics::SetGravity(Vector3(0));
    // A car-like body with a pick-up sphere on a child: the sphere follows the body, and both
    // the child and the body's object hear about what it touches.
    Rigidbody* car = DynamicBox("Car", {0, 0, 0}, {1, 1, 2});
    auto* carLog = car->gameObject().AddComponent<ContactLog>();
    // The child has no Rigidbody of its own, so its collider counts as part of the car's body.
    // That is why the car's object hears the child's contacts as well as its own.
    GameObject* pickup = GameObject::Create("Pickup", &car->transform());
    pickup->AddComponent<SphereCollider>(2.0f)->SetIsTrigger(true);
    auto* pickupLog = pickup->AddComponent<ContactLog>();
    GameObject* coin = StaticBox("Coin", {10, 0, 0}, {0.2f, 0.2f, 0.2f});
    auto* coinLog = coin->AddComponent<ContactLog>();
    // The coin and the pick-up sphere are both triggers, so this also covers two triggers
    // reporting each other. As the coin never blocks, the car's speed can be checked at the end.
    coin->GetComponent<BoxCollider>()->SetIsTrigger(true);
    car->SetVelocity({5, 0, 0});
    const auto start = Time::frameCount();
    Steps(StepsFor(2.0f));
    // The sphere's edge (2 m ahead of the car) meets the coin's face at x = 9.9 after 1.58 s.
    std::vector<std::string> enteredBy;
    for (const auto& e : coinLog->entries)
        if (e.what == "TriggerEnter") enteredBy.push_back(e.other);
    // The order follows from the distances. The sphere has 7.9 m to go and arrives after 1.58 s;
    // the car's box reaches only 0.5 m ahead, needs 9.4 m and arrives after 1.88 s, still within
    // the 2 s.
    EXPECT_EQ(enteredBy, (std::vector<std::string>{"Pickup", "Car"})) << "the pick-up sphere, then the car's own box";
    EXPECT_NEAR(static_cast<float>(coinLog->First("TriggerEnter")->frame - start), 1.58f / 0.02f, 2.0f);
    EXPECT_EQ(pickupLog->Count("TriggerEnter"), 1);
    // One enter from the pick-up sphere and one from the car's own box, both with the same coin.
    // The child hears only the pair its own collider belongs to.
    EXPECT_EQ(carLog->Count("TriggerEnter"), 2) << "the body's object hears its parts";
    EXPECT_NEAR(car->velocity().x, 5.0f, 1e-5f);
}

// ---- collisions

using Collisions = PhysicsFixture;

TEST_F(Collisions, RestingContactReportsPointsNormalAndImpulse) {
    GameObject* ground = StaticBox("Ground", {0, -0.5f, 0}, {10, 1, 10});
    auto* groundLog = ground->AddComponent<ContactLog>();
    Rigidbody* ball = DynamicSphere("Ball", {0, 0.6f, 0}, 0.5f, 2.0f);
    auto* ballLog = ball->gameObject().AddComponent<ContactLog>();
    Steps(StepsFor(1));

    ASSERT_EQ(ballLog->Count("CollisionEnter"), 1);
    EXPECT_EQ(groundLog->Count("CollisionEnter"), 1);
    EXPECT_GT(ballLog->Count("CollisionStay"), 30);
    ASSERT_FALSE(ballLog->lastContacts.empty());
    const ContactPoint& p = ballLog->lastContacts.front();
    EXPECT_NEAR(p.normal.y, 1.0f, 1e-3f) << "pushes the ball up";
    EXPECT_NEAR(p.point.y, 0.0f, 0.03f);
    // In each report thisCollider is the listener's own side, so the ball's log names the ball
    // here.
    EXPECT_EQ(&p.thisCollider->gameObject(), &ball->gameObject());
    EXPECT_NEAR(groundLog->lastContacts.front().normal.y, -1.0f, 1e-3f) << "the ground's side is mirrored";
    // Holding 2 kg against gravity for one 20 ms step.
    EXPECT_NEAR(ballLog->lastImpulse.y, 2.0f * 9.81f * 0.02f, 0.02f);
    EXPECT_NEAR(groundLog->lastImpulse.y, -ballLog->lastImpulse.y, 1e-5f);

    // Throws the ball up at 10 m/s whatever its mass. After ten steps, 0.2 s, it is still rising,
    // so the contact has ended once and no second enter can have come yet.
    ball->AddForce({0, 10, 0}, ForceMode::VelocityChange);
    Steps(10);
    EXPECT_EQ(ballLog->Count("CollisionExit"), 1);
    EXPECT_EQ(groundLog->Count("CollisionExit"), 1);
    EXPECT_EQ(ballLog->Count("CollisionEnter"), 1);
}

// Components that handle only some contact hooks get exactly those, every time, beside
// components that handle none (the physics layer stops calling hooks a component lacks).
class OnlyStay : public Behaviour {
public:
    int stays = 0;
    void OnCollisionStay(const Collision&) override { ++stays; }
};
class OnlyEnterAndExit : public Behaviour {
public:
    int enters = 0, exits = 0;
    void OnCollisionEnter(const Collision&) override { ++enters; }
    void OnCollisionExit(const Collision&) override { ++exits; }
};
// Handles no contact hook at all, so an object with only this on it gives the physics layer
// nothing to call.
class Silent : public Behaviour {};

TEST_F(Collisions, EachComponentHearsTheHooksItHandles) {
    StaticBox("Ground", {0, -0.5f, 0}, {10, 1, 10});
    Rigidbody* ball = DynamicSphere("Ball", {0, 0.6f, 0}, 0.5f, 2.0f);
    ball->gameObject().AddComponent<Silent>();
    auto* stay = ball->gameObject().AddComponent<OnlyStay>();
    auto* enterExit = ball->gameObject().AddComponent<OnlyEnterAndExit>();
    auto* log = ball->gameObject().AddComponent<ContactLog>();
    // A second silent component after the listeners, with the first one before them: neither place
    // in the list may keep the others from being called.
    ball->gameObject().AddComponent<Silent>();
    Steps(StepsFor(1));
    EXPECT_EQ(enterExit->enters, 1);
    // The log handles all the hooks and serves as the reference: a component with a single hook
    // must hear it as often as one that handles everything.
    EXPECT_EQ(stay->stays, log->Count("CollisionStay"));
    EXPECT_GT(stay->stays, 30);
    ball->AddForce({0, 10, 0}, ForceMode::VelocityChange);
    Steps(10);
    EXPECT_EQ(enterExit->exits, 1);
    EXPECT_EQ(enterExit->enters, 1);
    // A throw at 10 m/s comes down after 2 * 10 / 9.81, about 2.04 s. The ten steps above plus
    // these 2 s make 2.2 s, just enough for the second landing.
    Steps(StepsFor(2));  // lands again
    EXPECT_EQ(enterExit->enters, 2);
    EXPECT_EQ(stay->stays, log->Count("CollisionStay"));
}

TEST_F(Collisions, CompoundPartsAreSeparatePairsAndTheBodyHearsThemAll) {
    StaticBox("Ground", {0, -0.5f, 0}, {20, 1, 20});
    GameObject* cart = Make("Cart", {0, 0.5f, 0});
    // Only the cart listens. The colliders sit on its children, so whatever arrives here has been
    // passed up from the parts to the body's object.
    auto* cartLog = cart->AddComponent<ContactLog>();
    for (float x : {-1.0f, 1.0f}) {
        GameObject* wheel = GameObject::Create("Wheel", &cart->transform());
        wheel->transform().SetLocalPosition({x, 0, 0});
        wheel->AddComponent<SphereCollider>(0.5f);
    }
    // The body comes after the wheels, so it has to gather colliders that already exist below it
    // into one compound.
    cart->AddComponent<Rigidbody>();
    Steps(StepsFor(0.5f));
    EXPECT_EQ(cartLog->Count("CollisionEnter"), 2) << "one per wheel";
    ASSERT_FALSE(cartLog->lastContacts.empty());
    // The part that touched is still named, although the report goes to the cart. A handler can
    // tell from it which wheel is meant.
    EXPECT_EQ(cartLog->lastContacts.front().thisCollider->gameObject().name(), "Wheel");
    EXPECT_NEAR(cart->transform().position().y, 0.5f, 0.03f);
    // The wheels' own objects handle nothing, and the body hears every step of the resting
    // contact all the same, not only the first.
    const int stays = cartLog->Count("CollisionStay");
    Steps(10);
    EXPECT_EQ(cartLog->Count("CollisionStay") - stays, 2 * 10) << "both wheels, every step";
}

// Whether an object takes a hook is remembered between steps; a handler that arrives while the
// contact lasts must be heard from the next step on, wherever it lands.
enum class HandlerOn { Wheel, Cart, Ground };
// The target is one of three places a report can go to: the collider that touches, the body it
// belongs to, or the static object on the other side.
struct LateHandlerCase {
    const char* name;
    HandlerOn on;
};
void PrintTo(const LateHandlerCase& c, std::ostream* os) { *os << c.name; }
class LateHandler : public PhysicsFixture, public ::testing::WithParamInterface<LateHandlerCase> {};

TEST_P(LateHandler, AddedDuringAContactHearsEveryStepAfter) {
    GameObject* ground = StaticBox("Ground", {0, -0.5f, 0}, {20, 1, 20});
    ground->AddComponent<Silent>();
    GameObject* cart = Make("Cart", {0, 0.5f, 0});
    cart->AddComponent<Silent>();
    GameObject* wheel = GameObject::Create("Wheel", &cart->transform());
    wheel->AddComponent<SphereCollider>(0.5f);
    wheel->AddComponent<Silent>();
    cart->AddComponent<Rigidbody>();
    // Long enough for every object here to have been asked, and answered no, many times.
    Steps(StepsFor(0.5f));
    GameObject* target = GetParam().on == HandlerOn::Wheel ? wheel : GetParam().on == HandlerOn::Cart ? cart : ground;
    auto* stay = target->AddComponent<OnlyStay>();
    Steps(10);
    // Ten steps must give ten stays. A remembered "takes no stay" that survived the AddComponent
    // would leave 0, and one refreshed a step late would leave 9.
    EXPECT_EQ(stay->stays, 10);
}

INSTANTIATE_TEST_SUITE_P(Table, LateHandler,
                         ::testing::Values(LateHandlerCase{"OnTheColliderItself", HandlerOn::Wheel},
                                           LateHandlerCase{"OnTheBodyItRidesOn", HandlerOn::Cart},
                                           LateHandlerCase{"OnTheStaticSide", HandlerOn::Ground}),
                         [](const auto& info) { return std::string(info.param.name); });

// The surfaces are 2 m apart and A moves at 4 m/s, so they meet after 0.5 s, halfway through the
// run. Both spheres are made alike, so sharing A's speed leaves each with 2 m/s.
TEST_F(Collisions, TwoBodiesBothHearTheHit) {
    Physics::SetGravity(Vector3(0));
    Rigidbody* a = DynamicSphere("A", {0, 0, 0}, 0.5f);
    Rigidbody* b = DynamicSphere("B", {3, 0, 0}, 0.5f);
    auto* la = a->gameObject().AddComponent<ContactLog>();
    auto* lb = b->gameObject().AddComponent<ContactLog>();
    a->SetVelocity({4, 0, 0});
    Steps(StepsFor(1));
    EXPECT_EQ(la->Count("CollisionEnter"), 1);
    EXPECT_EQ(lb->Count("CollisionEnter"), 1);
    EXPECT_EQ(la->First("CollisionEnter")->other, "B");
    // No bounce: the two move on together, with the momentum A brought.
    EXPECT_NEAR(a->velocity().x + b->velocity().x, 4.0f, 1e-3f);
    EXPECT_NEAR(b->velocity().x, 2.0f, 0.05f);
}

// ---- passing through

using Ignoring = PhysicsFixture;

TEST_F(Ignoring, IgnoredPairPassesThroughAndOthersStillCollide) {
    GameObject* floor = StaticBox("Floor", {0, -0.5f, 0}, {10, 1, 10});
    Rigidbody* ghost = DynamicSphere("Ghost", {-2, 1, 0}, 0.5f);
    Rigidbody* solid = DynamicSphere("Solid", {2, 1, 0}, 0.5f);
    auto* ghostLog = ghost->gameObject().AddComponent<ContactLog>();
    Physics::IgnoreCollision(*ghost->GetComponent<SphereCollider>(), *floor->GetComponent<BoxCollider>());
    // Asked with the two colliders swapped, since an ignored pair has no order.
    EXPECT_TRUE(Physics::GetIgnoreCollision(*floor->GetComponent<BoxCollider>(), *ghost->GetComponent<SphereCollider>()));
    Steps(StepsFor(1.5f));
    // Falling freely for 1.5 s takes the ghost about 11 m down, far past the floor. The solid ball
    // beside it shows that the floor still works for everyone else.
    EXPECT_LT(ghost->transform().position().y, -3.0f);
    EXPECT_NEAR(solid->transform().position().y, 0.5f, 0.03f);
    EXPECT_TRUE(ghostLog->entries.empty());
}

TEST_F(Ignoring, IgnoringARestingPairDropsItAtOnce) {
    GameObject* floor = StaticBox("Floor", {0, -0.5f, 0}, {10, 1, 10});
    Rigidbody* ball = DynamicSphere("Ball", {0, 0.5f, 0}, 0.5f);
    auto* log = ball->gameObject().AddComponent<ContactLog>();
    Steps(StepsFor(0.5f));
    ASSERT_NEAR(ball->transform().position().y, 0.5f, 0.03f);
    Physics::IgnoreCollision(*ball->GetComponent<SphereCollider>(), *floor->GetComponent<BoxCollider>());
    // The pair is ignored while it carries the ball, so the existing contact has to go as well. In
    // 0.5 s the ball falls about 1.2 m, from 0.5 to roughly -0.7.
    Steps(StepsFor(0.5f));
    EXPECT_LT(ball->transform().position().y, -0.5f);
    EXPECT_EQ(log->Count("CollisionExit"), 1);

    // Passing false lifts the rule again; the query must then report the pair as colliding.
    Physics::IgnoreCollision(*ball->GetComponent<SphereCollider>(), *floor->GetComponent<BoxCollider>(), false);
    EXPECT_FALSE(Physics::GetIgnoreCollision(*ball->GetComponent<SphereCollider>(), *floor->GetComponent<BoxCollider>()));
}

TEST_F(Ignoring, IgnoringOneTyreLeavesTheOthersTouching) {
    StaticBox("Ground", {0, -0.5f, 0}, {20, 1, 20});
    // The plank's top is at 0.5, where the left wheel's underside starts. It spans x from -1.5 to
    // -0.5, so the right wheel at x = 1 never comes near it.
    GameObject* plank = StaticBox("Plank", {-1, 0.25f, 0}, {1, 0.5f, 1});
    GameObject* cart = Make("Cart", {0, 1.0f, 0});
    std::vector<SphereCollider*> wheels;
    for (float x : {-1.0f, 1.0f}) {
        GameObject* wheel = GameObject::Create("Wheel", &cart->transform());
        wheel->transform().SetLocalPosition({x, 0, 0});
        wheels.push_back(wheel->AddComponent<SphereCollider>(0.5f));
    }
    cart->AddComponent<Rigidbody>();
    // The rule is for one collider, not for the body. If it covered the cart, nothing here would
    // tell the wheels apart; without it, the left wheel would stay 0.5 m higher and tilt the cart.
    Physics::IgnoreCollision(*wheels[0], *plank->GetComponent<BoxCollider>());
    Steps(StepsFor(1.5f));
    // The left wheel drops through the plank to the ground, so the cart rests level on both.
    EXPECT_NEAR(cart->transform().position().y, 0.5f, 0.03f);
    // An up.y of 0.999 allows a tilt of about 2.6 degrees.
    EXPECT_GT(cart->transform().up().y, 0.999f);
}

TEST_F(Ignoring, LayerMatrixSeparatesLayers) {
    const int ghosts = LayerMask::NameToLayer("Ghost");
    const int floors = LayerMask::NameToLayer("Scenery");
    StaticBox("Floor", {0, -0.5f, 0}, {10, 1, 10}, floors);
    Rigidbody* shot = DynamicSphere("Shot", {0, 1, 0}, 0.25f, 1.0f, ghosts);
    Rigidbody* ball = DynamicSphere("Ball", {3, 1, 0}, 0.25f);
    Physics::IgnoreLayerCollision(ghosts, floors);
    // Set as (ghosts, floors) and asked as (floors, ghosts): the matrix must be symmetric.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(floors, ghosts));
    Steps(StepsFor(1));
    EXPECT_LT(shot->transform().position().y, -2.0f);
    EXPECT_NEAR(ball->transform().position().y, 0.25f, 0.03f);

    Physics::IgnoreLayerCollision(ghosts, floors, false);
    shot->transform().SetPosition({0, 1, 0});
    // Moving the transform does not stop the body. After a second of falling it would go on at
    // nearly 10 m/s, so the speed is cleared to make the second drop start from rest.
    shot->SetVelocity(Vector3(0));
    Steps(StepsFor(1));
    EXPECT_NEAR(shot->transform().position().y, 0.25f, 0.03f);
}

TEST_F(Ignoring, ChangingAnObjectsLayerTakesEffectAtTheNextStep) {
    const int prop = LayerMask::NameToLayer("Scenery");
    const int ghost = LayerMask::NameToLayer("Ghost");
    Physics::IgnoreLayerCollision(prop, ghost);
    StaticBox("Floor", {0, -0.5f, 0}, {10, 1, 10}, prop);
    Rigidbody* ball = DynamicSphere("Ball", {0, 0.5f, 0}, 0.5f);
    Steps(StepsFor(0.5f));
    ASSERT_NEAR(ball->transform().position().y, 0.5f, 0.03f);
    // The layers are separated from the start, but the ball began on another layer and came to
    // rest on the floor. Changing only its layer must therefore end a contact that was made under
    // the old one.
    ball->gameObject().SetLayer(ghost);
    Steps(StepsFor(0.5f));
    EXPECT_LT(ball->transform().position().y, -0.5f);
}

TEST_F(Ignoring, SeparatingTwoLayersDropsABodyAsleepOnTheOther) {
    const int prop = LayerMask::NameToLayer("Scenery");
    const int ghost = LayerMask::NameToLayer("Ghost");
    StaticBox("Floor", {0, -0.5f, 0}, {10, 1, 10}, prop);
    Rigidbody* ball = DynamicSphere("Ball", {0, 0.5f, 0}, 0.5f);
    // Put on its layer while the two still collide, so the ball can settle and fall asleep on the
    // floor first.
    ball->gameObject().SetLayer(ghost);
    Steps(StepsFor(3));
    ASSERT_TRUE(ball->IsSleeping());
    // Nothing about the ball itself changes here, and a sleeping body would hang in the air over a
    // floor it no longer touches. Changing the matrix has to wake it.
    Physics::IgnoreLayerCollision(prop, ghost);
    Steps(StepsFor(0.5f));
    EXPECT_LT(ball->transform().position().y, -0.5f);
}

// ---- handlers that tear things down

enum class Act { DeactivateSelf, DeactivateOther, DestroySelf, DestroyOther, DestroyOtherNow, DisableOtherCollider };

struct HandlerCase {
    const char* name;
    // Chooses between a trigger pad, which the balls fall through, and a solid one, which they
    // rest on. It also decides which pair of hook names the test counts.
    bool trigger;
    Act act;
};
void PrintTo(const HandlerCase& c, std::ostream* os) { *os << c.name; }
class HandlerTeardown : public PhysicsFixture, public ::testing::WithParamInterface<HandlerCase> {};

TEST_P(HandlerTeardown, IsSafeAndEndsThePairOnce) {
    const HandlerCase& c = GetParam();
    GameObject* pad = StaticBox("Pad", {0, -0.5f, 0}, {10, 1, 10});
    pad->GetComponent<BoxCollider>()->SetIsTrigger(c.trigger);
    // Held as Ref and not as a plain pointer, because a handler may destroy the object; the checks
    // below test it before use.
    Ref<ContactLog> padLog = pad->AddComponent<ContactLog>();
    // Several bodies land on the pad in the same step; the first handler call acts.
    std::vector<Ref<Rigidbody>> balls;
    std::vector<Ref<ContactLog>> logs;
    for (int i = 0; i < 3; ++i) {
        // The balls are 2 m apart and start 5 cm inside the pad's top, so all three pairs begin
        // together and the handler acts with others still to be reported.
        balls.emplace_back(DynamicSphere("Ball" + std::to_string(i), {static_cast<float>(i) * 2 - 2, 0.45f, 0}, 0.5f));
        logs.emplace_back(balls.back()->gameObject().AddComponent<ContactLog>());
    }
    bool acted = false;
    padLog->onEvent = [&](const std::string& what, Collider& other) {
        // Only the first enter acts. Searching for "Enter" matches both the trigger and the
        // collision hook, and the flag is set before acting because the act may itself bring
        // further events into this handler.
        if (acted || what.find("Enter") == std::string::npos) return;
        acted = true;
        GameObject& o = other.gameObject();
        switch (c.act) {
            case Act::DeactivateSelf: pad->SetActive(false); break;
            case Act::DeactivateOther: o.SetActive(false); break;
            case Act::DestroySelf: Destroy(pad); break;
            case Act::DestroyOther: Destroy(&o); break;
            // Destroys the other object at once, while the physics layer is still in the middle of
            // delivering this contact's hooks.
            case Act::DestroyOtherNow: world->DestroyImmediate(o); break;
            case Act::DisableOtherCollider: other.SetEnabled(false); break;
        }
    };
    Steps(StepsFor(1));
    ASSERT_TRUE(acted);
    // Every side that heard an enter hears exactly one exit once the pair is over (or nothing
    // more when its own object went away).
    const std::string enter = c.trigger ? "TriggerEnter" : "CollisionEnter";
    const std::string exit = c.trigger ? "TriggerExit" : "CollisionExit";
    for (std::size_t i = 0; i < logs.size(); ++i) {
        // Balls that were destroyed or switched off are left out. The order matters: each Ref is
        // tested before anything is read through it.
        if (!balls[i] || !logs[i] || !balls[i]->gameObject().activeInHierarchy()) continue;
        EXPECT_LE(logs[i]->Count(enter), 1) << i;
        // An upper bound only, since a ball resting on a pad that is still there has an enter and
        // no exit yet.
        EXPECT_LE(logs[i]->Count(exit), logs[i]->Count(enter)) << i;
    }
    Steps(StepsFor(1));  // the world goes on stepping
    // The pad's log is gone in the cases that destroy the pad, so it is read only if it still
    // exists.
    if (padLog) {
        EXPECT_LE(padLog->Count(exit), padLog->Count(enter));
    }
}

// Each of the six acts is run once as a trigger and once as a collision.
INSTANTIATE_TEST_SUITE_P(
    Table, HandlerTeardown,
    ::testing::Values(HandlerCase{"Trigger_DeactivateSelf", true, Act::DeactivateSelf},
                      HandlerCase{"Trigger_DeactivateOther", true, Act::DeactivateOther},
                      HandlerCase{"Trigger_DestroySelf", true, Act::DestroySelf},
                      HandlerCase{"Trigger_DestroyOther", true, Act::DestroyOther},
                      HandlerCase{"Trigger_DestroyOtherNow", true, Act::DestroyOtherNow},
                      HandlerCase{"Trigger_DisableOtherCollider", true, Act::DisableOtherCollider},
                      HandlerCase{"Collision_DeactivateSelf", false, Act::DeactivateSelf},
                      HandlerCase{"Collision_DeactivateOther", false, Act::DeactivateOther},
                      HandlerCase{"Collision_DestroySelf", false, Act::DestroySelf},
                      HandlerCase{"Collision_DestroyOther", false, Act::DestroyOther},
                      HandlerCase{"Collision_DestroyOtherNow", false, Act::DestroyOtherNow},
                      HandlerCase{"Collision_DisableOtherCollider", false, Act::DisableOtherCollider}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HandlerTeardown, DeactivatedVisitorGivesOneExitToTheStayingSide) {
    GameObject* pad = StaticBox("Pad", {0, 0, 0}, {10, 1, 10});
    pad->GetComponent<BoxCollider>()->SetIsTrigger(true);
    auto* padLog = pad->AddComponent<ContactLog>();
    Rigidbody* ball = DynamicSphere("Ball", {0, 0, 0}, 0.5f);
    ball->SetUseGravity(false);
    padLog->onEvent = [&](const std::string& what, Collider&) {
        // The visitor leaves inside the very enter that announces it. The pad must still get the
        // matching exit, but no stay in this step or the later ones, as the pair is already over.
        if (what == "TriggerEnter") ball->gameObject().SetActive(false);
    };
    Steps(3);
    EXPECT_EQ(padLog->Count("TriggerEnter"), 1);
    EXPECT_EQ(padLog->Count("TriggerExit"), 1);
    EXPECT_EQ(padLog->Count("TriggerStay"), 0);
}

}  // namespace
