#pragma once
// Components on track props that act on the vehicles touching them: a damaging obstacle, a bear
// trap, a poison river, a destroyable prop, a turbo slab and a self-tidying pile of boxes; and
// two physics helpers the prop templates use. Vehicles are told apart by the "VehicleBody" layer.

#include <string>
#include <vector>

#include "platform/Routine.h"
#include "platform/Template.h"
#include "platform/World.h"
#include "platform/math/AnimationCurve.h"
#include "platform/physics/Physics.h"
#include "platform/render/Effects.h"
#include "platform/render/Rendering.h"
#include "records/IDamageable.h"

namespace OrvaneRumblow {

class CarHealth;

class Hazard : public engine::Behaviour {
public:
    bool _collideWithAIDrivers = true;
    bool _destroyOnCollision = false;
    bool _collisionDestroysAIDriver = true;
    float _collisionDamage = 0.5f;  ///< share of the victim's maximum health
    bool _dontCollide = false;
    bool _explode = false;
    engine::Template _explosionEffect;
    std::string _kind;  ///< what the track calls this prop ("HazardSawblades"); names it as a damage source

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnTriggerEnter(engine::Collider& other) override { Contact(other.gameObject()); }
    void OnCollisionEnter(const engine::Collision& collision) override { Contact(collision.gameObject()); }

private:
    void Contact(engine::GameObject& other);
    void Collide(CarHealth& health);

    engine::Ref<engine::MeshRenderer> _meshRenderer;
    engine::Ref<engine::Collider> _collider;
    int _carLayer = -1;
};

class BearTrap : public engine::Behaviour {
public:
    static constexpr float c_powerOffSeconds = 1;
    static constexpr float c_holdSeconds = 0.35f;

    engine::Ref<engine::GameObject> Jaw1, Jaw2;
    engine::AnimationCurve LockingAnimation;    ///< jaw degrees over s while closing
    engine::AnimationCurve UnlockingAnimation;  ///< jaw degrees over s while opening

    [[nodiscard]] bool triggered() const { return _triggered; }

protected:
    void Start() override;
    void OnDisable() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    engine::Routine LockJaws();
    engine::Routine UnlockJaws();
    void SetJaws(float degrees);

    int _carLayer = -1;
    bool _triggered = false;
    engine::RoutineHandle _lockJaws;
    engine::RoutineHandle _unlockJaws;
};

class PoisonRiver : public engine::Behaviour {
public:
    static constexpr float c_minimumPoison = 25;  ///< total poison damage floor
    float _poisonDuration = 5;       ///< s
    float _poisonDamagePercent = 10;  ///< of the victim's maximum health
    std::string _kind = "poisonRiver";  ///< names it as a damage source

protected:
    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    int _carLayer = -1;
};

class CardboardBoxPile : public engine::Behaviour {
public:
    /// m below the pile at which a knocked-off box has left the road: it is put away (inactive)
    /// until the pile is used again, instead of falling for ever.
    float _fallDepth = 20;

protected:
    void Awake() override;
    void OnEnable() override;
    void FixedUpdate() override;

private:
    std::vector<engine::Transform*> _boxes;  ///< own children; they live as long as the pile
    std::vector<engine::Vector3> _boxPositions;
    std::vector<bool> _putAway;  ///< index for index: boxes this pile deactivated
};

class DestroyableProp : public engine::Behaviour, public IDamageable {
public:
    std::vector<engine::Ref<engine::ParticleSystem>> _explosions;

    void Explode();
    float DealDamage(const DamageInfo& /*hit*/) override {
        Explode();
        return 0;
    }
    [[nodiscard]] float GetCurrentHitPoints() const override { return 0; }
    [[nodiscard]] float GetMaxHealth() const override { return 0; }
    [[nodiscard]] bool IsLifeStealTarget() const override { return false; }
    [[nodiscard]] bool CanBeHeadShot() const override { return false; }
    [[nodiscard]] bool IsAlive() const override { return !_destroyed; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    int _carLayer = -1;
    engine::Ref<engine::MeshRenderer> _meshRenderer;
    engine::Ref<engine::Collider> _collider;
    bool _destroyed = false;
};

class TurboSlab : public engine::Behaviour {
protected:
    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    int _carLayer = -1;
};

class RemoveMassAfterCollision : public engine::Behaviour {
public:
    bool _onlyApplyToSpecificLayers = false;
    float _massAfterCollision = 1;  ///< kg
    std::vector<std::string> _applicableLayerNames;

protected:
    void Awake() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    std::vector<int> _applicableLayers;
    engine::Ref<engine::Rigidbody> _rb;
};

}  // namespace OrvaneRumblow

/// Switches off collisions between the object's own colliders and/or a list of others.
class IgnoreCollisions : public engine::Behaviour {
public:
    static constexpr const char* c_doesNothing =
        "This instance of IgnoreCollision script is set to do nothing. Consider removing it";
    bool ignoreBetweenOwnColliders = false;
    std::vector<engine::Ref<engine::Collider>> _otherIgnoredColliders;
    [[nodiscard]] int ignoreCalls() const { return _ignoreCalls; }

protected:
    void Awake() override;

private:
    int _ignoreCalls = 0;
};
