#pragma once
// Reads the in-app purchase catalogue (iap_count, iap_data_<n>) from remote configuration and
// hands the usable entries to the purchase manager.

#include <optional>
#include <string>
#include <vector>

#include "common/GenericSingleton.h"
#include "framework/RemoteConfigInAppPurchase.h"
#include "platform/Event.h"
#include "platform/remote/RemoteConfigService.h"

namespace Orvane {

using RemoteConfigInAppPurchasesLoaded = void(const std::vector<RemoteConfigInAppPurchase>& purchases);

class RemoteConfigManager : public OrvaneRumblow::GenericSingleton<RemoteConfigManager> {
public:
    static constexpr const char* SEPARATOR = "_";
    static constexpr const char* PREFIX_IAP = "iap";
    static constexpr const char* IAP_GLOBAL_COUNT = "count";
    static constexpr const char* IAP_DATA = "data";

    /// Raised once per applied configuration, also with an empty catalogue.
    static inline engine::StaticEvent<const std::vector<RemoteConfigInAppPurchase>&> OnRemoteConfigInAppPurchasesLoaded;

    struct userAttributes {};
    struct appAttributes {};

    std::string assignmentId;

    void ApplyRemoteSettings(engine::remote::ConfigResponse configResponse);
    void SetValues();
    void HandleInAppPurchases();
    /// prefix, then "_" key, then "_" parameter, each only when given.
    std::string GetKeyName(const char* prefix, const char* key, const char* parameter);
    std::string GetKeyName(const std::optional<std::string>& prefix, const std::optional<std::string>& key,
                           const std::optional<std::string>& parameter);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    /// The catalogue entry under the key, if it is a usable one.
    std::optional<RemoteConfigInAppPurchase> ReadEntry(const std::string& key);

    int _iapCount = 0;
    std::string StringBuilder;
    engine::EventToken _fetchToken = 0;
};

}  // namespace Orvane
