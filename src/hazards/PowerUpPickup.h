#pragma once
// A power-up box on the road. The player's car driving through it gets a random power-up when
// it holds none; any other car, or the player's holding one already, passes through and leaves
// the box where it is. A taken box comes back after a while, so a car behind finds it too.

#include <vector>

#include "platform/Routine.h"
#include "platform/World.h"
#include "platform/audio/Audio.h"
#include "platform/physics/Physics.h"
#include "platform/render/Effects.h"
#include "platform/render/Rendering.h"
#include "weapons/PowerUp.h"

namespace OrvaneRumblow {

class PowerUpController;

class PowerUpPickup : public engine::Behaviour {
public:
    float _hideSeconds = 3;  ///< s of game time a taken box stays away
    std::vector<engine::Ref<engine::ParticleSystem>> _collectParticles;
    engine::Ref<engine::AudioSource> _collectSound;  ///< may be absent

    /// The power-up the next pickup gives, from the run's seeded generator.
    [[nodiscard]] static PowerUpId DrawPowerUp();
    /// Gives `controller` a power-up when its car is the player's and holds none; true when it did.
    bool TryGive(PowerUpController& controller);
    [[nodiscard]] bool shown() const { return !_collider || _collider->enabled(); }

protected:
    void Awake() override;
    /// A box taken from its pool again stands ready, whatever happened to it before.
    void OnEnable() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    engine::Routine HideForAWhile();
    void Show(bool shown);

    std::vector<engine::Ref<engine::MeshRenderer>> _renderers;
    engine::Ref<engine::Collider> _collider;
    int _vehicleBodyLayer = -1;
};

}  // namespace OrvaneRumblow
