#pragma once
// Who sits in the player's seat when the autoplay bot plays. Every profile goes through the
// menus, popups and result screens the same way; they differ only in the race.

#include <optional>
#include <string_view>

namespace OrvaneRumblow::App {

enum class AutoplayProfile {
    Shipped,  ///< the planning autopilot drives and fires the power-ups it picks up
    Human,    ///< only what a person has: the road in sight, the player's stick, a reaction time
    NoFire,   ///< the planning autopilot, but the car's turret never shoots and no power-up is fired
    /// Nobody touches the phone in a race: the player's own controls with no input, so the car
    /// does what the game does for a resting thumb (it keeps accelerating and the steering
    /// assistance holds it along the road); the turret shoots by itself as it always does.
    Idle,
};

/// The name a profile is asked for by ("shipped", "human", "nofire", "idle").
[[nodiscard]] constexpr std::string_view ProfileName(AutoplayProfile profile) {
    switch (profile) {
        case AutoplayProfile::Human:
            return "human";
        case AutoplayProfile::NoFire:
            return "nofire";
        case AutoplayProfile::Idle:
            return "idle";
        case AutoplayProfile::Shipped:
            break;
    }
    return "shipped";
}

/// The profile a name asks for; "bot" is the shipped one's older name. Nothing for any other text.
[[nodiscard]] constexpr std::optional<AutoplayProfile> ParseProfile(std::string_view name) {
    if (name == "shipped" || name == "bot") return AutoplayProfile::Shipped;
    if (name == "human") return AutoplayProfile::Human;
    if (name == "nofire") return AutoplayProfile::NoFire;
    if (name == "idle") return AutoplayProfile::Idle;
    return std::nullopt;
}

/// The profile's bot drives the car itself (the race's autopilot); false leaves the player's own
/// controls in the car.
[[nodiscard]] constexpr bool UsesAutopilot(AutoplayProfile p) {
    return p != AutoplayProfile::Idle;
}
/// The profile's bot fires the power-ups the car picks up.
[[nodiscard]] constexpr bool FiresPowerUps(AutoplayProfile p) {
    return p == AutoplayProfile::Shipped || p == AutoplayProfile::Human;
}

}  // namespace OrvaneRumblow::App
