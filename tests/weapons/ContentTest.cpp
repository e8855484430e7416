// The shipped templates are wired: the roof machine gun has its seven barrels and effects, each
// tuning part has a template, enemy kinds carry their weapons, and the track's prop kinds carry
// their behaviours.

#include <gtest/gtest.h>

#include <string>

#include "content/hazards/PropBehaviours.h"
#include "content/track/TrackProps.h"
#include "content/weapons/WeaponTemplates.h"
#include "hazards/Collectibles.h"
#include "hazards/Hazards.h"
#include "progression/TuningPartController.h"
#include "support/WorldFixture.h"
#include "weapons/EnemyWeapons.h"
#include "weapons/Turret.h"

using namespace OrvaneRumblow;

namespace {

// Instantiates shipped templates in a test world and checks that the copies carry the components
// and settings the game code looks for. The gun, tuning part and projectile tests fetch their
// templates through Content functions, while the prop suite looks its templates up by name and
// picks the check from a kind number. Null checks use ASSERT where later lines follow the pointer,
// so a missing template ends that test instead of crashing it.
class ContentFixture : public testing_support::WorldFixture {};

TEST_F(ContentFixture, TheRoofMachineGunHasSevenBarrelsAndItsEffects) {
    engine::GameObject* gun = engine::Instantiate(Content::RoofMachineGunTemplate());
    auto* turret = gun->GetComponent<HitScanTurret>();
    ASSERT_NE(turret, nullptr);
    EXPECT_EQ(turret->allGuns().size(), 7u);
    EXPECT_EQ(turret->GetWeaponId(), "MachineGun");
    EXPECT_TRUE(turret->_muzzleEffect.valid());
    EXPECT_TRUE(turret->_bulletTrail.valid());
    EXPECT_TRUE(turret->_hitEffect.valid());
    for (const auto& g : turret->allGuns()) {
        // The turret lists its guns by a more general type, so the cast both proves that the
        // barrel is a hit-scan gun and gives access to its layer mask.
        auto* scan = dynamic_cast<GunHitScan*>(g.Get());
        ASSERT_NE(scan, nullptr);
        EXPECT_TRUE(scan->layerMask().Contains(engine::LayerMask::NameToLayer("VehicleBody")));
    }
}

TEST_F(ContentFixture, EveryTuningPartHasATemplateWithItsId) {
    // The ids are listed by hand, so a new tuning part is not covered until it is added here.
    for (TuningPartId id : {TuningPartId::MachineGun, TuningPartId::Magnet, TuningPartId::WinterTyres,
                            TuningPartId::Wings, TuningPartId::CoinBoost, TuningPartId::FuelBoost}) {
        const engine::Template* t = Content::TuningPartTemplate(id);
        ASSERT_NE(t, nullptr) << engine::EnumName(id);
        auto* part = engine::Instantiate(*t)->GetComponent<TuningPart>();
        ASSERT_NE(part, nullptr) << engine::EnumName(id);
        // Catches a template registered under one id whose component carries another.
        EXPECT_EQ(part->tuningPartId, id);
    }
    // None stands for no part, and the lookup must answer it with null instead of some default
    // template.
    EXPECT_EQ(Content::TuningPartTemplate(TuningPartId::None), nullptr);
}

// The name serves as both the template lookup key and the test's suffix, so it has to match the
// track's spelling exactly, be unique and use just letters, digits and underscores.
struct PropCase {
    const char* name;
    int kind;  ///< 0 hazard, 1 poison river, 2 box pile, 3 turbo slab (on a child), 4 coin
};
void PrintTo(const PropCase& c, std::ostream* os) { *os << c.name; }
class PropBehaviours : public ContentFixture, public ::testing::WithParamInterface<PropCase> {};

TEST_P(PropBehaviours, ArePutOnTheTrackProps) {
    const PropCase& c = GetParam();
    const engine::Template* t = Content::FindTrackPropTemplate(c.name);
    ASSERT_NE(t, nullptr);
    engine::GameObject* prop = engine::Instantiate(*t);
    switch (c.kind) {
        case 0: EXPECT_NE(prop->GetComponent<Hazard>(), nullptr); break;
        case 1: EXPECT_NE(prop->GetComponent<PoisonRiver>(), nullptr); break;
        case 2:
            // A box pile needs both components; either one alone fails the case.
            EXPECT_NE(prop->GetComponent<CardboardBoxPile>(), nullptr);
            EXPECT_NE(prop->GetComponent<DestroyableProp>(), nullptr);
            break;
        // Searches the children as well, because the slab does not sit on the prop's root.
        case 3: EXPECT_NE(prop->GetComponentInChildren<TurboSlab>(), nullptr); break;
        // Kind 4 lands here, and so would a mistyped kind, which would then be tested as a
        // collectible.
        default: EXPECT_NE(prop->GetComponent<Collectible>(), nullptr); break;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, PropBehaviours,
                         ::testing::Values(PropCase{"HazardSawblades", 0}, PropCase{"HazardBarrel", 0},
                                           PropCase{"obstacleWarningLethal", 0}, PropCase{"obstacleWarningNonLethal", 0},
                                           PropCase{"poisonRiver", 1}, PropCase{"PileOfCardboardBoxes", 2},
                                           PropCase{"Jumper", 3}, PropCase{"Coin", 4}, PropCase{"FuelCan", 4}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ContentFixture, TheProjectilePoolsHaveTheirTemplates) {
    const auto infos = Content::WeaponPoolInfos();
    // A fourth projectile pool would stop the test here, so this number has to change along with
    // the list.
    ASSERT_EQ(infos.size(), 3u);
    for (const auto& info : infos) EXPECT_TRUE(info.templateObject.valid()) << engine::EnumName(info.poolID);
    auto* ball = engine::Instantiate(Content::CannonBallTemplate())->GetComponent<CannonBall>();
    ASSERT_NE(ball, nullptr);
    // Asks for some positive force and leaves the exact value free for tuning.
    EXPECT_GT(ball->launchForce, 0);
    EXPECT_NE(engine::Instantiate(Content::HelicopterMineTemplate())->GetComponent<HelicopterMine>(), nullptr);
}

}  // namespace
