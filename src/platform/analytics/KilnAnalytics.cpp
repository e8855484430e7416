/*
 * Checks custom events against the service's rules and queues those that pass as JSON lines, and
 * keeps ad metadata in memory by category and key. Both classes are static fronts over one State,
 * which S() builds at first use. CustomEvent refuses events until ResumeInitialization sets the
 * initialized flag, directly or through StartupInitialize; the ad metadata does not look at that
 * flag. An event passes the checks, is turned into JSON and goes to LocalService, which owns the
 * file.
 */
#include "platform/analytics/KilnAnalytics.h"

#include <map>
#include <type_traits>

#include "platform/StaticState.h"
#include "platform/analytics/LocalService.h"

namespace engine::analytics::kiln {

namespace {

EventRules KilnRules() {
    EventRules r;
    r.reservedPrefixes = {"kiln_"};
    return r;
}

struct State {
    bool initializeOnStartup = true;
    bool limitUserTracking = false;
    bool initialized = false;
    detail::LocalService service{"KilnAnalytics", "kiln.jsonl", KilnRules()};
    std::map<std::string, OrderedMap<std::string, std::string>> adsMetaData;
};

State& S() {
    static State state;
    return state;
}

// Close writes out the queued events before the state is cleared. The service object and its rules
// stay, so the next accepted event opens the log again.
const StaticReset g_reset{[] {
    State& s = S();
    s.service.Close();
    s.limitUserTracking = false;
    s.initialized = false;
    s.adsMetaData.clear();
}};

// A value holding nothing becomes JSON null; the others convert by their own C++ type, so a type
// added to Value must be one that ordered_json can be built from.
nlohmann::ordered_json ToJson(const Value& value) {
    return std::visit(
        [](const auto& v) -> nlohmann::ordered_json {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                return nullptr;
            else
                return v;
        },
        value);
}

}  // namespace

void KilnAnalytics::SetInitializeOnStartup(bool value) { S().initializeOnStartup = value; }
bool KilnAnalytics::InitializeOnStartup() { return S().initializeOnStartup; }

void KilnAnalytics::StartupInitialize() {
    if (S().initializeOnStartup) ResumeInitialization();
}

void KilnAnalytics::SetLimitUserTracking(bool value) { S().limitUserTracking = value; }

void KilnAnalytics::ResumeInitialization() { S().initialized = true; }

bool KilnAnalytics::Initialized() { return S().initialized; }

// One bad parameter refuses the whole event, since the line is written only after the loop has
// passed them all. Ok means the checks passed: a line lost to a full queue is logged by Write and
// does not change the result.
AnalyticsResult KilnAnalytics::CustomEvent(const std::string& name, const Values& values) {
    State& s = S();
    if (!s.initialized) return AnalyticsResult::NotInitialized;
    const EventRules& rules = s.service.rules();
    const std::string what = "event \"" + name + "\"";
    if (auto why = rules.CheckName(name, rules.maxEventNameLength)) {
        s.service.Drop(what, *why);
        return AnalyticsResult::InvalidData;
    }
    if (values.size() > rules.maxParameters) {
        s.service.Drop(what, "more than " + std::to_string(rules.maxParameters) + " parameters");
        return AnalyticsResult::TooManyItems;
    }
    nlohmann::ordered_json params = nlohmann::ordered_json::array();
    for (const auto& [key, value] : values) {
        if (auto why = rules.CheckName(key, rules.maxParameterNameLength)) {
            s.service.Drop(what, "parameter \"" + key + "\": " + *why);
            return AnalyticsResult::InvalidData;
        }
        if (const auto* text = std::get_if<std::string>(&value); text && text->size() > rules.maxTextValueLength) {
            s.service.Drop(what, "parameter \"" + key + "\" is longer than " +
                                     std::to_string(rules.maxTextValueLength) + " characters");
            return AnalyticsResult::SizeLimitReached;
        }
        params.push_back({{"name", key}, {"type", TypeName(value)}, {"value", ToJson(value)}});
    }
    nlohmann::ordered_json line{{"time", detail::UtcNowText()}, {"name", name}, {"params", std::move(params)}};
    // Limited tracking: no device or install identifier goes with the events.
    line["limit_user_tracking"] = s.limitUserTracking;
    s.service.Write(line, what);
    return AnalyticsResult::Ok;
}

std::string KilnAnalytics::LogPath() { return S().service.Path(); }

void KilnAnalytics::Flush() { S().service.Flush(); }

void KilnAdsMetaData::SetMetaData(const MetaData& metaData) {
    // Indexing creates a new category. Keys already there are overwritten and the rest stay, so
    // setting a and later b leaves both.
    auto& entries = S().adsMetaData[metaData.category];
    for (const auto& [k, v] : metaData.entries) entries[k] = v;
}

std::string KilnAdsMetaData::Get(const std::string& category, const std::string& key) {
    // Unlike indexing, find does not add an empty category for a mere lookup.
    const auto it = S().adsMetaData.find(category);
    if (it == S().adsMetaData.end()) return {};
    const std::string* v = it->second.get(key);
    return v ? *v : std::string{};
}

}  // namespace engine::analytics::kiln
