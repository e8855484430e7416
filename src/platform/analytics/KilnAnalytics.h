#pragma once
// The engine maker's analytics service, served locally: start-up switch, limited user tracking,
// resumed initialisation and custom events, written to "<data folder>/analytics/kiln.jsonl".
// Its companion ad service's consent metadata is kept here too (KilnAdsMetaData).
//
// The service starts only when asked: by StartupInitialize() at app load while
// InitializeOnStartup() is on, or by ResumeInitialization(). Until then custom events are refused
// and nothing is written. Main thread only.

#include <string>

#include "platform/OrderedMap.h"
#include "platform/analytics/AnalyticsValue.h"

namespace engine::analytics::kiln {

enum class AnalyticsResult : int {
    Ok = 0,
    NotInitialized = 1,
    AnalyticsDisabled = 2,
    TooManyItems = 3,
    SizeLimitReached = 4,
    TooManyRequests = 5,
    InvalidData = 6,
    UnsupportedPlatform = 7,
};

class KilnAnalytics {
public:
    /// A load-time setting like a manifest entry: it survives ResetStaticState().
    static void SetInitializeOnStartup(bool value);
    [[nodiscard]] static bool InitializeOnStartup();
    /// The host calls this once when the app has loaded.
    static void StartupInitialize();

    static void SetLimitUserTracking(bool value);
    static void ResumeInitialization();
    [[nodiscard]] static bool Initialized();

    /// Records the event with its values as given (each with its type).
    static AnalyticsResult CustomEvent(const std::string& name, const Values& values);

    static std::string LogPath();
    static void Flush();
};

/// Metadata for the ad service, such as {"gdpr": {"consent": "false"}}.
struct MetaData {
    explicit MetaData(std::string categoryName) : category(std::move(categoryName)) {}
    void Set(const std::string& key, std::string value) { entries[key] = std::move(value); }
    std::string category;
    OrderedMap<std::string, std::string> entries;
};

class KilnAdsMetaData {
public:
    /// Merges the entries into the category; the ad service reads them before it shows ads.
    static void SetMetaData(const MetaData& metaData);
    /// The entry, or empty text when never set.
    [[nodiscard]] static std::string Get(const std::string& category, const std::string& key);
};

}  // namespace engine::analytics::kiln
