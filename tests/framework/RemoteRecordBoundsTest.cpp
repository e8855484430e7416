/*
 * Feeds the fetch path values that have the right JSON type but lie outside what the game accepts,
 * and checks that the shipped default takes their place, that a warning quotes them and that the
 * cache does not keep them. A table drives one fetch per bad value; single tests cover very long
 * values, the shipped defaults themselves, the cache and the purchase catalogue. Expected defaults
 * are read straight from the shipped file, not from the manager under test. The server's answer
 * and address are set before a component starts, and results are read after FinishFetch.
 */
#include <gtest/gtest.h>

#include "RemoteTestSupport.h"
#include "framework/RemoteConfigManager.h"
#include "framework/RemoteJson.h"
#include "framework/RemoteRecordCheck.h"
#include "framework/RemoteRecordRules.h"
#include "platform/remote/RemoteConfigDocument.h"
#include "platform/storage/FileStore.h"
#include "records/CarStats.h"

namespace {

using namespace OrvaneRumblow;
using engine::LogLevel;
using engine::remote::RemoteConfigDocument;

// Returns empty text if the file cannot be parsed or lacks the key, and drops the error, so a
// caller should rule out an empty result before comparing. Parsing goes through
// RemoteConfigDocument, which gives the value the same text form as one the service holds.
std::string ShippedValue(const std::string& key) {
    std::string error;
    const auto read = engine::storage::ReadWholeFile(engine::remote::ShippedDefaultsPath());
    const auto doc = RemoteConfigDocument::Parse(read.text, error);
    const std::string* value = doc ? doc->Find(key) : nullptr;
    return value ? *value : std::string{};
}

// The value goes in unquoted and must be JSON itself: "iap_count" with "-1" gives
// {"configs":{"iap_count":-1}}. A string value has to bring its own quotes.
std::string Document(const std::string& key, const std::string& value) {
    return R"({"configs":{")" + key + R"(":)" + value + "}}";
}

// The quoted text can differ from the value sent, because parsing and writing out again changes
// how a number is spelled: 1e308 comes back as 1e+308.
struct BadValue {
    const char* key;
    const char* value;   ///< as it appears in the fetched document
    const char* quoted;  ///< what the warning must quote of it (the value as the document holds it)
};

// The rows are instantiated without a name generator, so GoogleTest numbers them; this line is
// what tells which key and value failed.
void PrintTo(const BadValue& b, std::ostream* os) {
    *os << b.key << " = " << b.value;
}

// Each value reads as its record's type; none is one the game can play with. (The JSON parser
// turns down a whole document holding 1e999, and it has no NaN, so neither can reach a key.)
const BadValue c_badValues[] = {
    {"base_car_stats", R"({"topSpeed":1e308})", "1e+308"},
    {"base_car_stats", R"({"acceleration":1e308,"topSpeed":35.0})", "1e+308"},
    {"base_car_stats", R"({"maxHP":-1})", "-1"},
    {"base_car_stats", R"({"criticalHitChance":1.5})", "1.5"},
    {"base_car_stats", R"({"bulletsPerBurst":2000000000})", "2000000000"},
    {"base_car_stats", R"({"iceDamage":{"Item1":-5,"Item2":1}})", "-5"},
    {"enemy_stats", "[]", "[]"},
    {"enemy_stats", R"([{"vehicleId":"EnemyCar","maxHealth":0,"topSpeed":27}])", R"("maxHealth":0)"},
    {"weapon_stats", "[]", "[]"},
    {"weapon_stats", R"([{"weaponName":"MachineGun","reloadTime":-1}])", R"("reloadTime":-1)"},
    {"passive_skills", "[]", "[]"},
    {"passive_skills", R"([{"name":"x","affectedCarStats":[99],"increasesPerStat":[0.1]}])", "[99]"},
    {"passive_skills", R"([{"name":"x","affectedCarStats":[7],"increasesPerStat":[-1.0]}])", "-1.0"},
    {"meta_passive_skill_costs", R"({"costs":[]})", R"({"costs":[]})"},
    {"meta_passive_skill_costs", R"({"costs":[100,-50]})", "[100,-50]"},
    {"meta_passive_skill_costs", R"({"costs":[100,150.5]})", "[100,150.5]"},
    {"meta_passive_skill_level_gates", R"({"levelGates":[0,-1]})", "[0,-1]"},
    {"tuning_parts", R"([{"name":"x","affectedCarStats":[],"increasesPerStat":[]}])",
     R"("affectedCarStats":[])"},
    {"tuning_parts", R"([{"name":"x","affectedCarStats":[9],"increasesPerStat":[0.1],"id":5,"baseValue":-2}])",
     R"("baseValue":-2)"},
    {"abilities_mad_max", R"([{"id":0,"name":"x","maxLevel":0}])", R"("maxLevel":0)"},
    {"game_difficulty", R"([{"trackNumber":1,"enemyTeams":2000000000}])", "2000000000"},
    {"game_difficulty", R"({"trackNumber":1})", R"({"trackNumber":1})"},  // one entry, not a list
    {"iap_count", "2000000000", "2000000000"},
    {"iap_count", "-1", "-1"},
    {"iap_data_1", R"({"enabled":1,"id":"coins_small","price":1e308})", "1e+308"},
    {"iap_data_1", R"({"enabled":1,"id":"coins_small","payouts":[]})", R"("payouts":[])"},
};

class RemoteBadValueTest : public testing_support::RemoteFixture,
                           public testing::WithParamInterface<BadValue> {};

TEST_P(RemoteBadValueTest, FallsBackToTheShippedDefaultWithAWarningQuotingIt) {
    const BadValue& bad = GetParam();
    const std::string shipped = ShippedValue(bad.key);
    // If the key had no default, the comparisons below could pass with empty text on both sides.
    ASSERT_FALSE(shipped.empty());
    server.Answer(200, Document(bad.key, bad.value));
    UseUrl(server.Url());
    RemoteManager& remote = StartRemoteManager();
    FinishFetch();

    // Asking the service as well as the manager shows that the value is replaced in the service's
    // own configuration, not just in the manager's list.
    EXPECT_EQ(Service::GetString(bad.key), shipped);
    // The purchase keys are checked through the service alone; their reader is
    // RemoteConfigManager, not this lookup.
    if (!std::string_view(bad.key).starts_with("iap_")) {
        EXPECT_EQ(remote.GetRemoteJsonByKey(bad.key), shipped);
    }
    std::vector<std::string> warnings;
    for (const auto& m : log.Messages(LogLevel::Warning))
        if (m.find(bad.key) != std::string::npos) warnings.push_back(m);
    // Exactly one: none would mean a silent replacement, and two that the same refusal was
    // reported twice. Stopping here also protects the index below.
    ASSERT_EQ(warnings.size(), 1u) << testing::PrintToString(log.Messages(LogLevel::Warning));
    EXPECT_NE(warnings[0].find("Refused value: "), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find(bad.quoted), std::string::npos) << warnings[0];
}

INSTANTIATE_TEST_SUITE_P(EveryKey, RemoteBadValueTest, testing::ValuesIn(c_badValues));

class RemoteRefusalTest : public testing_support::RemoteFixture {};

TEST_F(RemoteRefusalTest, ALongRefusedValueIsQuotedInPart) {
    std::string list = "[";
    // Each entry is 40 characters, so with 299 commas and two brackets the list comes to 12,301.
    for (int i = 0; i < 300; ++i)
        list += std::string(i ? "," : "") + R"({"weaponName":"MachineGun","range":45.0})";
    list += "]";  // more weapons than any table holds
    server.Answer(200, Document("weapon_stats", list));
    UseUrl(server.Url());
    StartRemoteManager();
    FinishFetch();

    const auto warnings = log.Messages(LogLevel::Warning);
    // Not filtered by key, so any other warning during the run fails the test too.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("300 entries"), std::string::npos) << warnings[0];
    // The quoted part has to be cut hard: the whole value is more than twenty times this limit.
    EXPECT_LT(warnings[0].size(), 600u);
    EXPECT_NE(warnings[0].find(" characters)"), std::string::npos) << warnings[0];
}

// The bounds leave every value the game ships with alone.
TEST(RemoteRecordRulesTest, EveryShippedValuePassesItsKeysCheck) {
    // No fixture or component runs here, so the test installs the checks itself and does not
    // depend on what ran before it.
    InstallRemoteRecordChecks();
    std::string error;
    const auto read = engine::storage::ReadWholeFile(engine::remote::ShippedDefaultsPath());
    const auto shipped = RemoteConfigDocument::Parse(read.text, error);
    ASSERT_TRUE(shipped) << error;
    for (const auto& [key, value] : shipped->values) {
        // A key added to the shipped file without a check of its own fails here.
        EXPECT_TRUE(HasRemoteRecordCheck(key)) << key;
        EXPECT_EQ(CheckRemoteRecord(key, value, value), "") << key;
        // Empty text means accepted. The bounds are also tried on their own, so a failure shows
        // which of the two turned the value down.
        EXPECT_EQ(CheckRemoteRecordBounds(key, value), "") << key;
    }
}

class RemoteCheckedCacheTest : public testing_support::RemoteFixture {
protected:
    // Reads the file anew at each call. A missing or broken cache gives no value and the reason is
    // dropped, so test the result before using it.
    [[nodiscard]] std::optional<RemoteConfigDocument> CachedDocument() const {
        std::string error;
        return RemoteConfigDocument::Parse(dir.Read("RemoteConfigCache.json"), error);
    }
};

// Has to stay above the document below, which is built from it: constants in one file are
// initialised in order of definition.
const std::string c_goodEnemies =
    R"([{"vehicleId":"EnemyCar","maxHealth":55.0,"topSpeed":25.0,"acceleration":800000.0}])";
// Two members of the car record are out of range, yet the record is refused as one value. The line
// break falls between members, where JSON allows white space.
const std::string c_documentWithOneBadKey =
    R"({"assignmentId":"a-9","configs":{"base_car_stats":{"topSpeed":1e308,"acceleration":1e308},
    "enemy_stats":)" +
    c_goodEnemies + "}}";

