/*
 * Records each SDK call as a JSON line through a LocalService and keeps an initialised flag beside
 * it. Init records at once but sets the flag later, from the current world's main-thread queue,
 * and ActivateApp is refused with a warning until then.
 */
#include "platform/analytics/FacebookSdk.h"

#include <memory>

#include "platform/Log.h"
#include "platform/StaticState.h"
#include "platform/World.h"
#include "platform/analytics/LocalService.h"

namespace engine::analytics::facebook {

namespace {

struct State {
    bool initialized = false;
    // Completions posted by an Init of an earlier world (or before a reset) must not land.
    std::shared_ptr<int> generation = std::make_shared<int>(0);
    detail::LocalService service{"FB", "facebook.jsonl", EventRules{}};
};

State& S() {
    static State state;
    return state;
}

// Replacing the generation destroys the old counter, which expires the weak pointers held by
// completions still in the queue.
const StaticReset g_reset{[] {
    S().service.Close();
    S().initialized = false;
    S().generation = std::make_shared<int>(0);
}};

void Record(const std::string& call, nlohmann::ordered_json extra = nlohmann::ordered_json::object()) {
    nlohmann::ordered_json line{{"time", detail::UtcNowText()}, {"call", call}};
    for (auto& [k, v] : extra.items()) line[k] = v;
    S().service.Write(line, "call \"" + call + "\"");
}

}  // namespace

bool FB::IsInitialized() { return S().initialized; }

void FB::Init(std::function<void()> onInitComplete) {
    Record("init");
    // Held weakly, so the queued task cannot keep an old generation alive and is able to notice a
    // reset.
    std::weak_ptr<int> generation = S().generation;
    World::Current().mainThread().Post([generation, done = std::move(onInitComplete)] {
        if (generation.expired()) return;
        // Set before the callback, so the callback can already call ActivateApp.
        S().initialized = true;
        if (done) done();
    });
}

void FB::ActivateApp() {
    if (!S().initialized) {
        Log::Warning("FB.ActivateApp(): the SDK is not initialised");
        return;
    }
    Record("activate_app");
}

void FB::SetAdvertiserIDCollectionEnabled(bool enabled) { Record("advertiser_id_collection", {{"enabled", enabled}}); }

std::string FB::LogPath() { return S().service.Path(); }

void FB::Flush() { S().service.Flush(); }

}  // namespace engine::analytics::facebook
