/*
 * Runs a RemoteManager against a local HTTP server and a temp folder, and checks which source each
 * key's value ends up with: the fetched document, the cache file or the shipped defaults. A test
 * scripts the server's answer and the client's options first, because the frame that starts the
 * component also sends the request. FinishFetch then waits for the request and runs one more frame
 * to deliver its completion, and the assertions read the looked-up values, the log and the files.
 * The dataFetched flag and the remoteDataLoaded event belong to the class, not to one manager, so
 * they can be watched before a manager exists.
 */
#include <gtest/gtest.h>

#include "RemoteTestSupport.h"
#include "framework/RemoteConfigManager.h"
#include "framework/RemoteJson.h"
#include "framework/RemoteRecordCheck.h"
#include "framework/RemoteSettingsReader.h"
#include "platform/Application.h"
#include "platform/Settings.h"
#include "platform/StaticState.h"
#include "save/PlayerDataObject.h"

namespace {

using namespace OrvaneRumblow;
using engine::LogLevel;

// Counts the load events and records what a listener would read during each one. The second part
// matters where a test has two loads, since the manager's state at the end shows just the last of
// them.
class RemoteManagerTest : public testing_support::RemoteFixture {
protected:
    void SetUp() override {
        RemoteFixture::SetUp();
        // Subscribed before a test creates its manager, so the first load is counted too.
        RemoteManager::remoteDataLoaded.Add([this] {
            ++loads;
            // The lookup happens inside the event, which proves that the values are in place
            // before listeners are told. Without an instance the load is still counted but nothing
            // is recorded, so the vector can be shorter than the count.
            if (RemoteManager::HasInstance()) carStatsAtLoad.push_back(RemoteManager::Instance().GetRemoteJsonByKey("base_car_stats"));
        });
    }
    // Gives the default of the first entry with this key, or empty text for a key that is not
    // listed. A misspelt key therefore yields the same empty text as a failed lookup, so spell it
    // exactly as in the list.
    static std::string Shipped(const std::string& key) {
        for (const auto& o : RemoteManager::ShippedRemoteObjects())
            if (o.key == key) return o.defaultValues;
        return {};
    }
    // Needs StartGame first, and has to come before the frame that starts a remote component, as
    // the terms decide whether the request carries an id. The ASSERT leaves this helper alone; the
    // calling test runs on.
    void AcceptTerms() {
        auto player = Saves().GetSavefile<PlayerDataObject>(SaveGameInfo::c_playerDataID);
        ASSERT_TRUE(player);
        player->TermsAndConditionsOk = true;
        Saves().SaveGame(SaveGameInfo::c_playerDataID);
    }
    int loads = 0;
    std::vector<std::string> carStatsAtLoad;
};

// Compared as text, so member order, spacing and the ".0" must match what the manager returns.
const std::string c_remoteCar = R"({"topSpeed":35.0,"maxHP":120.0})";
// Written compactly because one test expects the cache file to equal it character for character.
// The car record repeats c_remoteCar, so change the two together.
const std::string c_remoteDoc =
    R"({"assignmentId":"a-1","configs":{"base_car_stats":{"topSpeed":35.0,"maxHP":120.0},"iap_count":0}})";

TEST_F(RemoteManagerTest, ASuccessfulFetchAppliesTheRemoteValuesAndCachesThem) {
    server.Answer(200, c_remoteDoc);
    UseUrl(server.Url());
    RemoteManager& remote = StartRemoteManager();
    FinishFetch();

    EXPECT_TRUE(RemoteManager::dataFetched);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(remote.GetRemoteJsonByKey("base_car_stats"), c_remoteCar);
    EXPECT_EQ(remote.GetRemoteJsonByKey("enemy_stats"), Shipped("enemy_stats"));  // not in the document
    EXPECT_TRUE(log.Contains(LogLevel::Info, "RemoteManager FetchCompleted configResponse status: Success"));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "RemoteManager found data from Remote."));
    EXPECT_EQ(dir.Read("RemoteConfigCache.json"), c_remoteDoc);
}

