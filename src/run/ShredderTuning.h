#pragma once
// The world shredder's tunables as data (assets/run/shredder.json): how fast it follows the
// field, how far ahead the player may pull before it speeds up, and how sharply it turns.

#include <string>

namespace OrvaneRumblow {

struct ShredderTuning {
    float normalSpeed = 10;                         ///< m/s while the player is near
    float catchUpSpeed = 14;                        ///< m/s while the player is far ahead
    int startCatchingUpWhenBehindInWaypoints = 5;   ///< the player's lead, in waypoints, from which it catches up
    float turnSpeed = 100;                          ///< steering rate factor

    template <class V>
    void Reflect(V& v) {
        v("normalSpeed", normalSpeed);
        v("catchUpSpeed", catchUpSpeed);
        v("startCatchingUpWhenBehindInWaypoints", startCatchingUpWhenBehindInWaypoints);
        v("turnSpeed", turnSpeed);
    }

    /// Empty when the values make sense: finite, positive speeds, a catch-up speed no lower than
    /// the normal one, a lead of at least one waypoint.
    [[nodiscard]] std::string Problem() const;
    /// Reads `path` over `out`; a file that is missing, does not parse or makes no sense is
    /// logged and leaves `out` as it was.
    static bool Load(const std::string& path, ShredderTuning& out);
    /// assets/run/shredder.json, read once.
    static const ShredderTuning& Shipped();
};

}  // namespace OrvaneRumblow
