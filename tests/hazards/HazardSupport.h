#pragma once
// Cars for hazard and pickup tests: a body box on "VehicleBody" with health, buffs and physics.

#include "platform/physics/Physics.h"
#include "support/WorldFixture.h"
#include "vehicles/CarHealth.h"
#include "vehicles/CarPhysics.h"
#include "vehicles/VehicleController.h"

namespace hazard_testing {

struct TestCar {
    engine::GameObject* obj = nullptr;
    OrvaneRumblow::CarHealth* health = nullptr;
    OrvaneRumblow::BuffController* buffs = nullptr;
    OrvaneRumblow::CarPhysics* physics = nullptr;
    engine::Rigidbody* body = nullptr;
};

/// A floating car (no gravity) at `at`; `build` adds more components before it wakes.
template <class Extra>
TestCar MakeCar(engine::World& world, const engine::Vector3& at, bool human, float maxHp, Extra&& build) {
    using namespace OrvaneRumblow;
    TestCar c;
    world.BeginBuild();
    c.obj = engine::GameObject::Create(human ? "Player" : "Enemy");
    c.obj->SetLayer(engine::LayerMask::NameToLayer("VehicleBody"));
    c.obj->transform().SetPosition(at);
    c.obj->AddComponent<engine::BoxCollider>(engine::Vector3(2, 1, 4));
    c.body = c.obj->AddComponent<engine::Rigidbody>();
    c.body->SetUseGravity(false);
    c.buffs = c.obj->AddComponent<BuffController>();
    c.physics = c.obj->AddComponent<CarPhysics>();
    c.physics->_buffController = c.buffs;
    c.health = c.obj->AddComponent<CarHealth>();
    c.health->_buffController = c.buffs;
    c.health->SetPlayerType(human);
    build(*c.obj);
    world.EndBuild();
    CarStats s;
    s.maxHP = maxHp;
    c.health->SetCarStats(s);
    return c;
}
inline TestCar MakeCar(engine::World& world, const engine::Vector3& at, bool human, float maxHp = 100) {
    return MakeCar(world, at, human, maxHp, [](engine::GameObject&) {});
}

}  // namespace hazard_testing
