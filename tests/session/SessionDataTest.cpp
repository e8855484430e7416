/*
 * Checks how a session obtains its ability and difficulty tables from a remote settings reader,
 * how picked abilities are recorded, and how car ids compare. The fixture installs a fake reader
 * before the test body asks for a session, because a new session looks at once whether data has
 * been fetched: if so it loads, if not it listens for the loaded event. Tests edit the fake's
 * texts and call Apply() to make data arrive. The ability picks build on the same fixture and need
 * that arrival first, since the picks are matched against the loaded catalogue.
 */
#include "framework/RemoteSettingsReader.h"
#include "records/CarID.h"
#include "session/SessionData.h"
#include "support/WorldFixture.h"

using namespace engine;
using namespace OrvaneRumblow;

namespace {

class FakeRemote : public Orvane::IRemoteSettingsReader {
public:
    bool fetched = false;
    // Read anew at each request, so a test can change an entry between two applications and the
    // next load sees it.
    std::map<std::string, std::string> texts;
    Event<> loaded;
    bool DataFetched() const override { return fetched; }
    Event<>& RemoteDataLoaded() override { return loaded; }
    std::string GetRemoteJsonByKey(const std::string& key) override {
        auto it = texts.find(key);
        return it == texts.end() ? "" : it->second;
    }
    void Apply() {
        // Set before the event goes out, so a listener that asks DataFetched() gets true.
        fetched = true;
        loaded.Invoke();
    }
};

// Ids come both as a number and as a name, and both forms must parse. Two entries share id 4 on
// purpose: the pick cases rely on one pick bringing in both.
const char* kAbilities = R"([
  {"id":4,"duration":0,"description":"More health","name":"HP Boost","affectedCarStats":[1],"increasesPerStat":[0.2],"maxLevel":3},
  {"id":"CritMaster","duration":0,"description":"Crits","name":"Crit","affectedCarStats":[5,4],"increasesPerStat":[0.1,0.25],"maxLevel":5},
  {"id":4,"duration":1.5,"description":"Second HP entry","name":"HP Boost II","affectedCarStats":[1],"increasesPerStat":[0.1],"maxLevel":3}
])";
const char* kDifficulty = R"([{"trackNumber":1,"enemyTeams":2,"handicap":0.5,"boss":true}])";

class SessionDataTest : public testing_support::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        remote.texts = {{"abilities_mad_max", kAbilities}, {"game_difficulty", kDifficulty}};
        Orvane::SetRemoteSettingsReader(&remote);
    }
    void TearDown() override {
        // The world is torn down while the reader is still installed, as its session may be
        // listening to an event that lives in the fake.
        WorldFixture::TearDown();
        Orvane::SetRemoteSettingsReader(nullptr);
    }
    FakeRemote remote;
};

TEST_F(SessionDataTest, DefaultsOfANewSession) {
    SessionData& s = SessionData::Instance();
    // The reader is installed but has fetched nothing, so neither table has a value yet.
    EXPECT_FALSE(s.abilities.has_value());
    EXPECT_FALSE(s.difficulties.has_value());
    EXPECT_FLOAT_EQ(s.playerBaseMaxHealth, -1);
    EXPECT_EQ(s.winningTeam, 0);
    EXPECT_EQ(s.raceData.finishedMiniraces, 0);
    EXPECT_FALSE(s.raceData.playerCar.has_value());
}

TEST_F(SessionDataTest, WaitsForRemoteDataThenLoadsBothTables) {
    SessionData& s = SessionData::Instance();
    EXPECT_TRUE(s._remoteListenerAdded);
    remote.Apply();
    ASSERT_TRUE(s.abilities.has_value());
    // Loading keeps both entries with id 4; duplicates are not merged.
    ASSERT_EQ(s.abilities->size(), 3u);
    EXPECT_EQ((*s.abilities)[1].id, AbilityId::CritMaster);
    EXPECT_EQ((*s.abilities)[1].affectedCarStats, (std::vector<CarStatNames>{CarStatNames::CriticalHitChance,
                                                                              CarStatNames::CriticalHitDamage}));
    ASSERT_TRUE(s.difficulties.has_value());
    EXPECT_TRUE((*s.difficulties)[0].boss);
    EXPECT_FLOAT_EQ((*s.difficulties)[0].handicap, 0.5f);

    // A later application replaces the tables.
    remote.texts["game_difficulty"] = R"([{"trackNumber":1},{"trackNumber":2}])";
    // The session keeps listening after its first load. Without that the table would stay at the
    // one row loaded before.
    remote.Apply();
    EXPECT_EQ(s.difficulties->size(), 2u);
}

