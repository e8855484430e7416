#pragma once
// What a fired power-up leaves behind: the dynamite lying on the road until its fuse burns
// down, and the missile flying low over the road at the car it was fired at.

#include <vector>

#include "platform/Template.h"
#include "platform/World.h"
#include "platform/physics/Physics.h"

namespace OrvaneRumblow {

/// Lies where it was dropped; when the fuse is out, every car within the radius loses its drive
/// for a while and is thrown up and away from the blast.
class Dynamite : public engine::Behaviour {
public:
    static constexpr float c_powerOffSeconds = 3;

    float _explosionTimer = 1;   ///< s to the blast
    float _explosionRadius = 8;  ///< m
    float _explosionForce = 0;   ///< unused: the knock is the fixed tumble
    engine::Template _explosionEffect;
    std::string _trackLayer = "Track";
    /// Dropped from a moving car the stick slides on along the road, slowing: share of the
    /// car's velocity it keeps, and m/s² it loses.
    float _keepVelocity = 0;
    float _slideDeceleration = 8;

    [[nodiscard]] bool exploded() const { return _exploded; }
    /// The car it was dropped from: it slides on with that car's velocity, and its blast passes
    /// that car by (sliding on behind it, the blast would otherwise throw the dropper too).
    void Dropped(engine::Rigidbody& car);
    /// Blows up now, as when the fuse runs out.
    void Explode();

protected:
    void Start() override;
    void Update() override;

private:
    void SitOnRoad();

    std::vector<engine::Rigidbody*> _handledCars;  // bodies of cars already hit by this blast
    engine::Vector3 _velocity{0, 0, 0};
    engine::Ref<engine::Rigidbody> _dropper;
    bool _exploded = false;
};

/// Flies straight for a moment, then turns towards its target (or on along its first heading
/// when it has none), holding its height over the road; it blows up on the first thing it meets
/// or when its time is up. Its nose is its negative forward axis.
class SeekingMissile : public engine::Behaviour {
public:
    static constexpr float c_powerOffSeconds = 2;

    engine::Template _explosionEffect;
    float _moveSpeed = 40;               ///< m/s
    float _turnSpeed = 6;                ///< share of the way to the target bearing per second
    float _destructTimer = 4;            ///< s of life
    float _heightFromTrack = 1;          ///< m
    float _delayBeforeSeeking = 0.15f;   ///< s of straight flight
    float _heightCorrectionSpeed = 0.01f;  ///< m per physics step, at most
    std::string _trackLayer = "Track";

    /// `target` may be null: the missile then flies straight on.
    void Initialize(engine::Transform* target);
    [[nodiscard]] engine::Transform* target() const { return _target ? &_target->transform() : nullptr; }
    [[nodiscard]] bool exploded() const { return _exploded; }

protected:
    void Awake() override;
    void Update() override;
    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    void Explode();

    engine::Ref<engine::GameObject> _target;
    engine::Vector3 _nullDir{0, 0, 0};
    engine::LayerMask _trackMask = engine::LayerMask::Nothing();
    float _seekTimer = 0;
    bool _exploded = false;
};

}  // namespace OrvaneRumblow
