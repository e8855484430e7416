// The shipped remote defaults must read as the records the game makes of them, with values that
// make a 60-120 s stage play right. The records here mirror the game's record types member for
// member; an unknown member or a wrong type fails the read.

#include <gtest/gtest.h>

#include <set>

#include "framework/RemoteConfigInAppPurchase.h"
#include "framework/RemoteManager.h"
#include "platform/Json.h"
#include "platform/remote/RemoteConfigDocument.h"
#include "platform/storage/FileStore.h"
#include "records/CarStats.h"
#include "records/TuningPartData.h"
#include "records/WeaponData.h"

namespace {

using engine::json::Json;

using OrvaneRumblow::CarStats;
using OrvaneRumblow::EnemyStats;
using OrvaneRumblow::TuningPartData;
using OrvaneRumblow::WeaponData;
struct Bonus {
    std::string name;
    std::vector<int> affectedCarStats;
    std::vector<float> increasesPerStat;
    int maxLevel = 0;
    template <class V>
    void ReflectBonus(V& v) {
        v("name", name); v("affectedCarStats", affectedCarStats); v("increasesPerStat", increasesPerStat);
        v("maxLevel", maxLevel);
    }
};
struct PassiveSkill : Bonus {
    int id = 0, rarity = 0;
    template <class V>
    void Reflect(V& v) { ReflectBonus(v); v("id", id); v("rarity", rarity); }
};
struct Ability : Bonus {
    int id = 0;
    float duration = 0;
    std::string description;
    template <class V>
    void Reflect(V& v) { v("id", id); v("duration", duration); v("description", description); ReflectBonus(v); }
};
struct Difficulty {
    int trackNumber = 0, enemyTeams = 0, passiveSkillLevel = 0, tuningPartAmount = 0, tuningPartLevels = 0, abilities = 0;
    float handicap = 0;
    bool preBoss = false, boss = false, mechanic = false, luckyWheel = false;
    template <class V>
    void Reflect(V& v) {
        v("trackNumber", trackNumber); v("enemyTeams", enemyTeams); v("passiveSkillLevel", passiveSkillLevel);
        v("tuningPartAmount", tuningPartAmount); v("tuningPartLevels", tuningPartLevels); v("abilities", abilities);
        v("handicap", handicap); v("preBoss", preBoss); v("boss", boss); v("mechanic", mechanic);
        v("luckyWheel", luckyWheel);
    }
};
struct Costs {
    std::vector<int> costs;
    template <class V>
    void Reflect(V& v) { v("costs", costs); }
};
struct Gates {
    std::vector<int> levelGates;
    template <class V>
    void Reflect(V& v) { v("levelGates", levelGates); }
};

/// Reads the text as T and checks that it names no member T lacks (a typo would pass silently).
template <class T>
T ReadExactly(const std::string& text) {
    auto r = engine::json::Deserialize<T>(text);
    EXPECT_TRUE(r.ok()) << r.error;
    if (!r.ok()) return T{};
    const Json original = Json::parse(text);
    const Json roundTrip = engine::json::ToJson(*r.value);
    auto sameKeys = [](const Json& a, const Json& b) {
        if (a.is_object()) {
            for (auto it = a.begin(); it != a.end(); ++it) EXPECT_TRUE(b.contains(it.key())) << "unknown member " << it.key();
        }
    };
    if (original.is_array())
        for (std::size_t i = 0; i < original.size(); ++i) sameKeys(original[i], roundTrip[i]);
    else
        sameKeys(original, roundTrip);
    return std::move(*r.value);
}

class ShippedDefaultsTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto read = engine::storage::ReadWholeFile(engine::remote::ShippedDefaultsPath());
        ASSERT_TRUE(read.ok) << read.error;
        std::string error;
        auto parsed = engine::remote::RemoteConfigDocument::Parse(read.text, error);
        ASSERT_TRUE(parsed) << error;
        doc = std::move(*parsed);
    }
    std::string Value(const std::string& key) {
        const std::string* v = doc.Find(key);
        EXPECT_NE(v, nullptr) << key;
        return v ? *v : "";
    }
    engine::remote::RemoteConfigDocument doc;
};

TEST_F(ShippedDefaultsTest, EveryTuningKeyHasADefault) {
    for (const auto& o : OrvaneRumblow::RemoteManager::ShippedRemoteObjects()) EXPECT_FALSE(o.defaultValues.empty()) << o.key;
}

TEST_F(ShippedDefaultsTest, ThePlayerCarIsQuickButReachable) {
    const CarStats car = ReadExactly<CarStats>(Value("base_car_stats"));
    EXPECT_GE(car.topSpeed, 25);
    EXPECT_LE(car.topSpeed, 40);
    EXPECT_NEAR(car.maxHP, 100, 20);
    // The drive force is applied per physics step (force x step time) on a ~1000 kg body, so the
    // time to top speed is topSpeed / (force x step / mass).
    const float secondsToTopSpeed = car.topSpeed / (car.acceleration * 0.02f / 1000.0f);
    EXPECT_GT(secondsToTopSpeed, 1.5f);
    EXPECT_LT(secondsToTopSpeed, 6.0f);
    EXPECT_GT(car.fuelTankSize / car.fuelConsumption, 40);  // fuel pickups carry the rest of a stage
    EXPECT_EQ(car.lives, 1);
    EXPECT_GE(car.bulletsPerShot, 1);
    EXPECT_GE(car.bulletsPerBurst, 1);
    EXPECT_GT(car.reloadTimeMultiplier, 0);
}

