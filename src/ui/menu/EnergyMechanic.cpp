/*
 * Regenerates energy from wall-clock time, keeping both the amount and the reference time in the
 * currency record. Start first settles the time spent away, then runs a routine that looks at the
 * clock about once a second. Points from either path go through AddEnergyToPlayer, which moves the
 * reference time and saves.
 */
#include "ui/menu/EnergyMechanic.h"

#include <fmt/format.h>

#include <cmath>

#include "save/CurrencyDataObject.h"
#include "save/SaveGameInfo.h"
#include "save/SaveGameManager.h"
#include "ui/menu/FillBar.h"

namespace OrvaneRumblow {

using CommonUtilsBlock::DateTime;

namespace {
LocalSaveGameBlock::SaveGameManager& Saves() {
    return LocalSaveGameBlock::SaveGameManager::Instance();
}
}  // namespace

// Only whole periods count: at 12 minutes a point, 30 minutes give 2. The result stops at the cap,
// so 5 points earned at 19 energy come back as 1.
int EnergyMechanic::EnergyGottenSinceLastSession(const DateTime& referenceTime, int currentEnergy) const {
    if (currentEnergy >= c_maxEnergy) return 0;
    const double minutes = (clock().ClockSeconds() - referenceTime.ClockSeconds()) / 60.0;
    const int earned = static_cast<int>(std::trunc(minutes / _minutesToGetOneEnergy));
    return currentEnergy + earned <= c_maxEnergy ? earned : c_maxEnergy - currentEnergy;
}

// Rounds up, so 59.2 seconds read 01:00 and 00:00 appears only once the point is due. The tiny
// subtraction keeps floating-point noise just above a whole second from adding another one.
std::string EnergyMechanic::FormatCountdown(double seconds) {
    // Shown as a span's magnitude; a due point is added the moment it reaches zero, so anything
    // below reads 00:00.
    const long long whole = seconds > 0 ? static_cast<long long>(std::ceil(seconds - 1e-6)) : 0;
    const long long h = whole / 3600, m = whole / 60 % 60, s = whole % 60;
    // A clock moved back can leave hours to wait; minutes alone would hide them.
    if (h > 0) return fmt::format("{}:{:02}:{:02}", h, m, s);
    return fmt::format("{:02}:{:02}", m, s);
}

void EnergyMechanic::OnEnable() {
    _energyToken =
        CurrencyDataObject::energyAmountChanged.Add([this](int amount) { UpdateEnergyAmountText(amount); });
    // Deactivation ended the countdown; it picks up again when the meter shows again.
    if (_started) StartCountdown();
}

void EnergyMechanic::OnDisable() {
    CurrencyDataObject::energyAmountChanged.Remove(_energyToken);
    _energyToken = 0;
    // StartCountdown launches a routine only when this handle is not valid, so it must be cleared
    // for the next OnEnable to resume.
    _countdown = {};
}

void EnergyMechanic::Start() {
    _started = true;
    _currencyData = Saves().GetSavefile<CurrencyDataObject>(SaveGameInfo::c_currencyDataID);
    if (!_currencyData) return;
    const int gain =
        EnergyGottenSinceLastSession(_currencyData->EnergyObtainedDate(), _currencyData->Energy());
    // A gain of 0 must be skipped too: adding it would restart the reference time and lose the
    // minutes already waited.
    if (gain > 0) AddEnergyToPlayer(gain);
    UpdateEnergyAmountText(_currencyData->Energy());
    StartCountdown();
}

void EnergyMechanic::StartCountdown() {
    if (!_currencyData) return;
    if (_currencyData->Energy() >= c_maxEnergy) {
        if (auto* timer = _energyTimerText.Get()) timer->text.clear();
        return;
    }
    if (!_countdown.valid()) _countdown = StartRoutine(Countdown());
}

// The amount and its new reference time are both set before the save, so the stored pair belongs
// together.
void EnergyMechanic::AddEnergyToPlayer(int amount) {
    if (!_currencyData) return;
    _currencyData->SetEnergy(_currencyData->Energy() + amount);
    // The part of a period already run is dropped: the next point is a whole period away.
    _currencyData->SetEnergyObtainedDate(clock());
    UpdateEnergyAmountText(_currencyData->Energy());
    Saves().SaveGame(SaveGameInfo::c_currencyDataID);
}

void EnergyMechanic::UpdateEnergyAmountText(int amount) {
    if (auto* text = _energyAmountText.Get())
        text->text = std::to_string(amount) + "/" + std::to_string(c_maxEnergy);
    FillEnergyBar(amount);
}

// Energy above the cap still reads in full in the text, such as 25/20, while the bar stops at 20.
void EnergyMechanic::FillEnergyBar(int amount) {
    if (auto* bar = _energyBar.Get())
        bar->Fill(static_cast<float>(std::min(amount, c_maxEnergy)), c_maxEnergy);
}

engine::Routine EnergyMechanic::Countdown() {
    for (;;) {
        if (!_currencyData || _currencyData->Energy() >= c_maxEnergy) {
            if (auto* timer = _energyTimerText.Get()) timer->text.clear();
            _countdown = {};
            co_return;
        }
        const double due = _currencyData->EnergyObtainedDate().ClockSeconds() + _minutesToGetOneEnergy * 60.0;
        // Worked out from the clock on each pass instead of counted down, so late or missed ticks
        // add no drift.
        const double remaining = due - clock().ClockSeconds();
        if (auto* timer = _energyTimerText.Get()) timer->text = FormatCountdown(remaining);
        if (remaining <= 0) AddEnergyToPlayer(1);
        co_await engine::WaitRealSeconds(1);
    }
}

}  // namespace OrvaneRumblow
