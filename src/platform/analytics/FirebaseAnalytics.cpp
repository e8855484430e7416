/*
 * Keeps the collection switch, screen and user properties in one state object and writes each
 * accepted event with a copy of them as a JSON line. Names and sizes are checked against the
 * service's EventRules first, and what breaks them is passed to Drop with a reason. Separately, a
 * worker thread runs the dependency check and publishes the default app under a mutex; the
 * analytics calls do not consult that app, only the collection switch.
 */
#include "platform/analytics/FirebaseAnalytics.h"

#include <atomic>
#include <mutex>

#include "platform/Application.h"
#include "platform/OrderedMap.h"
#include "platform/StaticState.h"
#include "platform/World.h"
#include "platform/analytics/LocalService.h"

namespace engine::analytics::firebase {

namespace {

EventRules FirebaseRules() {
    EventRules r;
    r.reservedPrefixes = {"firebase_", "google_", "ga_"};
    return r;
}

struct State {
    // The worker that resolves dependencies publishes the default app; everything else is
    // main-thread state.
    std::mutex appMutex;
    // Both this and the check below are guarded by appMutex, because workers create the app while
    // other threads may ask for it.
    std::unique_ptr<FirebaseApp> defaultApp;
    std::function<DependencyStatus()> check;

    bool collectionEnabled = false;
    std::string screenName, screenClass;
    OrderedMap<std::string, std::string> userProperties;
    detail::LocalService service{"FirebaseAnalytics", "firebase.jsonl", FirebaseRules()};
};

State& S() {
    static State state;
    return state;
}

// Puts collection back to off along with the rest, so nothing is recorded after a reset until it
// is switched on again.
const StaticReset g_reset{[] {
    State& s = S();
    s.service.Close();
    {
        std::lock_guard lock(s.appMutex);
        s.defaultApp.reset();
        s.check = nullptr;
    }
    s.collectionEnabled = false;
    s.screenName.clear();
    s.screenClass.clear();
    s.userProperties.clear();
}};

// An unusable data folder is reported as a permission problem, the only failure this check can
// return.
DependencyStatus RealCheck() {
    return EnsureDirectory(Application::persistentDataPath()) ? DependencyStatus::Available
                                                               : DependencyStatus::UnavailablePermission;
}

}  // namespace

void FirebaseApp::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> continuation) {
    std::function<DependencyStatus()> check;
    {
        // The check is copied under the lock when the call is made, so a later SetDependencyCheck
        // does not alter a check already started.
        std::lock_guard lock(S().appMutex);
        check = S().check ? S().check : RealCheck;
    }
    World::Current().workers().Spawn([check = std::move(check), continuation = std::move(continuation)] {
        const DependencyStatus status = check();
        if (status == DependencyStatus::Available) {
            std::lock_guard lock(S().appMutex);
            // An existing app is kept, so a second successful check leaves pointers from
            // DefaultInstance valid. The lock ends before the continuation runs; otherwise a
            // continuation calling DefaultInstance would lock the same non-recursive mutex twice.
            if (!S().defaultApp) S().defaultApp = std::make_unique<FirebaseApp>();
        }
        if (continuation) continuation(status);
    });
}

FirebaseApp* FirebaseApp::DefaultInstance() {
    std::lock_guard lock(S().appMutex);
    // The lock covers only reading the pointer. The app stays owned by the state, and a static
    // reset destroys it, so callers should not keep the pointer across one.
    return S().defaultApp.get();
}

void FirebaseApp::SetDependencyCheck(std::function<DependencyStatus()> check) {
    std::lock_guard lock(S().appMutex);
    S().check = std::move(check);
}

void FirebaseAnalytics::SetAnalyticsCollectionEnabled(bool enabled) {
    S().collectionEnabled = enabled;
    // Switching off also forgets the context, so events logged after switching back on start with
    // an empty screen and no user properties.
    if (!enabled) {
        S().screenName.clear();
        S().screenClass.clear();
        S().userProperties.clear();
    }
}

void FirebaseAnalytics::SetCurrentScreen(const std::string& screenName, const std::string& screenClass) {
    State& s = S();
    if (!s.collectionEnabled) return;
    s.screenName = screenName;
    s.screenClass = screenClass;
}

void FirebaseAnalytics::SetUserProperty(const std::string& name, const std::string& value) {
    State& s = S();
    if (!s.collectionEnabled) return;
    const std::string what = "user property \"" + name + "\"";
    // A refused name or value returns before the map is touched, so a value set earlier for the
    // same property stays in force.
    if (auto why = s.service.rules().CheckName(name, s.service.rules().maxPropertyNameLength)) {
        s.service.Drop(what, *why);
        return;
    }
    // size() counts bytes, so with the default limit of 36 a 36-byte value passes, and accented
    // letters in UTF-8 use up more than one each.
    if (value.size() > s.service.rules().maxPropertyValueLength) {
        s.service.Drop(what, "the value is longer than " + std::to_string(s.service.rules().maxPropertyValueLength) +
                                 " characters");
        return;
    }
    s.userProperties[name] = value;
}

void FirebaseAnalytics::LogEvent(const std::string& name, const std::vector<Parameter>& parameters) {
    State& s = S();
    if (!s.collectionEnabled) return;
    const EventRules& rules = s.service.rules();
    const std::string what = "event \"" + name + "\"";
    // A bad event name loses the whole event, while a bad parameter further down loses only
    // itself.
    if (auto why = rules.CheckName(name, rules.maxEventNameLength)) {
        s.service.Drop(what, *why);
        return;
    }
    nlohmann::ordered_json params = nlohmann::ordered_json::array();
    for (const Parameter& p : parameters) {
        const std::string pwhat = "parameter \"" + p.name + "\" of " + what;
        if (auto why = rules.CheckName(p.name, rules.maxParameterNameLength)) {
            s.service.Drop(pwhat, *why);
            continue;
        }
        // Counts accepted parameters only. With a limit of 25 and 27 given, of which the third has
        // a bad name, that one is dropped for its name, the next 24 valid ones still fit and the
        // last is dropped here.
        if (params.size() >= rules.maxParameters) {
            s.service.Drop(pwhat, "more than " + std::to_string(rules.maxParameters) + " parameters");
            continue;
        }
        nlohmann::ordered_json j{{"name", p.name}};
        if (const auto* i = std::get_if<std::int64_t>(&p.value)) {
            j["type"] = "int";
            j["value"] = *i;
        } else if (const auto* d = std::get_if<double>(&p.value)) {
            j["type"] = "double";
            j["value"] = *d;
        } else {
            const std::string& text = std::get<std::string>(p.value);
            if (text.size() > rules.maxTextValueLength) {
                s.service.Drop(pwhat, "the text is longer than " + std::to_string(rules.maxTextValueLength) +
                                          " characters");
                continue;
            }
            j["type"] = "string";
            j["value"] = text;
        }
        params.push_back(std::move(j));
    }
    // The properties are copied into the line, so changing one later does not affect events
    // already logged.
    nlohmann::ordered_json props = nlohmann::ordered_json::object();
    for (const auto& [k, v] : s.userProperties) props[k] = v;
    nlohmann::ordered_json line{{"time", detail::UtcNowText()},
                                {"name", name},
                                {"params", std::move(params)},
                                {"screen", {{"name", s.screenName}, {"class", s.screenClass}}},
                                {"user_properties", std::move(props)}};
    s.service.Write(line, what);
}

std::string FirebaseAnalytics::LogPath() { return S().service.Path(); }

void FirebaseAnalytics::Flush() { S().service.Flush(); }

}  // namespace engine::analytics::firebase
