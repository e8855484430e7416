// Every template the global pool makes copies of, taken from its pool, used, given back and
// taken again: the second time it behaves as a new one. Each row says what that means for its
// template. Cars and helicopters are spawned by the wave spawner onto a straight road beside a
// stand-in for the player; the race around them is a small stub.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "RaceTestSupport.h"
#include "content/race/RaceTemplates.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Physics.h"
#include "platform/render/Effects.h"
#include "platform/render/Rendering.h"
#include "records/IVehicleRace.h"
#include "run/WaveSpawner.h"
#include "session/GlobalObjectPool.h"
#include "session/ReturnToPoolAfter.h"
#include "ui/DamageText.h"
#include "ui/HealthBar.h"
#include "ui/VehicleHealthBar.h"
#include "vehicles/AIController.h"
#include "vehicles/CarController.h"
#include "vehicles/CopterController.h"
#include "weapons/Effects.h"
#include "weapons/EnemyWeapons.h"

namespace {

using namespace OrvaneRumblow;
using engine::GameObject;
using engine::Vector3;
using EnemyType = EnemySpawnConfig::EnemyType;
using Lane = EnemySpawnConfig::Lane;

constexpr int c_waypoints = 40;           ///< 10 m apart along +z
constexpr float c_voidX = 300;            ///< far off the side of the road: no ground below
constexpr float c_laneLeftOfMiddle = -2;  ///< m: where Lane2 runs

/// The player as the enemies see it: where it is and how far along the track it counts.
class StandInPlayer : public VehicleController {
public:
    void SetScore(float score) { _waypointScore = score; }
};

/// What the vehicles ask of the race.
class StubRace : public engine::Behaviour, public IVehicleRace {
public:
    [[nodiscard]] VehicleController* GetHumanVehicle() const override { return player.Get(); }
    [[nodiscard]] engine::Transform* HealthBarCanvas() const override { return nullptr; }
    void VehicleDestroyed(VehicleController& /*vehicle*/) override {}

    engine::Ref<VehicleController> player;
};

class PoolReuse;

struct ReuseCase {
    const char* name;
    PoolID pool;
    /// What "behaves as new" means for this template, checked on its second life.
    const char* asNew;
    void (*check)(PoolReuse&, const ReuseCase&);
};
void PrintTo(const ReuseCase& c, std::ostream* os) {
    *os << c.name << ": " << c.asNew;
}

class PoolReuse : public race_testing::RaceFixture, public testing::WithParamInterface<ReuseCase> {
public:
    void SetUp() override {
        RaceFixture::SetUp();
        world->BeginBuild();
        race = GameObject::Create("Race")->AddComponent<StubRace>();
        auto* ground = GameObject::Create("Road");
        ground->SetLayer(engine::LayerMask::NameToLayer("Track"));
        // Thick: rays straight down miss a thin slab this long at places.
        ground->transform().SetPosition({0, -5, 190});
        ground->AddComponent<engine::BoxCollider>(Vector3(40, 10, 500));
        auto* cam = GameObject::Create("Camera");
        cam->transform().SetPosition({0, 12, -40});
        cam->AddComponent<engine::Camera>();
        player = GameObject::Create("Player")->AddComponent<StandInPlayer>();
        race->player = player;
        world->EndBuild();
        // The pools wake after the race exists, as the race scene's do.
        auto* obj = GameObject::Create("GlobalObjectPool");
        obj->SetActive(false);
        pools = obj->AddComponent<GlobalObjectPool>();
        pools->_poolInfos = Content::RacePoolInfos();
        obj->SetActive(true);
        std::vector<Track::Waypoint> road;
        for (int i = 0; i < c_waypoints; ++i)
            road.emplace_back(i, Vector3(0, 0, 10.0f * static_cast<float>(i)), Vector3(1, 0, 0),
                              Vector3(0, 0, 1));
        waypoints = Track::MakeWaypointList(std::move(road));
        Frames(1);
    }

    /// Spawns one enemy of `type` in `lane` at waypoint `marker`, as the waves do.
    VehicleController* Spawn(EnemyType type, int marker, Lane lane) {
        const std::size_t before = spawned.size();
        WaveSpawner(spawned).AddMoreCars(waypoints, marker, lane, type);
        EXPECT_EQ(spawned.size(), before + 1);
        return spawned.size() > before ? spawned.back().Get() : nullptr;
    }

