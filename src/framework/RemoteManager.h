#pragma once
// Keeps, for each tuning key, the JSON text in force: the remote value when the service delivers
// one that reads as the key's record, otherwise the default that ships with the game. Game code
// asks for a key's JSON and turns it into its own records.

#include <string>
#include <string_view>
#include <vector>

#include "common/GenericSingleton.h"
#include "framework/RemoteObject.h"
#include "platform/Event.h"
#include "platform/Routine.h"
#include "platform/StaticState.h"
#include "platform/remote/RemoteConfigService.h"

namespace OrvaneRumblow {

class RemoteManager : public GenericSingleton<RemoteManager> {
public:
    /// Raised every time settings have been applied.
    static inline engine::StaticEvent<> remoteDataLoaded;
    /// True once settings were applied for the first time; never reset.
    static inline bool dataFetched = false;
    /// How long the start waits for an answer before it goes on with the shipped defaults.
    static constexpr double c_failureTimeoutSeconds = 5.0;

    struct UserAttributes {};
    struct AppAttributes {};

    /// The tuning keys, in the order they are looked up. Filled from the shipped defaults when
    /// nothing was set before the component woke.
    std::vector<RemoteObject> remoteObjects;

    /// The tuning keys the game reads, with their shipped defaults (assets/remote/defaults.json).
    static std::vector<RemoteObject> ShippedRemoteObjects();

    /// The JSON in force for the key, or empty text (logged).
    std::string GetRemoteJsonByKey(const std::string& key);
    /// The same without a copy, for readers that ask often and compare it with what they read
    /// last; good until the settings are applied again.
    const std::string& RemoteJson(std::string_view key);

    /// The remote-config user id of this installation (created and saved on first use).
    std::string GetRemoteConfigGUID();
    void ApplyRemoteSettings(engine::remote::ConfigResponse configResponse);
    void ApplyDefaultValues();
    void ApplyDataFromRemote();

protected:
    void OnAwake() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::Routine RemoteSettingFailureTimeout();
    /// The player accepted the terms on the splash screen (false while the record is not there).
    static bool TermsAccepted();

    engine::EventToken _fetchToken = 0;
    static inline engine::StaticReset _reset{[] { dataFetched = false; }};
};

}  // namespace OrvaneRumblow
