#pragma once
// The knock effects a power-up (and the bear trap) gives a rigid body: tumble up and away, spin
// upwards, or stop dead.

#include "platform/World.h"
#include "platform/physics/Physics.h"

namespace OrvaneRumblow {

class PowerUp : public engine::Behaviour {
public:
    static constexpr float c_tumbleSpeed = 15;        ///< m/s away from a point below the blast
    static constexpr float c_tumblePointDepth = 5;    ///< m below the effect origin
    static constexpr float c_spinUpSpeed = 8;         ///< m/s straight up

    [[nodiscard]] bool IsUsed() const { return _isUsed; }

    static void TumbleEffect(const engine::Vector3& effectOrigin, engine::Rigidbody& target);
    static void SpinEffect(engine::Rigidbody& target);
    static void StopEffect(engine::Rigidbody& target);

protected:
    bool _isUsed = false;
};

}  // namespace OrvaneRumblow
