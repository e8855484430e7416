// The shadow under a vehicle: at the ground below, scaled down with height, hidden when the
// ground is too far; and the cars a player meets carry one that lies on the road under them.

#include <gtest/gtest.h>

#include "content/vehicles/VehicleTemplates.h"
#include "platform/Time.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Physics.h"
#include "platform/render/Rendering.h"
#include "support/WorldFixture.h"
#include "vehicles/CarPhysics.h"
#include "vehicles/DropShadow.h"

using namespace OrvaneRumblow;
using engine::GameObject;
using engine::Vector3;

namespace {

class DropShadowTest : public testing_support::WorldFixture {
protected:
    void Ground(float topY) {
        auto* g = GameObject::Create("Ground");
        g->SetLayer(engine::LayerMask::NameToLayer("Track"));
        g->transform().SetPosition({0, topY - 0.5f, 0});
        g->AddComponent<engine::BoxCollider>(Vector3(2000, 1, 2000));
    }
};

TEST_F(DropShadowTest, ScaleFollowsTheHeightAndFarGroundHidesIt) {
    struct Case {
        float height;  // of the vehicle over the ground (m)
        bool shown;
        float scale;
    };
    Ground(0);
    float x = 0;
    for (const Case c : {Case{1, true, 30}, Case{0.5f, true, 30}, Case{4, true, 15}, Case{10, true, 6},
                         Case{25, false, 0}}) {
        SCOPED_TRACE(c.height);
        x += 50;
        GameObject* car = GameObject::Create("Car");
        car->SetActive(false);
        car->transform().SetPosition({x, c.height, 2});
        auto* look = GameObject::Create("Look", &car->transform())->AddComponent<GroundChecker>();
        look->_groundLayerName = "Track";
        look->_groundCheckLength = 30;
        look->_useLocalDownVector = false;
        GameObject* shadow = GameObject::Create("Shadow", &car->transform());
        auto* drop = car->AddComponent<DropShadow>();
        drop->_groundCheckerForShadows = look;
        drop->_shadow = shadow;
        car->SetActive(true);
        Frames(3);
        EXPECT_EQ(shadow->activeSelf(), c.shown);
        if (!c.shown) continue;
        EXPECT_NEAR(shadow->transform().position().y, 0.07f, 1e-3f);
        EXPECT_NEAR(shadow->transform().position().x, x, 1e-3f);
        EXPECT_NEAR(shadow->transform().lossyScale().x, c.scale, 1e-3f);
    }
}

TEST_F(DropShadowTest, OnASlopeTheShadowLiesOnTheSlope) {
    auto* g = GameObject::Create("Slope");
    g->SetLayer(engine::LayerMask::NameToLayer("Track"));
    g->transform().SetRotation(engine::Quat::Euler(0, 0, 20));
    g->AddComponent<engine::BoxCollider>(Vector3(400, 1, 400));
    GameObject* car = GameObject::Create("Car");
    car->SetActive(false);
    car->transform().SetPosition({0, 3, 0});
    auto* look = GameObject::Create("Look", &car->transform())->AddComponent<GroundChecker>();
    look->_groundLayerName = "Track";
    look->_groundCheckLength = 30;
    look->_useLocalDownVector = false;
    GameObject* shadow = GameObject::Create("Shadow", &car->transform());
    auto* drop = car->AddComponent<DropShadow>();
    drop->_groundCheckerForShadows = look;
    drop->_shadow = shadow;
    car->SetActive(true);
    Frames(3);
    EXPECT_GT(engine::Vec3::Dot(shadow->transform().up(), g->transform().up()), 0.999f);
}

TEST_F(DropShadowTest, EveryCarAPlayerMeetsCastsItsShadowOnTheRoad) {
    world->BeginBuild();
    Ground(0);
    world->EndBuild();
    using Make = const engine::Template& (*)();
    float x = 0;
    for (const Make make : {Make{&Content::PlayerCarTemplate}, Make{&Content::EnemyCarSpikyTemplate}}) {
        x += 20;
        GameObject* car = engine::Instantiate(make());
        car->transform().SetPosition({x, 0.3f, 0});
        auto* drop = car->GetComponent<DropShadow>();
        ASSERT_NE(drop, nullptr);
        GameObject* shadow = drop->_shadow.Get();
        ASSERT_NE(shadow, nullptr);
        ASSERT_TRUE(shadow->transform().IsChildOf(car->transform())) << "drawn with the car between steps";
        auto* renderer = shadow->GetComponent<engine::MeshRenderer>();
        ASSERT_NE(renderer, nullptr);
        EXPECT_TRUE(renderer->sharedMaterial()->IsTransparent());
        // Its checker is not the car's own, which the driving reads.
        EXPECT_NE(drop->_groundCheckerForShadows.Get(), car->GetComponent<GroundChecker>());
        Seconds(0.5f);
        EXPECT_TRUE(shadow->activeSelf());
        EXPECT_NEAR(shadow->transform().position().y, 0.07f, 0.02f);
        // Wider and longer than the body (1.8 m by 3.8 m), its soft edge fading out not far past it.
        const engine::Bounds b = renderer->worldBounds();
        EXPECT_GT(b.extents.x * 2, 1.9f);
        EXPECT_LT(b.extents.x * 2, 4.0f);
        EXPECT_GT(b.extents.z * 2, 3.9f);
        EXPECT_LT(b.extents.z * 2, 6.5f);
        // Back to a pool and out again somewhere else: no shadow left where it stood, then one
        // under it at its new place.
        car->SetActive(false);
        car->transform().SetPosition({x, 0.3f, 300});
        car->SetActive(true);
        EXPECT_FALSE(shadow->activeSelf());
        Seconds(0.2f);
        EXPECT_TRUE(shadow->activeSelf());
        EXPECT_NEAR(shadow->transform().position().z, car->transform().position().z, 0.5f);
    }
}

}  // namespace
