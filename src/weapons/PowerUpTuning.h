#pragma once
// The power-ups' tunables as data (assets/weapons/powerups.json): the dynamite's fuse and blast,
// the missile's flight, how long a pickup stays away once taken, and how close an enemy must be
// for the autoplay bot to fire.

#include <string>

namespace OrvaneRumblow {

struct DynamiteTuning {
    float explosionTimer = 1.0f;   ///< s from the drop to the blast
    float explosionRadius = 8.0f;  ///< m
    float explosionForce = 0.0f;   ///< kept for the record; the blast's knock is a fixed tumble
    float keepVelocity = 0.85f;    ///< share of the car's velocity the dropped stick slides on with
    float slideDeceleration = 8.0f;  ///< m/s² it slows by

    template <class V>
    void Reflect(V& v) {
        v("explosionTimer", explosionTimer);
        v("explosionRadius", explosionRadius);
        v("explosionForce", explosionForce);
        v("keepVelocity", keepVelocity);
        v("slideDeceleration", slideDeceleration);
    }
};

struct SeekingMissileTuning {
    float moveSpeed = 55.0f;              ///< m/s
    float turnSpeed = 6.0f;               ///< share of the way to the target's bearing per second
    float destructTimer = 4.0f;           ///< s of flight before it blows up by itself
    float heightFromTrack = 0.8f;         ///< m above the road
    float delayBeforeSeeking = 0.15f;     ///< s of straight flight before it homes
    float heightCorrectionSpeed = 0.06f;  ///< m per physics step, at most

    template <class V>
    void Reflect(V& v) {
        v("moveSpeed", moveSpeed);
        v("turnSpeed", turnSpeed);
        v("destructTimer", destructTimer);
        v("heightFromTrack", heightFromTrack);
        v("delayBeforeSeeking", delayBeforeSeeking);
        v("heightCorrectionSpeed", heightCorrectionSpeed);
    }
};

struct PowerUpPickupTuning {
    float hideSeconds = 3.0f;  ///< s of game time a taken pickup stays away

    template <class V>
    void Reflect(V& v) {
        v("hideSeconds", hideSeconds);
    }
};

/// When the autoplay bot fires what it holds: a missile at a car ahead within missileReach (and
/// not so close that the missile flies over it before it can turn down), the dynamite when a
/// car is behind within dynamiteReach.
struct PowerUpBotTuning {
    float missileReach = 70.0f;  ///< m
    float missileMinDistance = 8.0f;  ///< m
    float dynamiteReach = 16.0f;  ///< m

    template <class V>
    void Reflect(V& v) {
        v("missileReach", missileReach);
        v("missileMinDistance", missileMinDistance);
        v("dynamiteReach", dynamiteReach);
    }
};

struct PowerUpTuning {
    DynamiteTuning dynamite;
    SeekingMissileTuning seekingMissile;
    PowerUpPickupTuning pickup;
    PowerUpBotTuning bot;

    template <class V>
    void Reflect(V& v) {
        v("dynamite", dynamite);
        v("seekingMissile", seekingMissile);
        v("pickup", pickup);
        v("bot", bot);
    }

    /// Empty when every value makes sense, else what does not (a negative radius, a missile that
    /// cannot move...).
    [[nodiscard]] std::string Problem() const;
    /// Reads a tuning file; on failure (unreadable, unparsable or senseless) logs why and returns
    /// false, leaving `out` as it was.
    static bool Load(const std::string& path, PowerUpTuning& out);
    /// The shipped tuning, or the built-in defaults when the file is missing or broken.
    static const PowerUpTuning& Shipped();
};

}  // namespace OrvaneRumblow
