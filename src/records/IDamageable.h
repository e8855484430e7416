#pragma once
// Anything that can be shot: vehicles and destroyable props.

#include <cstdint>
#include <string_view>
#include <vector>

#include "records/Buff.h"

namespace OrvaneRumblow {

/// What kind of thing dealt a hit or ended a vehicle, for whoever keeps count (the balancing
/// report, analytics); play never reads it.
enum class DamageKind : std::uint8_t {
    Unknown,       ///< a caller that did not say
    EnemyWeapon,   ///< an enemy's gun, cannonball, mine or ramming spikes; `name` is its weapon id
    Hazard,        ///< a prop on the track; `name` is its kind ("HazardSawblades", "poisonRiver")
    PlayerWeapon,  ///< the player's turret or power-ups
    Fall,          ///< fell off the road, or lay off it too long
    Shredder,      ///< caught by the world shredder behind the field
};

/// Who dealt a hit: a kind and, for weapons and hazards, which one. `name` is read only during
/// the call; keep a copy.
struct DamageSource {
    DamageKind kind = DamageKind::Unknown;
    std::string_view name;
};

/// Short lower-case name of a kind, as reports write it ("enemy weapon", "hazard", ...).
[[nodiscard]] constexpr std::string_view DamageKindName(DamageKind kind) {
    switch (kind) {
        case DamageKind::EnemyWeapon: return "enemy weapon";
        case DamageKind::Hazard: return "hazard";
        case DamageKind::PlayerWeapon: return "player weapon";
        case DamageKind::Fall: return "fall";
        case DamageKind::Shredder: return "shredder";
        case DamageKind::Unknown: break;
    }
    return "unknown";
}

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
    DamageSource source;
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
