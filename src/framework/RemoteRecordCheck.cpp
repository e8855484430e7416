/*
 * Decides whether a remote text can stand in for a key's record, answering with empty text for yes
 * and a reason for no. CheckRemoteRecord looks the key up in a shared map of registered checks and
 * runs the one it finds; otherwise it parses the text and its shipped default and walks both trees
 * together. The map is shared between threads, so each access to it takes the mutex.
 */
#include "framework/RemoteRecordCheck.h"

#include <cmath>
#include <map>
#include <mutex>

#include "platform/Json.h"

namespace OrvaneRumblow {

namespace {
using engine::json::Json;

// Fetch workers check documents while the main thread may register.
std::mutex g_checksMutex;

// The caller must hold g_checksMutex for as long as it uses the returned map.
std::map<std::string, RemoteRecordCheck>& Checks() {
    static std::map<std::string, RemoteRecordCheck> checks;
    return checks;
}

// True when `v` can be read where the default holds `d`.
std::string Fits(const Json& d, const Json& v, const std::string& path) {
    auto fail = [&](const char* expected) { return path + ": expected " + expected + ", got " + v.type_name(); };
    switch (d.type()) {
        case Json::value_t::null: return {};
        case Json::value_t::boolean: return v.is_boolean() ? "" : fail("a boolean");
        case Json::value_t::string: return v.is_string() || v.is_null() ? "" : fail("a string");
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            // A float without a fraction passes for an integer: where the default is 3, both 4 and
            // 4.0 fit, while 4.5 does not.
            if (v.is_number_integer()) return {};
            if (v.is_number_float() && std::floor(v.get<double>()) == v.get<double>()) return {};
            return fail("a whole number");
        case Json::value_t::number_float: return v.is_number() ? "" : fail("a number");
        case Json::value_t::array: {
            if (!v.is_array()) return fail("an array");
            if (d.empty()) return {};
            for (std::size_t i = 0; i < v.size(); ++i) {
                // Elements are compared with the default's first element of the same kind.
                const Json* like = &d[0];
                // Records in a list may leave out members, so the first alone is no full pattern.
                // With the default [{"a":1},{"b":2.5}] the merged pattern is {"a":1,"b":2.5}, and
                // [{"b":"x"}] fails at $[0].b. For a member found in several records, the earliest
                // one sets the kind.
                if (v[i].is_object() && d[0].is_object()) {
                    Json merged = Json::object();
                    for (const auto& e : d)
                        if (e.is_object())
                            for (auto it = e.begin(); it != e.end(); ++it)
                                if (!merged.contains(it.key())) merged[it.key()] = it.value();
                    if (auto why = Fits(merged, v[i], path + "[" + std::to_string(i) + "]"); !why.empty()) return why;
                    continue;
                }
                if (auto why = Fits(*like, v[i], path + "[" + std::to_string(i) + "]"); !why.empty()) return why;
            }
            return {};
        }
        case Json::value_t::object: {
            if (!v.is_object()) return fail("an object");
            // Only members present in the value are visited, so one that the default has and the
            // value lacks is accepted.
            for (auto it = v.begin(); it != v.end(); ++it) {
                auto dm = d.find(it.key());
                if (dm == d.end()) continue;  // members the game does not read are ignored
                if (auto why = Fits(*dm, it.value(), path + "." + it.key()); !why.empty()) return why;
            }
            return {};
        }
        default: return {};
    }
}
}  // namespace

void RegisterRemoteRecordCheck(const std::string& key, RemoteRecordCheck check) {
    std::lock_guard lock(g_checksMutex);
    Checks().insert_or_assign(key, std::move(check));
}

void UnregisterRemoteRecordCheck(const std::string& key) {
    std::lock_guard lock(g_checksMutex);
    Checks().erase(key);
}

bool HasRemoteRecordCheck(const std::string& key) {
    std::lock_guard lock(g_checksMutex);
    return Checks().contains(key);
}

std::string CompareWithDefaultShape(std::string_view value, std::string_view defaultJson) {
    Json v, d;
    try {
        v = Json::parse(value);
    } catch (const std::exception& e) {
        return e.what();
    }
    try {
        d = Json::parse(defaultJson);
    } catch (const std::exception&) {
        return {};  // nothing to compare with: any JSON will do
    }
    return Fits(d, v, "$");
}

std::string CheckRemoteRecord(const std::string& key, std::string_view value, std::string_view defaultJson) {
    RemoteRecordCheck check;
    {
        std::lock_guard lock(g_checksMutex);
        // The check is copied under the lock and run after it is released. A check that itself
        // used the registry would otherwise deadlock, and the copy stays usable if the key is
        // unregistered meanwhile.
        if (auto it = Checks().find(key); it != Checks().end()) check = it->second;
    }
    if (check) return check(value);
    return CompareWithDefaultShape(value, defaultJson);
}

}  // namespace OrvaneRumblow
