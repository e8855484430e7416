#pragma once
// Anything that can be shot: vehicles and destroyable props.

#include <vector>

#include "records/Buff.h"

namespace OrvaneRumblow {

class IDamageable {
public:
    virtual ~IDamageable() = default;
    /// The health actually lost. `buffs` may be null.
    virtual float DealDamage(float damage, const std::vector<Buff>* buffs, bool instaKill, bool undodgeable,
                             bool criticalHit, bool poisonDamage, bool isPlayerDamage) = 0;
    [[nodiscard]] virtual float GetCurrentHitPoints() const = 0;
    [[nodiscard]] virtual float GetMaxHealth() const = 0;
    [[nodiscard]] virtual bool IsLifeStealTarget() const = 0;
    [[nodiscard]] virtual bool CanBeHeadShot() const = 0;
    [[nodiscard]] virtual bool IsAlive() const = 0;
};

}  // namespace OrvaneRumblow
