#include "app/Autoplay.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "app/AutoplayMenu.h"
#include "app/AutoplayShop.h"
#include "content/scenes/FlowScenes.h"
#include "framework/popups/PopupSceneLoader.h"
#include "platform/Application.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/World.h"
#include "platform/ui/AlertDialog.h"
#include "platform/ui/Widgets.h"
#include "progression/SlotRoller.h"
#include "run/PlayButton.h"
#include "run/RaceCoordinator.h"
#include "run/ResultScreen.h"
#include "run/TutorialScreen.h"
#include "save/CurrencyDataObject.h"
#include "save/ProgressionDataObject.h"
#include "save/SaveGameInfo.h"
#include "save/SaveGameManager.h"
#include "session/SessionData.h"
#include "vehicles/CarController.h"
#include "vehicles/CarHealth.h"
#include "vehicles/HandlingTuning.h"
#include "weapons/GunBase.h"
#include "weapons/Turret.h"

namespace OrvaneRumblow::App {

namespace {
// Sources of damage one stage keeps apart; more (no track has that many) share the last entry.
constexpr std::size_t c_damageSources = 24;
// Weapon ids and hazard kinds are short; room for this many characters is kept per entry.
constexpr std::size_t c_damageNameRoom = 40;

// Names the popup templates give the buttons a player presses.
constexpr const char* c_slotButtonName = "SlotButton";
constexpr const char* c_healButtonName = "HealButton";
// The slot columns spin for about 1.2 s before they settle on their offers.
constexpr float c_rollSeconds = 1.5f;

// Most wanted first: what kills enemies sooner keeps the car alive longer too.
constexpr std::array c_preference{AbilityId::AttackBoost, AbilityId::FastLoader,  AbilityId::ExtraBarrel,
                                  AbilityId::CritMaster,  AbilityId::Bloodthirst, AbilityId::DiagonalShot,
                                  AbilityId::HPBoost,     AbilityId::Poison,      AbilityId::EngineShot,
                                  AbilityId::DodgeMaster};

int Rank(AbilityId id) {
    // The position in the list is the rank, so lower is better: AttackBoost gives 0, HPBoost 6,
    // and an id not listed gives 10, the list's length.
    const auto it = std::find(c_preference.begin(), c_preference.end(), id);
    return static_cast<int>(it - c_preference.begin());  // unknown ids rank last
}
}  // namespace

std::string FormatStageLine(const AutoplayStage& s) {
    return fmt::format("run {} stage {} {} time {}s kills {} coins {} hp {}/{}", s.run, s.stage,
                       s.cleared ? "cleared" : "lost", s.seconds, s.kills, s.coins, s.hp, s.maxHp);
}

std::string FormatRunLine(const AutoplayRun& r) {
    return fmt::format("run {} summary stages {}/{} cleared {} time {}s kills {} coins {}", r.run,
                       r.stagesPlayed, r.totalStages, r.cleared, r.seconds, r.kills, r.coins) +
           WalletAndSkills(r.wallet, r.skills);
}

int ChooseOffer(const std::vector<AbilityId>& offers, bool healOffered, float health, float maxHealth) {
    // A maximum of zero counts as full health, which avoids the division and keeps the car from
    // looking hurt.
    const float share = maxHealth > 0 ? health / maxHealth : 1.0f;
    // At 55/100 the share is 0.55 and an offered heal wins over every ability; at 70/100 it is
    // taken only if there are no abilities.
    if (healOffered && (share <= c_autoplayHealBelow || offers.empty())) return c_autoplayHealChoice;
    if (offers.empty()) return c_autoplayHealChoice;
    int best = 0;
    // This matters only when no heal is offered, because a share below 0.5 has already taken an
    // offered heal above. The -1 puts HPBoost ahead even of AttackBoost at 0.
    auto rank = [&](AbilityId id) {
        // A hurt car wants the health HPBoost brings at once above everything else.
        if (id == AbilityId::HPBoost && share < c_autoplayBoostBelow) return -1;
        return Rank(id);
    };
    // The strict comparison keeps the earlier slot on a tie. For Poison, HPBoost, FastLoader at
    // 80/100 the ranks are 7, 6, 1 and slot 2 wins; at 40/100 without a heal they are 7, -1, 1 and
    // slot 1 wins.
    for (int i = 1; i < static_cast<int>(offers.size()); ++i)
        if (rank(offers[static_cast<std::size_t>(i)]) < rank(offers[static_cast<std::size_t>(best)]))
            best = i;
    return best;
}

int AcceptingButton(const std::vector<std::string>& buttons) {
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i] == "OK") return static_cast<int>(i);
    // For no buttons the 0 is not a valid index, so a caller must check for an empty list before
    // using it, as the dialog's answer in Awake does.
    return buttons.empty() ? 0 : static_cast<int>(buttons.size()) - 1;
}

