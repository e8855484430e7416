#pragma once
// The one door for analytics: events with parameters, the current screen and user properties,
// fanned out to every analytics service. It reports nothing before Init, which the splash screen
// calls only once the player has accepted the terms; what is reported before the services are
// ready is dropped, not queued.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/GenericSingleton.h"
#include "framework/analytics/AnalyticsService.h"
#include "platform/Event.h"
#include "platform/Routine.h"

namespace Orvane {

class AnalyticsManager : public OrvaneRumblow::GenericSingleton<AnalyticsManager> {
public:
    using InitializeCompletedDel = engine::StaticEvent<>;
    using ServiceInitializeCompleted = engine::StaticEvent<AnalyticsService& /*analyticsService*/>;
    using ProviderList = std::optional<std::vector<AnalyticsProvider>>;

    /// Raised once, on the main thread, when every service has initialised.
    static inline InitializeCompletedDel OnInitializeCompleted;
    /// Raised on the main thread when one service has initialised.
    static inline ServiceInitializeCompleted OnServiceInitializeCompleted;

    std::string ScreenClass = "None";
    std::string CurrentScreen = "None";

    /// Creates the services and starts their initialisation.
    void Init();

    void LogEvent(const std::string& key, const AnalyticsValues& values);
    /// No list: every service.
    void LogEvent(const std::string& key, const AnalyticsValues& values, const ProviderList& limitToServices);
    /// An empty class keeps the class last set.
    void SetScreen(const std::string& screenName, const std::string& className);
    void SetScreen(const std::string& screenName, const std::string& className, const ProviderList& limitToServices);
    void SetProperty(const std::string& name, const std::string& value);
    void SetProperty(const std::string& name, const std::string& value, const ProviderList& limitToServices);

    void InitializeCompleted() {}
    void AnalyticsServiceInitialized(AnalyticsService& analyticsService);

    [[nodiscard]] const std::vector<std::unique_ptr<AnalyticsService>>& AnalyticsServices() const {
        return _analyticsServices;
    }

    static std::string DebugEventToString(const std::string& key, const AnalyticsValues& values);

private:
    engine::Routine InitializationTimer();
    template <class Fn>
    void ForEachService(const ProviderList& limitToServices, Fn&& fn);

    std::vector<std::unique_ptr<AnalyticsService>> _analyticsServices;
};

}  // namespace Orvane
