#pragma once
// Anything that can be shot: vehicles and destroyable props.

#include <vector>

#include "records/Buff.h"

namespace OrvaneRumblow {

/// One hit as the damage call takes it. Callers name only what differs from a plain hit, in the
/// order declared here: `DealDamage({.damage = tick, .undodgeable = true, .poisonDamage = true})`.
struct DamageInfo {
    float damage = 0;
    const std::vector<Buff>* buffs = nullptr;  ///< may be null; read only during the call
    bool instaKill = false;
    bool undodgeable = false;
    bool criticalHit = false;
    bool poisonDamage = false;  ///< a poison tick: its number shows as poison
    bool isPlayerDamage = false;
};

class IDamageable {
public:
    virtual ~IDamageable() = default;
    /// The health actually lost.
    virtual float DealDamage(const DamageInfo& hit) = 0;
    [[nodiscard]] virtual float GetCurrentHitPoints() const = 0;
    [[nodiscard]] virtual float GetMaxHealth() const = 0;
    [[nodiscard]] virtual bool IsLifeStealTarget() const = 0;
    [[nodiscard]] virtual bool CanBeHeadShot() const = 0;
    [[nodiscard]] virtual bool IsAlive() const = 0;
};

}  // namespace OrvaneRumblow
