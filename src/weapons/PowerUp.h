#pragma once
// The power-ups a car holds and fires once: a stick of dynamite dropped behind it, or a seeking
// missile that flies at the nearest opponent ahead. The base also holds the knock effects a
// power-up (and the bear trap) gives a rigid body: tumble up and away, spin upwards, or stop dead.

#include <functional>
#include <string>
#include <vector>

#include "platform/InterfaceRef.h"
#include "platform/Template.h"
#include "platform/World.h"
#include "platform/physics/Physics.h"
#include "records/IRaceVehicleList.h"

namespace OrvaneRumblow {

class VehicleController;

enum class PowerUpId : int { Dynamite = 0, SeekingMissile = 1 };
inline constexpr int c_powerUpIdCount = 2;

/// Which power-up a place in the race may be given; nothing reads it yet.
struct PowerUpData {
    std::string name;
    int id = 0;
    int fromPosition = 0;
    int toPosition = 0;
};

class PowerUp : public engine::Behaviour {
public:
    static constexpr float c_tumbleSpeed = 15;        ///< m/s away from a point below the blast
    static constexpr float c_tumblePointDepth = 5;    ///< m below the effect origin
    static constexpr float c_spinUpSpeed = 8;         ///< m/s straight up

    /// The race's vehicles in race order and the car holding this power-up.
    engine::InterfaceRef<IRaceVehicleList> _orderedCarControllers;
    std::vector<VehicleController*> _ordered;  // refilled at each launch, kept for its storage
    engine::Ref<VehicleController> _thisCar;

    [[nodiscard]] bool IsUsed() const { return _isUsed; }
    [[nodiscard]] virtual PowerUpId id() const = 0;
    /// Fires the power-up; `usedDelegate` discards the held object.
    virtual void Use(const std::function<void()>& usedDelegate);

    static void TumbleEffect(const engine::Vector3& effectOrigin, engine::Rigidbody& target);
    static void SpinEffect(engine::Rigidbody& target);
    static void StopEffect(engine::Rigidbody& target);

protected:
    /// Spawns `launchable` there and keeps its colliders from touching the holder's.
    engine::GameObject* Launch(const engine::Template& launchable, const engine::Vector3& position,
                               const engine::Quaternion& rotation);
    struct LaunchPose {
        engine::Vector3 position;
        engine::Quaternion rotation;
    };
    /// Where a launchable leaves: `spawnAt`, or this object when it is unset.
    [[nodiscard]] LaunchPose SpawnPose(const engine::Ref<engine::GameObject>& spawnAt) const;

    bool _isUsed = false;
};

class PowerUpDynamite : public PowerUp {
public:
    engine::Template _launchable;
    engine::Ref<engine::GameObject> _launchableSpawnPosition;

    [[nodiscard]] PowerUpId id() const override { return PowerUpId::Dynamite; }
    void Use(const std::function<void()>& usedDelegate) override;
};

class PowerUpSeekingMissile : public PowerUp {
public:
    engine::Template _launchable;
    engine::Ref<engine::GameObject> _launchableSpawnPosition;

    [[nodiscard]] PowerUpId id() const override { return PowerUpId::SeekingMissile; }
    void Use(const std::function<void()>& usedDelegate) override;

    /// The vehicle a missile fired by `holder` now would fly at: walking from the place just ahead
    /// of the holder towards the leader, the first of another team; null when there is none.
    [[nodiscard]] static VehicleController* FindTarget(const std::vector<VehicleController*>& ordered,
                                                       const VehicleController& holder);
};

}  // namespace OrvaneRumblow
