#pragma once
// Record 5: energy (with the reference time of its refill timer), coins and gems. Every amount
// change is announced, loading included, so currency bars follow without polling.

#include <string>

#include "platform/Event.h"
#include "records/Currency.h"
#include "save/DateTime.h"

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
    }

private:
    void SetEnergyObtainedDateFromIso(const std::string& iso);

    int _energy = 20;
    std::string _energyObtainedDate;
    int _coins = 0;
    int _gems = 0;
};

}  // namespace OrvaneRumblow
