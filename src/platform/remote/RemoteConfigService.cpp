/*
 * Fetches a configuration document on a worker and puts it in force on the main thread.
 * FetchConfigs copies the settings it needs into a job; the job tries the server, then the cache
 * file, then the shipped defaults, and posts the outcome to the world's main-thread queue. Deliver
 * then swaps in the document and raises the completion event. The getters read only the document
 * in force, so until the first delivery they return their fallbacks.
 */
#include "platform/remote/RemoteConfigService.h"

#include <condition_variable>
#include <limits>
#include <memory>
#include <mutex>
#include <stop_token>
#include <vector>

#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/Settings.h"
#include "platform/StaticState.h"
#include "platform/World.h"
#include "platform/http/HttpGet.h"
#include "platform/remote/RemoteConfigDocument.h"
#include "platform/storage/FileStore.h"

namespace engine::remote {

namespace {

// Main-thread state. Workers get copies of what they need and never reach in here, which is why it
// has no lock.
struct State {
    std::string userId;
    RemoteConfigDocument inForce;
    std::optional<RemoteConfigOptions> options;
    RemoteDocumentCheck check;
    StaticEvent<ConfigResponse> completed;
    bool fetchUnderWay = false;  // main thread only
};
State& S() {
    static State s;
    return s;
}
const StaticReset g_reset{[] {
    S().userId.clear();
    S().inForce = {};
    S().options.reset();
    S().check = nullptr;
    // A fetch whose delivery never ran would otherwise leave the flag set, and each later
    // FetchConfigs would return at once.
    S().fetchUnderWay = false;
}};

// Fetches run on workers; these only count them and serialise cache writes.
std::mutex g_pendingMutex;
std::condition_variable g_pendingChanged;
// Guarded by g_pendingMutex. Counts jobs that have not yet posted their outcome, not outcomes
// waiting to be delivered.
int g_pending = 0;
std::mutex g_cacheMutex;

struct Outcome {
    ConfigResponse response;
    RemoteConfigDocument document;
    std::vector<std::string> warnings;  // logged on the main thread
};

using http::ForLog;

// The shared client bounds the whole exchange (a dribbling server is cut off at the deadline),
// caps the body while it arrives, fetches only http/https and follows no redirects.
std::optional<std::string> HttpGet(const RemoteConfigOptions& o, const std::string& userId, std::stop_token stop,
                                   std::string& error) {
    http::GetRequest request;
    request.stop = std::move(stop);
    request.url = o.url;
    request.timeoutSeconds = o.timeoutSeconds;
    request.maxBytes = o.maxBytes;
    // Without a user id the header is left out rather than sent empty.
    if (!userId.empty()) request.headers.emplace_back("X-Rumblow-User-Id", userId);
    http::GetResult r = http::Get(request);
    if (r.httpError) {
        error = "HTTP status " + std::to_string(r.status);
        return std::nullopt;
    }
    if (!r.ok()) {
        error = r.error;
        return std::nullopt;
    }
    return std::move(r.body);
}

std::optional<RemoteConfigDocument> ReadDocument(const std::string& path, std::string& error) {
    storage::ReadResult r = storage::ReadWholeFile(path);
    if (!r.ok) {
        // RunFetch compares against this exact word to tell an absent cache from a broken one, so
        // the two must change together.
        error = r.exists ? r.error : "missing";
        return std::nullopt;
    }
    return RemoteConfigDocument::Parse(r.text, error);
}

// True when the check replaced something; its warnings go to the outcome.
bool Repair(const RemoteDocumentCheck& check, const RemoteConfigOptions& o, RemoteConfigDocument& doc,
            Outcome& out) {
    if (!check) return false;
    std::string error;
    // Unreadable defaults are not reported here; the check then gets an empty document to compare
    // with.
    const RemoteConfigDocument shipped = ReadDocument(o.defaultsFile, error).value_or(RemoteConfigDocument{});
    std::vector<std::string> warnings = check(doc, shipped);
    for (auto& w : warnings) out.warnings.push_back(std::move(w));
    // Moving the strings out leaves the vector's size as it was, so this still tells whether the
    // check reported anything. A check must therefore return a warning for whatever it replaces,
    // or RunFetch caches the unrepaired body.
    return !warnings.empty();
}

// Runs on a worker. Each source that fails adds a warning and falls through to the next, so there
// is an outcome even when none is usable; its document is then empty.
Outcome RunFetch(const RemoteConfigOptions& o, const std::string& userId, const RemoteDocumentCheck& check,
                 std::stop_token stop) {
    Outcome out;
    if (!o.url.empty()) {
        std::string error;
        if (auto body = HttpGet(o, userId, std::move(stop), error)) {
            if (auto doc = RemoteConfigDocument::Parse(*body, error)) {
                // A repaired document is cached as repaired: an offline start must not bring the
                // failed values back.
                const std::string cacheText = Repair(check, o, *doc, out) ? doc->ToText() : *body;
                // Keeps this write apart from another job's read or write of the cache. A failed
                // write costs only a warning, as the fetched document is good without it.
                std::lock_guard lock(g_cacheMutex);
                std::string why;
                if (!o.cacheFile.empty() && !storage::ReplaceFile(o.cacheFile, cacheText, why, false))
                    out.warnings.push_back("RemoteConfigService: could not cache the configuration: " + why);
                out.response = {ConfigOrigin::Remote, ConfigRequestStatus::Success};
                out.document = std::move(*doc);
                return out;
            }
            error = "the answer is not a configuration document: " + error;
        }
        out.warnings.push_back("RemoteConfigService: fetch from " + ForLog(o.url) +
                               " failed: " + Log::Clip(error));
    }
    if (!o.cacheFile.empty()) {
        std::string error;
        std::optional<RemoteConfigDocument> cached;
        {
            // The lock covers the read alone, so the check below runs without holding it.
            std::lock_guard lock(g_cacheMutex);
            cached = ReadDocument(o.cacheFile, error);
        }
        if (cached) {
            Repair(check, o, *cached, out);  // a cache written before a check existed
            // Reported as Success even after a failed fetch; the Cached origin and the warning
            // tell the difference. The repaired document is not written back, so the check runs
            // again on each load from the cache.
            out.response = {ConfigOrigin::Cached, ConfigRequestStatus::Success};
            out.document = std::move(*cached);
            return out;
        }
        // An absent cache is normal before the first successful fetch and is not worth a warning.
        if (error != "missing")
            out.warnings.push_back("RemoteConfigService: cache unusable: " + Log::Clip(error));
    }
    std::string error;
    if (auto defaults = ReadDocument(o.defaultsFile, error))
        out.document = std::move(*defaults);
    else
        out.warnings.push_back("RemoteConfigService: shipped defaults " + o.defaultsFile +
                               " unusable: " + Log::Clip(error));
    // With no url the local document is the expected answer, hence Success. With one, getting this
    // far means the fetch failed.
    out.response = {ConfigOrigin::Default, o.url.empty() ? ConfigRequestStatus::Success : ConfigRequestStatus::Failed};
    return out;
}

// Runs on the main thread from the queue. The flag is cleared first so that a completion handler
// may start another fetch, and the document is in force before the event so that handlers read the
// new values. The old document is replaced whole: a key missing from the new one is gone, not
// kept.
void Deliver(Outcome& outcome) {
    S().fetchUnderWay = false;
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
    // Written as a negated comparison so that NaN is caught too. A value out of range returns to
    // the default instead of being clamped: 300 gives the default, not 120.
    if (!(o.timeoutSeconds > 0) || o.timeoutSeconds > 120) o.timeoutSeconds = RemoteConfigOptions{}.timeoutSeconds;
    o.cacheFile = Application::persistentDataPath() + "/RemoteConfigCache.json";
    o.defaultsFile = ShippedDefaultsPath();
    return o;
}

void RemoteConfigService::SetCustomUserID(std::string userId) { S().userId = std::move(userId); }

Event<ConfigResponse>& RemoteConfigService::FetchCompleted() { return S().completed; }

void RemoteConfigService::FetchConfigs() {
    // Everyone who asks while a fetch is under way gets its answer: the completion reaches every
    // handler, so a second request would only send the same question to the server again.
    if (S().fetchUnderWay) return;
    RemoteConfigOptions options = S().options ? *S().options : RemoteConfigOptions::FromSettings();
    if (!options.cacheFile.empty()) {
        const auto slash = options.cacheFile.rfind('/');
        // A bare file name, or one directly under the root, has no directory to create.
        if (slash != std::string::npos && slash > 0) EnsureDirectory(options.cacheFile.substr(0, slash));
    }
    World& world = World::Current();
    MainThreadQueue& queue = world.mainThread();  // the world joins its workers before the queue goes
    {
        std::lock_guard lock(g_pendingMutex);
        // Counted before Spawn, so a WaitForPendingFetches called straight afterwards cannot see
        // zero and return early.
        ++g_pending;
    }
    S().fetchUnderWay = true;
    // Must be worked out before options is moved into the job below.
    const auto kind = options.url.empty() ? BackgroundWorkers::Kind::Local : BackgroundWorkers::Kind::Network;
    // The user id and the check are copied here, so setting them during a fetch affects only the
    // next one. The check runs on the worker and must not touch main-thread state.
    world.workers().Spawn([options = std::move(options), userId = S().userId, check = S().check, &queue,
                           stop = world.workers().stopToken()] {
        // Held through a shared pointer so that Deliver can move the document out, which a
        // by-value capture in a non-mutable lambda would not allow.
        auto outcome = std::make_shared<Outcome>(RunFetch(options, userId, check, stop));
        // Posted before the count drops, so once the count is zero each finished job's outcome is
        // already in the queue.
        queue.Post([outcome] { Deliver(*outcome); });
        {
            std::lock_guard lock(g_pendingMutex);
            --g_pending;
        }
        g_pendingChanged.notify_all();
    }, kind);
}

// A key whose value is empty text returns that empty text, not the fallback.
std::string RemoteConfigService::GetString(const std::string& key, const std::string& fallback) {
    const std::string* v = S().inForce.Find(key);
    return v ? *v : fallback;
}

int RemoteConfigService::GetInt(const std::string& key, int fallback) {
    const auto v = S().inForce.FindInt(key);
    // A number too large for int, such as 3000000000, gives the fallback rather than a wrapped
    // value.
    if (!v || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max()) return fallback;
    return static_cast<int>(*v);
}

bool RemoteConfigService::HasKey(const std::string& key) { return S().inForce.Find(key) != nullptr; }

std::string RemoteConfigService::GetAssignmentId() { return S().inForce.assignmentId; }

void RemoteConfigService::SetDocumentCheck(RemoteDocumentCheck check) { S().check = std::move(check); }

// Passing nullopt goes back to reading the settings at each fetch.
void RemoteConfigService::SetOptions(std::optional<RemoteConfigOptions> options) { S().options = std::move(options); }

// True once no job is pending, false on timeout. True does not mean the values have changed: the
// main-thread queue must still run Deliver.
bool RemoteConfigService::WaitForPendingFetches(std::chrono::milliseconds timeout) {
    std::unique_lock lock(g_pendingMutex);
    return g_pendingChanged.wait_for(lock, timeout, [] { return g_pending == 0; });
}

}  // namespace engine::remote