TEST_F(RemoteManagerTest, OnceTheTermsAreAcceptedANewIdIsSavedBeforeTheFetchAndKept) {
    server.Answer(200, c_remoteDoc);
    // Holding the answer back keeps the fetch open while the save file is read below, which shows
    // that the id was written without waiting for the server.
    server.Hold();
    UseUrl(server.Url());
    StartGame();
    AcceptTerms();
    // Created by hand because AcceptTerms has to sit between StartGame and the first frame, which
    // StartRemoteManager runs back to back.
    engine::GameObject::Create("RemoteManager")->AddComponent<RemoteManager>();
    Frames(1);
    ASSERT_TRUE(server.WaitForRequests(1));
    const std::string sent = server.LastUserId();
    // A GUID in text form has 32 hex digits and 4 hyphens, 36 characters in all.
    EXPECT_EQ(sent.size(), 36u);
    EXPECT_NE(dir.Read("PlayerData").find("\"RemoteConfigGUID\":\"" + sent + "\""), std::string::npos);
    server.Release();
    FinishFetch();

    // The next launch keeps the id.
    Relaunch();
    UseUrl(server.Url());
    StartRemoteManager();
    // The server outlives the relaunch and goes on counting, so the second launch's request is
    // number 2. Waiting for it ensures that LastUserId no longer reports the first launch's
    // request.
    ASSERT_TRUE(server.WaitForRequests(2));
    EXPECT_EQ(server.LastUserId(), sent);
    FinishFetch();
}

// The start-up scene starts both remote components in one frame, before the splash screen has
// had an answer to the terms.
struct ConsentCase {
    // Also becomes part of the test's name, so it may hold letters, digits and underscores but no
    // spaces.
    const char* name;
    bool termsAccepted;
};
// GoogleTest finds this by argument type and prints the name instead of the struct's raw bytes.
void PrintTo(const ConsentCase& c, std::ostream* os) { *os << c.name; }
class RemoteManagerConsent : public RemoteManagerTest, public testing::WithParamInterface<ConsentCase> {};

TEST_P(RemoteManagerConsent, OneRequestPerStartCarryingTheIdOnlyAfterTheTerms) {
    server.Answer(200, c_remoteDoc);
    UseUrl(server.Url());
    StartGame();
    if (GetParam().termsAccepted) AcceptTerms();
    engine::GameObject::Create("RemoteManager")->AddComponent<RemoteManager>();
    engine::GameObject::Create("RemoteConfigManager")->AddComponent<Orvane::RemoteConfigManager>();
    Frames(1);
    ASSERT_TRUE(server.WaitForRequests(1));
    FinishFetch();
    // Counting straight after the first completion would miss a request sent a little later. The
    // extra second lets one start, and the wait below lets it end before the count is taken.
    Seconds(1);  // room for a second request, were one coming
    ASSERT_TRUE(Service::WaitForPendingFetches(std::chrono::seconds(10)));

    EXPECT_EQ(server.Requests(), 1);
    const std::vector<bool> sent = server.UserIdSent();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0], GetParam().termsAccepted);
    const std::string saved = dir.Read("PlayerData");
    if (GetParam().termsAccepted) {
        EXPECT_EQ(server.LastUserId().size(), 36u);
        EXPECT_NE(saved.find("\"RemoteConfigGUID\":\"" + server.LastUserId() + "\""), std::string::npos);
    } else {
        // The field is still written to the save, with empty text as its value.
        EXPECT_NE(saved.find("\"RemoteConfigGUID\":\"\""), std::string::npos) << "no id is made: " << saved;
    }
    EXPECT_TRUE(RemoteManager::dataFetched);
    EXPECT_EQ(loads, 1);
}

INSTANTIATE_TEST_SUITE_P(Start, RemoteManagerConsent,
                         testing::Values(ConsentCase{"TermsUnanswered", false},
                                         ConsentCase{"TermsAccepted", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RemoteManagerTest, AFailingServerFallsBackToTheCache) {
    dir.Write("RemoteConfigCache.json", c_remoteDoc);
    server.Answer(500, "oops");
    UseUrl(server.Url());
    RemoteManager& remote = StartRemoteManager();
    FinishFetch();

    EXPECT_TRUE(log.Contains(LogLevel::Info, "RemoteManager uses cached values from previous session."));
    EXPECT_EQ(remote.GetRemoteJsonByKey("base_car_stats"), c_remoteCar);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "HTTP status 500"));
}

TEST_F(RemoteManagerTest, AFailingServerWithoutCacheGivesTheShippedDefaults) {
    // The status is 200; the failure lies in the content, where configs is a string and not an
    // object.
    server.Answer(200, R"({"configs":"not an object"})");
    UseUrl(server.Url());
    RemoteManager& remote = StartRemoteManager();
    FinishFetch();

    EXPECT_TRUE(log.Contains(LogLevel::Info, "RemoteManager FetchCompleted configResponse status: Failed"));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "RemoteManager uses default values."));
    EXPECT_EQ(remote.GetRemoteJsonByKey("base_car_stats"), Shipped("base_car_stats"));
    EXPECT_FALSE(dir.Exists("RemoteConfigCache.json"));  // a bad answer is never cached
    EXPECT_EQ(loads, 1);
}

