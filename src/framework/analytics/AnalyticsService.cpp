/*
 * Turns the manager's calls into calls on the Firebase and Kiln libraries. Both adapters start
 * themselves from their constructors and end a successful start in InitializeCompleted, which sets
 * the ready flag and tells the manager. Kiln gets there before its constructor returns, while
 * Firebase first waits for a dependency check that comes back through the main-thread queue. Until
 * the flag is set, LogEvent in both adapters drops its event.
 */
#include "framework/analytics/AnalyticsService.h"

#include <type_traits>

#include "framework/analytics/AnalyticsManager.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/analytics/KilnAnalytics.h"

namespace Orvane {

namespace firebase = engine::analytics::firebase;
namespace kiln = engine::analytics::kiln;

AnalyticsService::AnalyticsService(Orvane::AnalyticsManager* analyticsManager) : _analyticsManager(analyticsManager) {}

void AnalyticsService::InitializeCompleted() {
    // The manager hears of a service once, however often this is called. The flag is set before
    // the manager is told, so listeners already find the service initialised.
    if (_initialized) return;
    _initialized = true;
    if (_analyticsManager) _analyticsManager->AnalyticsServiceInitialized(*this);
}

// --- Firebase

AnalyticsServiceGoogleFirebase::AnalyticsServiceGoogleFirebase(Orvane::AnalyticsManager* analyticsManager)
    : AnalyticsService(analyticsManager) {
    engine::Log::Info("AnalyticsServiceGoogleFirebase()");
    _initialized = false;
    Provider = AnalyticsProvider::Firebase;
    // A virtual call from a constructor runs this class's own Initialize, so an override in a
    // further derived class would not be reached.
    Initialize();
}

AnalyticsServiceGoogleFirebase::~AnalyticsServiceGoogleFirebase() = default;

void AnalyticsServiceGoogleFirebase::Initialize() {
    engine::Log::Info("AnalyticsServiceGoogleFirebase.Initialize()");
    // The check finishes on a worker thread. Game state (this adapter, the manager's events) is
    // only touched once the result has come through the main-thread queue.
    engine::MainThreadQueue* queue = &engine::World::Current().mainThread();
    // A weak pointer, so that the pending check does not itself keep the token alive. The token
    // dies with the adapter, and the posted task tests it before it touches this.
    std::weak_ptr<int> alive = _alive;
    firebase::FirebaseApp::CheckAndFixDependenciesAsync([queue, alive, this](firebase::DependencyStatus status) {
        queue->Post([alive, this, status] {
            if (!alive.expired()) DependenciesChecked(status);
        });
    });
}

void AnalyticsServiceGoogleFirebase::DependenciesChecked(firebase::DependencyStatus status) {
    // On any other status the adapter stays uninitialised: the manager is not told, and LogEvent
    // keeps dropping events. Nothing here tries again.
    if (status != firebase::DependencyStatus::Available) {
        engine::Log::Error("Could not resolve all Firebase dependencies: {}", engine::EnumName(status));
        return;
    }
    FirebaseApp = firebase::FirebaseApp::DefaultInstance();
    firebase::FirebaseAnalytics::SetAnalyticsCollectionEnabled(true);
    firebase::FirebaseAnalytics::SetCurrentScreen("Splash", "Splash");
    // Comes last, so that a screen set by a listener replaces Splash instead of being overwritten
    // by it.
    InitializeCompleted();
}

void AnalyticsServiceGoogleFirebase::SetScreen(const std::string& screenName, const std::string& screenClass) {
    firebase::FirebaseAnalytics::SetCurrentScreen(screenName, screenClass);
}

void AnalyticsServiceGoogleFirebase::SetProperty(const std::string& name, const std::string& value) {
    firebase::FirebaseAnalytics::SetUserProperty(name, value);
}

// Picks the Firebase type from the type each value holds: an int32 3 is sent as int64 3, a float
// 1.5 as double 1.5, and a bool as text.
std::vector<firebase::Parameter> AnalyticsServiceGoogleFirebase::ToParameters(const AnalyticsValues& values) {
    std::vector<firebase::Parameter> parameters;
    for (const auto& [key, value] : values) {
        // The lambda captures key under its own name because C++17 does not let a lambda capture a
        // structured binding directly.
        std::visit(
            [&, &key = key](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, std::monostate>) {
                    // no value: skipped
                } else if constexpr (std::is_floating_point_v<T>) {
                    parameters.push_back({key, static_cast<double>(v)});
                } else if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool> &&
                                     !std::is_same_v<T, std::uint64_t>) {
                    // The integers that reach this line fit a signed 64-bit number. A uint64 above
                    // 9223372036854775807 would turn negative here, which is why that type is sent
                    // as text.
                    parameters.push_back({key, static_cast<std::int64_t>(v)});
                } else {
                    // Unsigned 64-bit and bool do not fit Firebase's number types: their text.
                    parameters.push_back({key, engine::analytics::ToText(v)});
                }
            },
            value);
    }
    return parameters;
}

void AnalyticsServiceGoogleFirebase::LogEvent(const std::string& key, const AnalyticsValues& values) {
    if (!_initialized) return;
    firebase::FirebaseAnalytics::LogEvent(key, ToParameters(values));
}

// --- Kiln

namespace {
// The engine loads this with the adapter; the service then waits for Initialize.
const bool g_kilnInitStep = (AnalyticsServiceKilnAnalytics::InitStep(), true);
}  // namespace

void AnalyticsServiceKilnAnalytics::InitStep() { kiln::KilnAnalytics::SetInitializeOnStartup(false); }

AnalyticsServiceKilnAnalytics::AnalyticsServiceKilnAnalytics(Orvane::AnalyticsManager* analyticsManager)
    : AnalyticsService(analyticsManager) {
    engine::Log::Info("AnalyticsServiceKilnAnalytics()");
    _initialized = false;
    Provider = AnalyticsProvider::Kiln;
    Initialize();
}

void AnalyticsServiceKilnAnalytics::Initialize() {
    engine::Log::Info("AnalyticsServiceKilnAnalytics.Initialize()");
    // The tracking limit and the refused consent are set while Kiln's start is still held back.
    // They must stay above ResumeInitialization, or Kiln would start without them.
    kiln::KilnAnalytics::SetLimitUserTracking(true);
    kiln::MetaData gdpr("gdpr");
    gdpr.Set("consent", "false");
    kiln::KilnAdsMetaData::SetMetaData(gdpr);
    kiln::KilnAnalytics::ResumeInitialization();
    InitializeCompleted();
}

void AnalyticsServiceKilnAnalytics::LogEvent(const std::string& key, const AnalyticsValues& values) {
    if (!_initialized) return;
    kiln::KilnAnalytics::CustomEvent(key, values);
}

}  // namespace Orvane