TEST_F(RemoteCheckedCacheTest, TheCacheHoldsOnlyValuesThatPassedAndAnOfflineStartPlaysWithThem) {
    server.Answer(200, c_documentWithOneBadKey);
    UseUrl(server.Url());
    RemoteManager& remote = StartRemoteManager();
    FinishFetch();

    auto cached = CachedDocument();
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->assignmentId, "a-9");
    ASSERT_TRUE(cached->Find("base_car_stats"));
    // A refused key is not left out of the cache; it is stored with the shipped value.
    EXPECT_EQ(*cached->Find("base_car_stats"), ShippedValue("base_car_stats"));
    ASSERT_TRUE(cached->Find("enemy_stats"));
    EXPECT_EQ(*cached->Find("enemy_stats"), c_goodEnemies);  // the good key is kept

    // Offline: the server is gone and the cache answers.
    server.Answer(500, "down");
    // The first fetch logged a refusal of its own, which would otherwise fail the check below that
    // no such warning appears.
    log.Clear();
    // Fetches again with the same manager still running, so the cache is read without a relaunch.
    Service::FetchConfigs();
    FinishFetch();
    EXPECT_TRUE(log.Contains(LogLevel::Info, "RemoteManager uses cached values from previous session."));
    EXPECT_FALSE(log.Contains(LogLevel::Warning, "cannot be read"));  // nothing left to repair
    const auto car = ReadJsonToObject<CarStats>(remote.GetRemoteJsonByKey("base_car_stats"));
    ASSERT_TRUE(car);
    // These are the numbers in the shipped defaults file; changing them there means changing them
    // here.
    EXPECT_FLOAT_EQ(car->topSpeed, 32.0f);
    EXPECT_FLOAT_EQ(car->acceleration, 900000.0f);
    EXPECT_EQ(remote.GetRemoteJsonByKey("enemy_stats"), c_goodEnemies);
}

