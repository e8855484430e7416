// The gun's cadence (fire rate, bursts, burst cooldown, the first shot after enabling, a burst
// finishing after the trigger is released, ammunition per burst), its spread, the hit-scan ray
// and the physics gun's launched bullets.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/Time.h"
#include "platform/math/Mathf.h"
#include "platform/math/Random.h"
#include "support/WorldFixture.h"
#include "weapons/GunBase.h"

using namespace OrvaneRumblow;

namespace {

// Drives guns frame by frame and records what their events report: when shots leave, in which
// directions, what a ray strikes and which bullet was launched. The cadence tests pull the trigger
// by hand, while the spread and ray tests let auto-fire do it after a short cooldown. Fields are
// set during the build or before the trigger is pulled, and listeners are attached before time
// runs, or the first shot would be missed. One frame at 60 per second is the tolerance, because a
// shot can only leave on a frame.
constexpr float kFrame = 1.0f / 60.0f;

class GunFixture : public testing_support::WorldFixture {};

struct CadenceCase {
    const char* name;
    float fireRate;       ///< shots per minute, through SetFireRate; 0 leaves the template's 60
    int shotsPerBurst;
    float burstCooldown;  ///< s
    bool releaseAfterFirstShot;
    bool consumeAmmo;
    int ammo;
    float runFor;  ///< s after enabling
    std::vector<float> expectedShotTimes;  ///< s after enabling, each within one frame
};
void PrintTo(const CadenceCase& c, std::ostream* os) { *os << c.name; }

class GunCadence : public testing_support::WorldFixture, public ::testing::WithParamInterface<CadenceCase> {};

// Listens to the event raised before a shot, notes the time of each one and compares the list with
// the expected times. The loop runs for the whole period, so surplus shots fail the test as much
// as missing ones.
TEST_P(GunCadence, FiresAtTheExpectedTimes) {
    const CadenceCase& c = GetParam();
    world->BeginBuild();
    auto* obj = engine::GameObject::Create("Gun");
    auto* gun = obj->AddComponent<GunBase>();
    gun->_consumeAmmoByBurst = c.consumeAmmo;
    gun->_ammoCount = c.ammo;
    world->EndBuild();
    // Zero means that the case leaves the rate alone, so the case for a gun that never fires
    // passes -1 to get a non-positive rate through to SetFireRate.
    if (c.fireRate != 0) gun->SetFireRate(c.fireRate);
    gun->shotsPerBurst = c.shotsPerBurst;
    gun->burstCooldown = c.burstCooldown;

    // Times are taken relative to this moment, so frames that ran during set-up do not shift the
    // results.
    const float enabledAt = engine::Time::timeSinceLevelLoad();
    std::vector<float> shots;
    gun->BeforeGunShot.Add([&] { shots.push_back(engine::Time::timeSinceLevelLoad() - enabledAt); });
    gun->TriggerPull();
    bool released = false;
    while (engine::Time::timeSinceLevelLoad() - enabledAt < c.runFor) {
        Frames(1);
        // The release comes right after the frame of the first shot, about four frames before the
        // second is due. The remaining shots then have to come from the burst itself and not from
        // a held trigger.
        if (c.releaseAfterFirstShot && !released && !shots.empty()) {
            gun->TriggerRelease();
            released = true;
        }
    }
    // Stops here on a wrong count, because the loop below indexes both lists with the same number.
    ASSERT_EQ(shots.size(), c.expectedShotTimes.size());
    for (std::size_t i = 0; i < shots.size(); ++i)
        EXPECT_NEAR(shots[i], c.expectedShotTimes[i], kFrame + 1e-4f) << "shot " << i;
}

// Times: a burst of 800 shots per minute spaces shots 0.075 s apart (each lands on the next
// frame, 5 frames = 0.083 s); the next burst waits the cooldown from the burst's last shot. A
// shot also waits the shot cooldown, so a slow gun's first shot comes after the longer of the two.
INSTANTIATE_TEST_SUITE_P(
    Table, GunCadence,
    ::testing::Values(
        CadenceCase{"OneShotBurstsEveryCooldown", 800, 1, 1.5f, false, false, 0, 4.6f, {1.5f, 3.0f, 4.5f}},
        CadenceCase{"ThreeShotBurstsThenTheCooldown", 800, 3, 1.5f, false, false, 0, 3.4f,
                    {1.5f, 1.583f, 1.667f, 3.167f, 3.25f, 3.333f}},
        CadenceCase{"AReleasedTriggerStillFinishesTheBurst", 800, 3, 1.5f, true, false, 0, 4.0f,
                    {1.5f, 1.583f, 1.667f}},
        CadenceCase{"TheFirstShotWaitsACooldownAfterEnabling", 800, 1, 0.5f, false, false, 0, 0.45f, {}},
        CadenceCase{"ZeroFireRateNeverFires", -1, 1, 0.5f, false, false, 0, 3.0f, {}},
        CadenceCase{"TemplateFireRateSpacesShotsOneSecond", 0, 3, 0.5f, false, false, 0, 3.1f, {1.0f, 2.0f, 3.0f}},
        CadenceCase{"AmmoIsSpentPerBurst", 800, 2, 0.5f, false, true, 2, 3.0f, {0.5f, 0.583f, 1.083f, 1.167f}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GunFixture, AutoFireOffReleasesTheTrigger) {
    auto* gun = engine::GameObject::Create("Gun")->AddComponent<GunBase>();
    gun->AutoFire(true);
    Frames(1);
    EXPECT_TRUE(gun->IsShooting());
    gun->AutoFire(false);
    // No frame runs between the call and the check: switching auto-fire off has to let go of the
    // trigger at once.
    EXPECT_FALSE(gun->IsShooting());
    EXPECT_FALSE(gun->IsAutoFiring());
}

TEST_F(GunFixture, ASetFireRateGivesTheShotCooldown) {
    auto* gun = engine::GameObject::Create("Gun")->AddComponent<GunHitScan>();
    EXPECT_FLOAT_EQ(gun->CooldownBetweenShots(), 0.075f);  // the hit-scan gun ignores the template rate
    gun->SetFireRate(400);
    // 60 s / 400 shots = 0.15 s.
    EXPECT_FLOAT_EQ(gun->CooldownBetweenShots(), 0.15f);
    gun->SetFireRate(0);
    // A rate of zero is not turned into a cooldown, which would be a division by zero. The last
    // value stays, and the gun refuses the trigger instead.
    EXPECT_FLOAT_EQ(gun->CooldownBetweenShots(), 0.15f);
    gun->TriggerPull();
    EXPECT_FALSE(gun->IsShooting());
}

struct SpreadCase {
    const char* name;
    int bulletsPerShot;
    float maxDeviation;
    bool invert;
    bool twoD;
};
void PrintTo(const SpreadCase& c, std::ostream* os) { *os << c.name; }
class GunSpread : public testing_support::WorldFixture, public ::testing::WithParamInterface<SpreadCase> {};

// Collects the direction of each bullet over half a second of auto-fire and checks length, angle
// and count. The seed fixes the random offsets, so a case gives the same result each time.
TEST_P(GunSpread, DirectionsStayWithinTheDeviation) {
    const SpreadCase& c = GetParam();
    engine::Random::InitState(11);
    world->BeginBuild();
    auto* obj = engine::GameObject::Create("Gun");
    obj->transform().SetEulerAngles({0, 90, 0});  // forward is +x, right is −z
    auto* gun = obj->AddComponent<GunHitScan>();
    gun->bulletsPerShot = c.bulletsPerShot;
    gun->_maxDeviation = c.maxDeviation;
    gun->_invertGun = c.invert;
    gun->_2D = c.twoD;
    gun->_autoFire = true;
    gun->burstCooldown = 0.1f;
    world->EndBuild();
    std::vector<engine::Vector3> dirs;
    gun->GunShot.Add([&](engine::Transform*, engine::Transform*, engine::Vector3 d, BulletBase* b) {
        // A hit-scan gun has no bullet object, so listeners of this event must accept a null
        // bullet.
        EXPECT_EQ(b, nullptr);
        dirs.push_back(d);
    });
    int shots = 0;
    gun->BeforeGunShot.Add([&] { ++shots; });
    Seconds(0.5f);
    ASSERT_GT(shots, 0);
    // BeforeGunShot is raised once per shot and GunShot once per bullet. With five bullets per
    // shot, three shots would give fifteen directions.
    ASSERT_EQ(dirs.size(), static_cast<std::size_t>(shots * c.bulletsPerShot));
    // In flat mode the barrel is the object's right axis, not its forward axis; inversion then
    // flips whichever axis was chosen.
    engine::Vector3 aim = c.twoD ? obj->transform().right() : obj->transform().forward();
    if (c.invert) aim = -aim;
    // The largest angle a per-axis offset of d can add to a unit vector.
    const float limit = std::atan(c.maxDeviation * std::sqrt(3.0f)) * engine::Mathf::Rad2Deg + 1e-3f;
    bool anyOff = false;
    for (const auto& d : dirs) {
        EXPECT_NEAR(engine::Vec3::Magnitude(d), 1.0f, 1e-4f);
        const float angle = engine::Vec3::Angle(aim, d);
        // For a deviation of 0.1 the bound is atan(0.1732), about 9.8 degrees. The small addition
        // absorbs float error in the angle.
        EXPECT_LE(angle, limit + 0.05f);
        if (angle > 0.01f) anyOff = true;
        if (c.twoD) {
            EXPECT_NEAR(d.y, 0.0f, 1e-5f);
        }
    }
    // Works both ways: a gun with a deviation must stray at least once, and one without must not
    // stray beyond float noise.
    EXPECT_EQ(anyOff, c.maxDeviation > 0);
}

INSTANTIATE_TEST_SUITE_P(Table, GunSpread,
                         ::testing::Values(SpreadCase{"NoDeviationFiresStraight", 3, 0, false, false},
                                           SpreadCase{"DeviationSpreadsEveryBullet", 5, 0.1f, false, false},
                                           SpreadCase{"AnInvertedGunFiresBackwards", 1, 0, true, false},
                                           SpreadCase{"FlatModeAimsRightWithoutVerticalSpread", 4, 0.2f, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

class HitScanFixture : public testing_support::WorldFixture {
protected:
    // A one-metre cube centred on the given point, so its near face is half a metre closer than
    // its position.
    engine::GameObject* Box(const engine::Vector3& at, const char* layer) {
        auto* b = engine::GameObject::Create("Box");
        b->SetLayer(engine::LayerMask::NameToLayer(layer));
        b->transform().SetPosition(at);
        b->AddComponent<engine::BoxCollider>(engine::Vector3(1, 1, 1));
        return b;
    }
    // The gun stands at the origin unrotated and so shoots along +z. It is built after the boxes,
    // and auto-fire with a 0.1 s cooldown gives the first ray soon after the build.
    GunHitScan* Gun(std::vector<std::string> layers, float range) {
        world->BeginBuild();
        auto* gun = engine::GameObject::Create("Gun")->AddComponent<GunHitScan>();
        gun->_layersToHit = std::move(layers);
        gun->range = range;
        gun->_autoFire = true;
        gun->burstCooldown = 0.1f;
        world->EndBuild();
        return gun;
    }
};

TEST_F(HitScanFixture, TheRayReportsWhatItHitsOnItsLayersWithinRange) {
    auto* car = Box({0, 0, 10}, "VehicleBody");
    Frames(1);
    auto* gun = Gun({"VehicleBody"}, 20);
    std::vector<engine::GameObject*> hits;
    gun->GunHitSomething.Add([&](const engine::RaycastHit& h, engine::Vector3) { hits.push_back(&h.collider->gameObject()); });
    Seconds(0.2f);
    // Guards the call to front, which is undefined on an empty list.
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits.front(), car);
}

// Each box tests one limit alone: the near one is in range but on the wrong layer, the far one is
// on the right layer but 30 m away with a range of 20.
TEST_F(HitScanFixture, OtherLayersAndFarTargetsAreMissed) {
    Box({0, 0, 5}, "Prop");
    Box({0, 0, 30}, "VehicleBody");
    Frames(1);
    auto* gun = Gun({"VehicleBody"}, 20);
    int hits = 0, shots = 0;
    gun->GunHitSomething.Add([&](const engine::RaycastHit&, engine::Vector3) { ++hits; });
    gun->GunShot.Add([&](engine::Transform*, engine::Transform*, engine::Vector3, BulletBase*) { ++shots; });
    Seconds(0.3f);
    // Without this check a gun that never fired would pass, since it would also report no hits.
    EXPECT_GT(shots, 0);
    EXPECT_EQ(hits, 0);
}

TEST_F(GunFixture, APhysicsGunLaunchesItsBulletsFromTheDelegate) {
    world->BeginBuild();
    auto* gun = engine::GameObject::Create("Gun")->AddComponent<GunPhysics>();
    gun->_autoFire = true;
    gun->burstCooldown = 0.1f;
    world->EndBuild();
    // A single bullet made in advance serves the delegate, so the test can compare the reported
    // bullet with a known object.
    engine::Ref<engine::GameObject> bullet = engine::GameObject::Create("Ball");
    bullet->AddComponent<engine::SphereCollider>(0.2f);
    auto* body = bullet->AddComponent<engine::Rigidbody>();
    body->SetUseGravity(false);
    // The bullet carries its own launch force; the gun takes the object from the delegate and
    // sends it off with that.
    bullet->AddComponent<BulletBase>()->launchForce = 10;
    int requests = 0;
    gun->SetBulletRequestDelegate([&]() -> engine::GameObject* {
        ++requests;
        return bullet.Get();
    });
    BulletBase* reported = nullptr;
    gun->GunShot.Add([&](engine::Transform*, engine::Transform*, engine::Vector3, BulletBase* b) { reported = b; });
    // Long enough for the first shot at 0.1 s and too short for the next one at about 0.2 s, hence
    // exactly one request.
    Seconds(0.12f);
    gun->AutoFire(false);
    ASSERT_EQ(requests, 1);
    EXPECT_EQ(reported, bullet->GetComponent<BulletBase>());
    // The push becomes velocity only when the physics steps, so two frames pass before the speed
    // is read.
    Frames(2);
    EXPECT_GT(body->velocity().z, 1.0f);  // pushed along the gun's forward
}

}  // namespace
