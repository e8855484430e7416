#pragma once
// Google Firebase Analytics as the game sees it, served locally: the dependency check, the
// default app, the collection switch, the current screen, user properties and events with typed
// parameters. Events go to "<data folder>/analytics/firebase.jsonl", one JSON object a line, each
// with the time, the screen and the user properties in force.
//
// Collection starts switched off: until SetAnalyticsCollectionEnabled(true) nothing is recorded,
// kept in memory or written. Calls are made on the main thread; only the dependency check's
// continuation runs on a worker thread, as the SDK's does.

#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "platform/EnumNames.h"

namespace engine::analytics::firebase {

enum class DependencyStatus : int {
    Available = 0,
    UnavailableDisabled = 1,
    UnavailableInvalid = 2,
    UnavailableMissing = 3,
    UnavailablePermission = 4,
    UnavailableUpdaterequired = 5,
    UnavailableUpdating = 6,
    UnavailableOther = 7,
};
constexpr auto EnumNameTable(DependencyStatus) {
    using S = DependencyStatus;
    return EnumTable<S, 8>{{{S::Available, "Available"},
                            {S::UnavailableDisabled, "UnavailableDisabled"},
                            {S::UnavailableInvalid, "UnavailableInvalid"},
                            {S::UnavailableMissing, "UnavailableMissing"},
                            {S::UnavailablePermission, "UnavailablePermission"},
                            {S::UnavailableUpdaterequired, "UnavailableUpdaterequired"},
                            {S::UnavailableUpdating, "UnavailableUpdating"},
                            {S::UnavailableOther, "UnavailableOther"}}};
}

struct Parameter {
    std::string name;
    std::variant<std::int64_t, double, std::string> value;
};

class FirebaseApp {
public:
    /// Starts the check on one of the current world's worker threads and calls `continuation`
    /// on that worker thread with the result.
    static void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> continuation);
    /// The default app once a check has reported Available; null before.
    static FirebaseApp* DefaultInstance();
    /// Replaces the check (tests); null restores the real one, which needs a usable data folder.
    static void SetDependencyCheck(std::function<DependencyStatus()> check);

    [[nodiscard]] const std::string& name() const { return _name; }

private:
    std::string _name = "[DEFAULT]";
};

class FirebaseAnalytics {
public:
    static void SetAnalyticsCollectionEnabled(bool enabled);
    static void SetCurrentScreen(const std::string& screenName, const std::string& screenClass);
    static void SetUserProperty(const std::string& name, const std::string& value);
    static void LogEvent(const std::string& name, const std::vector<Parameter>& parameters);

    /// Where the events are kept.
    static std::string LogPath();
    /// Waits until every recorded event is on disk (tests, app shutdown).
    static void Flush();
};

}  // namespace engine::analytics::firebase
