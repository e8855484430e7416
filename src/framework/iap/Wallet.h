#pragma once
// One balance as a plain record. The game keeps its balances in the currency save record and
// uses this only where a balance travels on its own.

#include <cstdint>

#include "records/Currency.h"

namespace Orvane {

class Wallet {
public:
    Wallet() = default;
    Wallet(bool isDefault, std::int32_t amount, std::int32_t defaultAmount, Currency::TYPE currencyType)
        : _isDefault(isDefault), _currencyType(currencyType), _amount(amount), _defaultAmount(defaultAmount) {}

    [[nodiscard]] bool IsDefault() const { return _isDefault; }
    void SetIsDefault(bool value) { _isDefault = value; }
    [[nodiscard]] Currency::TYPE CurrencyType() const { return _currencyType; }
    void SetCurrencyType(Currency::TYPE value) { _currencyType = value; }
    [[nodiscard]] std::int32_t Amount() const { return _amount; }
    void SetAmount(std::int32_t value) { _amount = value; }
    [[nodiscard]] std::int32_t DefaultAmount() const { return _defaultAmount; }
    void SetDefaultAmount(std::int32_t value) { _defaultAmount = value; }

private:
    bool _isDefault = false;
    Currency::TYPE _currencyType = Currency::TYPE::NONE;
    std::int32_t _amount = 0;
    std::int32_t _defaultAmount = 0;
};

}  // namespace Orvane
