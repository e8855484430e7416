#pragma once
// What a price is paid in and which balance a payout goes to.

#include <string>
#include <utility>

#include "platform/EnumNames.h"

namespace Orvane {

class Currency {
public:
    enum class TYPE : int { NONE = 0, HARD = 1, REWARDED_VIDEO = 2, COIN = 3, GEM = 4, ENERGY = 5 };

    Currency() = default;
    explicit Currency(TYPE currencyType) : _type(currencyType) {}
    Currency(TYPE currencyType, std::string name) : Name(std::move(name)), _type(currencyType) {}

    [[nodiscard]] TYPE Type() const { return _type; }
    void SetType(TYPE type) { _type = type; }

    /// How payouts refer to the currency; empty for currencies that are never paid out.
    std::string Name;

private:
    TYPE _type = TYPE::NONE;
};

constexpr auto EnumNameTable(Currency::TYPE) {
    using T = Currency::TYPE;
    return engine::EnumTable<T, 6>{{{T::NONE, "NONE"},
                                    {T::HARD, "HARD"},
                                    {T::REWARDED_VIDEO, "REWARDED_VIDEO"},
                                    {T::COIN, "COIN"},
                                    {T::GEM, "GEM"},
                                    {T::ENERGY, "ENERGY"}}};
}

}  // namespace Orvane
