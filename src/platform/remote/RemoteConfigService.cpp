#include "platform/remote/RemoteConfigService.h"

#include <httplib.h>

#include <condition_variable>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/Settings.h"
#include "platform/StaticState.h"
#include "platform/World.h"
#include "platform/remote/RemoteConfigDocument.h"
#include "platform/storage/FileStore.h"

namespace engine::remote {

namespace {

struct State {
    std::string userId;
    RemoteConfigDocument inForce;
    std::optional<RemoteConfigOptions> options;
    StaticEvent<ConfigResponse> completed;
};
State& S() {
    static State s;
    return s;
}
const StaticReset g_reset{[] {
    S().userId.clear();
    S().inForce = {};
    S().options.reset();
}};

// Fetches run on workers; these only count them and serialise cache writes.
std::mutex g_pendingMutex;
std::condition_variable g_pendingChanged;
int g_pending = 0;
std::mutex g_cacheMutex;

struct Outcome {
    ConfigResponse response;
    RemoteConfigDocument document;
    std::vector<std::string> warnings;  // logged on the main thread
};

/// The address without its query, for logs (a query may carry a token).
std::string ForLog(const std::string& url) { return url.substr(0, url.find_first_of("?#")); }

std::optional<std::string> HttpGet(const RemoteConfigOptions& o, const std::string& userId, std::string& error) {
    const std::string& url = o.url;
    const bool https = url.rfind("https://", 0) == 0;
    if (!https && url.rfind("http://", 0) != 0) {
        error = "only http and https addresses are fetched";
        return std::nullopt;
    }
    const std::size_t authorityStart = url.find("://") + 3;
    const std::size_t pathStart = url.find_first_of("/?#", authorityStart);
    const std::string origin = url.substr(0, pathStart);
    std::string path = pathStart == std::string::npos ? "/" : url.substr(pathStart);
    if (path.front() != '/') path.insert(0, "/");
    if (const auto hash = path.find('#'); hash != std::string::npos) path.erase(hash);
    if (origin.size() <= authorityStart) {
        error = "the address has no host";
        return std::nullopt;
    }

    httplib::Client client(origin);
    if (!client.is_valid()) {
        error = "the address cannot be used";
        return std::nullopt;
    }
    const auto timeout = std::chrono::duration<double>(o.timeoutSeconds);
    const auto sec = static_cast<time_t>(o.timeoutSeconds);
    const auto usec = static_cast<time_t>((o.timeoutSeconds - static_cast<double>(sec)) * 1e6);
    client.set_connection_timeout(sec, usec);
    client.set_read_timeout(sec, usec);
    client.set_write_timeout(sec, usec);
    client.set_tcp_nodelay(true);
    client.set_keep_alive(false);
    client.set_follow_location(false);
#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
    if (https) client.enable_server_certificate_verification(true);
#endif

    httplib::Headers headers{{"Accept", "application/json"}};
    if (!userId.empty()) headers.emplace("X-Rumblow-User-Id", userId);

    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::string body;
    bool tooLarge = false, tooSlow = false;
    int status = 0;
    auto result = client.Get(
        path, headers,
        [&](const httplib::Response& response) {
            status = response.status;
            return status == 200;
        },
        [&](const char* data, std::size_t length) {
            if (body.size() + length > o.maxBytes) return !(tooLarge = true);
            if (std::chrono::steady_clock::now() > deadline) return !(tooSlow = true);
            body.append(data, length);
            return true;
        });
    if (tooLarge) {
        error = "the answer is larger than " + std::to_string(o.maxBytes) + " bytes";
        return std::nullopt;
    }
    if (tooSlow) {
        error = "the answer took longer than the time-out";
        return std::nullopt;
    }
    if (status != 0 && status != 200) {
        error = "HTTP status " + std::to_string(status);
        return std::nullopt;
    }
    if (!result) {
        error = httplib::to_string(result.error());
        return std::nullopt;
    }
    return body;
}

std::optional<RemoteConfigDocument> ReadDocument(const std::string& path, std::string& error) {
    storage::ReadResult r = storage::ReadWholeFile(path);
    if (!r.ok) {
        error = r.exists ? r.error : "missing";
        return std::nullopt;
    }
    return RemoteConfigDocument::Parse(r.text, error);
}

Outcome RunFetch(const RemoteConfigOptions& o, const std::string& userId) {
    Outcome out;
    if (!o.url.empty()) {
        std::string error;
        if (auto body = HttpGet(o, userId, error)) {
            if (auto doc = RemoteConfigDocument::Parse(*body, error)) {
                std::lock_guard lock(g_cacheMutex);
                std::string why;
                if (!o.cacheFile.empty() && !storage::ReplaceFile(o.cacheFile, *body, why, false))
                    out.warnings.push_back("RemoteConfigService: could not cache the configuration: " + why);
                out.response = {ConfigOrigin::Remote, ConfigRequestStatus::Success};
                out.document = std::move(*doc);
                return out;
            }
            error = "the answer is not a configuration document: " + error;
        }
        out.warnings.push_back("RemoteConfigService: fetch from " + ForLog(o.url) + " failed: " + error);
    }
    if (!o.cacheFile.empty()) {
        std::string error;
        std::optional<RemoteConfigDocument> cached;
        {
            std::lock_guard lock(g_cacheMutex);
            cached = ReadDocument(o.cacheFile, error);
        }
        if (cached) {
            out.response = {ConfigOrigin::Cached, ConfigRequestStatus::Success};
            out.document = std::move(*cached);
            return out;
        }
        if (error != "missing") out.warnings.push_back("RemoteConfigService: cache unusable: " + error);
    }
    std::string error;
    if (auto defaults = ReadDocument(o.defaultsFile, error))
        out.document = std::move(*defaults);
    else
        out.warnings.push_back("RemoteConfigService: shipped defaults " + o.defaultsFile + " unusable: " + error);
    out.response = {ConfigOrigin::Default, o.url.empty() ? ConfigRequestStatus::Success : ConfigRequestStatus::Failed};
    return out;
}

void Deliver(Outcome& outcome) {
    for (const auto& w : outcome.warnings) Log::Warning("{}", w);
    S().inForce = std::move(outcome.document);
    S().completed.Invoke(outcome.response);
}

}  // namespace

std::string ShippedDefaultsPath() { return Application::assetsPath() + "/remote/defaults.json"; }

RemoteConfigOptions RemoteConfigOptions::FromSettings() {
    RemoteConfigOptions o;
    o.url = Settings::GetString("remote_config_url");
    o.timeoutSeconds = Settings::GetNumber("remote_config_timeout_seconds", o.timeoutSeconds);
    if (!(o.timeoutSeconds > 0) || o.timeoutSeconds > 120) o.timeoutSeconds = 8;
    o.cacheFile = Application::persistentDataPath() + "/RemoteConfigCache.json";
    o.defaultsFile = ShippedDefaultsPath();
    return o;
}

void RemoteConfigService::SetCustomUserID(std::string userId) { S().userId = std::move(userId); }

Event<ConfigResponse>& RemoteConfigService::FetchCompleted() { return S().completed; }

void RemoteConfigService::FetchConfigs() {
    RemoteConfigOptions options = S().options ? *S().options : RemoteConfigOptions::FromSettings();
    if (!options.cacheFile.empty()) {
        const auto slash = options.cacheFile.rfind('/');
        if (slash != std::string::npos && slash > 0) EnsureDirectory(options.cacheFile.substr(0, slash));
    }
    World& world = World::Current();
    MainThreadQueue& queue = world.mainThread();  // the world joins its workers before the queue goes
    {
        std::lock_guard lock(g_pendingMutex);
        ++g_pending;
    }
    world.workers().Spawn([options = std::move(options), userId = S().userId, &queue] {
        auto outcome = std::make_shared<Outcome>(RunFetch(options, userId));
        queue.Post([outcome] { Deliver(*outcome); });
        {
            std::lock_guard lock(g_pendingMutex);
            --g_pending;
        }
        g_pendingChanged.notify_all();
    });
}

std::string RemoteConfigService::GetString(const std::string& key, const std::string& fallback) {
    const std::string* v = S().inForce.Find(key);
    return v ? *v : fallback;
}

int RemoteConfigService::GetInt(const std::string& key, int fallback) {
    const auto v = S().inForce.FindInt(key);
    if (!v || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max()) return fallback;
    return static_cast<int>(*v);
}

bool RemoteConfigService::HasKey(const std::string& key) { return S().inForce.Find(key) != nullptr; }

std::string RemoteConfigService::GetAssignmentId() { return S().inForce.assignmentId; }

void RemoteConfigService::SetOptions(std::optional<RemoteConfigOptions> options) { S().options = std::move(options); }

bool RemoteConfigService::WaitForPendingFetches(std::chrono::milliseconds timeout) {
    std::unique_lock lock(g_pendingMutex);
    return g_pendingChanged.wait_for(lock, timeout, [] { return g_pending == 0; });
}

}  // namespace engine::remote
