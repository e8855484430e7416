/*
 * Reads the in-app purchase catalogue from remote configuration and raises the usable entries as
 * one list. Start subscribes to the service's completion event and then asks for a fetch; each
 * completion runs ApplyRemoteSettings, which stores the assignment id and then reads the count and
 * one entry per index. An entry that does not parse is replaced by the same key's text in the
 * shipped defaults, or left out. Key names are built in one member string, so calls to GetKeyName
 * must not overlap.
 */
#include "framework/RemoteConfigManager.h"

#include "framework/RemoteRecordRules.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/remote/RemoteConfigDocument.h"
#include "platform/storage/FileStore.h"

namespace Orvane {

using engine::remote::ConfigOrigin;
using engine::remote::ConfigResponse;
using engine::remote::RemoteConfigService;

namespace {
/// The shipped default of one catalogue key, read when a remote entry is unusable.
std::string ShippedDefault(const std::string& key) {
    // The file is read and parsed anew on each call. A failed read, a failed parse and an absent
    // key all come back as an empty string, which ReadEntry takes as "no default".
    const auto read = engine::storage::ReadWholeFile(engine::remote::ShippedDefaultsPath());
    if (!read.ok) return {};
    std::string error;
    const auto doc = engine::remote::RemoteConfigDocument::Parse(read.text, error);
    const std::string* value = doc ? doc->Find(key) : nullptr;
    return value ? *value : std::string{};
}
}  // namespace

void RemoteConfigManager::Start() {
    // A duplicate that subscribed too would handle every completed fetch a second time.
    if (!IsTheInstance()) return;
    StringBuilder.clear();
    OrvaneRumblow::InstallRemoteRecordChecks();  // the count and entries are checked before they are read
    // Subscribed before FetchConfigs, so a completion raised during that call still arrives.
    _fetchToken = RemoteConfigService::FetchCompleted().Add(this, &RemoteConfigManager::ApplyRemoteSettings);
    RemoteConfigService::SetCustomUserID("some-user-id");
    [[maybe_unused]] userAttributes user;
    [[maybe_unused]] appAttributes app;
    RemoteConfigService::FetchConfigs();
}

void RemoteConfigManager::OnDestroy() {
    // Zero means not subscribed, as for an instance that left Start early.
    if (_fetchToken) RemoteConfigService::FetchCompleted().Remove(_fetchToken);
    _fetchToken = 0;
    GenericSingleton::OnDestroy();
}

void RemoteConfigManager::ApplyRemoteSettings(ConfigResponse configResponse) {
    // The origin picks only the log line; the catalogue is read the same way in each case.
    switch (configResponse.requestOrigin) {
        case ConfigOrigin::Remote: engine::Log::Info("New settings loaded this session; update values accordingly."); break;
        case ConfigOrigin::Cached:
            engine::Log::Info("No settings loaded this session; using cached values from a previous session.");
            break;
        case ConfigOrigin::Default: engine::Log::Info("No settings loaded this session; using default values."); break;
    }
    SetValues();
    HandleInAppPurchases();
}

void RemoteConfigManager::SetValues() { assignmentId = RemoteConfigService::GetAssignmentId(); }

std::optional<RemoteConfigInAppPurchase> RemoteConfigManager::ReadEntry(const std::string& key) {
    const std::string text = RemoteConfigService::GetString(key, "");
    if (text.empty()) return std::nullopt;
    auto entry = engine::json::Deserialize<RemoteConfigInAppPurchase>(text);
    if (!entry) {
        // One bad entry must not empty the whole shop: this key alone falls back.
        const std::string shipped = ShippedDefault(key);
        engine::Log::Warning("RemoteConfigManager: catalogue entry {} cannot be read ({}); {}", key, entry.error,
                             shipped.empty() ? "left out" : "using its shipped default");
        // Parsing the identical text again would only fail again.
        if (shipped.empty() || shipped == text) return std::nullopt;
        entry = engine::json::Deserialize<RemoteConfigInAppPurchase>(shipped);
        if (!entry) return std::nullopt;
    }
    return std::move(entry.value);
}

void RemoteConfigManager::HandleInAppPurchases() {
    _iapCount = RemoteConfigService::GetInt(GetKeyName(PREFIX_IAP, IAP_GLOBAL_COUNT, nullptr), 0);
    std::vector<RemoteConfigInAppPurchase> purchases;
    // A count of 2 reads iap_data_0 and iap_data_1; zero or less reads none, and the event then
    // carries an empty list.
    for (int i = 0; i < _iapCount; ++i) {
        const std::string index = std::to_string(i);
        auto entry = ReadEntry(GetKeyName(PREFIX_IAP, IAP_DATA, index.c_str()));
        // Skipped entries leave no gap, so a position in the list is not the catalogue index.
        if (entry && !entry->id.empty() && entry->enabled > 0) purchases.push_back(std::move(*entry));
    }
    if (!OnRemoteConfigInAppPurchasesLoaded.Empty()) OnRemoteConfigInAppPurchasesLoaded.Invoke(purchases);
}

std::string RemoteConfigManager::GetKeyName(const char* prefix, const char* key, const char* parameter) {
    // ("iap", "data", "3") gives "iap_data_3", and a null parameter ends the name after the key.
    StringBuilder.clear();
    if (prefix) StringBuilder += prefix;
    if (key) (StringBuilder += SEPARATOR) += key;
    if (parameter) (StringBuilder += SEPARATOR) += parameter;
    return StringBuilder;
}

std::string RemoteConfigManager::GetKeyName(const std::optional<std::string>& prefix,
                                            const std::optional<std::string>& key,
                                            const std::optional<std::string>& parameter) {
    return GetKeyName(prefix ? prefix->c_str() : nullptr, key ? key->c_str() : nullptr,
                      parameter ? parameter->c_str() : nullptr);
}

}  // namespace Orvane
