#pragma once
// Coins and fuel cans on the track. A car collects one by driving into it; a car's pick-up
// sphere pulls nearby ones in. Coins of the player's car add to the run's gold; fuel refills any
// car's tank; either may trigger the matching booster part's buff.

#include <vector>

#include "common/SoundEffects.h"
#include "platform/Event.h"
#include "platform/Routine.h"
#include "platform/World.h"
#include "platform/audio/Audio.h"
#include "platform/physics/Physics.h"
#include "platform/render/Effects.h"
#include "platform/render/Rendering.h"
#include "platform/ui/Widgets.h"
#include "records/CarStats.h"
#include "records/ICarStatsReceiver.h"

namespace OrvaneRumblow {

class CarController;
class CarFuelTank;

enum class CollectibleType : int { Coin = 0, Fuel = 1 };

class ItemCollector : public engine::Behaviour, public ICarStatsReceiver {
public:
    /// Raised for every coin the player's car collects, after the tally has grown.
    static inline engine::StaticEvent<> coinCollectedEvent;

    engine::Ref<CarController> _carController;
    engine::Ref<CarFuelTank> _carFuelTank;
    engine::Ref<engine::SphereCollider> _itemCollider;  ///< the pick-up sphere on "ItemCollider"

    void SetCarStats(const CarStats& combinedStats) override;
    void ItemCollected(CollectibleType type);
    [[nodiscard]] int goldGainPerCoin() const { return _goldGainPerCoin; }
    [[nodiscard]] float pickUpRadius() const { return _pickUpRadius; }

private:
    int _goldGainPerCoin = 0;
    float _pickUpRadius = 0;  ///< m
};

class Collectible : public engine::Behaviour {
public:
    CollectibleType _collectibleType = CollectibleType::Coin;
    std::vector<engine::Ref<engine::ParticleSystem>> _spawnParticles;
    std::vector<engine::Ref<engine::ParticleSystem>> _collectParticles;
    /// Played on every pickup; may be absent.
    engine::Ref<engine::AudioSource> _collectSound;
    /// Played instead of `_collectSound` when set: a clip picked at random, never the last one.
    engine::Ref<PlayRandomSoundClip> _collectSounds;
    float _hideTime = 0.8f;  ///< s of real time hidden after a pickup
    float _speed = 0.1f;     ///< pull progress per second of frame time, per running pull

    [[nodiscard]] bool shown() const { return !_collider || _collider->enabled(); }
    [[nodiscard]] bool pulled() const { return static_cast<bool>(_targetTrasform); }

protected:
    void Start() override;
    void OnEnable() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    engine::Routine Collect();
    engine::Routine Pull();

    engine::Ref<engine::MeshRenderer> _meshRenderer;
    engine::Ref<engine::Collider> _collider;
    int _carLayer = -1;
    int _itemColliderLayer = -1;
    float _interpolater = 0;
    engine::Vector3 _startPosition{0, 0, 0};
    engine::Ref<engine::GameObject> _targetTrasform;
};

class CoinCounter : public engine::Behaviour {
public:
    engine::Ref<engine::Image> _coinIcon;
    engine::Ref<engine::Text> _coinText;
    bool _enabled = true;

    void UpdateCoinText();

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace OrvaneRumblow
