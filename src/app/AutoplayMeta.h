#pragma once
// What the autoplay bot does in the menu between runs, as a player would: it opens the upgrades
// page and buys passive-skill levels while it can afford them, opens the garage and fits the
// parts it wants, goes back to the main page, and only then presses play. Every step goes through
// the pages' own components and waits a person's reaction time on the game's clocks, so a seed
// still replays: the skill a purchase raises is drawn from the gameplay generator, which --seed
// seeds.

#include <string>
#include <utility>

#include "platform/Object.h"

namespace OrvaneRumblow {
class PassiveSkillsController;
class PlayButton;
class TuningPartSaver;
}  // namespace OrvaneRumblow

namespace OrvaneRumblow::App {

/// " wallet <coins in the save> skills <total passive-skill level>", the tail of a run line.
[[nodiscard]] std::string WalletAndSkills(int coins, int skills);

class AutoplayMeta {
public:
    /// Seconds of unscaled time between two presses in the menu.
    static constexpr float c_pressSeconds = 1.0f;
    /// The garage entries the bot fits: the coin booster (a coin picked up gives a burst of
    /// speed and, with its gold bonus, more coins for the upgrades) and the magnet (pickups
    /// from further off).
    static constexpr int c_backChoice = 2;
    static constexpr int c_frontChoice = 1;

    /// Acts in the menu whose play button this is; true while it still has something to do there
    /// (the bot holds back the play button until then).
    bool Busy(PlayButton& play, double now);

    /// Logs the player's car stats once per stage, as soon as the car has them ("Autoplay: run R
    /// stage S car stats {...}"), so what the upgrades did to the car can be read from the log.
    void NoteCarStats(int run, int stage);

    [[nodiscard]] int purchases() const { return _purchases; }

private:
    enum class Step { Upgrades, Buying, Garage, Fitting, Home, Done };
    bool Act(double now);

    engine::Ref<PlayButton> _visit;
    Step _step = Step::Upgrades;
    double _last = 0;
    int _purchases = 0;
    engine::Ref<PassiveSkillsController> _skills;
    engine::Ref<TuningPartSaver> _garage;
    std::pair<int, int> _statsLogged{0, 0};
};

}  // namespace OrvaneRumblow::App
