// The game's layer table: its templates and saved objects carry these numbers, so they must not
// move, and only pickups may meet a car's pick-up sphere.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/StaticState.h"
#include "platform/physics/Physics.h"
#include "records/PhysicsLayers.h"

namespace {

using engine::LayerMask;

// Numbers missing from this list, such as 3, 6 and 7, are expected to have an empty name, so
// naming a free layer means adding it here too.
const std::vector<std::pair<int, std::string>> kNamed = {
    {0, "Default"},     {1, "TransparentFX"}, {2, "Ignore Raycast"}, {4, "Water"}, {5, "UI"},
    {8, "VehicleBody"}, {9, "ItemCollider"},  {10, "Track"},         {11, "Car"},  {12, "Prop"},
    {13, "Hazard"},     {14, "Collectible"},  {15, "Projectile"}};

TEST(GamePhysicsLayers, EveryLayerKeepsItsNumberAndTheOtherNumbersAreFree) {
    const engine::LayerTable t = OrvaneRumblow::PhysicsLayers();
    for (int layer = 0; layer < engine::kLayerCount; ++layer) {
        std::string expected;
        for (const auto& [index, name] : kNamed)
            if (index == layer) expected = name;
        EXPECT_EQ(t.NameOf(layer), expected) << "layer " << layer;
    }
}

TEST(GamePhysicsLayers, ThePickUpSphereMeetsOnlyCollectiblesAndEveryOtherPairTouches) {
    const engine::LayerTable t = OrvaneRumblow::PhysicsLayers();
    const int sphere = t.Find("ItemCollider"), collectible = t.Find("Collectible");
    for (int a = 0; a < engine::kLayerCount; ++a)
        for (int b = 0; b < engine::kLayerCount; ++b) {
            const bool withSphere = a == sphere || b == sphere;
            // With the sphere on 9 and collectibles on 14, the pair 9 and 14 touches, while 9 and
            // 15 do not, and neither do 9 and 9. A pair without the sphere, such as 10 and 11,
            // touches.
            const bool expected = !withSphere || a == collectible || b == collectible;
            // Both orders of a pair are visited, so bit b of row a and bit a of row b must agree.
            EXPECT_EQ(((t.CollisionRow(a) >> b) & 1u) != 0, expected) << a << " and " << b;
        }
}

TEST(GamePhysicsLayers, RegisteredTheyAreWhatEveryResetReturnsTo) {
    OrvaneRumblow::RegisterPhysicsLayers();
    // This change comes after registration, so the reset has to undo it. The check below asks for
    // the same pair by number and in the other order, 11 and 10.
    engine::Physics::IgnoreLayerCollision(LayerMask::NameToLayer("Car"), LayerMask::NameToLayer("Track"));
    engine::ResetStaticState();
    EXPECT_EQ(LayerMask::NameToLayer("VehicleBody"), 8);
    EXPECT_EQ(LayerMask::GetMask({"Track", "Prop"}), LayerMask(1u << 10 | 1u << 12));
    EXPECT_FALSE(engine::Physics::GetIgnoreLayerCollision(11, 10));
    EXPECT_TRUE(engine::Physics::GetIgnoreLayerCollision(9, 15));
}

}  // namespace