    void Step(int frames) { Frames(frames); }
    /// Runs `seconds` of frames, calling `each` before every frame.
    void Run(float seconds, const std::function<void()>& each = {}) {
        const double end = world->time().unscaledTime + seconds - 1e-6;
        while (world->time().unscaledTime < end) {
            if (each) each();
            Frames(1);
        }
    }

    /// The stand-in player `behind` m behind `target` on the road, counting `score`.
    void PlayerAt(const VehicleController& target, float behind, float score) {
        const Vector3 p = target.transform().position();
        player->transform().SetPosition({p.x, p.y, p.z - behind});
        player->SetScore(score);
    }

    /// Live particles under `obj`, and how many of them are farther than `reach` from `at`.
    static std::pair<int, int> Particles(GameObject& obj, const Vector3& at, float reach) {
        int live = 0, far = 0;
        for (auto* ps : obj.GetComponentsInChildren<engine::ParticleSystem>())
            for (const auto& p : ps->particles()) {
                ++live;
                if (engine::Vec3::Distance(p.position, at) > reach) ++far;
            }
        return {live, far};
    }

    StubRace* race = nullptr;
    StandInPlayer* player = nullptr;
    GlobalObjectPool* pools = nullptr;
    Track::WaypointList waypoints;
    std::vector<engine::Ref<VehicleController>> spawned;
    int shots = 0;  // outlives the guns that count into it
};

EnemyType TypeOf(PoolID pool) {
    switch (pool) {
        case PoolID::EnemyCarBackCannon:
            return EnemyType::Enemy1;
        case PoolID::EnemyCarSpiky:
            return EnemyType::Enemy2;
        case PoolID::EnemyCarPopcorn:
            return EnemyType::Enemy3;
        case PoolID::EnemyCopter:
            return EnemyType::Enemy4;
        default:
            return EnemyType::Enemy5;
    }
}

// ---- enemy cars

void CheckEnemyCar(PoolReuse& f, const ReuseCase& c) {
    const bool cannon = c.pool == PoolID::EnemyCarBackCannon || c.pool == PoolID::EnemyCarPopcorn;
    // First life: near the end of the road, far behind the player (its cannon quiet), until its
    // AI has run out of waypoints; then it leaves the road with a rubber band on and falls.
    auto* car = dynamic_cast<CarController*>(f.Spawn(TypeOf(c.pool), c_waypoints - 6, Lane::Lane3));
    ASSERT_NE(car, nullptr);
    GameObject* obj = &car->gameObject();
    auto* ai = obj->GetComponent<Track::AIController>();
    ASSERT_NE(ai, nullptr);
    f.player->transform().SetPosition({0, 0, 5000});
    f.player->SetScore(1e6f);
    f.Run(6);
    ASSERT_FALSE(ai->drivingEnabled()) << "the first life ran out of waypoints";
    car->carPhysics()->EnableRubberBandBuff(30, 1.15f);
    obj->transform().SetPosition({c_voidX, 2, car->transform().position().z});
    f.Run(3);
    ASSERT_FALSE(obj->activeSelf()) << "the first life ends off the road";

    // Second life, early on the road, just ahead of the player.
    VehicleController* again = f.Spawn(TypeOf(c.pool), 2, Lane::Lane2);
    ASSERT_EQ(again, car) << "the pool hands the same car out again";
    auto* buffs = obj->GetComponent<BuffController>();
    EXPECT_EQ(buffs->ActiveBuff(BuffId::RubberBand), nullptr) << "no buff from the car's last life";

    // Buffs expire on time.
    buffs->AddBuff({BuffId::PowerOff, 0.5f, 1});
    f.PlayerAt(*car, 15, -1e6f);
    f.Run(0.8f, [&] { f.PlayerAt(*car, 15, -1e6f); });
    EXPECT_EQ(buffs->ActiveBuff(BuffId::PowerOff), nullptr) << "a 0.5 s PowerOff is over 0.8 s later";
    car->carPhysics()->EnableRubberBandBuff(2, 1.15f);
    // The AI steers: turned 25° off the road it turns back and holds its lane, counting its
    // waypoints; meanwhile the cannon, close ahead of the player, fires.
    obj->transform().SetRotation(engine::Quat::Euler(0, 25, 0));
    const int from = car->CurrentWaypoint();
    if (cannon)
        obj->GetComponentInChildren<GunPhysics>()->GunShot.Add(
            [&f](engine::Transform*, engine::Transform*, Vector3, BulletBase*) { ++f.shots; });
    f.Run(4, [&] { f.PlayerAt(*car, 15, -1e6f); });
    EXPECT_TRUE(ai->drivingEnabled());
    EXPECT_GE(car->CurrentWaypoint(), from + 3) << "it follows the road's waypoints";
    EXPECT_NEAR(car->transform().position().x, c_laneLeftOfMiddle, 1.0f) << "back on its lane";
    if (cannon) {
        EXPECT_GT(f.shots, 0) << "the cannon fires near and ahead of the player";
    }
    EXPECT_EQ(buffs->ActiveBuff(BuffId::RubberBand), nullptr) << "a 2 s rubber band is over 4 s later";
    ASSERT_TRUE(obj->activeSelf()) << "the time it spent off the road last life does not count again";

    // A stuck car is put back on the road; one off the road is taken out of the race.
    const int resets = car->resetCount();
    auto* body = obj->GetComponent<engine::Rigidbody>();
    body->SetIsKinematic(true);
    f.Run(2.5f);
    body->SetIsKinematic(false);
    EXPECT_GT(car->resetCount(), resets) << "a car that cannot move is reset to its waypoint";
    obj->transform().SetPosition({c_voidX, 2, car->transform().position().z});
    f.Run(3);
    EXPECT_FALSE(obj->activeSelf()) << "a car off the road is destroyed";
}

// ---- helicopters

void CheckCopter(PoolReuse& f, const ReuseCase& c) {
    auto* copter = dynamic_cast<CopterController*>(f.Spawn(TypeOf(c.pool), 2, Lane::Lane3));
    ASSERT_NE(copter, nullptr);
    GameObject* obj = &copter->gameObject();
    auto* buffs = obj->GetComponent<BuffController>();
    f.Run(2);
    buffs->AddBuff({BuffId::FreezeShot, 30, 5});
    copter->GetComponent<CarHealth>()->Kill(false);
    ASSERT_FALSE(obj->activeSelf());

    VehicleController* again = f.Spawn(TypeOf(c.pool), 4, Lane::Lane2);
    ASSERT_EQ(again, copter);
    EXPECT_EQ(buffs->ActiveBuff(BuffId::FreezeShot), nullptr) << "no buff from its last life";
    buffs->AddBuff({BuffId::FreezeShot, 0.5f, 5});
    const int from = copter->CurrentWaypoint();
    f.Run(0.8f);
    EXPECT_EQ(buffs->ActiveBuff(BuffId::FreezeShot), nullptr) << "a 0.5 s buff is over 0.8 s later";
    f.Run(3.5f);
    EXPECT_EQ(engine::FindObjectsOfType<HelicopterMine>().size(), 1u)
        << "its first mine comes a whole interval in";
    EXPECT_GT(copter->CurrentWaypoint(), from) << "it flies on along the waypoints";
}

// ---- projectiles

void CheckCannonBall(PoolReuse& f, const ReuseCase& c) {
    // Fired the way a cannon fires it: placed at the muzzle, initialised, launched.
    auto fire = [&](const Vector3& at) {
        GameObject* obj = f.pools->AcquireObject(c.pool);
        obj->transform().SetPositionAndRotation(at, engine::kIdentityRotation);
        auto* ball = obj->GetComponent<CannonBall>();
        ball->Initialize(at, ball->launchForce, 2);
        obj->GetComponent<engine::Rigidbody>()->AddForce(Vector3(0, 0, ball->launchForce),
                                                         engine::ForceMode::Impulse);
        return obj;
    };
    const Vector3 first{-6, 1, 10}, second{6, 1, 200};
    GameObject* obj = fire(first);
    auto* ball = obj->GetComponent<CannonBall>();
    f.Run(ball->_destructTimer + 0.1f);
    ASSERT_FALSE(obj->activeSelf()) << "it explodes when its time is up";

    // Taken again at once, as a cannon firing a burst does.
    ASSERT_EQ(fire(second), obj);
    f.Step(2);
    auto* trail = obj->GetComponent<engine::TrailRenderer>();
    ASSERT_GT(trail->positionCount(), 0);
    for (int i = 0; i < trail->positionCount(); ++i)
        EXPECT_LT(engine::Vec3::Distance(trail->GetPosition(i), second), 3.0f)
            << "its trail starts at the muzzle";
    EXPECT_GT(obj->transform().position().z, second.z) << "it flies";
    f.Run(ball->_destructTimer - 0.3f);
    EXPECT_TRUE(obj->activeSelf()) << "a whole life again";
    f.Run(0.5f);
    EXPECT_FALSE(obj->activeSelf()) << "and it explodes when that is up";
}

// ---- effects

void CheckEffect(PoolReuse& f, const ReuseCase& c) {
    auto show = [&](const Vector3& at) {
        GameObject* obj = f.pools->AcquireObject(c.pool);
        obj->transform().SetPositionAndRotation(at, engine::kIdentityRotation);
        f.Step(1);
        return obj;
    };
    const Vector3 first{-8, 1, 40}, second{8, 1, 150};
    GameObject* obj = show(first);
    float life = 0;
    if (auto* r = obj->GetComponent<ReturnToPoolAfter>()) life = r->_timer;
    if (auto* d = obj->GetComponent<DeactivateAfter>()) life = d->_seconds;
    ASSERT_GT(life, 0) << "it gives itself back";
    f.Run(life + 0.1f);
    ASSERT_FALSE(obj->activeSelf());

    ASSERT_EQ(show(second), obj);
    const auto [live, far] = PoolReuse::Particles(*obj, second, 2.5f);
    EXPECT_GT(live, 0) << "it bursts again";
    EXPECT_EQ(far, 0) << "where it was put";
    f.Run(life - 0.2f);
    EXPECT_TRUE(obj->activeSelf());
    f.Run(0.3f);
    EXPECT_FALSE(obj->activeSelf()) << "back in its pool after its time";
}

// ---- the floating bar and its numbers

void CheckHealthBar(PoolReuse& f, const ReuseCase& /*c*/) {
    // The first car's bar is given back when the car dies; a car of another kind takes it.
    VehicleController* first = f.Spawn(EnemyType::Enemy5, 6, Lane::Lane1);
    ASSERT_NE(first, nullptr);
    HealthBar* bar = first->GetComponent<VehicleHealthBar>()->healthBar();
    ASSERT_NE(bar, nullptr);
    f.Run(0.5f);
    first->GetComponent<CarHealth>()->DealDamage({.damage = 15, .undodgeable = true});
    first->GetComponent<CarHealth>()->Kill(false);
    f.Run(3);
    ASSERT_FALSE(bar->gameObject().activeSelf()) << "given back after its last number";

    VehicleController* second = f.Spawn(EnemyType::Enemy2, 6, Lane::Lane5);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(second->GetComponent<VehicleHealthBar>()->healthBar(), bar)
        << "the pool hands the same bar out";
    f.Run(0.5f);
    EXPECT_TRUE(bar->_image->enabled());
    EXPECT_TRUE(bar->_bg->enabled());
    EXPECT_FLOAT_EQ(bar->_image->fillAmount, 1);
    const int newCarHealth = static_cast<int>(second->GetComponent<CarHealth>()->GetMaxHealth());
    EXPECT_EQ(bar->remainingHealthString(), std::to_string(newCarHealth)) << "the new car's health";
    EXPECT_EQ(bar->_image->color, bar->_healthBarColor);
    // It follows the new car, which drives on the right: the old one died on the left.
    const float x0 = bar->anchoredPosition().x;
    EXPECT_GT(x0, 0);
    const Vector3 p = second->transform().position();
    second->transform().SetPosition({p.x + 6, p.y, p.z});
    f.Step(2);
    EXPECT_GT(bar->anchoredPosition().x, x0) << "and moves with it";
}

void CheckDamageText(PoolReuse& f, const ReuseCase& /*c*/) {
    VehicleController* car = f.Spawn(EnemyType::Enemy2, 6, Lane::Lane3);
    ASSERT_NE(car, nullptr);
    auto* health = car->GetComponent<CarHealth>();
    auto rise = [&] {
        health->DealDamage({.damage = 3, .undodgeable = true});
        f.Run(0.2f);
        DamageText* text = nullptr;
        for (auto* t : engine::FindObjectsOfType<DamageText>()) text = t;
        return text;
    };
    DamageText* text = rise();
    ASSERT_NE(text, nullptr);
    f.Run(3);
    ASSERT_FALSE(text->gameObject().activeSelf()) << "it gives itself back once it has shrunk away";

    ASSERT_EQ(rise(), text) << "the pool hands the same text out";
    EXPECT_TRUE(text->animating());
    EXPECT_EQ(text->shownText(), "-3");
    EXPECT_GT(text->transform().localScale().x, 0) << "it grows from nothing again";
    f.Run(3);
    EXPECT_FALSE(text->gameObject().activeSelf()) << "and gives itself back again";
}

TEST_P(PoolReuse, ATemplateTakenAgainFromItsPoolBehavesAsANewOne) {
    const ReuseCase& c = GetParam();
    c.check(*this, c);
    for (const std::string& m : log.Messages(engine::LogLevel::Warning))
        EXPECT_EQ(m.find("is active again, but a routine its Start() began ended"), std::string::npos) << m;
}

const ReuseCase kRows[] = {
    ReuseCase{
        "EnemyCarBackCannon", PoolID::EnemyCarBackCannon,
        "buffs expire and none is left over, the AI steers, the cannon fires, stuck and fallen cars are "
        "handled",
        &CheckEnemyCar},
    ReuseCase{"EnemyCarSpiky", PoolID::EnemyCarSpiky,
              "buffs expire and none is left over, the AI steers, stuck and fallen cars are handled",
              &CheckEnemyCar},
    ReuseCase{
        "EnemyCarPopcorn", PoolID::EnemyCarPopcorn,
        "buffs expire and none is left over, the AI steers, the cannon fires, stuck and fallen cars are "
        "handled",
        &CheckEnemyCar},
    ReuseCase{"EnemyCarNull", PoolID::EnemyCarNull,
              "buffs expire and none is left over, the AI steers, stuck and fallen cars are handled",
              &CheckEnemyCar},
    ReuseCase{"EnemyCopter", PoolID::EnemyCopter,
              "buffs expire and none is left over, it flies along the waypoints and drops mines",
              &CheckCopter},
    ReuseCase{"StandardCannonball", PoolID::StandardCannonball,
              "flies from the muzzle with a fresh trail and explodes when its whole life is up",
              &CheckCannonBall},
    ReuseCase{"PopcornCannonball", PoolID::PopcornCannonball,
              "flies from the muzzle with a fresh trail and explodes when its whole life is up",
              &CheckCannonBall},
    ReuseCase{"CannonBallHitEffect", PoolID::CannonBallHitEffect,
              "bursts where it is put and goes back after its time", &CheckEffect},
    ReuseCase{"CarExplosionRegular", PoolID::CarExplosionRegular,
              "bursts where it is put and goes back after its time", &CheckEffect},
    ReuseCase{"CarExplosionSmall", PoolID::CarExplosionSmall,
              "bursts where it is put and goes back after its time", &CheckEffect},
    ReuseCase{"CopterExplosion", PoolID::CopterExplosion,
              "bursts where it is put and goes back after its time", &CheckEffect},
    ReuseCase{"HealthBar", PoolID::HealthBar,
              "shown in full over its new vehicle with that vehicle's health, and follows it",
              &CheckHealthBar},
    ReuseCase{"DamageText", PoolID::DamageText, "rises and shrinks away again, then goes back",
              &CheckDamageText},
};

INSTANTIATE_TEST_SUITE_P(EveryPooledTemplate, PoolReuse, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<ReuseCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(PoolReuseTable, HasARowForEveryGlobalPool) {
    for (const auto& [id, name] : EnumNameTable(PoolID{})) {
        bool found = false;
        for (const ReuseCase& c : kRows) found = found || c.pool == id;
        EXPECT_TRUE(found) << name;
    }
}

}  // namespace
