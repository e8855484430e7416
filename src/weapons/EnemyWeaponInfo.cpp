#include "weapons/EnemyWeaponInfo.h"

#include <vector>

#include "framework/ReadJsonToObject.h"
#include "framework/RemoteManager.h"
#include "platform/math/Random.h"
#include "session/SessionData.h"

namespace OrvaneRumblow {

bool EnemyWeaponInfo::GetEnemyWeaponStats(const std::string& weaponId, WeaponData& row) {
    row = WeaponData{};
    const auto rows =
        Orvane::ReadJsonToObject<std::vector<WeaponData>>(RemoteManager::Instance().GetRemoteJsonByKey(c_weaponKey));
    if (!rows) return false;
    for (const auto& r : *rows) {
        if (r.weaponName == weaponId) {
            row = r;
            return true;
        }
    }
    return false;
}

float EnemyWeaponInfo::RollDamage(float minDamage, float maxDamage) {
    return engine::Random::Range(minDamage, maxDamage) * SessionData::CurrentEnemyHandicap();
}

}  // namespace OrvaneRumblow
