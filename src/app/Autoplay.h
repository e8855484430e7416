#pragma once
// Headless autoplay: a bot that plays whole runs the way a player would. It accepts the terms
// dialog, taps through the tutorial, presses play, lets the race's autopilot drive the player's
// car (the "race.autopilot" setting; with "race.autopilot.driver" = "human" a driver that has
// only the road in sight, the player's stick and a person's reaction time), picks an ability (or
// heals) in every popup and goes back to the menu from the result screen. After the runs it was
// asked for it quits. Its `profile` says who is in the race: the nofire one keeps the car's guns
// switched off and fires no power-up; the idle one leaves the player's own controls untouched.
//
// It acts only through what a player can reach: the dialog's answer, the screens' bound button
// operations and the popup's buttons. It reads game state only to report: one line per stage and
// one per run, e.g.
//   run 1 stage 3 cleared time 74s kills 9 coins 31 hp 62/100
//   run 1 summary stages 3/6 cleared 2 time 201s kills 25 coins 80 wallet 80 skills 0
// and, for balancing, each stage's damage to the player's car by source and what ended it.
// Every wait is on the game's clocks, so the same seed prints the same lines.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/AutoplayMeta.h"
#include "app/AutoplayPowerUps.h"
#include "app/AutoplayProfile.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Object.h"
#include "records/Ability.h"
#include "records/IDamageable.h"

namespace engine {
struct AlertRequest;
}

namespace OrvaneRumblow {
class CarHealth;
struct DamageTaken;
class RaceCoordinator;
class SlotRoller;
class ResultScreen;
class TutorialScreen;
class PlayButton;
class Turret;
}  // namespace OrvaneRumblow

namespace OrvaneRumblow::App {

/// Health and armour one source took from the player's car in a stage.
struct DamageTally {
    DamageKind kind = DamageKind::Unknown;
    std::string name;  ///< the weapon id or hazard kind; empty for a fall, the shredder, ...
    float amount = 0;
    int hits = 0;
};

/// How one stage went.
struct AutoplayStage {
    int run = 0;    ///< 1-based, counted by the bot
    int stage = 0;  ///< 1-based within the run
    bool cleared = false;
    int seconds = 0;  ///< the stage's race timer, whole seconds
    int kills = 0;    ///< enemy vehicles destroyed after the player's weapons hit them
    int coins = 0;    ///< gold picked up in the stage
    int hp = 0;       ///< the player's health at the end (0 when lost)
    int maxHp = 0;
    // Not in the line; for balancing.
    int reachedWaypoint = 0;  ///< the last waypoint the player's car passed
    int finishWaypoint = 0;   ///< the finish line's waypoint
    int enemyCars = 0;        ///< enemy cars in the stage: those destroyed and those still driving at the end
    int enemiesFellOff = 0;   ///< enemy cars lost off the road (fallen, or off it too long)
    /// What ended the player's car in a lost stage (kind Unknown with no name when nothing said).
    DamageKind causeKind = DamageKind::Unknown;
    std::string causeName;
    std::vector<DamageTally> damage;  ///< what the player's car took, by source, in order of first hit
    int shots = 0;  ///< frames the player's turret fired in (muzzle flashes)
};

/// How one run went.
struct AutoplayRun {
    int run = 0;
    int stagesPlayed = 0;
    int totalStages = 0;
    int cleared = 0;
    int seconds = 0;
    int kills = 0;
    int coins = 0;
    int wallet = 0;  ///< coins in the save when the run ended
    int skills = 0;  ///< total passive-skill level in the save
};

[[nodiscard]] std::string FormatStageLine(const AutoplayStage& stage);
[[nodiscard]] std::string FormatRunLine(const AutoplayRun& run);

/// The bot's pick in an ability popup when it heals (the id the popup reports for a heal).
inline constexpr int c_autoplayHealChoice = c_healChoice;
/// Health share at or below which a heal offer is taken: the heal adds 40 % of the maximum, so
/// up to 60 % none of it is wasted.
inline constexpr float c_autoplayHealBelow = 0.6f;
/// Health share below which HPBoost is the most wanted ability (it adds health at once).
inline constexpr float c_autoplayBoostBelow = 0.5f;
/// c_autoplayHealChoice, or the slot (0…) of the offer to take; −1 also when nothing is offered
/// and no heal is, which callers treat as "nothing to press".
[[nodiscard]] int ChooseOffer(const std::vector<AbilityId>& offers, bool healOffered, float health,
                              float maxHealth);

/// Presses the button of an ability popup for the offer ChooseOffer picks (its slot, or the heal
/// button). False, with nothing pressed, when the popup has no button for that offer. `taken`
/// gets the name of what was taken.
bool TakeOffer(SlotRoller& roller, float health, float maxHealth, std::string* taken = nullptr);

/// The index of the button a player accepts a dialog with: "OK" if there is one, else the last.
[[nodiscard]] int AcceptingButton(const std::vector<std::string>& buttons);

class AutoplayBot : public engine::Behaviour {
public:
    /// Seconds of unscaled time a player takes to read a screen before pressing.
    static constexpr float c_reactionSeconds = 1.0f;
    /// Seconds between taps on the tutorial.
    static constexpr float c_tapSeconds = 1.0f;
    /// Seconds between looks for new screens (searching the scenes is not free).
    static constexpr float c_lookSeconds = 0.25f;
    /// Seconds of unscaled time without progress after which the bot gives up (logged as an
    /// error): a stage lasts minutes at most, every other screen seconds.
    static constexpr float c_stuckSeconds = 900.0f;