bool TakeOffer(SlotRoller& roller, float health, float maxHealth, std::string* taken) {
    std::vector<engine::Button*> slots;
    engine::Button* heal = nullptr;
    for (engine::Button* b : roller.gameObject().GetComponentsInChildren<engine::Button>()) {
        // Slots pair with offers by position alone: the first SlotButton found stands for the
        // first ability choice, and so on.
        if (b->gameObject().name() == c_slotButtonName) slots.push_back(b);
        if (b->gameObject().name() == c_healButtonName) heal = b;
    }
    std::vector<AbilityId> offers;
    for (const Ability& a : roller.AbilityChoices()) offers.push_back(a.id);
    // A slot without a button cannot be taken.
    if (offers.size() > slots.size()) offers.resize(slots.size());
    const int choice = ChooseOffer(offers, heal != nullptr, health, maxHealth);
    // ChooseOffer also returns the heal choice when there is neither an offer nor a heal, so press
    // can be null here. Any other choice is below slots.size(), thanks to the resize above.
    engine::Button* press = choice == c_autoplayHealChoice ? heal : slots[static_cast<std::size_t>(choice)];
    if (!press) return false;
    // The name is copied before the click, so it does not depend on what the popup does to its
    // choices in response.
    if (taken)
        *taken = choice == c_autoplayHealChoice
                     ? std::string("the heal")
                     : roller.AbilityChoices()[static_cast<std::size_t>(choice)].name;
    press->Click();
    return true;
}

// --- the bot

void AutoplayBot::Awake() {
    engine::DontDestroyOnLoad(gameObject());
    // A person taps the button that lets them play; "Terms" would only open the browser.
    engine::AlertDialog::SetScriptedAnswer([](const engine::AlertRequest& request) {
        const int button = AcceptingButton(request.buttons);
        engine::Log::Info(
            "Autoplay: answered the dialog \"{}\" with \"{}\"", request.title,
            request.buttons.empty() ? std::string() : request.buttons[static_cast<std::size_t>(button)]);
        return button;
    });
    _lastProgress = Now();
    _damage.resize(c_damageSources);
    for (DamageTally& t : _damage) t.name.reserve(c_damageNameRoom);
}

void AutoplayBot::OnEnable() {
    _killedToken = CarHealth::vehicleKilled.Add([this](CarHealth& h) { OnVehicleKilled(h); });
    // The two ways a stage ends, each raised just before the race records it.
    _finishedToken = RaceCoordinator::firstPlayerFinishedStage.Add([this] { NoteStageEnding(); });
    _diedToken = CarHealth::humanPlayerDied.Add([this] { NoteStageEnding(); });
    _damageToken = CarHealth::damageTaken.Add([this](CarHealth& h, const DamageTaken& hit) { OnDamageTaken(h, hit); });
}

