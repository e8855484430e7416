/*
 * Handles a car touching or coming near a coin or fuel can. The trigger callbacks sort contacts by
 * layer: a car's body causes a pickup, which is reported to that car's collector and starts the
 * hide-and-return routine, while a pick-up sphere starts a pull towards it. Both routines share
 * the target and the progress value, so a pickup ends the pull by clearing them. Gold goes into
 * the session tally, and the on-screen counter reads it from there when the coin event is raised.
 */
#include "hazards/Collectibles.h"

#include <string>

#include "platform/math/Mathf.h"
#include "records/TuningPartIds.h"
#include "session/SessionData.h"
#include "vehicles/CarController.h"
#include "vehicles/CarHealth.h"
#include "vehicles/CarPhysics.h"

namespace OrvaneRumblow {

// ---------------------------------------------------------------- ItemCollector

void ItemCollector::SetCarStats(const CarStats& combinedStats) {
    _goldGainPerCoin = combinedStats.goldGainPerCoin;
    _pickUpRadius = combinedStats.pickUpRadius;
    // The sphere's size decides how near an item must be for OnTriggerStay to start pulling it.
    if (auto* sphere = _itemCollider.Get()) sphere->SetRadius(_pickUpRadius);
}

void ItemCollector::ItemCollected(CollectibleType type) {
    // Fuel goes to the tank of whichever car collected it; the human check below applies to coins
    // alone.
    if (type == CollectibleType::Fuel) {
        if (auto* tank = _carFuelTank.Get()) tank->Refuel();
        return;
    }
    auto* car = _carController.Get();
    if (!car || !car->IsHuman()) return;
    // The tally must grow before the event, because CoinCounter reads the total from the session
    // instead of receiving an amount.
    SessionData::Instance().pickedUpGold += _goldGainPerCoin;
    coinCollectedEvent.Invoke();
}

// ---------------------------------------------------------------- Collectible

namespace {
void PlayAll(std::vector<engine::Ref<engine::ParticleSystem>>& systems) {
    for (auto& p : systems)
        if (p) p->Play();
}
void StopAll(std::vector<engine::Ref<engine::ParticleSystem>>& systems) {
    for (auto& p : systems)
        if (p) p->Stop();
}
}  // namespace

void Collectible::Start() {
    // The model may sit on a child of its own, which spins.
    _meshRenderer = GetComponentInChildren<engine::MeshRenderer>();
    _collider = GetComponent<engine::Collider>();
    _carLayer = engine::LayerMask::NameToLayer("VehicleBody");
    _itemColliderLayer = engine::LayerMask::NameToLayer("ItemCollider");
}

void Collectible::OnEnable() { PlayAll(_spawnParticles); }

void Collectible::OnTriggerEnter(engine::Collider& other) {
    engine::GameObject& obj = other.gameObject();
    if (obj.layer() != _carLayer) return;
    StartRoutine(Collect());
    if (auto* collector = obj.GetComponentInParent<ItemCollector>()) collector->ItemCollected(_collectibleType);
    const bool coin = _collectibleType == CollectibleType::Coin;
    if (auto* physics = obj.GetComponentInParent<CarPhysics>())
        physics->EnableCollectibleItemBoostBuff(coin ? TuningPartId::CoinBoost : TuningPartId::FuelBoost,
                                                coin ? BuffId::CoinBoost : BuffId::FuelBoost, !coin);
}

engine::Routine Collectible::Collect() {
    _interpolater = 0;
    // With the target cleared, running Pull loops stop at their next check, so the hidden item no
    // longer follows the car.
    _targetTrasform = nullptr;
    if (_meshRenderer) _meshRenderer->SetEnabled(false);
    if (_collider) _collider->SetEnabled(false);
    StopAll(_spawnParticles);
    PlayAll(_collectParticles);
    if (auto* sounds = _collectSounds.Get()) sounds->PlaySound();
    else if (auto* sound = _collectSound.Get()) sound->Play();
    co_await engine::WaitRealSeconds(_hideTime);
    if (_meshRenderer) _meshRenderer->SetEnabled(true);
    if (_collider) _collider->SetEnabled(true);
    PlayAll(_spawnParticles);
}

// Each call starts one more Pull and takes a new start point, while the progress carries on. With
// _speed 0.1 and a 0.02 s frame, one step of one pull adds 0.002; five running pulls add 0.01, so
// the item speeds up the longer it stays in the sphere.
void Collectible::OnTriggerStay(engine::Collider& other) {
    if (other.gameObject().layer() != _itemColliderLayer) return;
    _targetTrasform = &other.gameObject();
    _startPosition = transform().position();
    StartRoutine(Pull());
}

void Collectible::OnTriggerExit(engine::Collider& /*other*/) { _targetTrasform = nullptr; }

engine::Routine Collectible::Pull() {
    while (_targetTrasform) {
        _interpolater += engine::Time::deltaTime() * _speed;
        const engine::Vector3 target = _targetTrasform->transform().position();
        const float t = engine::Mathf::Clamp01(_interpolater);
        transform().SetPosition(_startPosition + (target - _startPosition) * t);
        co_await engine::WaitRealSeconds(0.016f);
    }
}

// ---------------------------------------------------------------- CoinCounter

void CoinCounter::Start() {
    if (_enabled) return;
    if (_coinText) _coinText->gameObject().SetActive(false);
    if (_coinIcon) _coinIcon->gameObject().SetActive(false);
}

void CoinCounter::OnEnable() { ItemCollector::coinCollectedEvent.Add(this, &CoinCounter::UpdateCoinText); }
void CoinCounter::OnDisable() { ItemCollector::coinCollectedEvent.Remove(this, &CoinCounter::UpdateCoinText); }

void CoinCounter::UpdateCoinText() {
    if (_coinText) _coinText->text = std::to_string(SessionData::Instance().pickedUpGold);
}

}  // namespace OrvaneRumblow
