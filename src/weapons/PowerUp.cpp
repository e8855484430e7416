/*
 * Turns a held power-up into a launched object and holds the knocks that launchables give to rigid
 * bodies. A concrete Use marks the power-up as used through the base, takes the spawn pose, spawns
 * through Launch and passes the car or the target to the new object. The callback it receives
 * discards the held object, so its place in that order matters. The knocks clear the old motion
 * first, so their result depends neither on the body's earlier speed nor on its mass.
 */
#include "weapons/PowerUp.h"

#include "platform/GameObject.h"
#include "platform/math/Mathf.h"
#include "vehicles/VehicleController.h"
#include "weapons/Launchables.h"

namespace OrvaneRumblow {

void PowerUp::StopEffect(engine::Rigidbody& target) {
    target.SetVelocity({0, 0, 0});
    target.SetAngularVelocity({0, 0, 0});
}

void PowerUp::TumbleEffect(const engine::Vector3& effectOrigin, engine::Rigidbody& target) {
    StopEffect(target);
    // Measuring from a point 5 m under the blast gives the push an upward part. A body 5 m to the
    // side at the same height leaves at 45°, about 10.6 m/s outwards and 10.6 m/s up.
    const engine::Vector3 below = effectOrigin - c_tumblePointDepth * engine::Vec3::up;
    const engine::Vector3 away = engine::Vec3::Normalized(target.transform().position() - below);
    target.AddForce(c_tumbleSpeed * away, engine::ForceMode::VelocityChange);
}

// Adds no rotation: the body is stopped and sent straight up.
void PowerUp::SpinEffect(engine::Rigidbody& target) {
    StopEffect(target);
    target.AddForce(c_spinUpSpeed * engine::Vec3::up, engine::ForceMode::VelocityChange);
}

// The base only sets the flag and does not call the delegate; each override has to do that itself.
void PowerUp::Use(const std::function<void()>& /*usedDelegate*/) { _isUsed = true; }

engine::GameObject* PowerUp::Launch(const engine::Template& launchable, const engine::Vector3& position,
                                   const engine::Quaternion& rotation) {
    if (!launchable.valid()) return nullptr;
    engine::GameObject* launched = engine::Instantiate(launchable, position, rotation);
    if (!launched) return nullptr;
    // The launched object may start inside or touching its holder. Without these ignored pairs a
    // missile could blow up on the car that fired it.
    if (VehicleController* car = _thisCar.Get())
        for (engine::Collider* own : launched->GetComponentsInChildren<engine::Collider>(true))
            for (engine::Collider* holder : car->gameObject().GetComponentsInChildren<engine::Collider>(true))
                engine::Physics::IgnoreCollision(*own, *holder);
    return launched;
}

PowerUp::LaunchPose PowerUp::SpawnPose(const engine::Ref<engine::GameObject>& spawnAt) const {
    const engine::Transform& at = spawnAt ? spawnAt->transform() : transform();
    return {at.position(), at.rotation()};
}

void PowerUpDynamite::Use(const std::function<void()>& usedDelegate) {
    PowerUp::Use(usedDelegate);
    // Taken before the callback, which discards this object and its spawn point with it.
    const LaunchPose at = SpawnPose(_launchableSpawnPosition);
    if (usedDelegate) usedDelegate();
    // Members are still read after the callback. This works because the controller's discard
    // destroys the object only at the frame's end; a callback that freed it at once would break
    // it.
    engine::GameObject* launched = Launch(_launchable, at.position, at.rotation);
    auto* dynamite = launched ? launched->GetComponent<Dynamite>() : nullptr;
    VehicleController* car = _thisCar.Get();
    if (auto* body = car ? car->GetComponent<engine::Rigidbody>() : nullptr; dynamite && body) dynamite->Dropped(*body);
}

VehicleController* PowerUpSeekingMissile::FindTarget(const std::vector<VehicleController*>& ordered,
                                                     const VehicleController& holder) {
    // Positions count from 1 and the list from 0, so the car just ahead is at CurrentPosition - 2.
    // The fourth of six starts at index 2 and tries 2, 1, 0. The leader starts at -1 and an empty
    // list also gives a negative start, so both return null.
    const int start = std::min(holder.CurrentPosition - 2, static_cast<int>(ordered.size()) - 1);
    for (int i = start; i >= 0; --i) {
        VehicleController* v = ordered[static_cast<std::size_t>(i)];
        if (v && v != &holder && v->Team != holder.Team) return v;
    }
    return nullptr;
}

void PowerUpSeekingMissile::Use(const std::function<void()>& usedDelegate) {
    PowerUp::Use(usedDelegate);
    VehicleController* target = nullptr;
    // Searched for only when the controller has handed over no race.
    if (!_orderedCarControllers) _orderedCarControllers = engine::InterfaceRef<IRaceVehicleList>::Find();
    if (IRaceVehicleList* race = _orderedCarControllers.Get(); race && _thisCar) {
        race->GetOrderedVehiclesInto(_ordered);
        target = FindTarget(_ordered, *_thisCar);
    }
    const LaunchPose at = SpawnPose(_launchableSpawnPosition);
    if (engine::GameObject* launched = Launch(_launchable, at.position, at.rotation))
        if (auto* missile = launched->GetComponent<SeekingMissile>())
            missile->Initialize(target ? &target->transform() : nullptr);
    if (usedDelegate) usedDelegate();
}

}  // namespace OrvaneRumblow
