/*
 * Holds the player's balances, the reference time for energy, and the marks that keep stage coins
 * and store orders from being paid twice. Balance changes run through setters that store the new
 * amount and then announce it, and loading takes the same path. Nothing here writes to disk, so a
 * change lasts only once the caller saves the record.
 */
#include "save/CurrencyDataObject.h"

#include "platform/Json.h"
#include "platform/Log.h"
#include "save/DateTimeStringConverter.h"

namespace OrvaneRumblow {

using CommonUtilsBlock::DateTime;
using CommonUtilsBlock::DateTimeStringConverter;
using Orvane::Currency;

CurrencyDataObject::CurrencyDataObject() : _energyObtainedDate(DateTimeStringConverter::DateTimeToString(DateTime::Now())) {}

void CurrencyDataObject::SetEnergy(int value) {
    _energy = value;
    // Sent after the field is written, so a listener that reads Energy() sees the new value. It is
    // also sent when the amount is unchanged.
    energyAmountChanged.Invoke(value);
}

void CurrencyDataObject::SetCoins(int value) {
    _coins = value;
    coinAmountChanged.Invoke(value);
}

void CurrencyDataObject::SetGems(int value) {
    _gems = value;
    gemAmountChanged.Invoke(value);
}

DateTime CurrencyDataObject::EnergyObtainedDate() const {
    // The text is only ever written by the setter below, so it always reads back.
    return DateTimeStringConverter::StringToDateTime(_energyObtainedDate).value_or(DateTime{});
}

void CurrencyDataObject::SetEnergyObtainedDate(const DateTime& value) {
    _energyObtainedDate = DateTimeStringConverter::DateTimeToString(value);
}

void CurrencyDataObject::SetEnergyObtainedDateFromIso(const std::string& iso) {
    const auto parsed = DateTime::ParseIso8601(iso);
    // Thrown before anything is assigned, so the previous date survives a bad text.
    if (!parsed) throw engine::json::JsonError("$.EnergyObtainedDate: not a date and time: '" + iso + "'");
    SetEnergyObtainedDate(*parsed);
}

bool CurrencyDataObject::CreditStageCoins(int run, int stage, int coins) {
    // Stages are credited in the order they end, so the last one is the only one that can come
    // round again.
    const std::pair<int, int> credited{run, stage};
    if (credited == _lastCreditedStage) return false;
    // The mark moves before the coins are announced, so a listener already finds the stage
    // credited. With run 3, stage 1 and 40 coins, the first call adds 40 and a repeat returns
    // false.
    _lastCreditedStage = credited;
    AddCurrency(coins, Currency::TYPE::COIN);
    return true;
}

// Null for an unknown order. The pointer leads into the list, so recording or confirming a
// purchase can invalidate it.
const PurchaseRecord* CurrencyDataObject::FindPurchase(const std::string& orderId) const {
    for (const PurchaseRecord& r : _purchases)
        if (r.orderId == orderId) return &r;
    return nullptr;
}

// Appending keeps the list oldest first, which the trimming in ConfirmPurchase depends on.
void CurrencyDataObject::RecordPurchase(PurchaseRecord record) { _purchases.push_back(std::move(record)); }

void CurrencyDataObject::ConfirmPurchase(const std::string& orderId) {
    std::size_t confirmedConsumables = 0;
    for (PurchaseRecord& r : _purchases) {
        if (r.orderId == orderId) r.state = PurchaseRecord::c_confirmed;
        if (r.consumable && r.state == PurchaseRecord::c_confirmed) ++confirmedConsumables;
    }
    // Erases from the front until the count is back at the limit: with 201 confirmed consumables
    // only the oldest goes. Unconfirmed orders and non-consumables are stepped over and stay.
    for (auto it = _purchases.begin(); it != _purchases.end() && confirmedConsumables > c_keptConfirmedConsumables;) {
        if (it->consumable && it->state == PurchaseRecord::c_confirmed) {
            it = _purchases.erase(it);
            --confirmedConsumables;
        } else {
            ++it;
        }
    }
}

// Listeners receive the new total, not the amount added: 25 coins on top of 100 announces 125.
void CurrencyDataObject::AddCurrency(int amount, Currency::TYPE currencyType) {
    switch (currencyType) {
        case Currency::TYPE::COIN: SetCoins(Coins() + amount); break;
        case Currency::TYPE::GEM: SetGems(Gems() + amount); break;
        case Currency::TYPE::ENERGY: SetEnergy(Energy() + amount); break;
        case Currency::TYPE::NONE: engine::Log::Info("Error: PlayerDataObject tried to save currencyType NONE."); break;
        default: break;
    }
}

// Returns 0 for NONE or an unknown type, which a caller can't tell from an empty balance.
int CurrencyDataObject::GetCurrencyAmount(Currency::TYPE currencyType) const {
    switch (currencyType) {
        case Currency::TYPE::COIN: return Coins();
        case Currency::TYPE::GEM: return Gems();
        case Currency::TYPE::ENERGY: return Energy();
        case Currency::TYPE::NONE: engine::Log::Info("Error: PlayerDataObject tried to get currencyType NONE."); return 0;
        default: return 0;
    }
}

}  // namespace OrvaneRumblow
