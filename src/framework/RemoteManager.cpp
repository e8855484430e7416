/*
 * Holds the JSON text of each tuning record beside its shipped default and hands the texts out by
 * key once their source is settled. OnAwake fills the list from the shipped defaults if it is
 * empty; Start subscribes, asks for a fetch and starts a timeout routine. Whichever ends first,
 * the fetch or the wait, fills in the texts, sets dataFetched and raises remoteDataLoaded. A fetch
 * that completes after the timeout is still applied and raises the event again, so listeners must
 * cope with repeated calls.
 */
#include "framework/RemoteManager.h"

#include <chrono>
#include <random>

#include "framework/RemoteRecordRules.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/remote/RemoteConfigDocument.h"
#include "platform/storage/FileStore.h"
#include "save/PlayerDataObject.h"
#include "save/SaveGameInfo.h"
#include "save/SaveGameManager.h"

namespace OrvaneRumblow {

using engine::remote::ConfigOrigin;
using engine::remote::ConfigRequestStatus;
using engine::remote::ConfigResponse;
using engine::remote::RemoteConfigService;

namespace {
// Each key is looked up in the shipped document and in the remote configuration under this same
// spelling. A key missing here gets no record from ShippedRemoteObjects, so RemoteJson would not
// find it there.
const char* const c_tuningKeys[] = {"base_car_stats",
                                    "enemy_stats",
                                    "weapon_stats",
                                    "passive_skills",
                                    "meta_passive_skill_costs",
                                    "meta_passive_skill_level_gates",
                                    "tuning_parts",
                                    "abilities_mad_max",
                                    "game_difficulty"};

std::string NewGuid() {
    std::random_device rd;
    std::uniform_int_distribution<int> nibble(0, 15);
    static const char* hex = "0123456789abcdef";
    std::string s = "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx";
    for (char& c : s) {
        // The dashes and the fixed 4, the version digit, stay as they are. For y, a draw of 14
        // gives 8 + 14 % 4 = 10, the digit a; the result is one of 8, 9, a or b, each equally
        // likely.
        if (c == 'x') c = hex[nibble(rd)];
        else if (c == 'y') c = hex[8 + nibble(rd) % 4];  // RFC 4122 variant
    }
    return s;
}
}  // namespace

std::vector<RemoteObject> RemoteManager::ShippedRemoteObjects() {
    const std::string path = engine::remote::ShippedDefaultsPath();
    engine::storage::ReadResult read = engine::storage::ReadWholeFile(path);
    // Starts as the outcome of the read and is then passed to Parse, so one log line below serves
    // a missing file, a failed read and a failed parse.
    std::string error = read.exists ? read.error : "missing";
    std::optional<engine::remote::RemoteConfigDocument> doc;
    if (read.ok) doc = engine::remote::RemoteConfigDocument::Parse(read.text, error);
    if (!doc) engine::Log::Error("RemoteManager: shipped defaults {} unusable: {}", path, error);

    std::vector<RemoteObject> objects;
    // Every key gets its object even without a shipped value, with an empty default, so a remote
    // value can still fill it later. The third member, the text in force, stays empty until a
    // source is applied.
    for (const char* key : c_tuningKeys) {
        const std::string* value = doc ? doc->Find(key) : nullptr;
        if (doc && !value) engine::Log::Error("RemoteManager: shipped defaults have no value for {}", key);
        objects.push_back(RemoteObject{key, value ? *value : std::string{}, {}});
    }
    return objects;
}

void RemoteManager::OnAwake() {
    InstallRemoteRecordChecks();
    // Objects that are already present are kept with their own defaults.
    if (remoteObjects.empty()) remoteObjects = ShippedRemoteObjects();
}

void RemoteManager::Start() {
    if (!IsTheInstance()) return;
    // The install's id is the player's to give: until the terms are accepted the fetch goes out
    // without one, and none is made.
    if (TermsAccepted()) RemoteConfigService::SetCustomUserID(GetRemoteConfigGUID());
    // The subscription precedes the request so that no completion is missed; the timeout routine
    // covers one that does not come.
    _fetchToken = RemoteConfigService::FetchCompleted().Add(this, &RemoteManager::ApplyRemoteSettings);
    [[maybe_unused]] UserAttributes user;
    [[maybe_unused]] AppAttributes app;
    RemoteConfigService::FetchConfigs();
    StartRoutine(RemoteSettingFailureTimeout());
}

void RemoteManager::OnDestroy() {
    if (_fetchToken) RemoteConfigService::FetchCompleted().Remove(_fetchToken);
    _fetchToken = 0;
    GenericSingleton::OnDestroy();
}

bool RemoteManager::TermsAccepted() {
    using LocalSaveGameBlock::SaveGameManager;
    auto player = SaveGameManager::Instance().GetSavefile<PlayerDataObject>(SaveGameInfo::c_playerDataID);
    // Without a player save the terms count as not accepted.
    return player && player->TermsAndConditionsOk;
}

std::string RemoteManager::GetRemoteConfigGUID() {
    using LocalSaveGameBlock::SaveGameManager;
    auto player = SaveGameManager::Instance().GetSavefile<PlayerDataObject>(SaveGameInfo::c_playerDataID);
    if (!player) return {};
    if (!player->RemoteConfigGUID.empty()) return player->RemoteConfigGUID;
    // Made once and saved at once, so later sessions find the same id. Because this call can
    // create an id, Start checks TermsAccepted first.
    player->RemoteConfigGUID = NewGuid();
    SaveGameManager::Instance().SaveGame(SaveGameInfo::c_playerDataID);
    return player->RemoteConfigGUID;
}

void RemoteManager::ApplyRemoteSettings(ConfigResponse configResponse) {
    engine::Log::Info("RemoteManager FetchCompleted configResponse status: {}", engine::EnumName(configResponse.status));
    // Without success the origin is not looked at and the shipped texts apply.
    if (configResponse.status != ConfigRequestStatus::Success) {
        engine::Log::Info("RemoteManager uses default values.");
        ApplyDefaultValues();
    } else {
        switch (configResponse.requestOrigin) {
            case ConfigOrigin::Remote:
                engine::Log::Info("RemoteManager found data from Remote.");
                ApplyDataFromRemote();
                break;
            case ConfigOrigin::Cached:
                engine::Log::Info("RemoteManager uses cached values from previous session.");
                ApplyDataFromRemote();
                break;
            case ConfigOrigin::Default:
                engine::Log::Info("RemoteManager uses default values.");
                ApplyDefaultValues();
                break;
        }
    }
    // Set before the event, because RemoteJson refuses to answer until then and listeners may read
    // records from their handlers.
    dataFetched = true;
    remoteDataLoaded.Invoke();
}

void RemoteManager::ApplyDefaultValues() {
    // The new object is complete before it is assigned, so it can be built from the entry it
    // replaces.
    for (auto& entry : remoteObjects) entry = RemoteObject{entry.key, entry.defaultValues, entry.defaultValues};
}

void RemoteManager::ApplyDataFromRemote() {
    // The service checked the document before putting it in force (RepairRemoteDocument): every
    // value it hands out has passed its key's check or is the shipped one.
    for (auto& entry : remoteObjects)
        entry = RemoteObject{entry.key, entry.defaultValues,
                             RemoteConfigService::GetString(entry.key, entry.defaultValues)};
}

engine::Routine RemoteManager::RemoteSettingFailureTimeout() {
    // Real time rather than scene time: a paused game or a scene change must not stretch the wait.
    // Two real clocks, whichever runs out first: the frame clock, which headless is virtual and
    // keeps a run of a seed the same however fast the machine is, and the wall clock, which is
    // what a person waiting at the splash screen counts.
    const double start = engine::World::Current().time().realtimeSinceStartup;
    const auto wallStart = std::chrono::steady_clock::now();
    constexpr double c_timeout = c_failureTimeoutSeconds;
    // With a 5 s wait, for example, 300 steps of 1/60 s may sum to a hair under 5; the slack ends
    // the wait on that frame instead of the 301st.
    constexpr double c_clockSlack = 1e-6;  // a frame clock summed from 1/60 s steps lands just short
    const auto waited = [&] {
        const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wallStart;
        return engine::World::Current().time().realtimeSinceStartup - start >= c_timeout - c_clockSlack ||
               wall.count() >= c_timeout;
    };
    while (!dataFetched && !waited()) co_await engine::NextFrame();
    // The completed fetch has already filled the texts and raised the event; going on would
    // overwrite them with the defaults.
    if (dataFetched) co_return;
    ApplyDefaultValues();
    dataFetched = true;
    remoteDataLoaded.Invoke();
}

std::string RemoteManager::GetRemoteJsonByKey(const std::string& key) { return RemoteJson(key); }

// The reference points into remoteObjects, and a later fetch rewrites that text, so copy it to
// keep it. GetRemoteJsonByKey returns such a copy.
const std::string& RemoteManager::RemoteJson(std::string_view key) {
    // Outlives the call, so the failure paths can return a reference too; callers see an empty
    // text when it is too early or the key is unknown.
    static const std::string none;
    if (!dataFetched) {
        engine::Log::Error("RemoteManager: Error, no data fetched yet!");
        return none;
    }
    for (const auto& entry : remoteObjects)
        if (entry.key == key) return entry.json;
    engine::Log::Error("RemoteManager: Error, no json found with key {}", key);
    return none;
}

}  // namespace OrvaneRumblow
