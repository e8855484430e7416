#pragma once
// The menu's play button: charges the run's energy cost (refusing only when the player is in
// energy debt), counts a new run in the statistics and goes to the stage loader.

#include <memory>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/ui/Widgets.h"

namespace OrvaneRumblow {

class PopupOpener;
class CurrencyDataObject;
class GameStatisticsDataObject;
class PlayerDataObject;

class PlayButton : public engine::Behaviour {
public:
    /// Energy a run costs. Runs are free; the energy meter only gates a player in debt.
    static constexpr int c_playCost = 0;

    engine::Ref<PopupOpener> _notEnoughEnergyPopupOpener;
    bool _useEnergy = false;
    engine::Ref<engine::Text> _energyCostText;
    engine::Ref<engine::Image> _energyIcon;
    /// The button this component acts for; made non-interactive once pressed.
    engine::Ref<engine::Button> _button;

    std::shared_ptr<CurrencyDataObject> _currencyData;
    std::shared_ptr<GameStatisticsDataObject> _gameStatisticsData;
    std::shared_ptr<PlayerDataObject> _playerData;

    /// Bound to the button.
    void Play();

protected:
    void Start() override;

private:
    void LoadRecords();
};

}  // namespace OrvaneRumblow
