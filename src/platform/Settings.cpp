/*
 * Keeps all settings in one process-wide JSON object that files, direct writes and lookups share.
 * Load copies the shipped file's keys into it and then the user file's, and Set writes single keys
 * the same way. The last write to a key wins, so values meant to override the files must be set
 * after Load. The getters convert the stored value on each call and use the caller's fallback when
 * there is nothing to convert.
 */
#include "platform/Settings.h"

#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/StaticState.h"
#include "platform/storage/FileStore.h"

namespace engine {

namespace {
json::Json& Values() {
    static json::Json values = json::Json::object();
    return values;
}
const StaticReset g_resetSettings{[] { Values() = json::Json::object(); }};

// Replaces whole top-level values: {"a":{"x":1}} followed by {"a":{"y":2}} leaves only y under a.
// Parsing ends before the first key is copied, so a malformed file changes nothing.
bool Merge(const std::string& file) {
    if (file.empty()) return true;
    // The user file's name comes from the command line: a pipe, a device or a huge file under it
    // is refused without being read, so the start neither waits on it nor fills memory.
    const storage::ReadResult read = storage::ReadWholeFile(file);
    if (!read.ok) {
        if (read.exists)
            Log::Warning("Settings: cannot read {}", read.error);
        else
            Log::Warning("Settings: cannot read {}", file);
        return false;
    }
    try {
        const auto j = json::Json::parse(read.text);
        if (!j.is_object()) {
            Log::Error("Settings: {} does not hold a JSON object", file);
            return false;
        }
        for (auto it = j.begin(); it != j.end(); ++it) Values()[it.key()] = it.value();
        return true;
    } catch (const std::exception& e) {
        Log::Error("Settings: {} is not valid JSON: {}", file, e.what());
        return false;
    }
}
}  // namespace

bool Settings::Load(const std::string& shippedFile, const std::string& userFile) {
    // Both merges run before the results are combined; a direct && would skip the user file after
    // a failed shipped one.
    const bool a = Merge(shippedFile);
    const bool b = Merge(userFile);
    return a && b;
}

void Settings::Set(std::string key, std::string value) { Values()[key] = std::move(value); }

bool Settings::Has(std::string_view key) { return Values().contains(std::string(key)); }

std::string Settings::GetString(std::string_view key, std::string_view fallback) {
    auto it = Values().find(std::string(key));
    if (it == Values().end()) return std::string(fallback);
    if (it->is_string()) return it->get<std::string>();
    // A stored null reads as absent here, although Has still reports the key.
    if (it->is_null()) return std::string(fallback);
    return it->dump();
}

bool Settings::GetBool(std::string_view key, bool fallback) {
    auto it = Values().find(std::string(key));
    if (it == Values().end()) return fallback;
    if (it->is_boolean()) return it->get<bool>();
    // Any other text, such as "yes", gives false rather than the fallback.
    if (it->is_string()) return it->get<std::string>() == "true" || it->get<std::string>() == "1";
    if (it->is_number()) return it->get<double>() != 0;
    return fallback;
}

double Settings::GetNumber(std::string_view key, double fallback) {
    auto it = Values().find(std::string(key));
    if (it == Values().end()) return fallback;
    if (it->is_number()) return it->get<double>();
    if (it->is_string()) {
        try {
            // stod reads a leading number, so "2.5s" gives 2.5; it throws when there is none or it
            // is out of range.
            return std::stod(it->get<std::string>());
        } catch (...) {
            return fallback;
        }
    }
    return fallback;
}

void Settings::Clear() { Values() = json::Json::object(); }

}  // namespace engine
