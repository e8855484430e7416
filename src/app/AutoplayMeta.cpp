/*
 * Walks the bot through the menu between runs as a small state machine: upgrades page, purchases,
 * garage, fitting, back to the first page. Busy starts the walk afresh for each new play button
 * and lets one step through per c_pressSeconds, while Act carries out the step and chooses the
 * next. Separately, the car's stats are logged once for a run and stage.
 */
#include "app/AutoplayMeta.h"

#include <fmt/format.h>

#include "app/AutoplayMenu.h"
#include "platform/GameObject.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/ui/Widgets.h"
#include "progression/TuningPartController.h"
#include "run/PlayButton.h"
#include "run/RaceCoordinator.h"
#include "ui/menu/PassiveSkillsController.h"
#include "vehicles/VehicleController.h"

namespace OrvaneRumblow::App {

namespace {
// The paged view a component's page sits in, and that page's number; none when it is not on one.
void Show(engine::Component* c) {
    if (!c) return;
    if (auto [view, page] = MenuPageOf(*c); view) view->GoToPage(page);
}

// The upgrade button as a player sees it: shown, and pressable.
engine::Button* UpgradeButton(PassiveSkillsController& skills) {
    engine::GameObject* object = skills._upgradeButton.Get();
    if (!object || !object->activeInHierarchy()) return nullptr;
    return object->GetComponent<engine::Button>();
}

}  // namespace

std::string WalletAndSkills(int coins, int skills) {
    return fmt::format(" wallet {} skills {}", coins, skills);
}

void AutoplayMeta::NoteCarStats(int run, int stage) {
    if (_statsLogged == std::pair{run, stage}) return;
    const VehicleController* car = RaceCoordinator::GetFirstHumanVehicle();
    // Returning before the stage is recorded leaves it open, so a later call can still log it once
    // the stats exist.
    if (!car || !car->HasCombinedStats()) return;
    _statsLogged = {run, stage};
    engine::Log::Info("Autoplay: run {} stage {} car stats {}", run, stage,
                      engine::json::Serialize(car->combinedStats()));
}

bool AutoplayMeta::Busy(PlayButton& play, double now) {
    if (_visit.Get() != &play) {
        // A new menu: its pages are new objects.
        _visit = &play;
        _step = Step::Upgrades;
        // Starting the clock here delays the first page turn too: a menu first seen at 10.0 s is
        // acted on from 11.0 s.
        _last = now;
        _skills = engine::FindObjectOfType<PassiveSkillsController>();
        _garage = engine::FindObjectOfType<TuningPartSaver>();
        // A menu without the pages has nothing to visit.
        if (!_skills && !_garage) _step = Step::Done;
        return _step != Step::Done;
    }
    // Inside the pause the answer follows the step, so once Home has set Done the next call
    // returns false without waiting out another second.
    if (now - _last < c_pressSeconds) return _step != Step::Done;
    if (_step == Step::Done) return false;
    _last = now;
    return Act(now);
}

bool AutoplayMeta::Act(double /*now*/) {
    switch (_step) {
        case Step::Upgrades:
            // Without a skills page this shows nothing and Buying finds no button, so a menu with
            // only a garage still gets through.
            Show(_skills.Get());
            _step = Step::Buying;
            return true;
        case Step::Buying: {
            PassiveSkillsController* skills = _skills.Get();
            // A button is found only when `skills` is set, so testing `button` first also covers
            // the calls through `skills` below.
            engine::Button* button = skills ? UpgradeButton(*skills) : nullptr;
            // What the screen tells a player: the button shows, and the coins cover the price.
            if (button && skills->HasPurchaseLeft() && skills->IsPlayerLevelHighEnough() &&
                skills->HasEnoughCoins()) {
                engine::Log::Info("Autoplay: upgrading a passive skill for {} coins",
                                  skills->NextCost().value_or(0));
                button->Click();
                ++_purchases;
                // The step stays Buying, so each pass buys at most one level and checks level,
                // price and coins again. The first check that fails moves on to the garage.
                return true;
            }
            _step = Step::Garage;
            return true;
        }
        case Step::Garage:
            Show(_garage.Get());
            _step = Step::Fitting;
            return true;
        case Step::Fitting:
            if (TuningPartSaver* garage = _garage.Get()) {
                // A slot already on the wanted entry is left alone, so a later visit does not set
                // it again.
                if (auto* back = garage->_backSlotDropDown.Get(); back && back->value() != c_backChoice)
                    back->SetValue(c_backChoice);
                if (auto* front = garage->_frontSlotDropDown.Get(); front && front->value() != c_frontChoice)
                    front->SetValue(c_frontChoice);
            }
            _step = Step::Home;
            return true;
        case Step::Home:
            if (_skills || _garage) {
                // Back where the play button is.
                engine::Component* any =
                    _skills ? static_cast<engine::Component*>(_skills.Get()) : _garage.Get();
                // Either component will do here, since it only serves to reach the paged view.
                if (auto [view, page] = MenuPageOf(*any); view) view->GoToPage(0);
            }
            _step = Step::Done;
            return true;
        case Step::Done:
            return false;
    }
    return false;
}

}  // namespace OrvaneRumblow::App
