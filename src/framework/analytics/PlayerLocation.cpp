/*
 * Looks up the player's country over HTTP and stores it in the player record. Start launches the
 * lookup if the record has no code yet, and the routine waits for the reply, parses it and saves.
 * Each failure ends the routine with the code still empty, so a later Start asks again.
 */
#include "framework/analytics/PlayerLocation.h"

#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/Settings.h"
#include "platform/http/HttpGet.h"
#include "save/LocationDataObject.h"
#include "save/PlayerDataObject.h"
#include "save/SaveGameInfo.h"
#include "save/SaveGameManager.h"

namespace OrvaneRumblow {

using LocalSaveGameBlock::SaveGameManager;

namespace {

// Parse errors are logged and become an empty optional, so the caller has a single failure to
// test.
std::optional<LocationDataObject> ReadLocation(const std::string& body) {
    auto result = engine::json::Deserialize<LocationDataObject>(body);
    if (result.ok()) return std::move(result.value);
    engine::Log::Error("PlayerLocation: Failed to parse JSON. {}", result.error);
    engine::Log::Info("failed json string {}", body);
    return std::nullopt;
}

}  // namespace

void PlayerLocation::Start() {
    _playerData = SaveGameManager::Instance().GetSavefile<PlayerDataObject>(SaveGameInfo::c_playerDataID);
    // The routine uses _playerData without a null check and relies on this test.
    if (_playerData && _playerData->CountryCode.empty()) StartRoutine(GetLocationData());
}

engine::Routine PlayerLocation::GetLocationData() {
    engine::http::GetRequest request;
    request.url = engine::Settings::GetString("geolocation_url");
    request.timeoutSeconds = engine::Settings::GetNumber("geolocation_timeout_seconds", 10);
    request.maxBytes = static_cast<std::size_t>(engine::Settings::GetNumber("geolocation_max_bytes", 16384));
    if (request.url.empty()) {
        engine::Log::Warning("PlayerLocation: no geolocation_url is set");
        co_return;
    }

    // Shared with the request, so a reply that lands after this component is gone is harmless.
    // Nothing with a destructor in the awaited expression: GCC 12 destroys such temporaries of
    // a co_await twice.
    _reply = std::make_shared<std::optional<engine::http::GetResult>>();
    engine::http::GetAsync(request, [reply = _reply](engine::http::GetResult r) { *reply = std::move(r); });
    co_await engine::WaitUntil([this] { return _reply->has_value(); });

    // The reference points into the storage that _reply owns, so _reply must not be replaced while
    // the rest of the routine runs.
    const engine::http::GetResult& result = **_reply;
    if (!result.ok()) {
        engine::Log::Warning("{}", result.error);
        co_return;
    }
    engine::Log::Info("Location json: {}", result.body);
    const auto location = ReadLocation(result.body);
    if (!location) co_return;
    // A reply that parses but has no country code changes nothing and saves nothing.
    if (location->countryCode) {
        _playerData->CountryCode = *location->countryCode;
        SaveGameManager::Instance().SaveGame(SaveGameInfo::c_playerDataID);
    }
}

}  // namespace OrvaneRumblow