    int runs = 1;
    /// Who plays the race; set before the first frame.
    AutoplayProfile profile = AutoplayProfile::Shipped;
    /// Set: before each run the bot picks this stage in the menu's stage picker, and the run ends
    /// with that one stage, cleared or lost.
    std::optional<int> startStage;
    /// Where report lines go; stdout when unset.
    std::function<void(const std::string&)> printLine;

    [[nodiscard]] const std::vector<AutoplayStage>& stages() const { return _stages; }
    [[nodiscard]] const std::vector<AutoplayRun>& runResults() const { return _runResults; }
    /// Screens in the order the bot saw them: active scene names, and "ResultScreen" when the
    /// result popup opened.
    [[nodiscard]] const std::vector<std::string>& journey() const { return _journey; }
    [[nodiscard]] bool done() const { return _done; }
    /// The race timer of the stage being played, or nothing between stages and once it ended.
    [[nodiscard]] std::optional<float> stageTimer() const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Print(const std::string& line);
    void NoteScreen(const std::string& name);
    void Look();
    void ObserveRace();
    void OpenStage(RaceCoordinator& race);
    void CloseStage(RaceCoordinator& race);
    void ActOnPopup(SlotRoller& roller);
    void ActOnResult(ResultScreen& result);
    void ActOnTutorial(TutorialScreen& tutorial);
    void ActOnMenu(PlayButton& play);
    void OnVehicleKilled(CarHealth& victim);
    void OnDamageTaken(CarHealth& victim, const DamageTaken& hit);
    /// nofire: keeps the player's guns switched off (the stats may switch them back on).
    void HoldFire(RaceCoordinator& race);
    /// With a start stage: quits the run from a stage the bot did not pick. True when it did.
    bool LeaveUnpickedStage(RaceCoordinator& race);
    void NoteStageEnding();
    void GiveUp(const std::string& why);
    [[nodiscard]] double Now() const;

    /// Fires the power-ups the car picks up; made at the first race of a profile that fires them.
    std::optional<AutoplayPowerUps> _powerUps;
    /// The stage's damage by source, counted in place: every entry's name keeps its storage from
    /// stage to stage, so a hit in the race costs no allocation.
    std::vector<DamageTally> _damage;
    std::size_t _damageSources = 0;
    engine::Ref<Turret> _playerTurret;  ///< the player's turret this stage, once found
    int _shotsAtFound = 0;
    std::vector<AutoplayStage> _stages;
    std::vector<AutoplayRun> _runResults;
    std::vector<std::string> _journey;
    std::string _activeScene;

    engine::Ref<RaceCoordinator> _race;
    engine::Ref<SlotRoller> _roller;
    engine::Ref<ResultScreen> _result;
    engine::Ref<TutorialScreen> _tutorial;
    engine::Ref<PlayButton> _play;
    double _screenSeenAt = 0;  ///< when the screen the bot acts on now first showed
    double _lastTap = -1;
    double _lastLook = -1;
    double _lastProgress = 0;
    bool _pressed = false;  ///< the current screen's button was pressed

    bool _stageOpen = false;
    engine::Ref<RaceCoordinator> _stageRace;  ///< the race whose stage was opened last
    AutoplayStage _stage;
    int _coinsAtStart = 0;
    int _run = 0;
    AutoplayRun _runTotals;
    bool _runOpen = false;
    bool _startPicked = false;  ///< the start stage was picked for the run being played

    /// The race timer at the moment the stage ended: the timer runs on for the frame or so
    /// before the bot looks, and the statistics keep the value of that moment.
    std::optional<float> _endTimer;

    AutoplayMeta _meta;
    bool _done = false;
    engine::EventToken _killedToken = 0;
    engine::EventToken _finishedToken = 0;
    engine::EventToken _diedToken = 0;
    engine::EventToken _damageToken = 0;
};

}  // namespace OrvaneRumblow::App
