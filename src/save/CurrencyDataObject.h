#pragma once
// Record 5: energy (with the reference time of its refill timer), coins and gems. Every amount
// change is announced, loading included, so currency bars follow without polling.
//
// The coins a run picks up are credited stage by stage. The record itself remembers the last
// stage it credited: the coins and that mark live in one file, which every save replaces whole,
// so no crash can leave the coins credited without the mark (and credited again by a stage end
// that runs once more) or the mark without the coins.

#include <string>
#include <utility>
#include <vector>

#include "platform/Event.h"
#include "records/Currency.h"
#include "save/DateTime.h"
#include "save/PurchaseRecord.h"

namespace OrvaneRumblow {

class CurrencyDataObject {
public:
    static inline engine::StaticEvent<int> energyAmountChanged;
    static inline engine::StaticEvent<int> coinAmountChanged;
    static inline engine::StaticEvent<int> gemAmountChanged;

    CurrencyDataObject();

    [[nodiscard]] int Energy() const { return _energy; }
    void SetEnergy(int value);
    /// Held as the general date-and-time text, so the fraction of a second is not kept.
    [[nodiscard]] CommonUtilsBlock::DateTime EnergyObtainedDate() const;
    void SetEnergyObtainedDate(const CommonUtilsBlock::DateTime& value);
    [[nodiscard]] int Coins() const { return _coins; }
    void SetCoins(int value);
    [[nodiscard]] int Gems() const { return _gems; }
    void SetGems(int value);

    /// The last stage whose coins went into Coins, as (run, stage index); (0, -1) before any.
    [[nodiscard]] const std::pair<int, int>& LastCreditedStage() const { return _lastCreditedStage; }
    /// Adds the coins picked up in one stage of one run to Coins, unless that stage's coins were
    /// the last credited; true when it added them.
    bool CreditStageCoins(int run, int stage, int coins);

    /// Store orders paid out, oldest first.
    [[nodiscard]] const std::vector<PurchaseRecord>& Purchases() const { return _purchases; }
    [[nodiscard]] const PurchaseRecord* FindPurchase(const std::string& orderId) const;
    /// Notes an order as paid out; the caller applies its payout to the balances before saving.
    void RecordPurchase(PurchaseRecord record);
    /// The store knows the order was delivered. Confirmed consumables past the newest
    /// c_keptConfirmedConsumables are dropped: the store never delivers those again.
    void ConfirmPurchase(const std::string& orderId);
    static constexpr std::size_t c_keptConfirmedConsumables = 200;

    void AddCurrency(int amount, Orvane::Currency::TYPE currencyType);
    [[nodiscard]] int GetCurrencyAmount(Orvane::Currency::TYPE currencyType) const;

    template <class V>
    void Reflect(V& v) {
        v.Property("Energy", [this] { return Energy(); }, [this](int e) { SetEnergy(e); });
        v.Property(
            "EnergyObtainedDate", [this] { return EnergyObtainedDate().ToIso8601(); },
            [this](const std::string& iso) { SetEnergyObtainedDateFromIso(iso); });
        v.Property("Coins", [this] { return Coins(); }, [this](int c) { SetCoins(c); });
        v.Property("Gems", [this] { return Gems(); }, [this](int g) { SetGems(g); });
        v("LastCreditedStage", _lastCreditedStage);
        v("Purchases", _purchases);
    }

private:
    void SetEnergyObtainedDateFromIso(const std::string& iso);

    int _energy = 20;
    std::string _energyObtainedDate;
    int _coins = 0;
    int _gems = 0;
    std::pair<int, int> _lastCreditedStage{0, -1};
    std::vector<PurchaseRecord> _purchases;
};

}  // namespace OrvaneRumblow