TEST_F(ShippedDefaultsTest, EnemyCarsAreABitSlowerThanThePlayer) {
    const CarStats car = ReadExactly<CarStats>(Value("base_car_stats"));
    const auto enemies = ReadExactly<std::vector<EnemyStats>>(Value("enemy_stats"));
    ASSERT_FALSE(enemies.empty());
    int cars = 0;
    for (const auto& e : enemies) {
        EXPECT_GT(e.maxHealth, 0) << e.vehicleId;
        if (e.vehicleId == "EnemyCopter") continue;  // flies; see below
        ++cars;
        EXPECT_LT(e.topSpeed, car.topSpeed) << e.vehicleId;
        EXPECT_GT(e.topSpeed, car.topSpeed * 0.7f) << e.vehicleId;
    }
    EXPECT_GE(cars, 3);
}

TEST_F(ShippedDefaultsTest, HelicoptersFlySlowEnoughForThePlayersGunToReachThem) {
    // A helicopter flies straight from waypoint to waypoint while the player's car slows for
    // every curve and averages well under half its top speed on the generated roads; at a car's
    // speed a helicopter stays out of the gun's range for the whole stage.
    const CarStats car = ReadExactly<CarStats>(Value("base_car_stats"));
    const auto enemies = ReadExactly<std::vector<EnemyStats>>(Value("enemy_stats"));
    const auto copter = std::find_if(enemies.begin(), enemies.end(), [](const auto& e) { return e.vehicleId == "EnemyCopter"; });
    ASSERT_NE(copter, enemies.end());
    EXPECT_GT(copter->topSpeed, 0);
    EXPECT_LT(copter->topSpeed, car.topSpeed * 0.5f);
}

TEST_F(ShippedDefaultsTest, WeaponsPassiveSkillsPartsAbilitiesAndDifficultiesRead) {
    const auto weapons = ReadExactly<std::vector<WeaponData>>(Value("weapon_stats"));
    EXPECT_TRUE(std::any_of(weapons.begin(), weapons.end(), [](const auto& w) { return w.weaponName == "MachineGun"; }));
    for (const auto& w : weapons) EXPECT_LE(w.minDamage, w.maxDamage) << w.weaponName;

    const auto skills = ReadExactly<std::vector<PassiveSkill>>(Value("passive_skills"));
    EXPECT_LE(skills.size(), 12u);  // one saved level per skill, 12 slots
    int totalLevels = 0;
    for (const auto& s : skills) {
        EXPECT_EQ(s.affectedCarStats.size(), s.increasesPerStat.size()) << s.name;
        totalLevels += s.maxLevel;
    }
    const auto costs = ReadExactly<Costs>(Value("meta_passive_skill_costs"));
    const auto gates = ReadExactly<Gates>(Value("meta_passive_skill_level_gates"));
    EXPECT_GE(static_cast<int>(costs.costs.size()), totalLevels);
    EXPECT_GE(static_cast<int>(gates.levelGates.size()), totalLevels);
    // Nothing raises the player level yet, so no gate may ask for more than level 0.
    for (int g : gates.levelGates) EXPECT_EQ(g, 0);

    const auto parts = ReadExactly<std::vector<TuningPartData>>(Value("tuning_parts"));
    std::set<int> partIds;
    for (const auto& p : parts) {
        EXPECT_EQ(p.affectedCarStats.size(), p.increasesPerStat.size()) << p.name;
        partIds.insert(p.id);
    }
    EXPECT_TRUE(partIds.contains(1));  // the starter machine gun

    const auto abilities = ReadExactly<std::vector<Ability>>(Value("abilities_mad_max"));
    std::set<int> abilityIds;
    for (const auto& a : abilities) {
        EXPECT_EQ(a.affectedCarStats.size(), a.increasesPerStat.size()) << a.name;
        abilityIds.insert(a.id);
    }
    EXPECT_EQ(abilityIds.size(), 10u);

    const auto difficulties = ReadExactly<std::vector<Difficulty>>(Value("game_difficulty"));
    EXPECT_FALSE(difficulties.empty());
}

TEST_F(ShippedDefaultsTest, TheCatalogueReads) {
    const auto count = doc.FindInt("iap_count");
    ASSERT_TRUE(count);
    for (int i = 0; i < *count; ++i) {
        const auto entry = ReadExactly<Orvane::RemoteConfigInAppPurchase>(Value("iap_data_" + std::to_string(i)));
        EXPECT_FALSE(entry.id.empty());
        EXPECT_GT(entry.enabled, 0);
    }
}

}  // namespace
