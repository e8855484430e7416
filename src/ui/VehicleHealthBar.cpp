/*
 * Links a vehicle's CarHealth to a HealthBar borrowed from the global pool. Awake subscribes to
 * the health's events, and from then on those events drive everything: one attaches a bar, others
 * update its fill, texts or flash, and the last gives it back. _healthBar is empty between a
 * return and the next attach, and updates that arrive then do nothing.
 */
#include "ui/VehicleHealthBar.h"

#include "session/GlobalObjectPool.h"
#include "ui/HealthBar.h"
#include "vehicles/CarHealth.h"

namespace OrvaneRumblow {

void VehicleHealthBar::Awake() {
    _race = engine::InterfaceRef<IVehicleRace>::Find();
    _health = GetComponent<CarHealth>();
    CarHealth* health = _health.Get();
    if (!health) return;
    // Subscribed once for the vehicle's whole life: a pooled vehicle taken again keeps them.
    _wanted = health->healthBarWanted.Add([this] { Attach(); });
    _shown = health->healthShown.Add([this] { ShowHealth(); });
    _text = health->healthTextQueued.Add([this](const HealthText& t) { QueueText(t); });
    _flashed = health->damageFlashed.Add([this] { Flash(); });
    _removed = health->healthBarRemoved.Add([this] { Remove(); });
}

void VehicleHealthBar::OnDestroy() {
    // Destroyed with its vehicle the health is already gone; destroyed alone it must not call us.
    if (CarHealth* health = _health.Get()) {
        health->healthBarWanted.Remove(_wanted);
        health->healthShown.Remove(_shown);
        health->healthTextQueued.Remove(_text);
        health->damageFlashed.Remove(_flashed);
        health->healthBarRemoved.Remove(_removed);
    }
}

void VehicleHealthBar::Attach() {
    // Stats set again in one life keep the bar they have; a second would be left following.
    if (_healthBar) {
        ShowHealth();
        return;
    }
    // Without a health bar pool the vehicle simply goes without a bar; HasInstance() is asked
    // first so that Instance() is used only when there is one.
    if (!GlobalObjectPool::HasInstance() || !GlobalObjectPool::Instance().HasPool(PoolID::HealthBar)) return;
    engine::GameObject* obj = GlobalObjectPool::Instance().AcquireObject(PoolID::HealthBar);
    auto* bar = obj ? obj->GetComponent<HealthBar>() : nullptr;
    if (!bar) return;
    engine::Transform* canvas = nullptr;
    if (auto* race = _race.Get()) canvas = race->HealthBarCanvas();
    bar->SetTarget(&transform(), canvas);
    bar->SetBarHidden(!_showBar);
    bar->SetTextsRiseWithVehicle(_textsRiseWithVehicle);
    // With no race or no canvas the bar keeps the parent it came with.
    if (canvas) obj->transform().SetParent(canvas);
    _healthBar = bar;
    // Paints the current health at once instead of waiting for the next healthShown event.
    ShowHealth();
}

void VehicleHealthBar::ShowHealth() {
    HealthBar* bar = _healthBar.Get();
    CarHealth* health = _health.Get();
    if (!bar || !health) return;
    const float max = health->GetMaxHealth();
    // 30 of 120 fills 0.25; a zero maximum shows an empty bar instead of dividing by zero.
    bar->ChangeFill(max > 0 ? health->currentHealth() / max : 0);
    bar->SetRemainingHealth(health->currentHealth());
}

void VehicleHealthBar::QueueText(const HealthText& t) {
    if (HealthBar* bar = _healthBar.Get())
        bar->StartRoutine(bar->SetDamageTakenTextToQueue(t.amount, t.dodged, t.criticalHit, t.heal, t.engineShot, t.poison));
}

void VehicleHealthBar::Flash() {
    // The routine is started on the bar, not on this vehicle's component.
    if (HealthBar* bar = _healthBar.Get()) bar->StartRoutine(bar->FlashRed());
}

void VehicleHealthBar::Remove() {
    if (HealthBar* bar = _healthBar.Get()) bar->ReturnToPool();
    // Cleared so that later events cannot reach a bar that may by then serve another vehicle, and
    // so that the next Attach takes a new one instead of returning early.
    _healthBar.Reset();
}

}  // namespace OrvaneRumblow