void AutoplayBot::OnDisable() {
    CarHealth::vehicleKilled.Remove(_killedToken);
    RaceCoordinator::firstPlayerFinishedStage.Remove(_finishedToken);
    CarHealth::humanPlayerDied.Remove(_diedToken);
    CarHealth::damageTaken.Remove(_damageToken);
    _killedToken = _finishedToken = _diedToken = _damageToken = 0;
}

void AutoplayBot::NoteStageEnding() {
    RaceCoordinator* race = _race.Get();
    // Only the first ending event of a stage counts. The optional is tested for having a value,
    // not for being non-zero, so a later event cannot overwrite the stored time.
    if (_stageOpen && race && !race->RaceEnded() && !_endTimer) _endTimer = race->RaceTimer();
}

double AutoplayBot::Now() const {
    return engine::World::Current().time().unscaledTime;
}

void AutoplayBot::Print(const std::string& line) {
    engine::Log::Info("Autoplay: {}", line);
    if (printLine) {
        printLine(line);
    } else {
        std::fputs((line + "\n").c_str(), stdout);
        // Flushed per line so a report shows at once even when stdout is a pipe or a file.
        std::fflush(stdout);
    }
}

void AutoplayBot::NoteScreen(const std::string& name) {
    _journey.push_back(name);
    engine::Log::Info("Autoplay: now at {}", name);
    _lastProgress = Now();
}

void AutoplayBot::GiveUp(const std::string& why) {
    engine::Log::Error("Autoplay: {}; giving up", why);
    // Makes later Updates return at once. done() is therefore also true after giving up, and the
    // number of run results tells whether the runs were completed.
    _done = true;
    engine::Application::Quit(1);
}

void AutoplayBot::Update() {
    if (_done) return;
    const double now = Now();
    // The popup scene is an overlay on whatever screen is under it; it is active only for the
    // moment between one screen's unload and the next one's activation.
    if (engine::Scene* active = engine::SceneManager::GetActiveScene();
        active && active->name() != _activeScene && active->name() != Orvane::PopupSceneLoader::POPUP_SCENE) {
        _activeScene = active->name();
        NoteScreen(_activeScene);
    }
    ObserveRace();
    if (RaceCoordinator* race = _race.Get(); race && _stageOpen) {
        if (!_powerUps && FiresPowerUps(profile)) {
            const HumanDriverTuning& human = HandlingTuning::Shipped().humanDriver;
            _powerUps.emplace(profile == AutoplayProfile::Human, human.horizon, human.reactionSeconds);
        }
        if (_powerUps) _powerUps->Step(*race, now);
    }
    if (_lastLook < 0 || now - _lastLook >= c_lookSeconds) {
        _lastLook = now;
        Look();
    }
    if (!_done && now - _lastProgress > c_stuckSeconds)
        GiveUp(fmt::format("nothing has happened for {:.0f} s at {}", now - _lastProgress,
                           _activeScene.empty() ? std::string("the start") : _activeScene));
}

void AutoplayBot::Look() {
    const double now = Now();
    // Only look for what can show now: searching every scene for every kind of screen each time
    // would cost more than the race itself.
    auto watch = [now, this]<class T>(engine::Ref<T>& ref) -> T* {
        if (!ref) {
            if (T* found = engine::FindObjectOfType<T>()) {
                ref = found;
                _screenSeenAt = now;
                _pressed = false;
            }
        }
        return ref.Get();
    };
    if (_activeScene == RaceCoordinator::c_raceSceneName) {
        RaceCoordinator* race = watch(_race);
        if (!race) return;
        if (race->RaceEnded()) {
            const bool wasShowing = static_cast<bool>(_result);
            if (ResultScreen* result = watch(_result)) {
                if (!wasShowing) NoteScreen("ResultScreen");
                ActOnResult(*result);
            }
        } else if (!race->RaceSetUp()) {
            if (LeaveUnpickedStage(*race)) return;
            if (SlotRoller* roller = watch(_roller)) ActOnPopup(*roller);
        }
    } else if (_activeScene == Content::c_tutorialScene) {
        if (TutorialScreen* tutorial = watch(_tutorial)) ActOnTutorial(*tutorial);
    } else if (_activeScene == Content::c_menuScene) {
        if (PlayButton* play = watch(_play)) ActOnMenu(*play);
    }
}

