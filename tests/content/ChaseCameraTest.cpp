// The race camera as the race scene builds it, against scripted cars and props: it keeps the car
// in sight, stays out of what is solid, and does not swing out to the side in a bend.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "common/CameraEffects.h"
#include "common/Simple3dCamera.h"
#include "common/SpeedLines.h"
#include "content/race/ChaseCamera.h"
#include "content/race/RaceTemplates.h"
#include "content/track/TrackProps.h"
#include "content/vehicles/VehicleTemplates.h"
#include "platform/GameObject.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Physics.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/Rendering.h"
#include "records/PhysicsLayers.h"
#include "support/WorldFixture.h"
#include "vehicles/CarController.h"
#include "vehicles/HumanController.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using OrvaneRumblow::Simple3dCamera;
namespace Vec3 = engine::Vec3;
namespace Content = OrvaneRumblow::Content;

constexpr float kDt = 1.0f / 50.0f;  // one frame is one physics step

class ChaseCameraTest : public testing_support::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        OrvaneRumblow::RegisterPhysicsLayers();
        car = GameObject::Create("Car");
        ahead = GameObject::Create("CameraFollowPoint", &car->transform());
        ahead->transform().SetLocalPosition({0, 1, 8});
        camera = &Content::CreateChaseCamera();
    }
    void Follow() {
        camera->followTarget = car;
        camera->followTargetInfrontOfCar = ahead;
    }
    /// Moves the car by `place(t)` (position and heading in degrees about y) every step for
    /// `seconds`, calling `check` after each.
    void Drive(float seconds, const std::function<void(float, Vector3&, float&)>& place,
               const std::function<void(float)>& check = {}) {
        for (float t = 0; t < seconds; t += kDt) {
            Vector3 p;
            float yaw = 0;
            place(t, p, yaw);
            car->transform().SetPosition(p);
            car->transform().SetRotation(engine::Quat::Euler(0, yaw, 0));
            Frames(1, kDt);
            if (check) check(t);
        }
    }
    [[nodiscard]] Vector3 CameraPosition() const { return camera->transform().position(); }
    /// Colliders whose volume holds the camera's centre (triggers too: the shredder is one).
    [[nodiscard]] std::string Inside() const {
        std::string names;
        for (engine::Collider* c :
             engine::Physics::OverlapSphere(CameraPosition(), 0.05f, engine::LayerMask::Everything(),
                                            engine::QueryTriggerInteraction::Collide))
            names += c->gameObject().name() + " ";
        return names;
    }
    static GameObject* SolidBox(const std::string& layer, const Vector3& at, const Vector3& size) {
        GameObject* prop = GameObject::Create("Prop-" + layer);
        prop->SetLayer(engine::LayerMask::NameToLayer(layer));
        prop->transform().SetPosition(at);
        engine::MeshBuilder b;
        b.Box({0, 0, 0}, size, engine::Color(0.3f, 0.5f, 0.2f, 1));
        prop->AddComponent<engine::MeshRenderer>(b.Build("PropBox"));
        prop->AddComponent<engine::BoxCollider>(size, Vector3(0));
        return prop;
    }

    GameObject* car = nullptr;
    GameObject* ahead = nullptr;
    Simple3dCamera* camera = nullptr;
};

TEST_F(ChaseCameraTest, ANewCarIsSeenFromBehindAtOnceNotAfterTheCameraEasesIn) {
    car->transform().SetPosition({40, 2, -30});
    car->transform().SetRotation(engine::Quat::Euler(0, 120, 0));
    Follow();
    Frames(1, kDt);
    const Vector3 behind =
        car->transform().position() - car->transform().forward() * 11.0f + Vector3(0, 5.5f, 0);
    EXPECT_LT(Vec3::Distance(CameraPosition(), behind), 0.5f);
    const Vector3 toCar = car->transform().position() - CameraPosition();
    EXPECT_LT(Vec3::Angle(camera->transform().forward(), toCar), 25.0f);
}

struct OccluderCase {
    const char* name;
    const char* layer;
};

class ChaseCameraOcclusionTest : public ChaseCameraTest,
                                 public ::testing::WithParamInterface<OccluderCase> {};

TEST_P(ChaseCameraOcclusionTest, APropBetweenCameraAndCarIsFadedAndGetsItsLookBackWhenClear) {
    Follow();
    Frames(3, kDt);
    // Low and wide, half-way back: across the sight line to the car's body, under the line the
    // camera keeps clear along, so it hides the car without moving the camera.
    GameObject* prop = SolidBox(GetParam().layer, {0, 1.5f, -4}, {3, 2, 1});
    auto* renderer = prop->GetComponent<engine::MeshRenderer>();
    const std::shared_ptr<engine::Material> own = renderer->sharedMaterial();
    Frames(20, kDt);
    EXPECT_TRUE(renderer->sharedMaterial()->IsTransparent());
    EXPECT_LT(renderer->sharedMaterial()->color.a, 0.5f);
    EXPECT_LT(Vec3::Distance(CameraPosition(), {0, 5.5f, -11}), 0.5f) << "the camera moved instead";

    prop->transform().SetPosition({30, 1.5f, -4});
    engine::Physics::SyncTransforms();
    Frames(20, kDt);
    EXPECT_EQ(renderer->sharedMaterial(), own);
    EXPECT_FALSE(own->IsTransparent());
}