TEST_F(SessionDataTest, LoadsAtOnceWhenDataWasAlreadyFetched) {
    // Set directly instead of through Apply(), so no event is sent and the tables can come solely
    // from the session's own look at creation.
    remote.fetched = true;
    SessionData& s = SessionData::Instance();
    EXPECT_FALSE(s._remoteListenerAdded);
    EXPECT_TRUE(s.abilities.has_value());
}

TEST_F(SessionDataTest, DisablingRemovesTheListener) {
    SessionData& s = SessionData::Instance();
    s.SetEnabled(false);
    EXPECT_FALSE(s._remoteListenerAdded);
    // Looks at the event itself, as the flag alone would not prove that the listener is gone.
    EXPECT_TRUE(remote.loaded.Empty());
    remote.Apply();
    EXPECT_FALSE(s.abilities.has_value());
}

TEST_F(SessionDataTest, UnparsableTableIsLoggedAndLeftEmpty) {
    // Just one of the two texts is broken, to show that the tables are parsed independently.
    remote.texts["abilities_mad_max"] = "{broken";
    SessionData& s = SessionData::Instance();
    remote.Apply();
    EXPECT_FALSE(s.abilities.has_value());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "RemoteManager: Failed to parse JSON. "));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "failed json string {broken"));
    EXPECT_TRUE(s.difficulties.has_value()) << "the other table still loads";
}

struct PickCase {
    const char* name;
    std::vector<AbilityId> picks;
    // Counts catalogue entries, not picks: one pick can add two entries or none.
    std::size_t listEntries;
    // One pair for each distinct id picked, with the number of times it was picked as its level.
    std::vector<std::pair<AbilityId, int>> levels;
};
void PrintTo(const PickCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds the parameter alone. TestWithParam would bring in a second
// ::testing::Test base next to the fixture's.
class AbilityPicks : public SessionDataTest, public ::testing::WithParamInterface<PickCase> {};

TEST_P(AbilityPicks, ListAndLevels) {
    const PickCase& c = GetParam();
    SessionData& s = SessionData::Instance();
    remote.Apply();
    for (AbilityId id : c.picks) s.AddActiveAbility(id);
    EXPECT_EQ(s.activeAbilities.size(), c.listEntries);
    // Comparing the sizes catches ids that were recorded but not expected, which the loop below
    // would miss.
    EXPECT_EQ(s.abilityLevels.size(), c.levels.size());
    for (auto [id, level] : c.levels) {
        // Asked before indexing, since indexing a standard map adds a missing key.
        ASSERT_TRUE(s.abilityLevels.contains(id));
        EXPECT_EQ(s.abilityLevels[id], level);
    }
    s.ClearActiveAbilities();
    EXPECT_TRUE(s.activeAbilities.empty());
    EXPECT_TRUE(s.abilityLevels.empty());
}

// In the mixed case the first HPBoost adds its two entries at level 1, Poison matches no entry and
// records just a level, and the second HPBoost raises the level to 2 while the list stays at two.
INSTANTIATE_TEST_SUITE_P(
    Table, AbilityPicks,
    ::testing::Values(PickCase{"FirstPick", {AbilityId::CritMaster}, 1, {{AbilityId::CritMaster, 1}}},
                      PickCase{"SamePickTwiceRaisesLevel",
                               {AbilityId::CritMaster, AbilityId::CritMaster},
                               1,
                               {{AbilityId::CritMaster, 2}}},
                      PickCase{"EveryCatalogueEntryOfTheIdJoins", {AbilityId::HPBoost}, 2, {{AbilityId::HPBoost, 1}}},
                      PickCase{"UnknownIdRecordsOnlyALevel", {AbilityId::Poison}, 0, {{AbilityId::Poison, 1}}},
                      PickCase{"Mixed",
                               {AbilityId::HPBoost, AbilityId::Poison, AbilityId::HPBoost},
                               2,
                               {{AbilityId::HPBoost, 2}, {AbilityId::Poison, 1}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CarID, EqualityAndNulls) {
    // An empty text means no car at all, not a car with an empty name.
    EXPECT_FALSE(CarID::FromString("").has_value());
    EXPECT_EQ(CarID::FromString(""), CarID::FromString("")) << "two records without a car compare equal";
    EXPECT_EQ(CarID::FromString("hotrod"), CarID::FromString("hotrod"));
    EXPECT_NE(CarID::FromString("hotrod"), CarID::FromString("Hotrod")) << "ordinal comparison";
    EXPECT_NE(CarID::FromString("hotrod"), std::optional<CarID>());
    // The hash is that of the text itself, so equal ids hash alike.
    EXPECT_EQ(CarID("a").GetHashCode(), std::hash<std::string>{}("a"));
}

}  // namespace