TEST_F(RemoteCheckedCacheTest, ACacheWrittenBeforeTheChecksIsRepairedWhenItIsRead) {
    // Puts the bad values on disk directly, bypassing the checks made on a fetched answer, so it
    // is the reading of the cache that has to catch them.
    dir.Write("RemoteConfigCache.json",
              R"({"configs":{"base_car_stats":{"maxHP":-1},"iap_count":2000000000}})");
    server.Answer(500, "down");
    UseUrl(server.Url());
    RemoteManager& remote = StartRemoteManager();
    FinishFetch();

    const auto car = ReadJsonToObject<CarStats>(remote.GetRemoteJsonByKey("base_car_stats"));
    ASSERT_TRUE(car);
    EXPECT_FLOAT_EQ(car->maxHP, 100.0f);
    EXPECT_EQ(Service::GetInt("iap_count"), 7);  // the shipped count
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "remote value of base_car_stats cannot be read"));
}

TEST_F(RemoteCheckedCacheTest, AHugePurchaseCountIsRefusedBeforeTheCatalogueIsRead) {
    // Keeps each delivery as its own list, so that a catalogue announced twice would show.
    std::vector<std::vector<Orvane::RemoteConfigInAppPurchase>> deliveries;
    Orvane::RemoteConfigManager::OnRemoteConfigInAppPurchasesLoaded.Add(
        [&](const std::vector<Orvane::RemoteConfigInAppPurchase>& p) { deliveries.push_back(p); });
    server.Answer(200, R"({"configs":{"iap_count":2000000000,"iap_data_0":{"enabled":1,"id":"coins"}}})");
    UseUrl(server.Url());
    StartGame();
    // No RemoteManager is created, so the count has to be refused without one.
    engine::GameObject::Create("RemoteConfigManager")->AddComponent<Orvane::RemoteConfigManager>();
    Frames(1);
    FinishFetch();

    EXPECT_EQ(Service::GetInt("iap_count"), 7);  // the shipped count: entries 0 to 6 are read
    ASSERT_EQ(deliveries.size(), 1u);
    // Of indexes 0 to 6 the document holds just iap_data_0. The other six add nothing, which
    // leaves one purchase.
    ASSERT_EQ(deliveries[0].size(), 1u);
    EXPECT_EQ(deliveries[0][0].id, "coins");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "catalogue size iap_count cannot be read"));
}

}  // namespace