TEST_F(RemoteManagerTest, AnAnswerOverTheSizeCapIsAFailure) {
    // The body is well-formed JSON of 30 + 5000 + 3 = 5033 characters, so it breaks the 4096 limit
    // without being cut off or malformed.
    server.Answer(200, R"({"configs":{"base_car_stats":")" + std::string(5000, ' ') + R"("}})");
    // Options are built here because UseUrl has no parameter for the size limit.
    auto options = engine::remote::RemoteConfigOptions::FromSettings();
    options.url = server.Url();
    options.maxBytes = 4096;
    Service::SetOptions(options);
    RemoteManager& remote = StartRemoteManager();
    FinishFetch();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "larger than 4096 bytes"));
    EXPECT_EQ(remote.GetRemoteJsonByKey("base_car_stats"), Shipped("base_car_stats"));
}

TEST_F(RemoteManagerTest, NoAddressAndNoCacheGivesDefaults) {
    engine::Settings::Set("remote_config_url", "");
    RemoteManager& remote = StartRemoteManager();
    FinishFetch();
    // With no address the fetch still reports Success. The source line that follows is what tells
    // defaults from fetched data.
    EXPECT_TRUE(log.Contains(LogLevel::Info, "RemoteManager FetchCompleted configResponse status: Success"));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "RemoteManager uses default values."));
    for (const auto& o : remote.remoteObjects) {
        // Without this check, an empty value and an empty default would count as equal below.
        EXPECT_FALSE(o.defaultValues.empty()) << o.key;
        EXPECT_EQ(o.json, o.defaultValues) << o.key;
    }
}

TEST_F(RemoteManagerTest, OnlyHttpAddressesAreFetched) {
    UseUrl("file:///etc/passwd");
    RemoteManager& remote = StartRemoteManager();
    FinishFetch();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "only http and https addresses are fetched"));
    EXPECT_EQ(remote.GetRemoteJsonByKey("base_car_stats"), Shipped("base_car_stats"));
}

TEST_F(RemoteManagerTest, ASilentServerFallsBackAfterFiveSecondsAndALateAnswerWins) {
    server.Answer(200, c_remoteDoc);
    server.Hold();
    // The client's own limit of 30 s lies well beyond the five-second fall-back, so the request is
    // still open when the fall-back comes and the late answer can still be delivered.
    UseUrl(server.Url(), 30);
    RemoteManager& remote = StartRemoteManager();
    ASSERT_TRUE(server.WaitForRequests(1));

    // The two steps straddle the limit: 4.9 s is short of five seconds, and 4.9 + 0.2 = 5.1 s is
    // past it.
    Seconds(4.9f);
    EXPECT_FALSE(RemoteManager::dataFetched);
    EXPECT_EQ(loads, 0);
    Seconds(0.2f);
    EXPECT_TRUE(RemoteManager::dataFetched);
    ASSERT_EQ(loads, 1);
    EXPECT_EQ(carStatsAtLoad[0], Shipped("base_car_stats"));
    EXPECT_FALSE(log.Contains("RemoteManager FetchCompleted"));  // the time-out logs nothing

    server.Release();
    // The late answer raises the load event a second time, so listeners must cope with being told
    // twice.
    FinishFetch();
    ASSERT_EQ(loads, 2);
    EXPECT_EQ(carStatsAtLoad[1], c_remoteCar);
    EXPECT_EQ(remote.GetRemoteJsonByKey("base_car_stats"), c_remoteCar);
}

// A person at the splash screen waits for the remote settings until the fall-back. A silent
// server's failure has to come before it, so the start goes on with the cached values rather than
// the shipped ones, and within five seconds of launch rather than after the fall-back's wait.
TEST(RemoteConfigTimeOut, TheShippedTimeOutEndsASilentServerBeforeTheFallBack) {
    // There is no fixture here, so the test resets the static state itself: before, to drop
    // settings left by other tests, and after, to leave none behind. The time-out is copied out
    // before the second reset.
    engine::ResetStaticState();
    ASSERT_TRUE(engine::Settings::Load(engine::Application::assetsPath() + "/settings.json", ""));
    const double timeout = engine::remote::RemoteConfigOptions::FromSettings().timeoutSeconds;
    engine::ResetStaticState();
    EXPECT_LT(timeout, RemoteManager::c_failureTimeoutSeconds);
}

TEST_F(RemoteManagerTest, TheTimeOutDoesNothingAfterAnAnswer) {
    server.Answer(200, c_remoteDoc);
    UseUrl(server.Url());
    StartRemoteManager();
    FinishFetch();
    // Six seconds is past the five-second fall-back. A count still at 1 shows that it did not
    // raise the event again or put the defaults back.
    Seconds(6);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(RemoteManager::Instance().GetRemoteJsonByKey("base_car_stats"), c_remoteCar);
}