INSTANTIATE_TEST_SUITE_P(Kinds, ChaseCameraOcclusionTest,
                         ::testing::Values(OccluderCase{"roadsideDressing", "Default"},
                                           OccluderCase{"cardboardBox", "Prop"},
                                           OccluderCase{"barrel", "Hazard"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChaseCameraTest, CameraIsNeverInsideTheShredderTheFinishGateOrAProp) {
    // As a stage starts: the shredder at the start point, the car 3 m ahead of it.
    GameObject* shredder = engine::Instantiate(Content::WorldShredderTemplate());
    shredder->transform().SetPosition({0, 0, 0});
    GameObject* gate = engine::Instantiate(Content::PortalTemplate());
    gate->transform().SetPosition({0, 0, 60});
    // Cactus-sized posts close along the right of the path.
    for (int i = 0; i < 6; ++i)
        SolidBox("Default", {4.5f, 2, 15.0f + 7.0f * static_cast<float>(i)}, {0.7f, 4.2f, 0.7f});
    car->transform().SetPosition({0, 0.5f, 3});
    Follow();
    // Off the line at 15 m/s, weaving past the posts, then hugging the gate's right pillar
    // (x = 9) and turning hard round it.
    Drive(
        9.0f,
        [](float t, Vector3& p, float& yaw) {
            const float z = 3 + 15 * t;
            if (z < 50) {
                p = {2.2f * std::sin(z * 0.35f), 0.5f, z};
                yaw = std::atan(2.2f * 0.35f * std::cos(z * 0.35f)) * engine::Mathf::Rad2Deg;
            } else if (z < 62) {
                p = {10.4f, 0.5f, z};
                yaw = 0;
            } else if (z < 68) {
                const float a = (z - 62) / 6.0f * 90.0f;
                p = {6.4f + 4.0f * std::cos(a * engine::Mathf::Deg2Rad), 0.5f,
                     62 + 4.0f * std::sin(a * engine::Mathf::Deg2Rad)};
                yaw = -a;
            } else {
                p = {6.4f - (z - 68), 0.5f, 66};
                yaw = -90;
            }
        },
        [&](float t) {
            ASSERT_EQ(Inside(), "") << "at t = " << t << ", camera at " << CameraPosition().x << " "
                                    << CameraPosition().y << " " << CameraPosition().z;
        });
}

TEST_F(ChaseCameraTest, HeldSteeringDoesNotSwingTheCameraAwayFromTheDirectionOfTravel) {
    // A car sliding round a long bend at 20 m/s, its nose held 50 degrees into the turn.
    constexpr float radius = 60, speed = 20, slide = 50;
    Follow();
    float worst = 0;
    Drive(
        6.0f,
        [&](float t, Vector3& p, float& yaw) {
            const float a = speed * t / radius;  // radians round the bend, turning right
            p = {radius - radius * std::cos(a), 0.5f, radius * std::sin(a)};
            yaw = a * engine::Mathf::Rad2Deg + slide;
        },
        [&](float t) {
            if (t < 2.0f) return;  // the slide builds up from a standing start
            const float a = speed * t / radius;
            const Vector3 travel(std::sin(a), 0, std::cos(a));
            // Where the camera looks, and where it stands seen from the car: both along the road.
            Vector3 look = camera->transform().forward(),
                    bearing = car->transform().position() - CameraPosition();
            look.y = bearing.y = 0;
            worst = std::max({worst, Vec3::Angle(look, travel), Vec3::Angle(bearing, travel)});
        });
    EXPECT_LT(worst, 20.0f);
}

}  // namespace

// ---- the turbo's speed lines on the race camera

namespace turbo_lines {

class RaceCameraTurbo : public testing_support::WorldFixture {};

TEST_F(RaceCameraTurbo, ThePlayersBoostShowsTheSpeedLinesForItsDurationOnly) {
    Simple3dCamera& camera = Content::CreateChaseCamera();
    auto* effects = camera.GetComponent<OrvaneRumblow::CameraEffects>();
    ASSERT_NE(effects, nullptr) << "the race camera carries the turbo display";
    GameObject* lines = effects->_turboSpeedLines.Get();
    ASSERT_NE(lines, nullptr);
    EXPECT_FALSE(lines->activeSelf());
    world->BeginBuild();
    GameObject* car = engine::Instantiate(Content::PlayerCarTemplate());
    world->EndBuild();
    auto* input = car->GetComponent<OrvaneRumblow::HumanController>();
    car->GetComponent<OrvaneRumblow::CarController>()->SetInputController(input);
    Frames(2);
    EXPECT_FALSE(lines->activeSelf()) << "no boost, no lines";

    car->GetComponent<OrvaneRumblow::CarPhysics>()->EnableTurboBuff();
    Frames(2);
    ASSERT_TRUE(lines->activeSelf());
    auto* streaks = lines->GetComponent<OrvaneRumblow::SpeedLines>();
    ASSERT_NE(streaks, nullptr);
    const int vertices = streaks->mesh()->vertexCount();
    EXPECT_GT(vertices, 0);
    Seconds(1.0f);
    EXPECT_TRUE(lines->activeSelf());
    EXPECT_EQ(streaks->mesh()->vertexCount(), vertices) << "rewritten in place, never grown";
    // Every streak is in front of the camera, and its bright end (corners 0 and 3 of four) lies
    // off the middle of the picture, at the edges of the view.
    const auto& v = streaks->mesh()->vertices();
    for (std::size_t i = 0; i < v.size(); ++i) {
        EXPECT_GT(v[i].z, 0.5f);
        if (i % 4 == 0 || i % 4 == 3) {
            EXPECT_GT(std::hypot(v[i].x, v[i].y), 0.9f * streaks->_minSpread * v[i].z);
        }
    }
    Seconds(1.5f);
    EXPECT_FALSE(lines->activeSelf()) << "the boost is over";
}

}  // namespace turbo_lines