// --- what the bot presses

void AutoplayBot::ActOnPopup(SlotRoller& roller) {
    const double now = Now();
    // Returning without setting _pressed means the next look tries again, until the choices exist
    // and the columns have settled.
    if (_pressed || roller.AbilityChoices().empty() || now - _screenSeenAt < c_rollSeconds) return;
    const SessionData& session = SessionData::Instance();
    // Copied before the press, so the log shows the health the choice was based on even if the
    // press changes it.
    const float health = session.playerHealth, maxHealth = session.playerMaxHealth;
    std::string taken;
    _pressed = true;
    _lastProgress = now;
    if (!TakeOffer(roller, health, maxHealth, &taken)) {
        GiveUp("the ability popup offers nothing a player could press");
        return;
    }
    engine::Log::Info("Autoplay: took {} at {:.0f}/{:.0f} health", taken, health, maxHealth);
}

void AutoplayBot::ActOnResult(ResultScreen& result) {
    const double now = Now();
    if (_pressed || now - _screenSeenAt < c_reactionSeconds) return;
    _pressed = true;
    _lastProgress = now;
    result.GoToMenu();
}

void AutoplayBot::ActOnTutorial(TutorialScreen& tutorial) {
    const double now = Now();
    // The tutorial takes repeated taps, so _pressed is not used. Taps do not refresh _lastProgress
    // either: a tutorial that never ends still runs into the stuck limit.
    if (_lastTap >= 0 && now - _lastTap < c_tapSeconds) return;
    _lastTap = now;
    tutorial.OnTapScreen();
}

void AutoplayBot::ActOnMenu(PlayButton& play) {
    const double now = Now();
    if (static_cast<int>(_runResults.size()) >= runs) {
        engine::Log::Info("Autoplay: played {} run{}; quitting", _runResults.size(),
                          _runResults.size() == 1 ? "" : "s");
        _done = true;
        engine::Application::Quit(0);
        return;
    }
    // A prompt over the menu is closed first, as a player would before shopping or playing.
    if (!_pressed && now - _screenSeenAt >= c_reactionSeconds && DismissMenuPrompts()) {
        _screenSeenAt = _lastProgress = now;
        return;
    }
    if (ShopBetweenRuns(gameObject(), now)) return;
    if (_pressed || now - _screenSeenAt < c_reactionSeconds) return;
    if (_meta.Busy(play, now)) return;
    if (startStage) {
        std::string why;
        if (!PickStartStage(*startStage, why)) {
            GiveUp(why);
            return;
        }
        _startPicked = true;
    }
    _pressed = true;
    _lastProgress = now;
    // Through the button when there is one, so a button that cannot be pressed stops the bot as
    // it would stop a player.
    if (engine::Button* button = play._button.Get()) {
        button->Click();
    } else {
        play.Play();
    }
}

// --- what the bot reports

void AutoplayBot::ObserveRace() {
    RaceCoordinator* race = _race.Get();
    if (_stageOpen && !race) {
        engine::Log::Error("Autoplay: the race scene went away before run {} stage {} ended", _stage.run,
                           _stage.stage);
        _stageOpen = false;
        return;
    }
    if (!race) return;
    if (!_stageOpen && _stageRace.Get() != race && race->RaceSetUp()) {
        if (LeaveUnpickedStage(*race)) return;
        OpenStage(*race);
    }
    if (_stageOpen) {
        _meta.NoteCarStats(_stage.run, _stage.stage);
        if (profile == AutoplayProfile::NoFire) HoldFire(*race);
        if (!_playerTurret)
            if (VehicleController* player = race->GetHumanVehicle())
                if ((_playerTurret = player->gameObject().GetComponentInChildren<Turret>()))
                    _shotsAtFound = _playerTurret->muzzleFlashCount();
        if (const Turret* turret = _playerTurret.Get()) _stage.shots = turret->muzzleFlashCount() - _shotsAtFound;
    }
    if (_stageOpen && race->RaceEnded()) CloseStage(*race);
}