TEST_F(RemoteManagerTest, AMalformedKeyFallsBackAloneToItsShippedDefault) {
    // Three kinds of fault sit beside one good key: a string whose JSON text breaks off, text
    // where a number belongs, and 1.5 where a whole number belongs. The weapon list must come
    // through as sent, with 9 not rewritten as 9.0.
    server.Answer(200, R"({"configs":{
        "base_car_stats":"{\"topSpeed\":",
        "enemy_stats":[{"vehicleId":"EnemyCar","maxHealth":"lots"}],
        "game_difficulty":[{"trackNumber":1.5}],
        "weapon_stats":[{"weaponName":"MachineGun","minDamage":9,"maxDamage":12.5}]}})");
    UseUrl(server.Url());
    RemoteManager& remote = StartRemoteManager();
    FinishFetch();

    EXPECT_EQ(remote.GetRemoteJsonByKey("base_car_stats"), Shipped("base_car_stats"));
    EXPECT_EQ(remote.GetRemoteJsonByKey("enemy_stats"), Shipped("enemy_stats"));
    EXPECT_EQ(remote.GetRemoteJsonByKey("game_difficulty"), Shipped("game_difficulty"));
    EXPECT_EQ(remote.GetRemoteJsonByKey("weapon_stats"), R"([{"weaponName":"MachineGun","minDamage":9,"maxDamage":12.5}])");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "RemoteManager: remote value of base_car_stats cannot be read"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "$[0].maxHealth: expected a number"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "$[0].trackNumber: expected a whole number"));
}

TEST_F(RemoteManagerTest, ARegisteredExactCheckDecidesForItsKey) {
    // A check returns empty text to accept a value, or the reason for refusing it, which ends up
    // in the warning.
    RegisterRemoteRecordCheck("passive_skills", [](std::string_view json) -> std::string {
        return json.find("forbidden") == std::string_view::npos ? "" : "forbidden skill";
    });
    server.Answer(200, R"({"configs":{"passive_skills":[{"name":"forbidden"}],"tuning_parts":[{"name":"ok"}]}})");
    UseUrl(server.Url());
    RemoteManager& remote = StartRemoteManager();
    FinishFetch();
    // The check is registered through a free function and not on this manager, so it is removed
    // before the assertions to keep it from deciding in later tests.
    UnregisterRemoteRecordCheck("passive_skills");
    EXPECT_EQ(remote.GetRemoteJsonByKey("passive_skills"), Shipped("passive_skills"));
    EXPECT_EQ(remote.GetRemoteJsonByKey("tuning_parts"), R"([{"name":"ok"}])");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "forbidden skill"));
}

TEST_F(RemoteManagerTest, LookupsNeedDataAndTheExactKeyAndTakeTheFirstMatch) {
    UseUrl("");
    StartGame();
    auto* manager = engine::GameObject::Create("RemoteManager")->AddComponent<RemoteManager>();
    // Fields are key, current value and default. The list is replaced before the first frame, so
    // the lookup below finds a matching key and is still refused for want of fetched data.
    manager->remoteObjects = {{"dup", "[1]", ""}, {"dup", "[2]", ""}};
    EXPECT_EQ(manager->GetRemoteJsonByKey("dup"), "");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "RemoteManager: Error, no data fetched yet!"));
    Frames(1);
    FinishFetch();
    // The fetch brings nothing for this key and its default is empty, yet the value set above
    // survives completion.
    EXPECT_EQ(manager->GetRemoteJsonByKey("dup"), "[1]");
    EXPECT_EQ(manager->GetRemoteJsonByKey("DUP"), "");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "RemoteManager: Error, no json found with key DUP"));
    // The reader seam answers the same.
    EXPECT_TRUE(Orvane::RemoteSettings().DataFetched());
    EXPECT_EQ(Orvane::RemoteSettings().GetRemoteJsonByKey("dup"), "[1]");
}

// The smallest record the JSON reader can fill: Reflect pairs a member's JSON name with its
// storage.
struct Row {
    int trackNumber = 0;
    template <class V>
    void Reflect(V& v) {
        v("trackNumber", trackNumber);
    }
};

TEST_F(RemoteManagerTest, ReadJsonToObjectLogsWhatFailed) {
    EXPECT_EQ(ReadJsonToObject<std::vector<Row>>(R"([{"trackNumber":3}])").value()[0].trackNumber, 3);
    // A failed read gives an empty result and two log entries: the reason as an error, the
    // offending text as information.
    EXPECT_FALSE(ReadJsonToObject<Row>(R"({"trackNumber":"x"})"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "RemoteManager: Failed to parse JSON. "));
    EXPECT_TRUE(log.Contains(LogLevel::Info, R"(failed json string {"trackNumber":"x"})"));
    EXPECT_FALSE(ReadJsonToObject<Row>(""));
}

}  // namespace
