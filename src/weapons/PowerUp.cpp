/*
 * Gives a body a set launch speed, with both knocks first clearing its motion through StopEffect
 * so that earlier speed or spin does not add to the result.
 */
#include "weapons/PowerUp.h"

#include "platform/math/Mathf.h"

namespace OrvaneRumblow {

void PowerUp::StopEffect(engine::Rigidbody& target) {
    target.SetVelocity({0, 0, 0});
    target.SetAngularVelocity({0, 0, 0});
}

void PowerUp::TumbleEffect(const engine::Vector3& effectOrigin, engine::Rigidbody& target) {
    StopEffect(target);
    // Pushing from 5 m below the origin adds lift: a body 5 m to the side at the origin's height
    // leaves at 45 degrees.
    const engine::Vector3 below = effectOrigin - c_tumblePointDepth * engine::Vec3::up;
    const engine::Vector3 away = engine::Vec3::Normalized(target.transform().position() - below);
    target.AddForce(c_tumbleSpeed * away, engine::ForceMode::VelocityChange);
}

void PowerUp::SpinEffect(engine::Rigidbody& target) {
    StopEffect(target);
    target.AddForce(c_spinUpSpeed * engine::Vec3::up, engine::ForceMode::VelocityChange);
}

}  // namespace OrvaneRumblow
