#include "weapons/EnemyWeaponInfo.h"

#include <optional>
#include <string>
#include <vector>

#include "framework/ReadJsonToObject.h"
#include "framework/RemoteManager.h"
#include "platform/math/Random.h"
#include "session/SessionData.h"

namespace OrvaneRumblow {

bool EnemyWeaponInfo::GetEnemyWeaponStats(const std::string& weaponId, WeaponData& row) {
    row = WeaponData{};
    // Every helicopter mine asks as it wakes; the table is read again only when the remote
    // settings have changed it (a table that cannot be read is read, and reported, again).
    static std::string readFrom;
    static std::optional<std::vector<WeaponData>> rows;
    const std::string& json = RemoteManager::Instance().RemoteJson(c_weaponKey);
    if (!rows || json != readFrom) {
        rows = Orvane::ReadJsonToObject<std::vector<WeaponData>>(json);
        readFrom = json;
    }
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