std::optional<float> AutoplayBot::stageTimer() const {
    const RaceCoordinator* race = _race.Get();
    if (!_stageOpen || !race || race->RaceEnded()) return std::nullopt;
    return race->RaceTimer();
}

void AutoplayBot::OpenStage(RaceCoordinator& race) {
    const SessionData& session = SessionData::Instance();
    if (!_runOpen || session.raceData.finishedMiniraces == 0) {
        _runTotals = AutoplayRun{};
        _runTotals.run = ++_run;
        _runOpen = true;
    }
    _stage = AutoplayStage{};
    _stage.causeName.reserve(c_damageNameRoom);  // named in the frame the car dies, without allocating
    _stage.run = _run;
    _stage.stage = session.raceData.finishedMiniraces + 1;
    _coinsAtStart = session.pickedUpGold;
    _stageOpen = true;
    _endTimer.reset();
    _stageRace = &race;
    _playerTurret = nullptr;
    _damageSources = 0;
    for (DamageTally& t : _damage) {
        t.kind = DamageKind::Unknown;
        t.name.clear();
        t.amount = 0;
        t.hits = 0;
    }
    _lastProgress = Now();
}

bool AutoplayBot::LeaveUnpickedStage(RaceCoordinator& race) {
    // A run of one picked stage is over once it is cleared, and the first launch's run starts
    // from the tutorial before the bot has seen the picker: the bot leaves any stage it did not
    // pick for the menu, as a player quits from the pause popup, before choosing anything there.
    if (!startStage || _startPicked) return false;
    if (_stageRace.Get() != &race) {
        _stageRace = &race;
        engine::Log::Info("Autoplay: leaves stage {} for the stage picker",
                          SessionData::Instance().raceData.finishedMiniraces + 1);
        race.QuitRun();
    }
    return true;
}

void AutoplayBot::HoldFire(RaceCoordinator& race) {
    VehicleController* player = race.GetHumanVehicle();
    Turret* turret = _playerTurret ? _playerTurret.Get()
                                   : (player ? player->gameObject().GetComponentInChildren<Turret>() : nullptr);
    if (!turret) return;
    for (const auto& gun : turret->allGuns())
        if (GunBase* g = gun.Get(); g && g->enabled()) {
            g->AutoFire(false);
            g->SetEnabled(false);
        }
}

void AutoplayBot::OnDamageTaken(CarHealth& victim, const DamageTaken& hit) {
    RaceCoordinator* race = _race.Get();
    if (!_stageOpen || !race || race->RaceEnded() || !victim.IsHumanPlayer()) return;
    if (hit.fatal) {
        _stage.causeKind = hit.source.kind;
        _stage.causeName.assign(hit.source.name.substr(0, c_damageNameRoom));
    }
    if (hit.amount <= 0) return;
    const auto used = _damage.begin() + static_cast<std::ptrdiff_t>(_damageSources);
    auto it = std::find_if(_damage.begin(), used, [&](const DamageTally& t) {
        return t.kind == hit.source.kind && t.name == hit.source.name;
    });
    if (it == used) {
        if (_damageSources < _damage.size()) ++_damageSources;
        it = _damage.begin() + static_cast<std::ptrdiff_t>(_damageSources - 1);
        if (it->hits == 0) {
            it->kind = hit.source.kind;
            it->name.assign(hit.source.name.substr(0, c_damageNameRoom));
        }
    }
    it->amount += hit.amount;
    ++it->hits;
}

