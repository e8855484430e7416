/*
 * Builds the text under the garage's two part drop-downs. Enabling reads the part catalogue and
 * base car stats from the remote settings, subscribes to both drop-downs and refreshes once. Each
 * refresh maps the selected entries to parts, looks up their saved levels and has Describe() apply
 * the bonus to a copy of the base stats, so that only the differences are listed. Disabling drops
 * the subscriptions.
 */
#include "ui/menu/TuningPartSummary.h"

#include <fmt/format.h>

#include <cmath>

#include "framework/ReadJsonToObject.h"
#include "framework/RemoteSettingsReader.h"
#include "progression/TuningPartController.h"
#include "save/SaveGameInfo.h"
#include "save/SaveGameManager.h"
#include "save/UpgradeDataObject.h"
#include "vehicles/BonusApplication.h"

namespace OrvaneRumblow {

namespace {
const TuningPartData* Find(const std::vector<TuningPartData>& catalogue, TuningPartId part) {
    for (const TuningPartData& d : catalogue)
        if (d.id == static_cast<int>(part)) return &d;
    return nullptr;
}

// The stats a player can feel, each said as "from → to" when the part changes it.
void DescribeChanges(const CarStats& base, const CarStats& with, std::string& out) {
    // Adds a line only for a real change, comparing the raw values but printing them rounded to a
    // tenth: a reach going from 3 to 3.456 reads "Pickup reach 3 m -> 3.5 m".
    const auto add = [&](const char* what, float from, float to, const char* unit) {
        if (std::fabs(to - from) < 1e-4f) return;
        out += fmt::format("\n{} {:g}{} -> {:g}{}", what, std::round(from * 10) / 10, unit,
                           std::round(to * 10) / 10, unit);
    };
    add("Pickup reach", base.pickUpRadius, with.pickUpRadius, " m");
    add("Coins per pickup", static_cast<float>(base.goldGainPerCoin),
        static_cast<float>(with.goldGainPerCoin), "");
    add("Top speed", base.topSpeed, with.topSpeed, " m/s");
    add("Fuel tank", base.fuelTankSize, with.fuelTankSize, "");
    add("Health", base.maxHP, with.maxHP, "");
    add("Damage x", base.damageMultiplier, with.damageMultiplier, "");
}
}  // namespace

// Entries other than the two boosters count as an empty slot.
TuningPartId TuningPartSummary::BackPart(int choice) {
    if (choice == TuningPartSaver::c_backFuelBooster) return TuningPartId::FuelBoost;
    if (choice == TuningPartSaver::c_backCoinBooster) return TuningPartId::CoinBoost;
    return TuningPartId::None;
}

TuningPartId TuningPartSummary::FrontPart(int choice) {
    return choice == TuningPartSaver::c_frontMagnet ? TuningPartId::Magnet : TuningPartId::None;
}

std::string TuningPartSummary::Describe(TuningPartId part, const std::vector<TuningPartData>& catalogue,
                                        const CarStats& base, int level) {
    if (part == TuningPartId::None) return "Nothing fitted.";
    const TuningPartData* data = Find(catalogue, part);
    if (!data) return "Not available.";
    // Only the first increase feeds the boost sentences; an empty list counts as no increase.
    const float inc = data->increasesPerStat.empty() ? 0.0f : data->increasesPerStat.front();
    // For example, at level 2 with an increase of 0.1, a fuel boost of duration 3 lasts 3 + 1.1^2
    // = 4.21, shown as 4.2 s, and a coin boost of base 1.2 gives 1.3^2 = 1.69.
    const float L = static_cast<float>(level);
    std::string text;
    // The boosts as the car's physics computes them when a pickup triggers one.
    if (part == TuningPartId::FuelBoost)
        text = fmt::format("Each fuel can: top speed x{:.2f} for {:.1f} s.", data->baseValue,
                           data->duration + std::pow(1.0f + inc, L));
    else if (part == TuningPartId::CoinBoost)
        text = fmt::format("Each coin: top speed x{:.2f} for {:.1f} s.", std::pow(data->baseValue + inc, L),
                           data->duration);
    else if (part == TuningPartId::Magnet)
        text = "Pulls coins and fuel in from further off.";
    else
        text = data->name + ".";
    // The bonus goes into a copy so that `base` stays as the "from" side of the comparison.
    CarStats with = base;
    ApplyBonus(*data, level, base, with);
    DescribeChanges(base, with, text);
    return text;
}

void TuningPartSummary::OnEnable() {
    Orvane::IRemoteSettingsReader& remote = Orvane::RemoteSettings();
    // Without fetched settings, or when a record does not parse, the earlier values stay. With a
    // catalogue that is still empty, any fitted part reads "Not available."
    if (remote.DataFetched()) {
        if (auto parts = Orvane::ReadJsonToObject<std::vector<TuningPartData>>(
                remote.GetRemoteJsonByKey("tuning_parts")))
            _catalogue = std::move(*parts);
        if (auto base = Orvane::ReadJsonToObject<CarStats>(remote.GetRemoteJsonByKey("base_car_stats")))
            _base = *base;
    }
    // The handlers hold a bare `this`, so OnDisable() has to remove them before the component goes
    // away.
    if (auto* back = _backSlotDropDown.Get())
        _backToken = back->onValueChanged.Add([this](int) { Refresh(); });
    if (auto* front = _frontSlotDropDown.Get())
        _frontToken = front->onValueChanged.Add([this](int) { Refresh(); });
    // Fills the texts for the entries already selected, without waiting for a change.
    Refresh();
}

void TuningPartSummary::OnDisable() {
    if (auto* back = _backSlotDropDown.Get()) back->onValueChanged.Remove(_backToken);
    if (auto* front = _frontSlotDropDown.Get()) front->onValueChanged.Remove(_frontToken);
    _backToken = _frontToken = 0;
}

void TuningPartSummary::Refresh() {
    auto upgrades = LocalSaveGameBlock::SaveGameManager::Instance().GetSavefile<UpgradeDataObject>(
        SaveGameInfo::c_upgradeDataID);
    // A part the garage fits is at level 1 at least; describe it as it will be fitted.
    const auto levelOf = [&](TuningPartId part) {
        // Without a save, a part is described at level 1. For an empty slot the level does not
        // matter, as Describe() returns before using it.
        if (part == TuningPartId::None || !upgrades) return 1;
        const auto it = upgrades->tuningPartUpgradeLevels.find(part);
        // A part with no saved level counts as 0 and is raised to 1; a saved 3 stays 3.
        return std::max(1, it == upgrades->tuningPartUpgradeLevels.end() ? 0 : it->second);
    };
    if (auto* back = _backSlotDropDown.Get())
        if (auto* text = _backText.Get()) {
            const TuningPartId part = BackPart(back->value());
            text->text = Describe(part, _catalogue, _base, levelOf(part));
        }
    if (auto* front = _frontSlotDropDown.Get())
        if (auto* text = _frontText.Get()) {
            const TuningPartId part = FrontPart(front->value());
            text->text = Describe(part, _catalogue, _base, levelOf(part));
        }
}

}  // namespace OrvaneRumblow
