// Shot effects show where they are put: a pooled hit effect, muzzle flash or cannonball burst is
// handed out active and moved into place afterwards, and its particles must start there, each
// time it is reused. The bullet hit shows a flash and throws its sparks off the struck surface.
// Coins and fuel cans each play their own pickup sound.

#include <gtest/gtest.h>

#include <string>

#include "content/hazards/PropBehaviours.h"
#include "content/weapons/WeaponTemplates.h"
#include "hazards/Collectibles.h"
#include "platform/audio/Audio.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Physics.h"
#include "platform/render/Effects.h"
#include "session/ObjectPool.h"
#include "support/WorldFixture.h"

using namespace OrvaneRumblow;

namespace {

struct EffectCase {
    const char* name;
    const engine::Template& (*make)();
};
void PrintTo(const EffectCase& c, std::ostream* os) { *os << c.name; }
class PooledEffects : public testing_support::WorldFixture, public ::testing::WithParamInterface<EffectCase> {
protected:
    /// Hands the effect out and places it, as the turret and the cannonballs do.
    engine::GameObject* Show(ObjectPool& pool, const engine::Vector3& at) {
        engine::GameObject* obj = pool.AcquireObject();
        EXPECT_NE(obj, nullptr);
        if (obj) obj->transform().SetPositionAndRotation(at, engine::kIdentityRotation);
        Frames(1);
        return obj;
    }
    /// Live particles of the effect, and how many of them lie farther than `reach` from `at`.
    std::pair<int, int> Particles(engine::GameObject& obj, const engine::Vector3& at, float reach) {
        int live = 0, far = 0;
        for (auto* ps : obj.GetComponentsInChildren<engine::ParticleSystem>())
            for (const auto& p : ps->particles()) {
                ++live;
                if (engine::Vec3::Distance(p.position, at) > reach) ++far;
            }
        return {live, far};
    }
};

TEST_P(PooledEffects, StartWhereTheyArePlacedEveryTime) {
    ObjectPool pool;
    pool.InitializePool(GetParam().make(), 1);
    const engine::Vector3 first{10, 2, 30}, second{-40, 5, 90};
    engine::GameObject* obj = Show(pool, first);
    ASSERT_NE(obj, nullptr);
    auto [live, far] = Particles(*obj, first, 1.5f);
    EXPECT_GT(live, 0);
    EXPECT_EQ(far, 0);
    Frames(150);  // long enough for every effect to switch itself off
    ASSERT_FALSE(obj->activeSelf());
    engine::GameObject* again = Show(pool, second);
    ASSERT_EQ(again, obj) << "the pool reuses its one copy";
    std::tie(live, far) = Particles(*again, second, 1.5f);
    EXPECT_GT(live, 0);
    EXPECT_EQ(far, 0);
}

INSTANTIATE_TEST_SUITE_P(Table, PooledEffects,
                         ::testing::Values(EffectCase{"BulletHit", &Content::BulletHitEffectTemplate},
                                           EffectCase{"MuzzleFlash", &Content::MuzzleFlashTemplate},
                                           EffectCase{"CannonBallHit", &Content::CannonBallHitEffectTemplate}),
                         [](const auto& info) { return std::string(info.param.name); });

class BulletHit : public testing_support::WorldFixture {};

TEST_F(BulletHit, FlashesAndThrowsSparksOffTheSurface) {
    ObjectPool pool;
    pool.InitializePool(Content::BulletHitEffectTemplate(), 1);
    const engine::Vector3 normal{1, 0, 0};
    engine::GameObject* obj = pool.AcquireObject();
    ASSERT_NE(obj, nullptr);
    // The turret turns the effect's forward onto the hit normal.
    obj->transform().SetPositionAndRotation({0, 1, 0}, engine::Quat::FromToRotation(engine::Vec3::forward, normal));
    Frames(1);
    float biggest = 0, along = 0;
    int sparks = 0;
    for (auto* ps : obj->GetComponentsInChildren<engine::ParticleSystem>())
        for (const auto& p : ps->particles()) {
            biggest = std::max(biggest, p.size);
            if (ps->gameObject().name() == "Sparks") {
                ++sparks;
                along += glm::dot(p.velocity, normal);
            }
        }
    EXPECT_GE(biggest, 0.8f) << "a flash a player can see at gun range";
    ASSERT_GT(sparks, 0);
    EXPECT_GT(along / static_cast<float>(sparks), 2.0f) << "sparks fly back off the struck surface";
}

struct PickupSoundCase {
    const char* prop;
    const char* clip;  ///< the clip it plays (for a set, the first of them)
    int clips;         ///< how many it picks from at random; 0 for a single sound
};
void PrintTo(const PickupSoundCase& c, std::ostream* os) { *os << c.prop; }
class PickupSounds : public testing_support::WorldFixture, public ::testing::WithParamInterface<PickupSoundCase> {};

TEST_P(PickupSounds, PlayWhenACarCollectsTheItem) {
    const PickupSoundCase& c = GetParam();
    // The behaviour the track props of that name get, on a plain pickup body.
    world->BeginBuild();
    engine::GameObject* prop = engine::GameObject::Create(c.prop);
    prop->transform().SetPosition({0, 1, 0});
    prop->AddComponent<engine::SphereCollider>(0.6f)->SetIsTrigger(true);
    Content::AddTrackPropBehaviour(c.prop, *prop);
    world->EndBuild();
    auto* item = prop->GetComponent<Collectible>();
    ASSERT_NE(item, nullptr);
    engine::AudioSource* sound = item->_collectSound.Get();
    PlayRandomSoundClip* set = item->_collectSounds.Get();
    auto playing = [&] { return set ? set->playingCount() > 0 : sound->isPlaying(); };
    if (c.clips > 0) {
        ASSERT_NE(set, nullptr);
        ASSERT_EQ(static_cast<int>(set->clips.size()), c.clips);
        EXPECT_EQ(set->clips.front()->name(), c.clip);
    } else {
        ASSERT_NE(sound, nullptr);
        ASSERT_NE(sound->clip, nullptr);
        EXPECT_EQ(sound->clip->name(), c.clip);
    }
    Frames(1);
    EXPECT_FALSE(playing());
    world->BeginBuild();
    auto* car = engine::GameObject::Create("Car");
    car->SetLayer(engine::LayerMask::NameToLayer("VehicleBody"));
    car->transform().SetPosition(prop->transform().position());
    car->AddComponent<engine::BoxCollider>(engine::Vector3(2, 1, 4));
    car->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
    world->EndBuild();
    Frames(3);
    EXPECT_FALSE(item->shown());
    EXPECT_TRUE(playing());
}

INSTANTIATE_TEST_SUITE_P(Table, PickupSounds,
                         ::testing::Values(PickupSoundCase{"Coin", "Pickup", 3}, PickupSoundCase{"FuelCan", "FuelPickup", 0}),
                         [](const auto& info) { return std::string(info.param.prop); });

TEST(PickupClips, CoinAndFuelSoundApart) {
    const auto coin = engine::Clips::Pickup();
    const auto fuel = engine::Clips::FuelPickup();
    ASSERT_NE(fuel, nullptr);
    EXPECT_NE(coin->samples(), fuel->samples());
    EXPECT_GT(fuel->length(), 0.1f);
    EXPECT_LT(fuel->length(), 0.5f) << "a pickup sound must not outlast the next pickup";
    int peak = 0;
    for (auto s : fuel->samples()) peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_GT(peak, 8000) << "audible";
}

}  // namespace