void AutoplayBot::CloseStage(RaceCoordinator& race) {
    const SessionData& session = SessionData::Instance();
    _stageOpen = false;
    _stage.cleared = session.winningTeam <= c_playerTeam;
    _stage.seconds = static_cast<int>(std::trunc(_endTimer.value_or(race.RaceTimer())));
    _endTimer.reset();
    _stage.coins = session.pickedUpGold - _coinsAtStart;
    // Shown the way the health bar rounds: a car alive on a sliver of health is not at 0.
    _stage.maxHp = static_cast<int>(std::lround(session.playerMaxHealth));
    // Rounded up so a sliver left is not 0, and never shown above the maximum as it is shown.
    _stage.hp = _stage.cleared ? std::min(static_cast<int>(std::ceil(std::max(0.0f, session.playerHealth))), _stage.maxHp) : 0;
    _stage.reachedWaypoint = session.raceData.playerReachedWaypoint;
    _stage.finishWaypoint = race.FinishWaypointIndex();
    _stage.damage.assign(_damage.begin(), _damage.begin() + static_cast<std::ptrdiff_t>(_damageSources));
    for (const auto& vehicle : RaceCoordinator::GetOrderedCarList()) {
        const auto* car = dynamic_cast<const CarController*>(vehicle.Get());
        if (car && !car->IsHuman() && car->carHealth() && car->carHealth()->IsAlive()) ++_stage.enemyCars;
    }
    _stages.push_back(_stage);
    // Where it ended, for balancing: how far the car got and how close the shredder was.
    engine::Log::Info("Autoplay: run {} stage {} ended at waypoint {} of {}, the shredder at {}", _stage.run,
                      _stage.stage, _stage.reachedWaypoint, _stage.finishWaypoint,
                      race.ShredderCurrentWaypoint().value_or(-1));
    Print(FormatStageLine(_stage));

    _runTotals.stagesPlayed += 1;
    _runTotals.cleared += _stage.cleared ? 1 : 0;
    _runTotals.seconds += _stage.seconds;
    _runTotals.kills += _stage.kills;
    _runTotals.coins += _stage.coins;
    _runTotals.totalStages = session.raceData.totalMiniraces;
    if (!_stage.cleared || session.raceData.finishedMiniraces >= session.raceData.totalMiniraces || startStage) {
        _startPicked = false;
        _runOpen = false;
        auto& saves = LocalSaveGameBlock::SaveGameManager::Instance();
        if (auto currency = saves.GetSavefile<CurrencyDataObject>(SaveGameInfo::c_currencyDataID))
            _runTotals.wallet = currency->Coins();
        if (auto progression = saves.GetSavefile<ProgressionDataObject>(SaveGameInfo::c_progressionDataID))
            _runTotals.skills = progression->GetTotalPassiveSkillLevel();
        _runResults.push_back(_runTotals);
        Print(FormatRunLine(_runTotals));
        // The last picked stage has been measured: nothing after it is, so the bot stops here.
        if (startStage && static_cast<int>(_runResults.size()) >= runs) {
            engine::Log::Info("Autoplay: played stage {} {} time{}; quitting", *startStage, runs, runs == 1 ? "" : "s");
            _done = true;
            engine::Application::Quit(0);
        }
    }
    _lastProgress = Now();
}

void AutoplayBot::OnVehicleKilled(CarHealth& victim) {
    RaceCoordinator* race = _race.Get();
    if (!_stageOpen || !race || race->RaceEnded()) return;
    if (victim.IsHumanPlayer()) return;
    if (victim.hasTakenDamageFromPlayer()) ++_stage.kills;
    if (victim.GetComponent<CarController>()) {
        ++_stage.enemyCars;
        if (victim.fellOffTrack()) ++_stage.enemiesFellOff;
    }
}

}  // namespace OrvaneRumblow::App
