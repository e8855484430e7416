#pragma once
// The energy meter of the menu: energy regenerates one point per 12 minutes of wall-clock time up
// to 20, while the app is closed (settled when the meter starts) and while the menu is open (a
// countdown to the next point). The amount and its reference time live in the currency record.
//
// The wall clock is the device's local time; a clock moved back leaves the reference time in the
// future, which earns nothing until the clock has caught up with it.

#include <functional>
#include <memory>
#include <string>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Object.h"
#include "platform/Routine.h"
#include "platform/ui/Widgets.h"
#include "save/DateTime.h"

namespace OrvaneRumblow {

class CurrencyDataObject;
class FillBar;

class EnergyMechanic : public engine::Behaviour {
public:
    static constexpr int c_maxEnergy = 20;

    float _minutesToGetOneEnergy = 12;
    engine::Ref<engine::Text> _energyAmountText;
    engine::Ref<engine::Text> _energyTimerText;
    engine::Ref<FillBar> _energyBar;
    /// The wall clock (local time); tests put a clock of their own here.
    std::function<CommonUtilsBlock::DateTime()> clock = [] { return CommonUtilsBlock::DateTime::Now(); };

    /// Points earned between the reference time and now, capped at the regeneration limit; a
    /// reference time in the future gives a negative value (callers ignore it).
    [[nodiscard]] int EnergyGottenSinceLastSession(const CommonUtilsBlock::DateTime& referenceTime,
                                                   int currentEnergy) const;
    /// Adds energy, restarts the reference time, shows the amount and saves the record.
    void AddEnergyToPlayer(int amount);
    /// Shows amount + "/" + 20 and fills the bar; follows every change of the energy amount.
    void UpdateEnergyAmountText(int amount);
    void FillEnergyBar(int amount);

    /// The countdown's text for a time span: "mm:ss", or "h:mm:ss" from an hour up.
    [[nodiscard]] static std::string FormatCountdown(double seconds);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    engine::Routine Countdown();
    void StartCountdown();

    std::shared_ptr<CurrencyDataObject> _currencyData;
    engine::EventToken _energyToken = 0;
    engine::RoutineHandle _countdown{};
    bool _started = false;
};

}  // namespace OrvaneRumblow
