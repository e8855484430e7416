#pragma once
// What the car's set-up needs from a weapon among its tuning parts: the id it is listed under in
// the remote weapon table, and taking its row of that table.

#include <string>

#include "records/WeaponData.h"

namespace OrvaneRumblow {

class IWeaponPart {
public:
    virtual ~IWeaponPart() = default;
    [[nodiscard]] virtual const std::string& GetWeaponId() const = 0;
    virtual void SetWeaponStats(const WeaponData& row) = 0;
};

}  // namespace OrvaneRumblow
