#pragma once
// The remote-configuration service: fetches one document over HTTP(S), keeps the last good one
// in a cache file, and answers reads from the configuration in force.
//
//  - FetchConfigs() runs the request on a worker thread; its completion is delivered on the main
//    thread to every FetchCompleted() handler, whoever asked. Asking again while a fetch is
//    under way sends nothing more: that fetch's completion answers both.
//  - The user id goes with a fetch only once one was set; nothing is sent in its place.
//  - Remote/Success: the fetched document is in force (and cached). When the fetch fails, the
//    cache answers (Cached/Success); without a cache the shipped defaults do (Default/Failed).
//    No address configured: the cache or the shipped defaults (Default/Success).
//  - A document check, when one is set, sees every fetched or cached document before it is in
//    force: it repairs the values that fail (the game decides what a value means), and a repaired
//    document is what gets cached, so the cache only ever holds values that passed.
//  - Only http and https addresses are fetched; https peers are verified; redirects are not
//    followed; answers larger than the size cap or slower than the time-out count as failures.

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/EnumNames.h"
#include "platform/Event.h"

namespace engine::remote {

enum class ConfigOrigin : int { Default = 0, Cached = 1, Remote = 2 };
enum class ConfigRequestStatus : int { None = 0, Failed = 1, Success = 2, Pending = 3 };

constexpr auto EnumNameTable(ConfigOrigin) {
    return EnumTable<ConfigOrigin, 3>{
        {{ConfigOrigin::Default, "Default"}, {ConfigOrigin::Cached, "Cached"}, {ConfigOrigin::Remote, "Remote"}}};
}
constexpr auto EnumNameTable(ConfigRequestStatus) {
    using S = ConfigRequestStatus;
    return EnumTable<S, 4>{{{S::None, "None"}, {S::Failed, "Failed"}, {S::Success, "Success"}, {S::Pending, "Pending"}}};
}

struct ConfigResponse {
    ConfigOrigin requestOrigin = ConfigOrigin::Default;
    ConfigRequestStatus status = ConfigRequestStatus::None;
};

struct RemoteConfigDocument;

/// Repairs `document` in place (with `shipped` at hand) and returns one warning per value it
/// replaced; no warnings means the document passed unchanged. Runs on a fetch worker.
using RemoteDocumentCheck = std::function<std::vector<std::string>(RemoteConfigDocument& document,
                                                                   const RemoteConfigDocument& shipped)>;

struct RemoteConfigOptions {
    std::string url;           ///< empty: no remote
    std::string cacheFile;     ///< the last good document
    std::string defaultsFile;  ///< the shipped defaults document
    /// Shorter than the remote settings' five-second fall-back, with the start's first moments
    /// on top: a silent server's failure (which brings the cache) lands before the fall-back's
    /// defaults, and a person at the splash screen waits five seconds at most.
    double timeoutSeconds = 4;
    std::size_t maxBytes = 1 << 20;
    /// url from the setting "remote_config_url" (time-out: "remote_config_timeout_seconds"),
    /// the cache in the data folder, the defaults in assets/remote/defaults.json.
    static RemoteConfigOptions FromSettings();
};

/// The shipped defaults document's path (assets/remote/defaults.json).
std::string ShippedDefaultsPath();

class RemoteConfigService {
public:
    /// Sent with later fetches (header X-Rumblow-User-Id).
    static void SetCustomUserID(std::string userId);
    static Event<ConfigResponse>& FetchCompleted();
    /// Asynchronous; needs a current world (its workers and main-thread queue).
    static void FetchConfigs();

    /// Reads of the configuration in force.
    static std::string GetString(const std::string& key, const std::string& fallback = {});
    static int GetInt(const std::string& key, int fallback = 0);
    static bool HasKey(const std::string& key);
    static std::string GetAssignmentId();

    /// The check later fetches apply (an empty function: none).
    static void SetDocumentCheck(RemoteDocumentCheck check);
    /// Replaces the options FetchConfigs reads from settings (tests, tools); nothing: settings.
    static void SetOptions(std::optional<RemoteConfigOptions> options);
    /// Waits until every fetch requested so far has posted its completion to the main thread.
    static bool WaitForPendingFetches(std::chrono::milliseconds timeout);
};

}  // namespace engine::remote
