#pragma once
// The menu's currency bar: coins, gems, the player level and the experience bar, following every
// change of the amounts while it is shown.

#include <memory>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Object.h"
#include "platform/ui/Widgets.h"

namespace OrvaneRumblow {

class CurrencyDataObject;
class EnergyMechanic;
class FillBar;
class ProgressionDataObject;

class CurrencyBarController : public engine::Behaviour {
public:
    /// Experience points that fill the bar.
    static constexpr int c_xpForFullBar = 100;

    engine::Ref<engine::Text> _coinAmount;
    engine::Ref<engine::Text> _gemAmount;
    engine::Ref<engine::Text> _playerLevel;
    engine::Ref<FillBar> _xpBar;
    engine::Ref<EnergyMechanic> _energyMechanic;  ///< the meter beside the bar; not driven from here

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void ShowCoins(int coins);
    void ShowGems(int gems);
    void ShowXp(int xp);

    std::shared_ptr<CurrencyDataObject> _currencyData;
    std::shared_ptr<ProgressionDataObject> _progressionData;
    engine::EventToken _xpToken = 0;
    engine::EventToken _gemToken = 0;
    engine::EventToken _coinToken = 0;
};

}  // namespace OrvaneRumblow
